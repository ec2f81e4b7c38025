// What the real `zentor` stores of a bank's statements that are unusual or partly wrong: what the bank means,
// each transaction once, and a word wherever something could not be taken as it stands.
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tests/support/online_test.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Row = std::vector<std::string>;

// Compares what the client under test lists with what a second, undisturbed client gets from the
// same bank, so that few figures are fixed here. Faults are ordered from the bank beforehand, and
// the run after the order meets them.
class Statements : public OnlineTest {
 protected:
  Statements() { SetUpAccounts(); }

  // What a user of the same bank whose downloads went well has: the bank's own records.
  std::vector<Row> Downloaded(const std::vector<std::string>& list) const {
    // A new client with a folder of its own each time, so the result is the bank's state at the
    // moment of the call. It goes online itself and would meet a waiting order, so a test calls it
    // before it gives one or after the run that used it up.
    ZentorClient clean;
    clean.Trust(m_bank);
    const auto run = [&](const std::vector<std::string>& arguments) {
      const ProcessResult result = clean.Run(arguments, kPin);
      EXPECT_EQ(result.exit_code, 0) << result;
      return result;
    };
    run({"bank", "add", kBankName, "--url", m_bank.Url()});
    run({"account", "add", "--bank", kBankName, "--user", "alice"});
    run({"online"});
    return run(list).Rows();
  }

  std::vector<Row> Rows(const std::vector<std::string>& list) const { return Do(list).Rows(); }

  // Has the bank add that text to the next checking statement, after its own transactions.
  void AddToStatement(const std::string& text) const {
    // The closing tag is replaced by the text and the same tag again, which puts the text last in
    // the list. It stands in quotes because it may hold spaces, so it must not contain a bare
    // quote.
    m_bank.Order("rewrite </BANKTRANLIST> \"" + text + "</BANKTRANLIST>\"");
  }

  // A transaction of the bank's history, as `transaction list` shows it.
  static Row Listed(const std::vector<Row>& rows, const std::string& fitid) {
    // Columns 0 to 4 of a row are the account, date, amount, FITID and name, and column 6 is the
    // status. An unknown FITID gives an empty row, on which `at` would throw, so callers check for
    // it first.
    const auto found = std::ranges::find_if(rows, [&](const Row& row) { return row.at(3) == fitid; });
    return found != rows.end() ? *found : Row{};
  }

  // Takes the dashes out of a listed date to get the form that a statement uses: 2026-12-01
  // becomes 20261201.
  static std::string Without(std::string date, char dash) {
    std::erase(date, dash);
    return date;
  }
};

TEST_F(Statements, AStatementSentTwiceUnderOneTrnuidIsStoredWithEachTransactionOnce) {
  // The first copy says Z1 where the second says T1006: both are the bank's.
  m_bank.Order("repeat STMTRQ");
  // Changes the first T1006 in the answer and so the first copy alone, which leaves the two copies
  // different in one FITID.
  m_bank.Order("rewrite <FITID>T1006 <FITID>Z1");
  Do({"online"});

  std::vector<Row> expected = Downloaded({"transaction", "list"});
  // The sixth row is T1006. Its twin Z1 is put in at the same index and pushes T1006 to the next,
  // as the copy that came first is listed first.
  Row extra = expected.at(5);
  ASSERT_EQ(extra.at(3), "T1006");
  extra.at(3) = "Z1";
  expected.insert(expected.begin() + 5, extra);
  EXPECT_EQ(Rows({"transaction", "list"}), expected);
  // The repeated statement must not count twice in the balances either.
  EXPECT_EQ(Rows({"account", "list"}), Downloaded({"account", "list"}));
}

TEST_F(Statements, CorrectionsReplaceAndDeleteTheTransactionsThatTheyName) {
  Do({"online"});
  const std::vector<Row> history = Downloaded({"transaction", "list"});
  Row replaced = Listed(history, "T1003");
  ASSERT_FALSE(replaced.empty());
  // One replacement, one deletion of a stored transaction and one deletion of Q9, which the bank
  // never sent. The last must be told and must not keep the other two from being carried out.
  AddToStatement("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + Without(replaced.at(1), '-') +
                 "<TRNAMT>-90.00<FITID>C1<CORRECTFITID>T1003<CORRECTACTION>REPLACE<NAME>Green Basket "
                 "Market</STMTTRN>"
                 "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261201<TRNAMT>0<FITID>C2<CORRECTFITID>T1005"
                 "<CORRECTACTION>DELETE</STMTTRN>"
                 "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261201<TRNAMT>0<FITID>C3<CORRECTFITID>Q9"
                 "<CORRECTACTION>DELETE</STMTTRN>");
  const ProcessResult run = Do({"online"});
  EXPECT_THAT(run.out + run.err, HasSubstr("deleted a transaction (FITID Q9) that is not stored here"));

  std::vector<Row> expected;
  // The expected list is the checking account's history without T1005. T1003 keeps its place, date
  // and name and takes the amount and the FITID of its replacement.
  for (const Row& row : history) {
    if (row.at(0) != kChecking || row.at(3) == "T1005") continue;
    expected.push_back(row);
    if (row.at(3) == "T1003") {
      expected.back().at(2) = "-90.00";
      expected.back().at(3) = "C1";
    }
  }
  EXPECT_EQ(Rows({"transaction", "list", "--account", kChecking}), expected);
}

