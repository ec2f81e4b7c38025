// Which account an imported statement goes to, and which files are refused.
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "app/host/accounts/host_accounts.h"
#include "app/host/banks/banks.h"
#include "app/host/import/import_run.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/zeb.h"
#include "platform/ofx/net/oe_net_access.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Statement = StatementFile::Statement;

const std::string kCard(StatementFile::kCard);

// Each text goes through a file in a temporary folder into the fixture's host. Nothing clears the
// host between two imports of one test, so a later import meets the accounts and transactions that
// an earlier one stored; several tests count on that.
class Import : public HostTest {
 protected:
  // Hands back the result unchecked, so that a test can look at a refusal as well as at a report.
  // The text is written under one fixed name, so nothing can depend on what the file is called.
  Result<ImportReport> Run(std::string_view text) {
    return ImportFile(GetHost(), m_files.Write("in.ofx", text));
  }

  // The number of new transactions of each of the file's accounts.
  std::vector<int> Added(const StatementFile& file) {
    const Result<ImportReport> report = Run(file.Text());
    // The message is read only when the expectation fails, so a successful result is not asked for
    // its error.
    EXPECT_TRUE(report) << report.Error().message;
    std::vector<int> added;
    // An expectation does not end the function, and a refused import has no accounts to read. The
    // empty list then fails the caller's comparison too.
    if (!report) return added;
    for (const ImportReport::Account& account : report->accounts) added.push_back(account.added);
    return added;
  }

  // Gives the word "imported" for a file that was accepted. No expected reason is part of that
  // word, so a wrongly accepted file fails the comparison and shows why.
  std::string Refusal(std::string_view text) {
    const Result<ImportReport> report = Run(text);
    return report ? "imported" : report.Error().message;
  }

  TemporaryFolder m_files;
};

