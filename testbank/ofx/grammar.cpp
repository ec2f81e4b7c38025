/*
 * Checks the text of a version-1 OFX request and returns a message about the first fault, or
 * nothing when it finds none. FindGrammarFault runs three stages, each on the result of the one
 * before: FindHeaderFault checks the header and moves the view to the body, Tokens cuts the body
 * into tags and text, and TreeChecker walks the tokens against the grammar table. Each row's model
 * becomes a regular expression, built once, that the names of an aggregate's children must match.
 * Tokens are views into the request, so its text must stay in place meanwhile.
 */
#include "testbank/ofx/grammar.h"

#include <cstdint>
#include <map>
#include <regex>
#include <span>
#include <vector>

#include <fmt/format.h>

namespace zentor::testbank {
namespace {

// The requests of the standard's version-1 grammar: each aggregate and what it holds, in order. ? marks what
// may be left out, * what may repeat or be left out, + what may repeat, and | one of several. Any name
// without a row of its own is an element that holds a value.
struct GrammarRule {
  std::string_view aggregate;
  // Holds names in capitals, blanks and the signs ( ) | ? * + and nothing else, since Compile
  // hands any other character to the regular expression as it is.
  std::string_view children;
};

// Order counts: BILLPAYMSGSRQV1 has payee requests ahead of payments, so a PAYEETRNRQ behind a
// PMTTRNRQ is a fault. An aggregate without a row is taken for an element. A model that makes no
// valid expression throws std::regex_error when the rules are first used.
constexpr GrammarRule kRequestGrammar[] = {
    {"OFX",
     "SIGNONMSGSRQV1 SIGNUPMSGSRQV1? BANKMSGSRQV1? CREDITCARDMSGSRQV1? INVSTMTMSGSRQV1? INTERXFERMSGSRQV1? "
     "WIREXFERMSGSRQV1? BILLPAYMSGSRQV1? EMAILMSGSRQV1? SECLISTMSGSRQV1? PRESDIRMSGSRQV1? PRESDLVMSGSRQV1? "
     "PROFMSGSRQV1?"},
    {"SIGNONMSGSRQV1", "SONRQ PINCHTRNRQ?"},
    {"SONRQ",
     "DTCLIENT ((USERID USERPASS) | USERKEY) GENUSERKEY? LANGUAGE FI? SESSCOOKIE? APPID APPVER CLIENTUID?"},
    {"FI", "ORG FID?"},
    {"PINCHTRNRQ", "TRNUID CLTCOOKIE? TAN? PINCHRQ"},
    {"PINCHRQ", "USERID NEWUSERPASS"},
    {"SIGNUPMSGSRQV1", "(ACCTINFOTRNRQ | CHGUSERINFOTRNRQ | CHGUSERINFOSYNCRQ | ACCTTRNRQ | ACCTSYNCRQ)+"},
    {"ACCTINFOTRNRQ", "TRNUID CLTCOOKIE? TAN? ACCTINFORQ"},
    {"ACCTINFORQ", "DTACCTUP"},
    {"CHGUSERINFOTRNRQ", "TRNUID CLTCOOKIE? TAN? CHGUSERINFORQ"},
    {"CHGUSERINFORQ",
     "USERID? FIRSTNAME? MIDDLENAME? LASTNAME? (ADDR1 (ADDR2 ADDR3?)?)? CITY? STATE? POSTALCODE? COUNTRY? "
     "DAYPHONE? EVEPHONE? EMAIL?"},
    {"CHGUSERINFOSYNCRQ", "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING CHGUSERINFOTRNRQ*"},
    {"ACCTTRNRQ", "TRNUID CLTCOOKIE? TAN? ACCTRQ"},
    {"ACCTRQ", "(SVCADD | SVCCHG | SVCDEL) SVC"},
    {"SVCADD", "(BANKACCTTO | CCACCTTO | INVACCTTO) PREAUTHTOKEN?"},
    {"SVCCHG", "(BANKACCTFROM | CCACCTFROM | INVACCTFROM) (BANKACCTTO | CCACCTTO | INVACCTTO)"},
    {"SVCDEL", "BANKACCTFROM | CCACCTFROM | INVACCTFROM"},
    {"ACCTSYNCRQ", "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING ACCTTRNRQ*"},
    {"BANKACCTFROM", "BANKID BRANCHID? ACCTID ACCTTYPE ACCTKEY?"},
    {"BANKACCTTO", "BANKID BRANCHID? ACCTID ACCTTYPE ACCTKEY? EXTBANKACCTTO?"},
    {"EXTBANKACCTTO", "BANKNAME? BANKBRANCH? BANKCITY? BANKPOSTALCODE? CHE.PTTACCTID?"},
    {"CCACCTFROM", "ACCTID ACCTKEY?"},
    {"CCACCTTO", "ACCTID ACCTKEY?"},
    {"INVACCTFROM", "BROKERID ACCTID"},
    {"INVACCTTO", "BROKERID ACCTID"},
    {"BANKMSGSRQV1",
     "(STMTTRNRQ | STMTENDTRNRQ | INTRATRNRQ | RECINTRATRNRQ | STPCHKTRNRQ | BANKMAILTRNRQ | BANKMAILSYNCRQ "
     "| STPCHKSYNCRQ | INTRASYNCRQ | RECINTRASYNCRQ)+"},
    {"STMTTRNRQ", "TRNUID CLTCOOKIE? TAN? STMTRQ"},
    {"STMTRQ", "BANKACCTFROM INCTRAN?"},
    {"INCTRAN", "DTSTART? DTEND? INCLUDE"},
    {"STMTENDTRNRQ", "TRNUID CLTCOOKIE? TAN? STMTENDRQ"},
    {"STMTENDRQ", "BANKACCTFROM DTSTART? DTEND?"},
    {"INTRATRNRQ", "TRNUID CLTCOOKIE? TAN? (INTRARQ | INTRAMODRQ | INTRACANRQ)"},
    {"INTRARQ", "XFERINFO"},
    {"XFERINFO", "(BANKACCTFROM | CCACCTFROM) (BANKACCTTO | CCACCTTO) TRNAMT DTDUE? DTAVAIL?"},
    {"INTRAMODRQ", "SRVRTID XFERINFO"},
    {"INTRACANRQ", "SRVRTID"},
    {"RECINTRATRNRQ", "TRNUID CLTCOOKIE? TAN? (RECINTRARQ | RECINTRAMODRQ | RECINTRACANRQ)"},
    {"RECINTRARQ", "RECURRINST INTRARQ"},
    {"RECURRINST", "NINSTS? FREQ"},
    {"RECINTRAMODRQ", "RECSRVRTID RECURRINST INTRARQ MODPENDING"},
    {"RECINTRACANRQ", "RECSRVRTID CANPENDING"},
    {"STPCHKTRNRQ", "TRNUID CLTCOOKIE? TAN? STPCHKRQ"},
    {"STPCHKRQ", "BANKACCTFROM (CHKRANGE | CHKDESC)"},
    {"CHKRANGE", "CHKNUMSTART CHKNUMEND?"},
    {"CHKDESC", "NAME CHECKNUM? DTUSER? TRNAMT?"},
    {"BANKMAILTRNRQ", "TRNUID CLTCOOKIE? TAN? BANKMAILRQ"},
    {"BANKMAILRQ", "(BANKACCTFROM | CCACCTFROM) MAIL"},
    {"MAIL", "USERID DTCREATED FROM TO SUBJECT MSGBODY INCIMAGES USEHTML"},
    {"BANKMAILSYNCRQ",
     "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING INCIMAGES USEHTML (BANKACCTFROM | CCACCTFROM) "
     "BANKMAILTRNRQ*"},
    {"STPCHKSYNCRQ", "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING BANKACCTFROM STPCHKTRNRQ*"},
    {"INTRASYNCRQ", "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING BANKACCTFROM INTRATRNRQ*"},
    {"RECINTRASYNCRQ", "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING BANKACCTFROM RECINTRATRNRQ*"},
    {"CREDITCARDMSGSRQV1", "(CCSTMTTRNRQ | CCSTMTENDTRNRQ)+"},
    {"CCSTMTTRNRQ", "TRNUID CLTCOOKIE? TAN? CCSTMTRQ"},
    {"CCSTMTRQ", "CCACCTFROM INCTRAN?"},
    {"CCSTMTENDTRNRQ", "TRNUID CLTCOOKIE? TAN? CCSTMTENDRQ"},
    {"CCSTMTENDRQ", "CCACCTFROM DTSTART? DTEND?"},
    {"BILLPAYMSGSRQV1",
     "(PAYEETRNRQ | PAYEESYNCRQ)* (PMTTRNRQ | RECPMTTRNRQ | PMTINQTRNRQ | PMTMAILTRNRQ | PMTSYNCRQ | "
     "RECPMTSYNCRQ | PMTMAILSYNCRQ)*"},
    {"PAYEETRNRQ", "TRNUID CLTCOOKIE? TAN? (PAYEERQ | PAYEEMODRQ | PAYEEDELRQ)"},
    {"PAYEERQ", "(PAYEEID | (PAYEE BANKACCTTO?)) PAYACCT*"},
    {"PAYEE", "NAME ADDR1 (ADDR2 ADDR3?)? CITY STATE POSTALCODE COUNTRY? PHONE"},
    {"PAYEEMODRQ", "PAYEELSTID (PAYEE BANKACCTTO?)? PAYACCT*"},
    {"PAYEEDELRQ", "PAYEELSTID"},
    {"PAYEESYNCRQ", "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING PAYEETRNRQ*"},
    {"PMTTRNRQ", "TRNUID CLTCOOKIE? TAN? (PMTRQ | PMTMODRQ | PMTCANCRQ)"},
    {"PMTRQ", "PMTINFO"},
    {"PMTINFO",
     "BANKACCTFROM TRNAMT (PAYEEID | PAYEE) PAYEELSTID? BANKACCTTO? EXTDPMT* PAYACCT DTDUE MEMO? "
     "BILLREFINFO?"},
    {"EXTDPMT", "EXTDPMTFOR? EXTDPMTCHK? ((EXTDPMTDSC EXTDPMTINV?) | EXTDPMTINV)"},
    {"EXTDPMTINV", "INVOICE+"},
    {"INVOICE", "INVNO INVTOTALAMT INVPAIDAMT INVDATE INVDESC DISCOUNT? ADJUSTMENT? LINEITEM*"},
    {"DISCOUNT", "DSCRATE DSCAMT DSCDATE? DSCDESC"},
    {"ADJUSTMENT", "ADJNO? ADJDESC ADJAMT ADJDATE?"},
    {"LINEITEM", "LITMAMT LITMDESC LITMCODE?"},
    {"PMTMODRQ", "SRVRTID PMTINFO"},
    {"PMTCANCRQ", "SRVRTID"},
    {"RECPMTTRNRQ", "TRNUID CLTCOOKIE? TAN? (RECPMTRQ | RECPMTMODRQ | RECPMTCANCRQ)"},
    {"RECPMTRQ", "RECURRINST PMTINFO INITIALAMT? FINALAMT?"},
    {"RECPMTMODRQ", "RECSRVRTID RECURRINST PMTINFO INITIALAMT? FINALAMT? MODPENDING"},
    {"RECPMTCANCRQ", "RECSRVRTID CANPENDING"},
    {"PMTINQTRNRQ", "TRNUID CLTCOOKIE? TAN? PMTINQRQ"},
    {"PMTINQRQ", "SRVRTID"},
    {"PMTMAILTRNRQ", "TRNUID CLTCOOKIE? TAN? PMTMAILRQ"},
    {"PMTMAILRQ", "MAIL (SRVRTID PMTINFO)?"},
    {"PMTSYNCRQ", "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING BANKACCTFROM PMTTRNRQ*"},
    {"RECPMTSYNCRQ", "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING BANKACCTFROM RECPMTTRNRQ*"},
    {"PMTMAILSYNCRQ", "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING INCIMAGES USEHTML PMTMAILTRNRQ*"},
    {"EMAILMSGSRQV1", "(MAILTRNRQ | MAILSYNCRQ | GETMIMETRNRQ)+"},
    {"MAILTRNRQ", "TRNUID CLTCOOKIE? TAN? MAILRQ"},
    {"MAILRQ", "MAIL"},
    {"MAILSYNCRQ", "(TOKEN | TOKENONLY | REFRESH) REJECTIFMISSING INCIMAGES USEHTML MAILTRNRQ*"},
    {"GETMIMETRNRQ", "TRNUID CLTCOOKIE? TAN? GETMIMERQ"},
    {"GETMIMERQ", "URL"},
    {"PROFMSGSRQV1", "PROFTRNRQ+"},
    {"PROFTRNRQ", "TRNUID CLTCOOKIE? TAN? PROFRQ"},
    {"PROFRQ", "CLIENTROUTING DTPROFUP"},
};

// The header lines, in order, with the values that a version-1 request may give.
struct HeaderRule {
  std::string_view name;
  std::string_view values;  // Separated by blanks; empty for any.
};
// Each line must be there, in this order and with a value, even where any value will do.
constexpr HeaderRule kHeaders[] = {
    {"OFXHEADER", "100"},
    {"DATA", "OFXSGML"},
    {"VERSION", "102 103"},
    {"SECURITY", "NONE TYPE1"},
    {"ENCODING", "USASCII UTF-8"},
    {"CHARSET", "1252 ISO-8859-1 NONE"},
    {"COMPRESSION", "NONE"},
    {"OLDFILEUID", ""},
    {"NEWFILEUID", ""},
};

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Gives a view into the same text, empty when there are only blanks.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The children of an aggregate are matched as the text "NAME NAME ... ", so each name of a rule becomes a
// group that matches itself and one blank.
std::regex Compile(std::string_view model) {
  // "ORG FID?" becomes "(?:ORG )(?:FID )?", which matches "ORG " and "ORG FID ". The model's own
  // blanks are dropped, and the ones that count are added behind each name.
  std::string pattern;
  for (size_t at = 0; at < model.size();) {
    const char c = model[at];
    if (IsNameCharacter(c)) {
      size_t end = at;
      while (end < model.size() && IsNameCharacter(model[end])) ++end;
      // The group makes a following ?, * or + apply to the whole name and not to its last
      // character.
      pattern += "(?:";
      // Unescaped, the period in CHE.PTTACCTID would match any character.
      for (const char n : model.substr(at, end - at)) (n == '.' ? pattern += "\\." : pattern += n);
      // The blank ends the name, so PAYEE cannot match the beginning of PAYEELSTID.
      pattern += " )";
      at = end;
      continue;
    }
    if (c == '(') {
      pattern += "(?:";
    } else if (!IsBlank(c)) {
      // The remaining signs mean the same in a regular expression as in a model.
      pattern += c;
    }
    ++at;
  }
  return std::regex(pattern, std::regex::ECMAScript | std::regex::optimize);
}

// The model is kept beside its expression because the message about a fault quotes it.
struct Rule {
  std::string_view model;
  std::regex children;
};

using RuleMap = std::map<std::string_view, Rule, std::less<>>;

RuleMap MakeRules() {
  RuleMap rules;
  for (const auto& [aggregate, children] : kRequestGrammar)
    rules.emplace(aggregate, Rule{children, Compile(children)});
  return rules;
}

const RuleMap& Rules() {
  // Compiled at the first call and shared from then on; the language guarantees a single
  // initialisation even when threads meet here.
  static const RuleMap rules = MakeRules();
  return rules;
}

// Whether the bytes are UTF-8 throughout, and hold more than ASCII.
enum class Text { kAscii, kUtf8, kOther };

Text KindOfText(std::string_view bytes) {
  bool wide = false;
  for (size_t at = 0; at < bytes.size();) {
    // Where char is signed, a byte above 0x7F would be negative and spoil the comparison and the
    // shifts.
    const auto lead = static_cast<uint8_t>(bytes[at]);
    // The leading bits give the length of the sequence: 0xC3 begins with 110, so it has two bytes.
    // A byte such as 0xA9, which begins with 10, cannot come first and gives 0.
    const size_t size = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
    // Keeps the loop below within the text; a sequence cut off by the end is not UTF-8.
    if (size == 0 || at + size > bytes.size()) return Text::kOther;
    for (size_t next = 1; next < size; ++next) {
      // Each further byte must begin with the bits 10. The single byte 0xE9 announces three bytes,
      // so an ordinary letter behind it ends the check here.
      if ((static_cast<uint8_t>(bytes[at + next]) >> 6) != 0x2) return Text::kOther;
    }
    wide = wide || size > 1;
    at += size;
  }
  // Empty text counts as ASCII.
  return wide ? Text::kUtf8 : Text::kAscii;
}

// Checks the header lines, and leaves `request` at the body.
std::optional<std::string> FindHeaderFault(std::string_view& request) {
  std::map<std::string_view, std::string_view> given;
  for (const HeaderRule& rule : kHeaders) {
    // Skips any run of line breaks, so header lines may end in CRLF or LF. When nothing else is
    // left, find_first_not_of gives npos, and substr would throw without the minimum.
    request = request.substr(std::min(request.find_first_not_of("\r\n"), request.size()));
    const size_t end = std::min(request.find_first_of("\r\n"), request.size());
    const std::string_view line = request.substr(0, end);
    // Leaves the line break in `request`, where the test for the empty line behind the last header
    // needs to see it.
    request.remove_prefix(end);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || line.substr(0, colon) != rule.name) {
      return fmt::format("The header has \"{}\" where {} belongs.\n", line, rule.name);
    }
    const std::string_view value = line.substr(colon + 1);
    // The blanks on both sides make whole words match: 103 is found in " 102 103 ", and 10 is not.
    const bool known = rule.values.empty() ||
                       fmt::format(" {} ", rule.values).find(fmt::format(" {} ", value)) != std::string::npos;
    if (value.empty() || !known) return fmt::format("The header's {} cannot be \"{}\".\n", rule.name, value);
    given[rule.name] = value;
  }
  if (!request.starts_with("\r\n\r\n") && !request.starts_with("\n\n")) {
    return std::string("The header does not end with an empty line.\n");
  }