// The bank's later statements hold the original again, which the replacement stands for.
TEST_F(Statements, AReplacementThatKeepsItsFitidChangesTheAmountForGood) {
  Do({"online"});
  const std::vector<Row> history = Downloaded({"transaction", "list"});
  const Row replaced = Listed(history, "T1006");
  ASSERT_FALSE(replaced.empty());
  // The FITID and the CORRECTFITID are the same, so the FITID alone cannot tell the replacement
  // from the original, which has the old amount.
  AddToStatement("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + Without(replaced.at(1), '-') +
                 "<TRNAMT>-1.23<FITID>T1006<CORRECTFITID>T1006<CORRECTACTION>REPLACE<NAME>" + replaced.at(4) +
                 "</STMTTRN>");
  std::vector<Row> expected = history;
  std::ranges::find(expected, replaced)->at(2) = "-1.23";
  // The order serves the first run. In the second the bank sends its plain statement, which must
  // neither bring the old amount back nor be reported as two transactions under one FITID.
  for (const char* run : {"with the replacement", "again"}) {
    const ProcessResult result = Do({"online"});
    EXPECT_THAT(result.out + result.err, Not(HasSubstr("one FITID"))) << run;
    EXPECT_EQ(Rows({"transaction", "list"}), expected) << run;
  }
}

// The bank's statements overlap by a day, so what it booked on the day of a download comes in the next one
// again, also once a correction has replaced or deleted it.
TEST_F(Statements, ACorrectionHoldsForGoodWhenTheNextStatementBringsTheOriginalAgain) {
  // Posted before the first download, so both fall on its day, the one that the next statement
  // covers again.
  m_bank.Order("post 1000001 -61.00 Gym");
  m_bank.Order("post 1000001 -71.00 Pool");
  Do({"online"});
  const std::vector<Row> history = Downloaded({"transaction", "list", "--account", kChecking});
  // Looked up by name, as the bank chooses the FITID of a posted transaction.
  const Row gym = *std::ranges::find_if(history, [](const Row& row) { return row.at(4) == "Gym"; });
  const Row pool = *std::ranges::find_if(history, [](const Row& row) { return row.at(4) == "Pool"; });
  // The replacement is dated the day before.
  const std::chrono::year_month_day posted =
      std::chrono::sys_days(std::chrono::year_month_day(
          std::chrono::year(std::stoi(gym.at(1).substr(0, 4))),
          std::chrono::month(static_cast<unsigned>(std::stoi(gym.at(1).substr(5, 2)))),
          std::chrono::day(static_cast<unsigned>(std::stoi(gym.at(1).substr(8, 2)))))) -
      std::chrono::days(1);
  // The subtraction goes through sys_days and so crosses the ends of months: the day before
  // 2026-12-01 is written as 20261130.
  const std::string day_before =
      fmt::format("{:04}{:02}{:02}", static_cast<int>(posted.year()), static_cast<unsigned>(posted.month()),
                  static_cast<unsigned>(posted.day()));
  // The replacement has a date, an amount and a FITID of its own. The original that comes again
  // therefore matches it in none of these, and has to be known by the correction that named it.
  AddToStatement("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + day_before + "<TRNAMT>-66.00<FITID>" + gym.at(3) +
                 "X<CORRECTFITID>" + gym.at(3) + "<CORRECTACTION>REPLACE<NAME>Gym</STMTTRN>" +
                 "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + day_before + "<TRNAMT>0<FITID>D1<CORRECTFITID>" +
                 pool.at(3) + "<CORRECTACTION>DELETE</STMTTRN>");
  const ProcessResult corrected = Do({"online"});
  EXPECT_THAT(corrected.out, HasSubstr("Checking at Test Bank: 1 new transaction, 1 replaced, 1 deleted"));

  std::vector<Row> expected;
  for (const Row& row : history) {
    // The row of Gym gives way to its replacement, with the date put back into dashes, and Pool is
    // left out.
    if (row == gym) {
      expected.push_back(
          {kChecking,
           fmt::format("{}-{}-{}", day_before.substr(0, 4), day_before.substr(4, 2), day_before.substr(6, 2)),
           "-66.00", gym.at(3) + "X", "Gym", "", "new"});
    } else if (row != pool) {
      expected.push_back(row);
    }
  }
  // The replacement is a day older than the original and may be listed in another place, so the
  // order is not compared.
  EXPECT_THAT(Rows({"transaction", "list", "--account", kChecking}),
              testing::UnorderedElementsAreArray(expected));
  // No order is waiting now, so the statement holds the two originals and no correction. The line
  // break in the expected text rules out a further count of replaced or deleted ones.
  const ProcessResult again = Do({"online"});
  EXPECT_THAT(again.out, HasSubstr("Checking at Test Bank: 0 new transactions\n"));
  EXPECT_THAT(Rows({"transaction", "list", "--account", kChecking}),
              testing::UnorderedElementsAreArray(expected));
}