// The cases share one store, and many put a good statement before the bad one. A refusal that
// comes only at the second statement must therefore also leave nothing of the first.
TEST_F(Import, RefusedFileLeavesNothingBehind) {
  const Statement good{.number = "1"};
  const std::string whole = StatementFile{.statements = {good}}.Text();
  StatementFile many;
  // Counts from 0 to 50 inclusive, which makes 51 statements with bank numbers 100 to 150: one
  // account more than the 50 that the message names.
  for (int i = 0; i <= 50; ++i) many.statements.push_back({.bank_id = std::to_string(100 + i)});
  many.org = many.fid = "";

  // Pairs each text with a part of the message that must refuse it. Some sit just past a limit or
  // look harmless: 32'768 purchases are one more than 32767, "123-45" and "1234-5" are both 12345
  // without their hyphens, and a status of code 0 is still refused when its severity is ERROR.
  const std::pair<std::string, std::string> cases[] = {
      {"", "empty"},
      {"<html><body>Session expired</body></html>", "OFX"},
      {whole.substr(0, whole.find("</BANKTRANLIST>")), "line"},
      {StatementFile{.statements = {good, {.transactions = Posting("X", "20240101", "1.2.3", "A")}}}.Text(),
       "1.2.3"},
      {StatementFile{.statements = {good, {.type = kCard, .transactions = Posting("X", "", "1", "A")}}}
           .Text(),
       "DTPOSTED"},
      {StatementFile{}.Text(), "no bank or card statement"},
      {StatementFile{.signon_status = "<CODE>15500<SEVERITY>ERROR<MESSAGE>Sign in again"}.Text(),
       "Sign in again"},
      {StatementFile{
           .statements = {good, {.type = kCard, .status = "<CODE>2003<SEVERITY>ERROR<MESSAGE>Card blocked"}}}
           .Text(),
       "Card blocked"},
      {StatementFile{.statements = {good, {.transactions = Purchases(32'768)}}}.Text(), "32767"},
      {many.Text(), "50 accounts"},
      {StatementFile{.statements = {good, {.number = "7"}, {.type = "SAVINGS", .number = "7"}}}.Text(),
       "told apart"},
      {StatementFile{.statements = {{.number = "7"}, {.type = kCard, .number = "7"}}}.Text(), "told apart"},
      {StatementFile{.statements = {{.number = ""}, {.number = ""}}}.Text(), "told apart"},
      {StatementFile{.statements = {{.number = "123-45"}, {.number = "1234-5"}}}.Text(), "told apart"},
      {StatementFile{.statements = {{.bank_id = "1<BRANCHID>8"}, {.bank_id = "1<BRANCHID>9"}}}.Text(),
       "at branch 9"},
      {StatementFile{.statements = {{.status = "<SEVERITY>ERROR"}}}.Text(), "<CODE>"},
      {StatementFile{.statements = {{.status = "<CODE>0<SEVERITY>ERROR<MESSAGE>Try later"}}}.Text(),
       "Try later"},
      {StatementFile{.statements = {good, {.type = kCard, .number = ""}}}.Text(), "names no account"},
  };
  for (const auto& [text, reason] : cases) {
    // The cases have no names, so a failure is told by the reason that was expected.
    SCOPED_TRACE(reason);
    EXPECT_THAT(Refusal(text), HasSubstr(reason));
    EXPECT_THAT(HostAccounts::List(), IsEmpty());
    EXPECT_THAT(ListBanks(), IsEmpty());
    EXPECT_FALSE(ZEB().Load({RecordType::kTransaction}));
  }
  // The good statement, refused so far along with its neighbours, now goes in alone. One new
  // transaction shows that no earlier case left a copy for it to be a duplicate of.
  EXPECT_THAT(Added({.statements = {good}}), ElementsAre(1));
}

TEST_F(Import, FileLargerThanAnyAnswerIsNotRead) {
  const std::string path = m_files.Write("huge.ofx", StatementFile{.statements = {{}}}.Text());
  // Growing the file fills it with zero bytes after a well-formed statement, up to one byte over
  // the limit. The message must name the size, not the bytes that follow the statement.
  std::filesystem::resize_file(path, kMaxOfxFileBytes + 1);
  const Result<ImportReport> report = ImportFile(GetHost(), path);
  ASSERT_FALSE(report);
  EXPECT_THAT(report.Error().message, HasSubstr("larger than 64 MiB"));
}

TEST_F(Import, BankAccountOfNoTypeIsTakenForChecking) {
  const Result<ImportReport> report = Run(StatementFile{.statements = {{.type = "", .number = "77"}}}.Text());
  ASSERT_TRUE(report) << report.Error().message;
  // Exactly one note is expected, and it names the account, so the user learns which one had its
  // type assumed.
  EXPECT_THAT(report->notes, ElementsAre(HasSubstr("account 77")));
  ASSERT_EQ(HostAccounts::List().size(), 1U);
  EXPECT_EQ(HostAccounts::List().at(0).item.account_type, EBAccountType::kChecking);
}

TEST_F(Import, FileNeitherReplacesANewerBalanceNorMovesTheNextDownload) {
  // The day serves as the end of the list, the date of the balance and the day of the posting.
  // Bank 1 and account 2 stay the same, so each call reaches the one account that is first in the
  // list, and the balance returned is the stored one, not the file's.
  const auto import_as_of = [this](std::string_view day, std::string_view balance) {
    EXPECT_TRUE(Run(
        fmt::format("<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD"
                    "<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM>"
                    "<BANKTRANLIST><DTEND>{0}{2}</BANKTRANLIST>"
                    "<LEDGERBAL><BALAMT>{1}<DTASOF>{0}</LEDGERBAL></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>",
                    day, balance, Posting(day, day, "-1.00", "Shop"))));
    return HostAccounts::List().at(0).balance.value().ToString();
  };
  EXPECT_EQ(import_as_of("20240331", "300.00"), "300.00");

  ZEB store;
  // Plays the part of a download by storing 1 April as the next request date. The imports that
  // follow lie on both sides of it: 31 January is older than the stored balance and leaves 300.00,
  // while 30 June is newer and makes it 600.00.
  BankStatementInterval downloaded(HostAccounts::List().at(0).item.acct_ref);
  ASSERT_TRUE(downloaded.Restore(store));
  downloaded.SetNextRequestDate({2024, 4, 1});
  ASSERT_TRUE(downloaded.Store(store));

  EXPECT_EQ(import_as_of("20240131", "100.00"), "300.00");
  EXPECT_EQ(import_as_of("20240630", "600.00"), "600.00");
  // Reads the date back from the store. Without this the check would see only the value that the
  // object was given above.
  ASSERT_TRUE(downloaded.Restore(store));
  EXPECT_EQ(downloaded.GetNextRequestDate(), OEDateTime(2024, 4, 1));
}

TEST_F(Import, WideOrMissingNumbersKeepTheirAccountsApart) {
  // These 33 characters are shared, and the endings "50e" and "51e" first differ at the 35th.
  // Cutting the numbers at 34 characters or fewer would merge the two accounts.
  const std::string wide = "0f8fad5b-d9cb-469f-a165-708677289";
  const StatementFile file{.statements = {{.number = wide + "50e"},
                                          {.number = wide + "51e"},
                                          {.bank_id = "DEUTDEFF500", .number = "1"},
                                          {.bank_id = "DEUTDEFF501", .number = "1"},
                                          {.bank_id = "", .number = "1"},
                                          {.number = ""},
                                          {.type = "SAVINGS", .number = ""},
                                          {.type = kCard, .number = " "},
                                          {.type = kCard, .number = wide + "52e"}}};
  // The parentheses make a vector of nine ones, one new transaction for each statement; braces
  // would make the two elements 9 and 1.
  EXPECT_EQ(Added(file), std::vector(9, 1));
  // After reopening, the second import has to find the same nine accounts from what was stored. A
  // number shortened or made up differently the second time would show as a new transaction or a
  // tenth account.
  Reopen();
  EXPECT_EQ(Added(file), std::vector(9, 0));
  EXPECT_EQ(HostAccounts::List().size(), 9);
}

TEST_F(Import, CardsNamedLikeBankAccountsInFilesWithoutASignOnStayApart) {
  // The third round repeats the first number and must find that card again: its one purchase is a
  // duplicate, so the card still lists one transaction. The cards are named in a bank account's
  // element, so only the card message set around it tells what they are.
  for (const std::string number : {"4111", "4222", "4111"}) {
    const Result<ImportReport> report =
        Run("<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>" +
            number + "</BANKACCTFROM><BANKTRANLIST>" + Purchases(1) +
            "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>");
    ASSERT_TRUE(report) << report.Error().message;
    const AcctRef card = report->accounts.at(0).account;
    EXPECT_EQ(EBCache::BankAcctNumFromAcctRef(card), number);
    EXPECT_TRUE(EBCache::IsAcctCreditCard(card));
    EXPECT_EQ(HostAccounts::Transactions(card).size(), 1);
  }
}

TEST_F(Import, MaskedCardNumbersOfTwoBanksNeverMerge) {
  const Statement card{.type = kCard, .number = "XXXX1234"};
  // The masked number is the same in all three files. The second bank's first file adds 1, so it
  // was not taken for the first bank's card, and its repeat adds 0, so it found its own.
  EXPECT_THAT(Added({.org = "NORTH", .fid = "11", .statements = {card}}), ElementsAre(1));
  EXPECT_THAT(Added({.org = "SOUTH", .fid = "12", .statements = {card}}), ElementsAre(1));
  EXPECT_THAT(Added({.org = "SOUTH", .fid = "12", .statements = {card}}), ElementsAre(0));
  EXPECT_EQ(HostAccounts::List().size(), 2);

  // Under one FID their records would share their keys.
  EXPECT_THAT(Refusal(StatementFile{.org = "WEST", .fid = "12", .statements = {card}}.Text()),
              HasSubstr("told apart"));
}

TEST_F(Import, AccountIsFoundAtItsOwnBankWhateverTheFileClaims) {
  const BID bid = BrandedBank{}.Store();
  const auto online = HostAccounts::Add(
      {.bid = bid, .routing_number = "111000025", .account_number = "1001", .user_id = "alice"});
  ASSERT_TRUE(online);

  // The file claims another organisation, FID, bank and user, yet its statement names the routing
  // and account number added above. The transaction must land in that account, with no second bank
  // made and the user still "alice".
  EXPECT_THAT(Added({.org = "HARBOR WEB",
                     .fid = "99",
                     .signon_extras = "<VARN.BID>777<VARN.USERID>mallory",
                     .statements = {{}}}),
              ElementsAre(1));
  EXPECT_EQ(HostAccounts::Transactions(online->account).size(), 1);
  EXPECT_EQ(ListBanks().size(), 1);
  EXPECT_EQ(EBCache::AcctRefToAcctItem(online->account).value().ssn, "alice");
}

TEST_F(Import, FileCannotPassOffATokenOrMailAsTheBanks) {
  const std::string account = "<BANKACCTFROM><BANKID>111000025<ACCTID>1001<ACCTTYPE>CHECKING</BANKACCTFROM>";
  // The token and the mail are passed over rather than refused: the statement beside them still
  // adds its transaction, and no record of either type is stored.
  EXPECT_THAT(
      Added({.statements = {{}},
             .bank_set_extras = "<INTRASYNCRS><TOKEN>99" + account + "</INTRASYNCRS>",
             .further_sets = "<EMAILMSGSRSV1><MAILTRNRS><TRNUID>0<MAILRS><MAIL><SUBJECT>Call this number"
                             "</MAIL></MAILRS></MAILTRNRS></EMAILMSGSRSV1>"}),
      ElementsAre(1));
  EXPECT_FALSE(ZEB().Load({RecordType::kSyncToken}));
  EXPECT_FALSE(ZEB().Load({RecordType::kBankMessage}));
}

}  // namespace
}  // namespace zentor
