/*
 * Builds an OFX 1.02 file as nested strings, from single elements up to the whole document. The
 * two lowest helpers give nothing for empty content, so a field set to empty takes its element
 * with it, and an enclosing aggregate left with no content goes too. Text sorts the statements
 * into a bank and a card message set and puts the sign-on before them.
 */
#include "tests/support/statement_file.h"

#include <fmt/core.h>

namespace zentor {
namespace {

std::string Element(std::string_view tag, std::string_view text) {
  return text.empty() ? "" : fmt::format("<{}>{}\n", tag, text);
}

std::string Aggregate(std::string_view tag, std::string_view content) {
  return content.empty() ? "" : fmt::format("<{0}>\n{1}</{0}>\n", tag, content);
}

// The transaction list and the balance have fixed parts, so a statement without transactions, or
// with an error status, still carries both. For a card, `bank_id` is ignored and the account is
// its number alone.
std::string Response(const StatementFile::Statement& statement) {
  const bool card = statement.type == StatementFile::kCard;
  const std::string number = Element("ACCTID", statement.number);
  const std::string account = card ? Aggregate("CCACCTFROM", number)
                                   : Aggregate("BANKACCTFROM", Element("BANKID", statement.bank_id) + number +
                                                                   Element("ACCTTYPE", statement.type));
  const std::string content =
      Element("CURDEF", statement.currency) + account +
      Aggregate("BANKTRANLIST", "<DTSTART>20240101\n<DTEND>20241231\n" + statement.transactions) +
      Aggregate("LEDGERBAL", "<BALAMT>100.00\n<DTASOF>20241231\n");
  return Aggregate(card ? "CCSTMTTRNRS" : "STMTTRNRS", Element("TRNUID", "1") +
                                                           Aggregate("STATUS", statement.status) +
                                                           Aggregate(card ? "CCSTMTRS" : "STMTRS", content));
}

}  // namespace

std::string Posting(std::string_view fitid, std::string_view posted, std::string_view amount,
                    std::string_view name) {
  return Aggregate("STMTTRN", Element("TRNTYPE", "OTHER") + Element("DTPOSTED", posted) +
                                  Element("TRNAMT", amount) + Element("FITID", fitid) +
                                  Element("NAME", name));
}

// Spreads the postings over 12 months of 28 days, 336 in all, so that every date exists. With a
// count of 3, `day` is 0, 112 and 224, which gives 20240101, 20240501 and 20240901. The last
// possible `day`, 335, is 20241228. Amounts run from -1.00 and -2.01 on and repeat after 300
// postings; the FITID, made from `i` itself, does not.
std::string Purchases(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const int day = i * 336 / count;
    text +=
        Posting(fmt::format("P{:08}", i), fmt::format("2024{:02}{:02}120000", 1 + day / 28, 1 + day % 28),
                fmt::format("-{}.{:02}", 1 + i % 300, i % 100), fmt::format("Corner shop no. {}", i % 97));
  }
  return text;
}

// Bank statements come before card statements whatever their order in `statements`; within each
// set that order is kept. Without a card statement the card set is left out whole.
std::string StatementFile::Text() const {
  std::string bank_set;
  std::string card_set;
  for (const Statement& statement : statements) {
    (statement.type == kCard ? card_set : bank_set) += Response(statement);
  }

  const std::string signon = Aggregate("STATUS", signon_status) + "<DTSERVER>20250101\n<LANGUAGE>ENG\n" +
                             Aggregate("FI", Element("ORG", org) + Element("FID", fid)) + signon_extras;
  return "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:UTF-8\nCHARSET:NONE\n"
         "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n" +
         Aggregate("OFX", Aggregate("SIGNONMSGSRSV1", Aggregate("SONRS", signon)) +
                              Aggregate("BANKMSGSRSV1", bank_set + bank_set_extras) +
                              Aggregate("CREDITCARDMSGSRSV1", card_set) + further_sets);
}

}  // namespace zentor