// A bank's web site writes the day of each transaction where its server writes a time as well, and either
// may name a zone. Whichever road brings a transaction first, the other brings it again.
TEST_F(Statements, OneTransactionIsStoredOnceWhateverRoadAndTimeOfDayBroughtIt) {
  // Taken once, before any order is given, and used as the expected list for every combination
  // below.
  const std::vector<Row> history = Downloaded({"transaction", "list", "--account", kChecking});
  const Row market = Listed(history, "T1003");
  const Row payroll = Listed(history, "T1004");
  ASSERT_FALSE(market.empty() || payroll.empty());
  enum class Form { kBanks, kDay, kTime, kZone };
  // The first form, at noon, is the one that the bank itself writes, so it also serves as the text
  // that a rewrite looks for. The last one shows that the day is the bank's and not that of UTC:
  // 23:30 at -8 on 20261201 is 07:30 on 20261202 in UTC, and must still be listed as 2026-12-01.
  const auto written = [](const Row& row, Form form) {
    const std::string day = Without(row.at(1), '-');
    switch (form) {
      case Form::kBanks: return day + "120000";
      case Form::kDay: return day;
      case Form::kTime: return day + "083000";
      case Form::kZone: return day + "233000.000[-8:PST]";  // The next day in UTC.
    }
    return day;
  };
  const struct {
    Form file;
    Form download;
  } forms[] = {{Form::kDay, Form::kBanks},   {Form::kTime, Form::kBanks}, {Form::kZone, Form::kBanks},
               {Form::kBanks, Form::kBanks}, {Form::kDay, Form::kZone},   {Form::kTime, Form::kDay}};
  // Each pair is tried in both orders, and each time with a new client, so that nothing stored in
  // one round can count as a duplicate in the next.
  for (const auto& [file_form, download_form] : forms) {
    for (const bool file_first : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "file " << written(market, file_form) << ", download " << written(market, download_form)
                   << (file_first ? ", file first" : ""));
      for (const Row* row : {&market, &payroll}) {
        // The bank writes this form anyway, so there is nothing to rewrite.
        if (download_form == Form::kBanks) continue;
        m_bank.Order(fmt::format("rewrite <DTPOSTED>{} \"<DTPOSTED>{}\"", written(*row, Form::kBanks),
                                 written(*row, download_form)));
      }
      // The file names no institution, as the other web files in these tests do not, and is
      // matched by its routing and account numbers.
      StatementFile file{.org = "", .fid = ""};
      file.statements.push_back(
          {.bank_id = "123456780",
           .number = "1000001",
           .transactions = Posting("T1003", written(market, file_form), market.at(2), market.at(4)) +
                           Posting("T1004", written(payroll, file_form), payroll.at(2), payroll.at(4)),
           .currency = "USD"});
      ZentorClient client;
      client.Trust(m_bank);
      const auto run = [&](const std::vector<std::string>& arguments) {
        const ProcessResult result = client.Run(arguments, kPin);
        EXPECT_EQ(result.exit_code, 0) << result;
        return result;
      };
      run({"bank", "add", kBankName, "--url", m_bank.Url()});
      run({"account", "add", "--bank", kBankName, "--user", "alice"});
      const std::string path = client.Folder().Write("web.ofx", file.Text());
      if (file_first) {
        EXPECT_THAT(run({"import", path}).out, HasSubstr("2 new, 0 duplicates"));
        // Checking has 6 transactions, and the file has already brought 2 of them, so 4 are left
        // as new.
        EXPECT_THAT(run({"online"}).out, HasSubstr("Checking at Test Bank: 4 new transactions\n"));
      } else {
        run({"online"});
        EXPECT_THAT(run({"import", path}).out, HasSubstr("0 new, 2 duplicates"));
      }
      // Whole rows are compared: the date, amount, FITID and status must be the same whichever
      // copy was stored first.
      EXPECT_EQ(run({"transaction", "list", "--account", kChecking}).Rows(), history);
    }
  }
}

