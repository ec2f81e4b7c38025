// Reading what banks write, and writing what they accept.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ofx/objects/oe_data_obj_factory.h"
#include "platform/ofx/objects/oe_objects.h"
#include "platform/ofx/oe_utility.h"
#include "platform/ofx/schema/oe_schema.h"
#include "platform/ofx/text/oe_builder.h"
#include "platform/ofx/text/oe_parse_logger.h"
#include "platform/ofx/text/oe_scanner.h"
#include "platform/ofx/text/oe_simple_parser.h"
#include "platform/ofx/values/oe_buffer.h"

namespace zentor {
namespace {

using enum OETagID;
using testing::Contains;
using testing::Field;
using testing::HasSubstr;

// Nine header lines and the blank one make OFX the eleventh line of a statement, the first TRNAMT
// the 26th and the second the 33rd. Tests further down expect failure texts with these positions,
// so a line added to or taken from the header or the body shifts them.
constexpr std::string_view kHeader =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
    "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";

// A small SGML statement whose simple elements have no end tags. The second transaction has no
// NAME, so a replacement of the NAME element touches the first transaction alone, while one of the
// STMTTRN tags touches both.
constexpr std::string_view kBody =
    "<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>1\n<STMTRS>\n<CURDEF>USD\n"
    "<BANKACCTFROM>\n<BANKID>123\n<ACCTID>42\n<ACCTTYPE>SAVINGS\n</BANKACCTFROM>\n<BANKTRANLIST>\n"
    "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n<TRNAMT>-12.50\n<FITID>A\n<NAME>Shop\n</STMTTRN>\n"
    "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20240106\n<TRNAMT>7\n<FITID>B\n</STMTTRN>\n"
    "</BANKTRANLIST>\n<LEDGERBAL>\n<BALAMT>99.00\n</LEDGERBAL>\n</STMTRS>\n</STMTTRNRS>\n"
    "</BANKMSGSRSV1>\n</OFX>\n";

// Fails the test when the text to replace does not occur, so a misspelt case cannot pass as an
// unchanged statement. The search goes on behind the inserted text, which lets a replacement
// contain what it replaces: the comments layout puts STMTTRN back twice for each one found, and
// would loop forever if the search started again at the same place.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  EXPECT_THAT(text, HasSubstr(std::string(from)));
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string Statement() {
  return std::string(kHeader).append(kBody);
}

std::string StatementWith(std::string_view from, std::string_view to) {
  return ReplaceAll(Statement(), from, to);
}

// Follows the first transaction of the first message set. The result points into the file, which
// has to outlive it, and the cast to a reference throws std::bad_cast if the first answer is
// something other than a bank statement.
const OEBankStatementRs& StatementIn(const OEFileRs& file) {
  return dynamic_cast<const OEBankStatementRs&>(
      *file.GetResponse()->GetMessageSet(0)->GetTrans(0)->GetActualTrans());
}

// Accepts a parse with warnings as well as a clean one, so a test that cares about the difference
// calls the parser itself. A failed parse is reported with the logger's reason, but the file is
// still returned and the calling test goes on.
template <typename File = OEFileRs>
File Parsed(std::string_view text) {
  File file;
  EXPECT_TRUE(IsParsed(OESimpleParser().Parse(text, file)))
      << OEParseLogger::TheOEParseLogger().FailureText().value_or("");
  return file;
}

// Copies the text out, since the buffer it views ends with this function. A build that fails is
// reported here, and the caller then compares whatever the buffer holds.
std::string Built(const OEFile& file, OEOutputMode mode = OEOutputMode::kStandard) {
  OEBuilder builder;
  builder.SetOutputMode(mode);
  OEBuffer out;
  EXPECT_TRUE(builder.Build(out, file));
  return std::string(out.View());
}

// The statement that the layouts, flaws and names must leave intact: -12.50 is -1250 cents and 7
// is 700. The ASSERT lines return from this function alone, so they protect the indexing below
// them but do not end the calling test.
void ExpectTheStatement(const OEFileRs& file, std::string_view first_name = "Shop") {
  ASSERT_EQ(file.GetNumResponses(), 1U);
  EXPECT_TRUE(OEUtility::AllRequiredPresent(file));
  const OEBankStatementRs& statement = StatementIn(file);
  EXPECT_EQ(statement.GetAccountFrom()->GetAccountID(), "42");
  EXPECT_EQ(statement.GetAccountFrom()->GetAccountType(), OEBankAccountType::kSavings);

  const auto transactions = statement.GetBankTransactionList()->Transactions();
  ASSERT_EQ(transactions.size(), 2U);
  EXPECT_EQ(transactions[0]->GetDateTimePosted(), OEDateTime(2024, 1, 5));
  EXPECT_EQ(transactions[0]->GetTransactionAmount().Cents(), -1250);
  EXPECT_EQ(transactions[0]->GetName().View(), first_name);
  EXPECT_EQ(transactions[1]->GetTransactionAmount().Cents(), 700);
  EXPECT_EQ(transactions[1]->GetFITId(), "B");
}

TEST(OfxParser, ReadsACleanStatementWithoutWarnings) {
  OEFileRs file;
  EXPECT_EQ(OESimpleParser().Parse(Statement(), file), OEParseStatus::kOk);
  ExpectTheStatement(file);
  EXPECT_EQ(file.GetHeader(OEHeader::kVersion), "102");
  EXPECT_EQ(StatementIn(file).GetLedgerBalance()->GetBalanceAmount().Cents(), 9900);
  // The statement has no STATUS at all, and that reads as code 0.
  EXPECT_EQ(file.GetResponse()->GetMessageSet(0)->GetTrans(0)->GetStatus().GetCode(), 0);
}

TEST(OfxParser, ReadsEveryLayoutOfTheSameStatement) {
  const std::string xml_header =
      "<?xml version='1.0' encoding='UTF-8'?>\n<?OFX OFXHEADER='200' VERSION=\"211\"?>\n";
  // Text with end tags comes from the builder, so the two layouts made from it also depend on the
  // builder writing this statement correctly.
  const std::string with_end_tags = Built(Parsed(Statement()), OEOutputMode::kEndTags);
  // The header, tags and values are all lowered, so "savings" must still be read as an account
  // type. Shop and the second FITID are put back afterwards because ExpectTheStatement compares
  // them letter by letter.
  std::string lower_case = Statement();
  std::transform(lower_case.begin(), lower_case.end(), lower_case.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });

  const std::pair<std::string_view, std::string> layouts[] = {
      {"one line", StatementWith("\n", "")},
      {"CR", StatementWith("\n", "\r")},
      {"CR LF and indents", StatementWith("\n", " \r\n\t")},
      {"byte-order mark and blank lines", "\xEF\xBB\xBF\n\n" + Statement()},
      {"no blank line", StatementWith("\n\n", "\n")},
      {"header lines missing", StatementWith("SECURITY:NONE\nENCODING:USASCII\n", "")},
      {"no header", std::string(kBody)},
      {"XML header over SGML", xml_header + std::string(kBody)},
      {"SGML header over end tags", with_end_tags},
      {"XML",
       xml_header + ReplaceAll(with_end_tags.substr(with_end_tags.find('<')), "<OFX>", "<OFX xmlns=\"x\">")},
      {"lower case", ReplaceAll(ReplaceAll(lower_case, "shop", "Shop"), "<fitid>b", "<fitid>B")},
      {"comments", StatementWith("<STMTTRN>", "<!-- <STMTTRN> --><STMTTRN><!-- x -->")},
      {"text after the end", Statement() + "\x1A<p>Thank you</p>"},
  };
  for (const auto& [name, text] : layouts) {
    SCOPED_TRACE(name);
    ExpectTheStatement(Parsed(text));
  }
  // The version is the 211 of the OFX declaration, not the 1.0 of the XML declaration before it.
  EXPECT_EQ(Parsed(xml_header + std::string(kBody)).GetHeader(OEHeader::kVersion), "211");
  // Without line breaks the header runs on as VERSION:102SECURITY:NONE, and the value must still
  // end after 102.
  EXPECT_EQ(Parsed(StatementWith("\n", "")).GetHeader(OEHeader::kVersion), "102");
}

// Each flaw has to give its warning and yet leave the statement as ExpectTheStatement knows it. So
// the first of two NAMEs wins, Shop over Again, and an unknown aggregate is dropped together with
// its content: if the TRNAMT of 1 inside EXTRA leaked out, the first amount would no longer be
// -1250 cents.
TEST(OfxParser, WarnsOfFlawsThatLoseNothing) {
  using enum OEParseProblem;
  const struct {
    std::string_view from;
    std::string_view to;
    OEParseProblem warning;
  } flaws[] = {
      {"<FITID>A", "<FITID>A<CHECKNUM><REFNUM/><SIC></SIC>", kEmptyElement},
      {"<FITID>A", "<FITID>A<ACME.REF>7", kUnknownElement},
      {"<DTPOSTED>20240105", "<ACME.EMPTY><DTPOSTED>20240105", kUnknownElement},
      {"<FITID>A", "<FITID>A<EXTRA><TRNAMT>1<NAME>Other<EMPTY></EXTRA>", kUnknownElement},
      {"<TRNTYPE>DEBIT", "<MEMO>m<TRNTYPE>DEBIT", kOutOfOrder},
      {"<NAME>Shop", "<NAME>Shop<NAME>Again", kRepeatedElement},
      {"<FITID>A", "<FITID>A<CHECKNUM>1234567890123", kTextTooLong},
      {"<TRNTYPE>DEBIT", "<TRNTYPE>HOLD", kIgnoredValue},
      {"<TRNAMT>7", "<DTUSER>00000000<TRNAMT>7", kIgnoredValue},
      {"<NAME>Shop", "<NAME>Shop<CURRENCY><CURRATE>n/a</CURRENCY>", kIgnoredValue},
      {"<NAME>Shop", "<NAME>Shop<BANKACCTTO><BANKID><ACCTID></BANKACCTTO>", kEmptyElement},
      {"</STMTTRN>", "", kMissingEndTag},
      {"</BANKACCTFROM>", "</BANKACCTFROM></FOO>", kStrayEndTag},
  };
  for (const auto& [from, to, warning] : flaws) {
    SCOPED_TRACE(to);
    OEFileRs file;
    EXPECT_EQ(OESimpleParser().Parse(StatementWith(from, to), file), OEParseStatus::kOkWithWarnings);
    // The parser is a temporary, so its findings are read from the logger, and before another
    // parse takes place. Contains lets other warnings stand beside the expected one.
    EXPECT_THAT(OEParseLogger::TheOEParseLogger().Entries(),
                Contains(Field(&OEParseException::problem, warning)));
    ExpectTheStatement(file);
  }
}

TEST(OfxParser, GivesEveryTextAsUtf8AndWritesItBack) {
  // References are decoded once: the written &amp;amp; means &amp; and not a bare ampersand.
  // Unknown names and &#0; stay as they are, &#146; is taken as the Windows-1252 apostrophe, and
  // CDATA content is kept undecoded. Bytes that form UTF-8 are read as such and the rest as
  // Windows-1252, even within one name: in the Müller case the ü is UTF-8 and the lone \xC3 at the
  // end becomes Ã.
  const std::pair<std::string_view, std::string_view> names[] = {
      {"AT&T; R & D", "AT&T; R & D"},
      {"&lt;a&gt; &amp;amp; &quot;b&apos;&nbsp;&unknown;", "<a> &amp; \"b' &unknown;"},
      {"Caf&#233; &#x20AC; &#0;", "Café € &#0;"},
      {"&iexcl;&Eacute;&eacute;&yuml; Joe&#146;s", "¡Ééÿ Joe’s"},
      {"1 < 2 <3 <a@b.c> what<?", "1 < 2 <3 <a@b.c> what<?"},
      {"<![CDATA[<b>&amp;]]> <![ CDATA [c]]>", "<b>&amp; c"},
      {"Caf\xE9 \x80\x92", "Café €’"},
      {"Café 東京 😀", "Café 東京 😀"},
      {"Ã©", "Ã©"},  // In Windows-1252 this would be the UTF-8 of é.
      {"Müller & S\xC3", "Müller & SÃ"},
      {"A name that is far longer than the 32 characters allowed",
       "A name that is far longer than the 32 characters allowed"},
  };
  for (const auto& [written, meant] : names) {
    SCOPED_TRACE(meant);
    const OEFileRs file = Parsed(StatementWith("Shop", written));
    ExpectTheStatement(file, meant);
    // Reading what was built proves that the builder escapes what the parser decoded; a name such
    // as 1 < 2 or the decoded &amp; would otherwise come back changed. The overlong name must also
    // survive both ways uncut.
    ExpectTheStatement(Parsed(Built(file)), meant);
  }
  // The header promises UTF-8, but a lone \xE9 is not valid UTF-8 and is still read as é.
  ExpectTheStatement(Parsed(ReplaceAll(StatementWith("USASCII", "UTF-8"), "Shop", "Caf\xE9")), "Café");
  // A name given inside PAYEE answers GetName just as a direct NAME does.
  ExpectTheStatement(Parsed(StatementWith("<NAME>Shop", "<PAYEE><NAME>Shop</PAYEE>")));
}

TEST(OfxParser, ReadsWhatIsMissingAsAbsent) {
  // An unreadable balance makes the whole ledger balance absent, so it cannot be shown as zero,
  // while the unknown type HOLD still gives a transaction, of type kOther.
  const OEFileRs file = Parsed(ReplaceAll(StatementWith("<BALAMT>99.00", "<BALAMT>N/A"), "DEBIT", "HOLD"));
  EXPECT_EQ(StatementIn(file).GetLedgerBalance(), nullptr);
  EXPECT_EQ(StatementIn(file).GetBankTransactionList()->GetTransaction(0)->GetTransactionType(),
            OEBankTxType::kOther);

  // The first pair is spelled out because it fixes the type of the list; the braced ones after it
  // are converted to that type. With the whole line gone, the search must name the very tag that
  // is lacking.
  for (const auto& [line, tag] :
       {std::pair("<ACCTID>42", kAcctId), {"<TRNAMT>7", kTrnAmt}, {"<DTPOSTED>20240106", kDtPosted}}) {
    const OEFileRs lacking = Parsed(StatementWith(line, ""));
    EXPECT_EQ(OEUtility::FindMissingElement(lacking).value().tag, tag);
  }
  // A status without its code would otherwise read as success.
  EXPECT_FALSE(
      OEUtility::AllRequiredPresent(Parsed(StatementWith("<TRNUID>1", "<STATUS><SEVERITY>ERROR</STATUS>"))));
}

TEST(OfxParser, RefusesWhatWouldBeAGuessOrAShorterList) {
  using enum OEParseStatus;
  std::string deep;
  // Each pass wraps the text once more, which gives 1000 levels in place of the TRNUID.
  for (int i = 0; i < 1000; ++i) deep = "<A>" + deep + "</A>";
  // Each tag of these would be an object or an element of its own, at tens of times its size.
  std::string bare_transactions;
  std::string plain_elements;
  std::string empty_amounts;
  for (int i = 0; i < 200'000; ++i) {
    bare_transactions += "<STMTTRN>";
    plain_elements += "<X.A>";
    empty_amounts += "<TRNAMT>";
  }
  // Most of these damage the tags around a transaction or a list. With the end and start tags
  // between the two transactions gone, for example, the second DTPOSTED would land in the first
  // transaction; dropping it as a repeat would lose a payment without notice. That is why a
  // repeated NAME is a warning but a repeated date or amount is an error.
  const struct {
    std::string text;
    OEParseStatus status;
    std::string_view reason;
  } cases[] = {
      {"", kNotOfx, "No OFX data in line 1"},
      {"<html><body>OFX is down</body></html>", kNotOfx, "No OFX data in line 1: <html>"},
      {StatementWith("<TRNUID>1", "<STATUS><CODE>oops</STATUS>"), kBadValue, "<CODE>"},
      {StatementWith("</STMTTRN>\n<STMTTRN>", ""), kSyntaxError, "<DTPOSTED>"},
      {StatementWith("</STMTTRN>\n<STMTTRN>", "</STMTTRN>"), kSyntaxError, "<STMTTRN>"},
      {StatementWith("<BANKTRANLIST>", ""), kSyntaxError, "<STMTTRN>"},
      {StatementWith("</STMTTRN>\n<STMTTRN>", "</STMTTRN></BANKTRANLIST><BANKTRANLIST><STMTTRN>"),
       kSyntaxError, "<BANKTRANLIST>"},
      {StatementWith("BANKTRANLIST", "TRANLIST"), kSyntaxError, "<STMTTRN>"},
      {Statement().substr(0, Statement().find("<LEDGERBAL>")) + Statement(), kSyntaxError, "<OFX>"},
      {Statement() + std::string(kHeader), kSyntaxError, "cut off"},
      {StatementWith("<TRNUID>1", deep), kSyntaxError, "nested too deeply"},
      {StatementWith("<BANKTRANLIST>\n", "<BANKTRANLIST>" + bare_transactions), kSyntaxError,
       "More elements than a text of its size may hold in line 22: <STMTTRN>"},
      {StatementWith("<TRNUID>1", "<TRNUID>1" + plain_elements), kSyntaxError, "may hold in line 14: <X.A>"},
      {StatementWith("<TRNAMT>7", "<TRNAMT>7" + empty_amounts), kSyntaxError,
       "may hold in line 33: <TRNAMT>"},
      // A second amount, readable or not, is a second transaction that has run into the first.
      {StatementWith("<TRNAMT>-12.50", "<TRNAMT>abc<TRNAMT>-12.50"), kSyntaxError, "line 26: <TRNAMT>"},
      {StatementWith("<TRNAMT>-12.50", "<TRNAMT>-12.50<TRNAMT>abc"), kSyntaxError, "line 26: <TRNAMT>"},
  };
  for (const auto& [text, status, reason] : cases) {
    SCOPED_TRACE(reason);
    OEFileRs file;
    EXPECT_EQ(OESimpleParser().Parse(text, file), status);
    EXPECT_THAT(OEParseLogger::TheOEParseLogger().FailureText().value_or(""), HasSubstr(std::string(reason)));
    // A refused text leaves no response behind, so a caller that overlooks the status cannot take
    // half a list for a whole one.
    EXPECT_EQ(file.GetNumResponses(), 0U);
  }
}

// The least that a bank may write of each transaction, without line breaks or names.
TEST(OfxParser, ReadsTheTersestLongStatement) {
  // The counterpart of the refused floods of bare tags: here a transaction with its four values
  // takes 69 to 73 bytes, and a limit on elements for the size of the text must still let it
  // through. The 20'000 made here and the two of the body give 20'002.
  std::string transactions;
  for (int i = 0; i < 20'000; ++i) {
    transactions += fmt::format("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-1<FITID>{}</STMTTRN>", i);
  }
  const std::string text = StatementWith("<BANKTRANLIST>\n", "<BANKTRANLIST>" + transactions);
  EXPECT_THAT(StatementIn(Parsed(text)).GetBankTransactionList()->Transactions(), testing::SizeIs(20'002));
}

// One statement's value refuses only that statement: the parser keeps it as text, for the statement's reader
// to find, and still names it as the reason for a reader that refuses whole texts.
TEST(OfxParser, KeepsAStatementsUnreadableValueForItsReader) {
  // Unlike the CODE "oops", which refuses the whole text, these values give a warning and stay
  // findable. The cases cover a malformed amount, an empty one and a day that does not exist, 30
  // February; the last also has bare carriage returns, which must count as line breaks for the
  // reported place to be right.
  const struct {
    std::string text;
    std::string_view reason;
    OEUnreadableValue kept;
  } cases[] = {
      {StatementWith("-12.50", "12..50"),
       "Unreadable value in line 26: <TRNAMT> 12..50",
       {"TRNAMT", "12..50"}},
      {StatementWith("<TRNAMT>7", "<TRNAMT>"), "line 33: <TRNAMT>", {"TRNAMT", ""}},
      {ReplaceAll(StatementWith("20240106", "20240230"), "\n", "\r"),
       "line 32: <DTPOSTED> 20240230",
       {"DTPOSTED", "20240230"}},
  };
  for (const auto& [text, reason, kept] : cases) {
    SCOPED_TRACE(reason);
    OEFileRs file;
    EXPECT_EQ(OESimpleParser().Parse(text, file), OEParseStatus::kOkWithWarnings);
    EXPECT_THAT(OEParseLogger::TheOEParseLogger().FailureText().value_or(""), HasSubstr(std::string(reason)));
    // A value kept as text counts as present, so this check alone does not reveal it; a reader of
    // statements has to ask FindUnreadableValue as well.
    EXPECT_TRUE(OEUtility::AllRequiredPresent(file));
    const std::optional<OEUnreadableValue> found = OEUtility::FindUnreadableValue(file);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->element, kept.element);
    EXPECT_EQ(found->text, kept.text);
  }
  OEFileRs sound;
  EXPECT_EQ(OESimpleParser().Parse(Statement(), sound), OEParseStatus::kOk);
  EXPECT_EQ(OEUtility::FindUnreadableValue(sound), std::nullopt);
}

TEST(OfxParser, RefusesATextCutOffAnywhere) {
  const std::string whole = Statement();
  // The last '>' closes the OFX end tag, and the longest text tried lacks just that character.
  // Even there a warning is not enough, as the parser cannot know what the missing rest would have
  // held.
  for (size_t length = 0; length <= whole.rfind('>'); ++length) {
    OEFileRs file;
    const OEParseStatus status = OESimpleParser().Parse(whole.substr(0, length), file);
    EXPECT_THAT(status,
                testing::AnyOf(OEParseStatus::kSyntaxError, OEParseStatus::kNotOfx, OEParseStatus::kBadValue))
        << length;
  }
}

// The copy is checked after the file it came from is destroyed, so it must own its objects.
// Finding two OwnTransaction objects in it shows that the parser created them through the factory
// and that copying kept their class instead of falling back to OEBankStatementTx.
TEST(OfxParser, MakesAndCopiesObjectsThroughTheFilesFactory) {
  struct OwnTransaction : OEBankStatementTx {};
  struct OwnFactory : OEDataObjFactory {
    std::unique_ptr<OEBankStatementTx> NewBankStatementTx(uint16_t version) const override {
      return Make<OwnTransaction>(version);
    }
  } factory;

  auto file = std::make_unique<OEFileRs>();
  file->SetFactory(factory);
  ASSERT_EQ(OESimpleParser().Parse(Statement(), *file), OEParseStatus::kOk);
  const OEFileRs copy = *file;
  file.reset();
  ExpectTheStatement(copy);
  EXPECT_EQ(StatementIn(copy).GetBankTransactionList()->CountOfClass<OwnTransaction>(), 2U);
}

// What the search for end tags keeps and makes is charged to the reader's budget, so that a text of nothing
// but empty elements and their end tags cannot take many times its size.
TEST(OfxScanner, FindsTheTagsThatAreClosedWithinTheReadersBudget) {
  constexpr std::string_view kText = "<A><B><C>1<D></A><E></E>";
  ReaderBudget budget(kText.size());
  // The results are the offsets of start tags that have an end tag of their own: A at 0 and E at
  // 17. B, C and D are still open when the end tag of A arrives, which closes A and leaves them
  // out.
  EXPECT_THAT(FindClosedTags(kText, budget), testing::Optional(testing::ElementsAre(0, 17)));

  std::string closed;
  for (int i = 0; i < 400'000; ++i) closed += "<A></A>";
  // The budget follows from the 2.8 million characters of text, and 400'000 closed tags use it up.
  // The search then gives no result at all, not a partial list that would make the remaining tags
  // look unclosed.
  ReaderBudget small(closed.size());
  EXPECT_EQ(FindClosedTags(closed, small), std::nullopt);
}

// Shows what one pass changes: the empty MEMO disappears, the two private elements change places,
// and markup in MSGBODY comes back as escaped text. The loan message set is kept under its own tag
// name.
TEST(OfxRoundTrip, KeepsPrivateElementsPlainTreesAndMarkup) {
  const OEFileRs file = Parsed(
      "<OFX><SIGNONMSGSRSV1><SONRS><ACME.ID>77<VARN.BID>9500</SONRS></SIGNONMSGSRSV1>"
      "<INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>5<INVSTMTRS><DTASOF>20240101<INVTRANLIST><INVBANKTRAN><STMTTRN>"
      "<TRNAMT>1.5<MEMO><FITID>F</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN></INVTRANLIST>"
      "</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>"
      "<EMAILMSGSRSV1><MAILTRNRS><MAILRS><MAIL><MSGBODY><p>Hi <b>you</b></MSGBODY>"
      "</MAIL></MAILRS></MAILTRNRS></EMAILMSGSRSV1>"
      "<LOANMSGSRSV1><LOANSTMTRS><RATE>3</LOANSTMTRS></LOANMSGSRSV1></OFX>");
  EXPECT_EQ(file.GetResponse()->GetMessageSet(1)->GetTrans(0)->GetActualTrans()->GetType(), kInvStmtRs);
  EXPECT_EQ(file.GetResponse()->GetMessageSet(3)->GetTagName(), "LOANMSGSRSV1");

  const std::string text = Built(file, OEOutputMode::kOneLine);
  EXPECT_EQ(text.substr(text.find('<')),
            "<OFX><SIGNONMSGSRSV1><SONRS><VARN.BID>9500<ACME.ID>77</ACME.ID></SONRS></SIGNONMSGSRSV1>"
            "<INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>5<INVSTMTRS><DTASOF>20240101</DTASOF>"
            "<INVTRANLIST><INVBANKTRAN><STMTTRN>"
            "<TRNAMT>1.5</TRNAMT><FITID>F</FITID></STMTTRN><SUBACCTFUND>CASH</SUBACCTFUND></INVBANKTRAN>"
            "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>"
            "<EMAILMSGSRSV1><MAILTRNRS><MAILRS><MAIL><MSGBODY>&lt;p&gt;Hi "
            "&lt;b&gt;you&lt;/b&gt;</MSGBODY></MAIL></MAILRS></MAILTRNRS></EMAILMSGSRSV1>"
            "<LOANMSGSRSV1><LOANSTMTRS><RATE>3</RATE></LOANSTMTRS></LOANMSGSRSV1></OFX>");
  // The first build has already settled order, end tags and escaping, so reading and building once
  // more must change nothing.
  EXPECT_EQ(Built(Parsed(text), OEOutputMode::kOneLine), text);
}

// Everything is set in the wrong order.
OEFileRq PaymentRequest() {
  OEFileRq file;
  file.SetHeader(OEHeader::kNewFileUid, "F-2");
  OEDataObj& body = file.AddChild(kOfxRq);
  OEDataObj& bill_pay = body.AddChild(kBillPayMsgsRqV1);

  OEDataObj& sync = bill_pay.AddChild(kPmtSyncRq);
  OEDataObj& transaction = sync.AddChild(kPmtTrnRq);
  OEDataObj& info = transaction.AddChild(kPmtRq).AddChild(kPmtInfo);
  transaction.Set(kTrnUid, "T1");
  // A due date is the day alone, which no reader's zone can move.
  OEDateTime due(2024, 3, 1, 23, 30);
  // The instant is 12:30 UTC on 1 March, but the expected text holds 20240301 with neither time
  // nor zone.
  due.SetTimeZone("AEDT", 11);
  // The amount is 5 with two decimals, written as 0.05. The empty BILLREFINFO must not appear in
  // the text.
  info.Set(kMemo, "<Café> & co")
      .Set(kDtDue, due)
      .Set(kPayAcct, "9")
      .Set(kPayeeId, "12")
      .Set(kTrnAmt, OEPrecisionInteger(5, 2))
      .Set(kBillRefInfo, "");
  // The same account goes into the payment and into its sync request, and the expected text has it
  // in both places. One test empties the sync's copy alone to get an incomplete request.
  for (OEDataObj* holder : {&info, &sync}) {
    holder->AddChild(kBankAcctFrom)
        .Set(kAcctType, OEBankAccountType::kMoneyMarket)
        .Set(kAcctId, "42")
        .Set(kBankId, "123");
  }
  // The expected request has TOKEN and REJECTIFMISSING in this sync but no element for kUseHtml or
  // kIncImages, though both are set to true.
  sync.Set(kUseHtml, true).Set(kIncImages, true).Set(kRejectIfMissing, false).Set(kToken, "0");
  bill_pay.AddChild(kPayeeSyncRq).Set(kRejectIfMissing, false).Set(kRefresh, true);

  body.AddChild(kSignOnMsgsRqV1)
      .AddChild(kSonRq)
      .Set(kAppVer, "0100")
      .Set(kAppId, "APP")
      .Set(kLanguage, "ENG")
      .Set(kUserPass, "p<n")
      .Set(kUserId, "alice")
      .Set(kDtClient, OEDateTime(2024, 2, 1, 9, 30));
  return file;
}

TEST(OfxBuilder, WritesARequestInWireOrder) {
  const std::string account = "<BANKACCTFROM> <BANKID>123 <ACCTID>42 <ACCTTYPE>MONEYMRKT </BANKACCTFROM> ";
  // To stay readable, a space here stands for a line break and an underscore for a real space. The
  // two spaces after F-2 thus become the blank line that ends the header. The é is the single byte
  // \xE9, in keeping with the header's CHARSET:1252.
  const std::string lines =
      "OFXHEADER:100 DATA:OFXSGML VERSION:102 SECURITY:NONE ENCODING:USASCII CHARSET:1252 COMPRESSION:NONE "
      "OLDFILEUID:NONE NEWFILEUID:F-2  "
      "<OFX> <SIGNONMSGSRQV1> <SONRQ> <DTCLIENT>20240201093000 <USERID>alice <USERPASS>p&lt;n <LANGUAGE>ENG "
      "<APPID>APP <APPVER>0100 </SONRQ> </SIGNONMSGSRQV1> <BILLPAYMSGSRQV1> "
      "<PAYEESYNCRQ> <REFRESH>Y <REJECTIFMISSING>N </PAYEESYNCRQ> <PMTSYNCRQ> <TOKEN>0 <REJECTIFMISSING>N " +
      account + "<PMTTRNRQ> <TRNUID>T1 <PMTRQ> <PMTINFO> " + account +
      "<TRNAMT>0.05 <PAYEEID>12 <PAYACCT>9 <DTDUE>20240301 <MEMO>&lt;Caf\xE9&gt;_&amp;_co "
      "</PMTINFO> </PMTRQ> </PMTTRNRQ> </PMTSYNCRQ> </BILLPAYMSGSRQV1> </OFX> ";
  // Spaces have to be replaced before underscores; in the other order the spaces of the memo would
  // turn into line breaks too.
  EXPECT_EQ(Built(PaymentRequest()), ReplaceAll(ReplaceAll(lines, " ", "\r\n"), "_", " "));
}

// The message sets of a file, in the order in which they are written.
std::string MessageSetsOf(std::string_view text) {
  // Finds the part that the names of request and response sets share, goes back to the opening
  // bracket and skips end tags, so a set counts once. <BANKMSGSRQV1> is taken over whole, brackets
  // included, which is the form that names() builds for the comparison.
  std::string sets;
  for (size_t at = text.find("MSGSR"); at != std::string::npos; at = text.find("MSGSR", at + 1)) {
    const size_t open = text.rfind('<', at);
    if (text[open + 1] != '/') sets += text.substr(open, text.find('>', at) + 1 - open);
  }
  return sets;
}

// A server that checks the grammar refuses any other order, and so does a client that checks an answer,
// whatever order the sets were attached in.
TEST(OfxBuilder, WritesMessageSetsInTheStandardsOrder) {
  using Sets = std::vector<std::pair<OETagID, OETagID>>;
  const Sets requests = {
      {kSignOnMsgsRqV1, kSonRq},           {kSignUpMsgsRqV1, kAcctInfoTrnRq}, {kBankMsgsRqV1, kStmtTrnRq},
      {kCreditCardMsgsRqV1, kCcStmtTrnRq}, {kBillPayMsgsRqV1, kPmtInqTrnRq},  {kEmailMsgsRqV1, kMailTrnRq},
      {kProfMsgsRqV1, kProfTrnRq},
  };
  const Sets responses = {
      {kSignOnMsgsRsV1, kSonRs},           {kSignUpMsgsRsV1, kAcctInfoTrnRs}, {kBankMsgsRsV1, kStmtTrnRs},
      {kCreditCardMsgsRsV1, kCcStmtTrnRs}, {kBillPayMsgsRsV1, kPmtInqTrnRs},  {kEmailMsgsRsV1, kMailTrnRs},
      {kProfMsgsRsV1, kProfTrnRs},
  };
  // Attaches the sets from last to first, so a builder that kept the order of attachment would
  // fail. The rvalue reference lets one function take both kinds of file as temporaries.
  const auto written_in_reverse = [](OEFile&& file, OETagID body_tag, const Sets& in_order) {
    OEDataObj& body = file.AddChild(body_tag);
    for (auto set = in_order.rbegin(); set != in_order.rend(); ++set)
      body.AddChild(set->first).AddChild(set->second);
    return MessageSetsOf(Built(file));
  };
  const auto names = [](const Sets& in_order) {
    std::string text;
    for (const auto& set : in_order) {
      text += fmt::format("<{}>", OETagDictionary::TheOETagDictionary().GetTagString(set.first));
    }
    return text;
  };
  EXPECT_EQ(written_in_reverse(OEFileRq(), kOfxRq, requests), names(requests));
  EXPECT_EQ(written_in_reverse(OEFileRs(), kOfxRs, responses), names(responses));
}

TEST(OfxBuilder, KeepsTheVersionAndFileUidsOfARequestThatIsReadBack) {
  OEFileRq file = PaymentRequest();
  // This raises the version from the 102 that PaymentRequest otherwise gets to 103. The file read
  // back has to take it from the header, since nobody sets the flag on that file.
  file.SetMFAHeaderRequired(true);
  const std::string text = Built(file);
  EXPECT_THAT(text, HasSubstr("VERSION:103\r\n"));
  EXPECT_EQ(Built(Parsed<OEFileRq>(text)), text);
}

TEST(OfxBuilder, WritesNothingOfARequestThatIsNotWhole) {
  OEFileRq injected = PaymentRequest();
  // Written as it is, this value would end its line and add a VERSION line of its own to the
  // header, so the build must fail.
  injected.SetHeader(OEHeader::kOldFileUid, "x\r\nVERSION:200");
  OEFileRq without_account = PaymentRequest();
  // Index 0 is the bill payment set, which was attached first although it is written after the
  // sign-on. The account inside the payment stays filled, so one empty account is enough to refuse
  // the request.
  without_account.GetRequest()->GetMessageSet(0)->GetSync(0)->GetAccount()->SetAccountID("");

  OEBuffer out;
  for (const OEFileRq& file : {OEFileRq(), injected, without_account}) {
    EXPECT_FALSE(OEBuilder().Build(out, file));
  }
  // One buffer serves all three attempts, so this also shows that a failed build leaves no partial
  // text behind.
  EXPECT_TRUE(out.IsEmpty());
}

TEST(OfxSchema, FindsTheEnvelopesOfAMessage) {
  // kNone marks an envelope that a message does not have. A sync message is its own sync envelope
  // and has no transaction around it, and the request classes answer for the response kIntraRs
  // too. The private kVarnBrandRq has a transaction but belongs to no message set.
  const struct {
    OETagID message, transaction, sync, message_set;
  } cases[] = {
      {kPmtCancRq, kPmtTrnRq, kPmtSyncRq, kBillPayMsgSet},
      {kPmtInqRq, kPmtInqTrnRq, kNone, kBillPayMsgSet},
      {kIntraRs, kIntraTrnRs, kIntraSyncRs, kBankMsgSet},
      {kCcStmtRq, kCcStmtTrnRq, kNone, kCreditCardMsgSet},
      {kMailSyncRq, kNone, kMailSyncRq, kEmailMsgSet},
      {kPinChRq, kPinChTrnRq, kNone, kSignOnMsgSet},
      {kVarnBrandRq, kVarnBrandTrnRq, kNone, kNone},
      {kNone, kNone, kNone, kNone},
  };
  for (const auto& [message, transaction, sync, message_set] : cases) {
    SCOPED_TRACE(OEUtility::TagToString(message));
    EXPECT_EQ(OETransRq::MsgIDToTranWrapper(message), transaction);
    EXPECT_EQ(OESyncRq::MsgIDToSyncWrapper(message), sync);
    EXPECT_EQ(OEMessageSetRq::MsgIDToMsgSetID(message), message_set);
  }
}

TEST(OfxTransactionID, IsFreshAndNeverReadsAsANumber) {
  std::set<OEString> seen;
  for (int i = 0; i < 200; ++i) {
    const OEString id = OEUtility::GenerateTransactionID();
    // One letter and 35 further characters make 36. The leading letter is what keeps an ID from
    // being read as a number, whatever digits follow.
    EXPECT_THAT(id.Str(), testing::MatchesRegex("[A-Z][-0-9A-Z]{35}"));
    EXPECT_TRUE(seen.insert(id).second);
  }
}

}  // namespace
}  // namespace zentor