  // The view still begins with the line breaks, which are ASCII and do not sway the result.
  const Text text = KindOfText(request);
  // ASCII passes here, being UTF-8 as well.
  if (given["ENCODING"] == "UTF-8" && text == Text::kOther) {
    return std::string("The header says UTF-8, and the text is not.\n");
  }
  // Stands before the test for UTF-8, so with CHARSET NONE this is the message for any text beyond
  // ASCII.
  if (given["ENCODING"] == "USASCII" && text != Text::kAscii && given["CHARSET"] == "NONE") {
    return std::string("The text is not ASCII, and the header names no character set.\n");
  }
  // Text that reads as UTF-8 is read as Windows-1252 only by a bank that is told so; a client that sends
  // UTF-8 under CHARSET:1252 has its names mangled.
  if (given["ENCODING"] == "USASCII" && text == Text::kUtf8) {
    return std::string("The text is UTF-8, and the header says otherwise.\n");
  }
  // Under USASCII, what gets this far is ASCII or, with a character set named, bytes that do not
  // read as UTF-8, such as a 0xE9 before a letter.
  return std::nullopt;
}

struct Token {
  enum class Kind { kStart, kEnd, kText } kind;
  std::string_view text;  // The name of a tag.
};

// Sets `fault` only when it returns nothing; an empty body gives an empty list and no fault.
std::optional<std::vector<Token>> Tokens(std::string_view body, std::string& fault) {
  std::vector<Token> tokens;
  for (size_t at = 0; at < body.size();) {
    if (body[at] != '<') {
      const size_t end = std::min(body.find('<', at), body.size());
      const std::string_view text = Trimmed(body.substr(at, end - at));
      // Line breaks and indentation between tags leave no token, so an element with a blank value
      // looks like one without a value.
      if (!text.empty()) tokens.push_back({Token::Kind::kText, text});
      at = end;
      continue;
    }
    const size_t close = body.find('>', at);
    if (close == std::string_view::npos) {
      fault = "A tag is not closed.\n";
      return std::nullopt;
    }
    // The closing bracket was found behind `at`, so at + 1 is within the body.
    const bool is_end = body[at + 1] == '/';
    // An end tag for OFX at 0 has its closing bracket at 5, so the name is the 5 - 0 - 2 = 3
    // characters from 2 on.
    const std::string_view name = body.substr(at + (is_end ? 2 : 1), close - at - (is_end ? 2 : 1));
    tokens.push_back({is_end ? Token::Kind::kEnd : Token::Kind::kStart, name});
    at = close + 1;
  }
  return tokens;
}

// Goes through the tokens once, by recursion, with m_at on the next one to read. It holds a view
// of the tokens, which must outlive it, and serves for one Check, since m_at is not set back.
class TreeChecker {
 public:
  explicit TreeChecker(std::span<const Token> tokens) : m_tokens(tokens) {}