// The rule for one transaction holds between a web file and a download in either order: the FITID within
// the days that a bank re-dates one, and else the particulars, where a check number of 0 is none; a
// download that leaves out the FITID meets the one that gave it.
TEST_F(Statements, AWebFileAndADownloadListEachTransactionOnceInEitherOrder) {
  const std::vector<Row> history = Downloaded({"transaction", "list", "--account", kChecking});
  const Row market = Listed(history, "T1003");
  ASSERT_FALSE(market.empty());
  // Counts days from the date of T1003 and returns the form that a statement uses. Going through
  // sys_days keeps the result a real date at the ends of months.
  const auto moved = [&](int days) {
    using namespace std::chrono;
    const year_month_day day(
        sys_days(
            year_month_day(year(std::stoi(market.at(1).substr(0, 4))),
                           month(static_cast<unsigned>(std::stoi(market.at(1).substr(5, 2)))),
                           std::chrono::day(static_cast<unsigned>(std::stoi(market.at(1).substr(8, 2)))))) +
        std::chrono::days(days));
    return fmt::format("{:04}{:02}{:02}", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                       static_cast<unsigned>(day.day()));
  };
  // Builds the file's copy of T1003 with one thing changed at a time. The amount and the name
  // stay, `time` follows straight after the date, and `extra` is a whole element with its line
  // break, put in before the name.
  const auto posting = [&](std::string_view fitid, int days, std::string_view extra = {},
                           std::string_view time = {}) {
    return fmt::format(
        "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>{}{}\n<TRNAMT>{}\n<FITID>{}\n{}<NAME>{}\n</STMTTRN>\n",
        moved(days), time, market.at(2), fitid, extra, market.at(4));
  };
  // Where the file's copy is accepted before the download comes, the entry stays accepted.
  const struct {
    const char* fault;
    std::string file;
    bool accepted = false;
  } rows[] = {
      {"the FITID a day before", posting("T1003", -1)},
      {"the FITID a day after", posting("T1003", 1)},
      {"a check number of 0", posting("W1", 0, "<CHECKNUM>0\n")},
      {"a zero-padded check number of none", posting("W1", 0, "<CHECKNUM>000\n")},
      {"another FITID at another time of day", posting("W1", 0, "", "083000"), /*accepted=*/true},
  };
  // A FITID that is kept may be a day off, and one that differs needs the same day and amount.
  // Each row is tried with the file before the download and after it.
  for (const auto& [fault, transactions, accepted] : rows) {
    for (const bool file_first : {true, false}) {
      SCOPED_TRACE(testing::Message() << fault << (file_first ? ", file first" : ", download first"));
      StatementFile file{.org = "", .fid = ""};
      file.statements.push_back(
          {.bank_id = "123456780", .number = "1000001", .transactions = transactions, .currency = "USD"});
      ZentorClient client;
      client.Trust(m_bank);
      const auto run = [&](const std::vector<std::string>& arguments) {
        const ProcessResult result = client.Run(arguments, kPin);
        EXPECT_EQ(result.exit_code, 0) << result;
        return result;
      };
      run({"bank", "add", kBankName, "--url", m_bank.Url()});
      run({"account", "add", "--bank", kBankName, "--user", "alice"});
      const std::string path = client.Folder().Write("web.ofx", file.Text());
      if (file_first) run({"import", path});
      // Possible only where the file came first, since otherwise its copy never becomes an entry
      // that could be accepted.
      if (file_first && accepted) run({"transaction", "accept", kChecking});
      run({"online"});
      // With the download stored first, the import itself has to say that its transaction is
      // known.
      if (!file_first) EXPECT_THAT(run({"import", path}).out, HasSubstr("0 new, 1 duplicate"));
      const std::vector<Row> listed = run({"transaction", "list", "--account", kChecking}).Rows();
      // Rows are matched by amount alone, because the date and the FITID may be those of either
      // copy.
      const auto same = [&](const Row& row) { return row.at(2) == market.at(2); };
      EXPECT_EQ(std::ranges::count_if(listed, same), 1);
      // Finding the amount once is not enough: the size shows that no other transaction was lost
      // or added along the way.
      EXPECT_EQ(listed.size(), history.size());
      if (const auto entry = std::ranges::find_if(listed, same);
          file_first && accepted && entry != listed.end()) {
        // The download that met the accepted entry must not turn it back into a new one.
        EXPECT_EQ(entry->at(6), "accepted");
      }
    }
  }
}

// A download answers for one file's transaction only: once a web file's copy of it is stored, another file's
// transaction of that day and amount is new, and the import says so.
TEST_F(Statements, AnImportCountsAsDuplicatesOnlyWhatTheListShowsOnce) {
  Do({"online"});
  const std::vector<Row> history = Rows({"transaction", "list", "--account", kChecking});
  const Row cafe = Listed(history, "T1005");
  ASSERT_FALSE(cafe.empty());
  // Each file holds one transaction with the day and amount of T1005, so that only the FITID and
  // the name tell the files apart. It is saved under its FITID, and importing W2 again writes the
  // same file once more.
  const auto import = [&](const char* fitid, const char* name) {
    StatementFile file{.org = "", .fid = ""};
    file.statements.push_back({.bank_id = "123456780",
                               .number = "1000001",
                               .transactions = Posting(fitid, Without(cafe.at(1), '-'), cafe.at(2), name),
                               .currency = "USD"});
    return Do({"import", m_client.Folder().Write(std::string(fitid) + ".ofx", file.Text())}).out;
  };
  // W1 differs from the download in its FITID but shares the day and the amount, so it counts as
  // the file's copy of it.
  EXPECT_THAT(import("W1", "Café Olé"), HasSubstr("0 new, 1 duplicate\n"));
  EXPECT_EQ(Rows({"transaction", "list", "--account", kChecking}).size(), history.size());
  // The download already has W1 as its copy and cannot stand for a second one, so W2 is new
  // although its day and amount are the same.
  EXPECT_THAT(import("W2", "Bakery"), HasSubstr("1 new, 0 duplicates\n"));
  // This time W2 is known by its own FITID, which the import before it stored.
  EXPECT_THAT(import("W2", "Bakery"), HasSubstr("0 new, 1 duplicate\n"));
  const std::vector<Row> listed = Rows({"transaction", "list", "--account", kChecking});
  EXPECT_EQ(listed.size(), history.size() + 1);
  // Both values must be in one row: the new entry is Bakery at the amount of T1005.
  EXPECT_THAT(listed, Contains(AllOf(Contains("Bakery"), Contains(cafe.at(2)))));
}

// The download and the file's copy of a transaction are one entry, and a correction that names it changes
// one.
TEST_F(Statements, ACorrectionOfATransactionThatTwoRoadsBroughtCountsItOnce) {
  Do({"online"});
  const std::vector<Row> history = Downloaded({"transaction", "list", "--account", kChecking});
  const Row market = Listed(history, "T1003");
  ASSERT_FALSE(market.empty());
  const std::string day = Without(market.at(1), '-');
  // Deleting or replacing changes the store, so each action starts with a client of its own that
  // has just downloaded.
  for (const char* action : {"DELETE", "REPLACE"}) {
    SCOPED_TRACE(action);
    ZentorClient client;
    client.Trust(m_bank);
    ASSERT_EQ(client.Run({"bank", "add", kBankName, "--url", m_bank.Url()}, kPin).exit_code, 0);
    ASSERT_EQ(client.Run({"account", "add", "--bank", kBankName, "--user", "alice"}, kPin).exit_code, 0);
    ASSERT_EQ(client.Run({"online"}, kPin).exit_code, 0);
    StatementFile file{.org = "", .fid = ""};
    // One file brings both the second copy of T1003 and the correction C9 that names it. The
    // correction thus meets a transaction that has come by both roads, and must count it as 1 and
    // not 2.
    file.statements.push_back(
        {.bank_id = "123456780",
         .number = "1000001",
         .transactions = Posting("T1003", day, market.at(2), market.at(4)) +
                         fmt::format("<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>{}\n<TRNAMT>-1.00\n<FITID>C9\n"
                                     "<CORRECTFITID>T1003\n<CORRECTACTION>{}\n<NAME>{}\n</STMTTRN>\n",
                                     day, action, market.at(4)),
         .currency = "USD"});
    const ProcessResult result = client.Run({"import", client.Folder().Write("web.ofx", file.Text())});
    EXPECT_THAT(result.out, HasSubstr(action == std::string_view("DELETE") ? ", 1 deleted" : ", 1 replaced"))
        << result;
  }
}

// After the first download the bank leaves out the FITID that it gave.
TEST_F(Statements, ADownloadWithoutItsFitidMeetsTheTransactionThatHadOne) {
  Do({"online"});
  const std::vector<Row> before = Rows({"transaction", "list"});
  // Empties the FITID in the statements that follow. The transactions that come again then have to
  // be known by their other particulars.
  m_bank.Order("alter STMTRS FITID \"\"");
  EXPECT_THAT(Do({"online"}).out, HasSubstr("Checking at Test Bank: 0 new transactions"));
  // The rows still show the FITIDs of the first download: the empty ones must not overwrite them.
  EXPECT_EQ(Rows({"transaction", "list"}), before);
}