  std::optional<std::string> Check() {
    if (!IsAt(Token::Kind::kStart, "OFX")) return std::string("The body does not begin with <OFX>.\n");
    if (!CheckElement()) return m_fault;
    // CheckElement stops just past the end tag of OFX, so any token left over lies outside the
    // tree.
    if (m_at != m_tokens.size()) return std::string("Something follows </OFX>.\n");
    return std::nullopt;
  }

 private:
  // False past the last token too, so callers need not test for the end first. An empty name
  // accepts any.
  bool IsAt(Token::Kind kind, std::string_view name = {}) const {
    return m_at < m_tokens.size() && m_tokens[m_at].kind == kind &&
           (name.empty() || m_tokens[m_at].text == name);
  }

  // Returns false so that a check can store its message and fail in one statement.
  bool Fail(std::string fault) {
    m_fault = std::move(fault);
    return false;
  }

  // At the start tag of an element; past its end when it is well formed.
  bool CheckElement() {
    // Needs m_at on a start tag; both Check and the loop below make sure of that before they call.
    const std::string_view name = m_tokens[m_at++].text;
    const auto rule = Rules().find(name);
    // A name without a row has to be an element, so an unknown aggregate fails in CheckValue,
    // where a tag follows instead of text.
    if (rule == Rules().end()) return CheckValue(name);

    std::string children;
    while (!IsAt(Token::Kind::kEnd, name)) {
      // Tested before the kind of the token, because IsAt is false at the end as well and would
      // lead to the wrong message.
      if (m_at == m_tokens.size()) return Fail(fmt::format("<{}> is not closed.\n", name));
      if (!IsAt(Token::Kind::kStart)) return Fail(fmt::format("<{}> holds text or a stray end tag.\n", name));
      // The name is taken down before CheckElement moves m_at past the child.
      children.append(m_tokens[m_at].text) += ' ';
      // A fault inside a child is thus reported ahead of a wrong order among the children
      // themselves.
      if (!CheckElement()) return false;
    }
    ++m_at;
    // The whole string has to match, so a surplus child fails just as a missing one does. For FI,
    // "ORG FID " passes and "FID ORG " does not.
    if (std::regex_match(children, rule->second.children)) return true;
    return Fail(fmt::format("<{}> holds {}where the standard has {}\n", name,
                            children.empty() ? "nothing " : children, rule->second.model));
  }

  bool CheckValue(std::string_view name) {
    if (!IsAt(Token::Kind::kText)) {
      return Fail(
          fmt::format("<{}> has no value, or is an aggregate that the standard does not have.\n", name));
    }
    ++m_at;
    // SGML lets an element go without its end tag, so one is skipped when it is there and not
    // asked for when it is not.
    if (IsAt(Token::Kind::kEnd, name)) ++m_at;
    return true;
  }

  std::span<const Token> m_tokens;
  size_t m_at = 0;
  std::string m_fault;
};

}  // namespace

std::optional<std::string> FindGrammarFault(std::string_view request) {
  // Moves the local view on to the body, which is where Tokens has to start; the caller's view is
  // a separate copy.
  if (std::optional<std::string> fault = FindHeaderFault(request)) return fault;
  std::string fault;
  const std::optional<std::vector<Token>> tokens = Tokens(request, fault);
  if (!tokens) return fault;
  return TreeChecker(*tokens).Check();
}

}  // namespace zentor::testbank