TEST_F(Statements, AFitidThatACorrectionNamedIsToldWhereItComesForAnotherTransaction) {
  Do({"online"});
  const std::vector<Row> history = Downloaded({"transaction", "list", "--account", kChecking});
  const Row market = Listed(history, "T1003");
  ASSERT_FALSE(market.empty());
  // T1003 is replaced by C1 first, so from here on T1003 is an id that a correction has used up
  // and that no listed row carries.
  AddToStatement("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + Without(market.at(1), '-') +
                 "<TRNAMT>-90.00<FITID>C1<CORRECTFITID>T1003<CORRECTACTION>REPLACE<NAME>" + market.at(4) +
                 "</STMTTRN>");
  Do({"online"});
  // The list as it stands after the correction, which the refused transaction must leave
  // unchanged.
  const std::vector<Row> corrected = Rows({"transaction", "list", "--account", kChecking});
  // The bank's statement holds the original as well, which stays a duplicate without a word.
  AddToStatement("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + Without(market.at(1), '-') +
                 "<TRNAMT>-7.00<FITID>T1003<NAME>Kiosk</STMTTRN>");
  const ProcessResult run = Do({"online"});
  EXPECT_THAT(run.out + run.err,
              HasSubstr(fmt::format("Checking at Test Bank: the bank gave FITID T1003, of a transaction that "
                                    "it corrected, to another one, of {} for -7.00; that one was not stored",
                                    market.at(1))));
  // Neither the original T1003 nor the Kiosk payment under the same FITID has been stored.
  EXPECT_EQ(Rows({"transaction", "list", "--account", kChecking}), corrected);
}

// Some banks move a pending transaction to the day on which it is booked, and keep its FITID.
TEST_F(Statements, AFitidMetAgainOnAnotherDayIsStoredAndTold) {
  Do({"online"});
  const std::vector<Row> history = Downloaded({"transaction", "list", "--account", kChecking});
  // A reference into `history`, which stays unchanged. The expected list is made as a copy.
  const Row& moved = history.front();
  // Keeps the amount, the FITID and the name, so the day is what tells this one from the stored
  // transaction. It is too far off for the small shift that is taken as the same transaction.
  AddToStatement("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261201<TRNAMT>" + moved.at(2) + "<FITID>" + moved.at(3) +
                 "<NAME>" + moved.at(4) + "</STMTTRN>");
  const ProcessResult run = Do({"online"});
  EXPECT_THAT(
      run.out + run.err,
      HasSubstr(fmt::format("Checking at Test Bank: the bank gave FITID {} to a transaction of {} and of "
                            "2026-12-01; both are stored; check them.",
                            moved.at(3), moved.at(1))));
  std::vector<Row> expected = history;
  Row later = moved;
  later.at(1) = "2026-12-01";
  // The added text carries no element for this column, whatever the original shows there.
  later.at(5) = "";
  expected.push_back(later);
  EXPECT_THAT(Rows({"transaction", "list", "--account", kChecking}),
              testing::UnorderedElementsAreArray(expected));
}

TEST_F(Statements, AnAmountInAnotherCurrencyIsStoredInTheAccountsAtTheBanksRate) {
  // 76.47 at 1.1 is the 84.117 that the bank booked; an original currency says only what it was.
  m_bank.Order("rewrite <TRNAMT>-84.12 \"<TRNAMT>-76.47<CURRENCY><CURRATE>1.1<CURSYM>EUR</CURRENCY>\"");
  // The rate must not be applied here: 4.75 at 0.9 would give 4.275, while the clean client has
  // 4.75.
  m_bank.Order("rewrite <TRNAMT>-4.75 \"<TRNAMT>-4.75<ORIGCURRENCY><CURRATE>0.9<CURSYM>EUR</ORIGCURRENCY>\"");
  Do({"online"});
  EXPECT_EQ(Rows({"transaction", "list"}), Downloaded({"transaction", "list"}));
  EXPECT_EQ(Rows({"account", "list"}), Downloaded({"account", "list"}));
}

TEST_F(Statements, AKnownFitidWithAnotherAmountKeepsTheFirstAndIsTold) {
  Do({"online"});
  const std::vector<Row> history = Downloaded({"transaction", "list"});
  const Row payroll = Listed(history, "T1004");
  ASSERT_FALSE(payroll.empty());
  // The same day and FITID as the stored payroll, with another amount. Which of the two is right
  // cannot be known, so the stored one stays and the other is named with its day and amount.
  AddToStatement("<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>" + Without(payroll.at(1), '-') +
                 "<TRNAMT>2300.00<FITID>T1004<NAME>Payroll</STMTTRN>");
  const ProcessResult again = Do({"online"});
  EXPECT_THAT(
      again.out + again.err,
      HasSubstr("the bank gave different transactions one FITID. Only one of them counts, so 1 was left "
                "out: FITID T1004 of " +
                payroll.at(1) + " for 2300.00."));
  EXPECT_EQ(Rows({"transaction", "list"}), history);

  // The same, where two statements of one answer meet.
  ZentorClient other;
  other.Trust(m_bank);
  m_bank.Order("repeat STMTRQ");
  // Changes the first of the two copies, so one answer now holds -61.00 and then -60.00 under the
  // same FITID. A new client is used because the first already has the transaction.
  m_bank.Order("rewrite <TRNAMT>-60.00 <TRNAMT>-61.00");
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"bank", "add", kBankName, "--url", m_bank.Url()},
        {"account", "add", "--bank", kBankName, "--user", "alice"},
        {"online"}}) {
    const ProcessResult result = other.Run(command, kPin);
    ASSERT_EQ(result.exit_code, 0) << result;
    // Adding the bank and the account are steps on the way; the warning is due from the download.
    if (command.front() == "online") {
      EXPECT_THAT(result.out + result.err, HasSubstr("gave different transactions one FITID"));
    }
  }
  // The first one met is kept, here too: -61.00 is listed although the bank's own record says
  // -60.00.
  EXPECT_THAT(other.Run({"transaction", "list"}).Rows(), Contains(Contains("-61.00")));
  EXPECT_THAT(other.Run({"transaction", "list"}).Rows(), Not(Contains(Contains("-60.00"))));
}

TEST_F(Statements, BalancesAreReadAsWrittenForPeopleAndKeptWhereAStatementGivesNone) {
  m_bank.Order("rewrite <BALAMT>5916.63 <BALAMT>5,916.63");
  // A blank as the thousands mark makes the replacement two words, so it is put in quotes.
  m_bank.Order("rewrite <BALAMT>12012.50 \"<BALAMT>12 012.50\"");
  Do({"online"});
  // The clean client comes after the run that used up both orders and so sees the plain balances.
  const std::vector<Row> balances = Downloaded({"account", "list"});
  EXPECT_EQ(Rows({"account", "list"}), balances);

  // Checking has only an available balance now, and savings one that cannot be read.
  m_bank.Order("rewrite <LEDGERBAL> <AVAILBAL>");
  m_bank.Order("rewrite </LEDGERBAL> </AVAILBAL>");
  // Two points and a comma fit no way of writing a number, so no value may be guessed from it.
  m_bank.Order("rewrite <BALAMT>12012.50 <BALAMT>12.012.50,00");
  const ProcessResult run = Do({"online"});
  EXPECT_THAT(run.out + run.err,
              HasSubstr("Savings at Test Bank: the balance \"12.012.50,00\" cannot be read"));
  // Both balances are those of the first download. Neither the available balance nor the
  // unreadable one has replaced them.
  EXPECT_EQ(Rows({"account", "list"}), balances);
}

TEST_F(Statements, AnAnswerInACharacterSetThatCannotBeReadIsRefusedNamingIt) {
  // The last word limits the order to an answer that holds a statement, so that the answers before
  // it keep a character set that can be read.
  m_bank.Order("rewrite CHARSET:1252 CHARSET:437 <STMTRS>");
  EXPECT_THAT(Fail({"online"}), HasSubstr("Character set that cannot be read in line 6: <CHARSET> 437"));
  // The answer is refused as a whole, before anything in it is stored for either account.
  EXPECT_THAT(Rows({"transaction", "list"}), testing::IsEmpty());
}

TEST_F(Statements, AStatementWithEmptyCurrencyAndBalanceIsStoredInTheAccountsCurrency) {
  Do({"online"});
  const std::vector<Row> balances = Rows({"account", "list"});
  m_bank.Order("post 1000001 -5.00 \"Corner shop\"");
  m_bank.Order("rewrite <CURDEF>USD <CURDEF> <ACCTID>1000001");
  // The posted -5.00 has moved the bank's balance from 5916.63 to 5911.63, so that is the figure
  // to look for. The amount is left empty while its element stays.
  m_bank.Order("rewrite <BALAMT>5911.63 <BALAMT>");
  const ProcessResult run = Do({"online"});
  EXPECT_THAT(
      run.out + run.err,
      HasSubstr("Checking at Test Bank: the statement does not name its currency, so it was taken as USD"));
  EXPECT_THAT(Rows({"transaction", "list", "--account", kChecking}), Contains(Contains("Corner shop")));
  // The transaction is stored, but the balance stays at the 5916.63 of the first download, as the
  // statement gives no new one.
  EXPECT_EQ(Rows({"account", "list"}), balances);
}

// A downloaded account is in the home currency, whatever its transactions name, and a code in small letters
// is the same code.
TEST_F(Statements, ACurrencyIsReadWithoutRegardToCaseAndAnEmptyOneIsTheAccountsOwn) {
  Do({"online"});
  // Statements overlap by the day of the last download, so every transaction of the next one is in euros.
  const std::vector<Row> history = Downloaded({"transaction", "list", "--account", kChecking});
  // The one transaction that is new in the next statement, and so the one whose amount shows how
  // the rate was applied.
  m_bank.Order("post 1000001 -23.17 Baker");
  m_bank.Order("rewrite <CURDEF>USD <CURDEF> <ACCTID>1000001");
  for (const Row& row : history) {
    // The list runs by date, so the last row has the day of the last download. Older transactions
    // do not come again and need no order.
    if (row.at(1) != history.back().at(1)) continue;
    m_bank.Order(fmt::format("rewrite <TRNAMT>{0} \"<TRNAMT>{0}<CURRENCY><CURRATE>2<CURSYM>EUR</CURRENCY>\"",
                             row.at(2)));
  }
  m_bank.Order("rewrite <TRNAMT>-23.17 \"<TRNAMT>-23.17<CURRENCY><CURRATE>2<CURSYM>EUR</CURRENCY>\"");
  // Each transaction of the statement names EUR, and still the empty CURDEF must be taken as the
  // account's USD and not as the currency found inside.
  const ProcessResult empty = Do({"online"});
  EXPECT_THAT(empty.out + empty.err, HasSubstr("Checking at Test Bank: the statement does not name its "
                                               "currency, so it was taken as USD"))
      << empty;

  m_bank.Order("post 1000001 -10.00 \"Corner shop\"");
  m_bank.Order("rewrite <CURDEF>USD <CURDEF>usd <ACCTID>1000001");
  const ProcessResult small_letters = Do({"online"});
  // Small letters must pass without a word, so nothing that mentions a currency may appear in the
  // run's output.
  EXPECT_THAT(small_letters.out + small_letters.err, Not(HasSubstr("currency")));

  std::vector<Row> expected = Downloaded({"transaction", "list", "--account", kChecking});
  for (Row& row : expected) {
    // The clean client sees the plain -23.17. The client under test stored it at the rate of 2,
    // which gives -46.34, and keeps that when the bank later sends the plain amount under the same
    // FITID.
    if (row.at(4) == "Baker") row.at(2) = "-46.34";
  }
  EXPECT_EQ(Rows({"transaction", "list", "--account", kChecking}), expected);
}

TEST_F(Statements, AValueThatCannotBeReadRefusesOnlyItsStatementNamingIt) {
  // Three amounts that are no plain decimal number (a word, two decimal points, an exponent) and a
  // date that does not begin with a digit.
  const std::pair<std::string, std::string> cases[] = {
      {"<TRNAMT>-1.00", "<TRNAMT>abc"},
      {"<TRNAMT>-1.00", "<TRNAMT>-1.2.3"},
      {"<TRNAMT>-1.00", "<TRNAMT>-1E3"},
      {"<DTPOSTED>20", "<DTPOSTED>X20"},
  };
  for (const auto& [bank_wrote, altered] : cases) {
    SCOPED_TRACE(altered);
    // Posted in each round, so that the text to be altered is there again in the statement.
    m_bank.Order("post 1000001 -1.00 Fee");
    m_bank.Order(fmt::format("rewrite {} {} <ACCTID>1000001", bank_wrote, altered));
    // Splits the altered text at its '>': "<TRNAMT>abc" gives the element TRNAMT and the value
    // abc.
    const std::string element = altered.substr(1, altered.find('>') - 1);
    const std::string value = altered.substr(altered.find('>') + 1);
    // The expected text has an opening quote before the value and none after it, since for the
    // date the rest of the bank's digits follow X20.
    EXPECT_THAT(
        Fail({"online"}),
        HasSubstr(fmt::format("The statement of Checking at Test Bank (account number 1000001) was not "
                              "stored: its <{}> \"{}",
                              element, value)));
    // The savings statement of the same answer is stored although the run fails, and no row of the
    // refused checking statement is, not even one that could be read.
    EXPECT_THAT(Column({"transaction", "list"}, 0), AllOf(Contains(kSavings), Not(Contains(kChecking))));
  }
  // With no order waiting, the same client catches up completely: the refusals have not marked the
  // days as downloaded, so the history and the fees of the four rounds arrive.
  Do({"online"});
  EXPECT_EQ(Rows({"transaction", "list"}), Downloaded({"transaction", "list"}));
}

}  // namespace
}  // namespace zentor
