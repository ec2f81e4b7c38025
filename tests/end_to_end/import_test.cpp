/*
 * Runs the zentor program as a separate process on bank statement files and checks its exit code,
 * both output streams and what it has stored afterwards. A test builds OFX text from StatementFile
 * and the posting helpers, writes it to a temporary folder, imports it and reads the result back
 * with further commands such as transaction list. State passes from one run to the next through
 * the data folder of a ZentorClient, so the order of imports within a test is part of what it
 * checks. Several tests that go through a table make a new client for each case, so that no case
 * sees what another stored.
 */
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tests/support/programs.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using Row = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so the tests share neither statement files nor a
// data folder and can run in any order. The statement files lie in m_files, apart from the
// client's own data folder, which is reached through m_zentor.Folder().
class ImportCommand : public testing::Test {
 protected:
  // Returns what the folder gives back for the written file, which the tests pass on as the
  // argument of import. Tests that must alter the raw text first, for example its header or its
  // balances, call m_files.Write themselves.
  std::string Write(std::string_view name, const StatementFile& file) const {
    return m_files.Write(name, file.Text());
  }
  // Asks in a new process, so the rows are what was really stored and not what the import had in
  // memory. A row holds account, date, amount, FITID, name, memo and status, in that order; tests
  // that pick single cells rely on it.
  std::vector<Row> Transactions() const { return m_zentor.Run({"transaction", "list"}).Rows(); }

  TemporaryFolder m_files;
  ZentorClient m_zentor;
};

// The dates must be the bank's own calendar days, whatever the zone of the import or of the
// listing. An import that turned them into local time would shift some by a day or miss the
// duplicates on the second run.
TEST_F(ImportCommand, StoresEveryTransactionAsTheBankWroteItInAnyTimeZone) {
  // The rows come grouped by account and by date within it, and the comparison below is exact,
  // order included. Accents, apostrophes and the ampersand must survive as well, and a transaction
  // without a memo has an empty cell.
  const std::vector<Row> expected = {
      {"1", "2024-03-01", "2450.00", "C240301-1", "Atelier Lumière", "March salary", "new"},
      {"1", "2024-03-04", "-890.00", "C240304-1", "Résidence Bellevue", "Rent", "new"},
      {"1", "2024-03-09", "-42.17", "C240309-1", "Épicerie Müller", "", "new"},
      {"1", "2024-03-18", "-120.00", "C240318-1", "Dr. Núñez", "", "new"},
      {"1", "2024-03-28", "-300.00", "C240328-1", "To savings", "", "new"},
      {"2", "2024-03-28", "300.00", "S240328-1", "From checking", "", "new"},
      {"2", "2024-03-31", "11.25", "S240331-1", "Intérêts", "", "new"},
      {"3", "2024-03-07", "-8.40", "K240307-1", "Café de l'Écluse", "", "new"},
      {"3", "2024-03-15", "-64.90", "K240315-1", "Librairie Søren & Fils", "", "new"},
      {"3", "2024-03-22", "19.90", "K240322-1", "Librairie Søren & Fils", "Refund", "new"},
  };
  const std::string sample = SourcePath("examples/statement.ofx");

  // The same folder is used on both sides of the date line.
  const ProcessResult first = m_zentor.Run({"import", sample}, "", {"TZ=EAST-14"});
  // ASSERT and not EXPECT, since the checks after a failed import would only repeat the same
  // failure in other words.
  ASSERT_EQ(first.exit_code, 0) << first;
  // The sample holds three statements, of 5, 2 and 3 transactions, and each is counted on its own.
  // Together they make the 10 rows expected above.
  EXPECT_THAT(first.out, AllOf(HasSubstr("5 new, 0 duplicates"), HasSubstr("2 new"), HasSubstr("3 new")));
  // POSIX zone names count the offset westwards, so EAST-14 is 14 hours ahead of UTC and WEST+12
  // is 12 hours behind it. The two are 26 hours apart, more than a day, so at no moment do they
  // share a calendar date.
  const ProcessResult again = m_zentor.Run({"import", sample}, "", {"TZ=WEST+12"});
  ASSERT_EQ(again.exit_code, 0) << again;
  EXPECT_THAT(again.out, AllOf(HasSubstr("0 new, 5 duplicates"), HasSubstr("0 new, 3 duplicates")));
  EXPECT_EQ(first.err + again.err, "");

  for (const char* zone : {"TZ=EAST-14", "TZ=WEST+12"}) {
    EXPECT_EQ(m_zentor.Run({"transaction", "list"}, "", {zone}).Rows(), expected) << zone;
  }
  std::vector<Row> accounts = m_zentor.Run({"account", "list"}).Rows();
  // Keeps the number, bank, type, account number and balance; columns after the fifth are not
  // compared.
  for (Row& row : accounts) row.resize(5);
  // The balance is the one that the bank states and not a sum of the rows. The five transactions
  // of account 1 add up to 1097.83, while 1897.83 is expected, since the account held money before
  // the statement began.
  EXPECT_THAT(accounts,
              ElementsAre(Row{"1", "Banque du Phare", "checking", "00012345601", "1897.83"},
                          Row{"2", "Banque du Phare", "savings", "00012345602", "5311.25"},
                          Row{"3", "Banque du Phare", "credit-card", "4000123412341234", "-53.40"}));
}

// B is in both files and must be recognised although the accept command ran in between, so finding
// a duplicate may not depend on a transaction still being new. A, B and C make the three rows at
// the end.
TEST_F(ImportCommand, OverlappingFileAddsOnlyWhatIsNewEvenAfterAccepting) {
  const std::string old_one = Posting("A", "20240105", "-1.00", "Old");
  const std::string shared = Posting("B", "20240201", "-2.00", "Shared");
  const std::string new_one = Posting("C", "20240301", "-3.00", "New");
  ASSERT_EQ(m_zentor.Run({"import", Write("1.ofx", {.statements = {{.transactions = old_one + shared}}})})
                .exit_code,
            0);
  ASSERT_EQ(m_zentor.Run({"transaction", "accept", "1"}).exit_code, 0);

  const ProcessResult later =
      m_zentor.Run({"import", Write("2.ofx", {.statements = {{.transactions = shared + new_one}}})});
  EXPECT_THAT(later.out, HasSubstr("1 new, 1 duplicate")) << later;
  EXPECT_THAT(Transactions(), SizeIs(3));
}

// Within one statement the last posting under a FITID is the one that counts. Of the three here,
// the first Fee is new, its exact repetition is a duplicate, and the Hotel of -40.00 that came
// before them is the one left out and warned about.
TEST_F(ImportCommand, WarnsWhenDifferentTransactionsShareAFitid) {
  const std::string last = Posting("A", "20240105", "-1.00", "Fee");
  const std::string postings = Posting("A", "20240105", "-40.00", "Hotel") + last + last;
  const ProcessResult result =
      m_zentor.Run({"import", Write("1.ofx", {.statements = {{.transactions = postings}}})});
  // The one left out is told as such, and not counted among the duplicates as well.
  EXPECT_THAT(result.out, HasSubstr("1 new, 1 duplicate\n")) << result;
  EXPECT_THAT(result.err, HasSubstr("1 was left out: FITID A of 2024-01-05 for -40.00."));
}

// A posting with more elements, such as a correction or a currency.
std::string PostingWith(std::string_view fitid, std::string_view posted, std::string_view amount,
                        std::string_view extra) {
  std::string posting = Posting(fitid, posted, amount, "Shop");
  // The extra elements go in just before the closing tag, which keeps them inside the posting and
  // after the ones that Posting wrote. If Posting stopped writing that tag, rfind would give npos
  // and insert would throw.
  return posting.insert(posting.rfind("</STMTTRN>"), extra);
}

// X9 names X1 before X1 has come, while X8 names X2 after it, so corrections may not be applied
// simply in the order of the file. X7 and X6 name transactions that do not exist: a deletion of
// nothing is reported, but a replacement of nothing is stored like an ordinary transaction.
TEST_F(ImportCommand, CorrectionsReplaceAndDeleteWhatTheyNameWhereverTheyCome) {
  const std::string file = Write(
      "corrections.ofx",
      {.statements = {
           {.transactions =
                PostingWith("X9", "20240105", "-12.00", "<CORRECTFITID>X1<CORRECTACTION>REPLACE") +
                Posting("X1", "20240105", "-10.00", "Shop") + Posting("X2", "20240106", "-5.00", "Shop") +
                PostingWith("X8", "20240107", "0", "<CORRECTFITID>X2<CORRECTACTION>DELETE") +
                PostingWith("X7", "20240107", "0", "<CORRECTFITID>Q5<CORRECTACTION>DELETE") +
                PostingWith("X6", "20240108", "-3.00", "<CORRECTFITID>Q6<CORRECTACTION>REPLACE")}}});
  // Both runs must leave the same two rows and the same warning about Q5; what differs is the
  // count. Storing X1 or X2 again on the second run would undo the corrections.
  for (const char* run : {"first", "again"}) {
    SCOPED_TRACE(run);
    const ProcessResult result = m_zentor.Run({"import", file});
    EXPECT_EQ(result.exit_code, 0) << result;
    // A deletion is no transaction of its own, so neither new nor a duplicate. The second time, the two
    // replacements are duplicates, and so are X1 and X2, which they replaced and deleted.
    EXPECT_THAT(result.out,
                HasSubstr(run == std::string_view("first") ? "2 new, 0 duplicates" : "0 new, 4 duplicates"));
    EXPECT_THAT(result.err, AllOf(HasSubstr("(FITID Q5) that is not stored here"), Not(HasSubstr("Q6"))));
    EXPECT_THAT(Transactions(), ElementsAre(Row{"1", "2024-01-05", "-12.00", "X9", "Shop", "", "new"},
                                            Row{"1", "2024-01-08", "-3.00", "X6", "Shop", "", "new"}));
  }
}

// Each case imports the stored file, then the correcting one twice; the second time changes nothing.
TEST_F(ImportCommand, AReplacementTakesThePlaceOfWhatItNamesAndLosesNothing) {
  const std::string stored =
      Posting("X1", "20240105", "-10.00", "Shop") + Posting("X2", "20240106", "-5.00", "Shop");
  // The same posting as the first one in stored, wrapped as a statement of its own so that a case
  // can place it before or after a correction, in the same file or in a later one.
  const StatementFile::Statement original{.transactions = Posting("X1", "20240105", "-10.00", "Shop")};
  // Here the replacement bears the very FITID that it names. It differs from X1 in its amount and
  // so looks like two transactions under one FITID, but the correction elements must make it a
  // replacement and not a conflict.
  const StatementFile::Statement keeps_fitid{
      .transactions = PostingWith("X1", "20240105", "-12.00", "<CORRECTFITID>X1<CORRECTACTION>REPLACE")};
  // X2 already belongs to another stored transaction, so this replacement of X1 would take a FITID
  // that is in use.
  const StatementFile::Statement takes_another{
      .transactions = PostingWith("X2", "20240106", "-7.00", "<CORRECTFITID>X1<CORRECTACTION>REPLACE")};
  const StatementFile::Statement renames{
      .transactions = PostingWith("X9", "20240105", "-12.00", "<CORRECTFITID>X1<CORRECTACTION>REPLACE")};
  const Row twelve{"1", "2024-01-05", "-12.00", "X1", "Shop", "", "new"};
  const Row nine{"1", "2024-01-05", "-12.00", "X9", "Shop", "", "new"};
  const Row ten{"1", "2024-01-05", "-10.00", "X1", "Shop", "", "new"};
  const Row five{"1", "2024-01-06", "-5.00", "X2", "Shop", "", "new"};
  // The told text is matched against standard error, and the expected rows are the whole listing
  // in its order, so a transaction that was wrongly kept or added fails the case as well as one
  // that is missing.
  struct Case {
    const char* name;
    std::string before;  // Imported first, when not empty.
    StatementFile correcting;
    const char* told;  // On each import of the correcting file.
    std::vector<Row> expected;
  };
  // In the first case X1 of -10.00 becomes twelve, with -12.00 under the same FITID, and five
  // stays as it was. In the one without a FITID the replacement is stored with that cell empty, so
  // on the second import it has to be recognised with no FITID to find it by, and when X1 is no
  // longer there. The last case keeps both ten and five and warns on both imports, since nothing
  // was settled by the first.
  const std::vector<Case> cases = {
      {"a new amount under the same FITID", stored, {.statements = {keeps_fitid}}, "", {twelve, five}},
      {"the original and its correction in one statement",
       "",
       {.statements = {{.transactions = original.transactions + keeps_fitid.transactions}}},
       "",
       {twelve}},
      {"the original and its correction in two statements",
       "",
       {.statements = {original, keeps_fitid}},
       "",
       {twelve}},
      // The bank sends the original again where the replacement is not.
      {"the original in a later statement", "", {.statements = {renames, original}}, "", {nine}},
      {"the original in a later file",
       original.transactions + renames.transactions,
       {.statements = {original}},
       "",
       {nine}},
      {"a replacement without a FITID of its own",
       stored,
       {.statements = {{.transactions = "<STMTTRN><TRNTYPE>OTHER<DTPOSTED>20240105<TRNAMT>-12.00<NAME>Shop"
                                        "<CORRECTFITID>X1<CORRECTACTION>REPLACE</STMTTRN>"}}},
       "",
       {{"1", "2024-01-05", "-12.00", "", "Shop", "", "new"}, five}},
      // The bank's replacement would be taken for X2 on every later import, so neither changes.
      {"the FITID of another transaction",
       stored,
       {.statements = {takes_another}},
       "gave different transactions one FITID",
       {ten, five}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The local client is used in place of m_zentor, which would carry the transactions of one
    // case over into the next. The statement files can reuse their names, as a case is done with
    // its files before the next one writes them.
    const ZentorClient zentor;  // On a data folder of its own.
    if (!test.before.empty()) {
      const std::string before = Write("before.ofx", {.statements = {{.transactions = test.before}}});
      ASSERT_EQ(zentor.Run({"import", before}).exit_code, 0);
    }
    const std::string correcting = Write("correcting.ofx", test.correcting);
    // The second run finds the correction already applied and its target gone or changed. It must
    // give the same rows and the same word on standard error as the first.
    for (int run = 0; run < 2; ++run) {
      const ProcessResult result = zentor.Run({"import", correcting});
      EXPECT_EQ(result.exit_code, 0) << result;
      // A case that expects no message needs the stricter comparison, because HasSubstr with an
      // empty text matches whatever was written, warnings included.
      if (*test.told == '\0') {
        EXPECT_EQ(result.err, "") << run;
      } else {
        EXPECT_THAT(result.err, HasSubstr(test.told)) << run;
      }
      EXPECT_EQ(zentor.Run({"transaction", "list"}).Rows(), test.expected) << run;
    }
  }
}

// Each case imports its files in turn into a data folder of its own. Banks send an original again in every
// file that overlaps its day, also once they have corrected it, and corrections come in any order.
TEST_F(ImportCommand, ACorrectionHoldsForGoodInWhateverOrderItsTransactionsCome) {
  const std::string a = Posting("A", "20240305", "-10.00", "Shop");
  const auto replacing = [](std::string_view fitid, std::string_view posted, std::string_view amount,
                            std::string_view named) {
    return PostingWith(fitid, posted, amount, fmt::format("<CORRECTFITID>{}<CORRECTACTION>REPLACE", named));
  };
  const std::string deleting_a = PostingWith("D", "20240307", "0", "<CORRECTFITID>A<CORRECTACTION>DELETE");
  // Turns each string into a statement of its own within one file. The list starts out empty, so
  // the file holds exactly the statements given: file({a, b}) has two, while file({a + b}) has one
  // with both postings.
  const auto file = [](std::vector<std::string> statements) {
    StatementFile written{.statements = {}};
    for (std::string& transactions : statements) written.statements.push_back({.transactions = transactions});
    return written;
  };
  const Row b{"1", "2024-03-06", "-20.00", "B", "Shop", "", "new"};
  const Row c{"1", "2024-03-07", "-30.00", "C", "Shop", "", "new"};
  // The files and told lists run in parallel: told[i] must appear on standard output when files[i]
  // is imported.
  struct Case {
    const char* name;
    std::vector<StatementFile> files;
    std::vector<const char*> told;  // On standard output, for each file.
    std::vector<Row> expected;
    const char* kept = "";  // What `store dump` shows of a correction that is kept.
  };
  // B replaces A, C replaces B, and D deletes A, in different orders and spread over statements
  // and files. In the case that starts with the newest, C comes before B and B before A, yet C
  // alone is stored, counted as 1 new and 2 replaced. With all three on one day, the dates cannot
  // give the order away, so it has to come from the FITIDs that the corrections name. Where A
  // comes after its correction was imported, it is a duplicate and must not return to the listing.
  const std::vector<Case> cases = {
      {"an original of another day after its replacement",
       {file({a}), file({replacing("B", "20240306", "-20.00", "A")}), file({a})},
       {"1 new, 0 duplicates", "1 new, 0 duplicates, 1 replaced", "0 new, 1 duplicate"},
       {b},
       "Correction -  FITID: A, replaced by FITID B, a stored transaction went"},
      {"an original after its deletion",
       {file({a}), file({deleting_a}), file({a})},
       {"1 new", "0 new, 0 duplicates, 1 deleted", "0 new, 1 duplicate"},
       {},
       "Correction -  FITID: A, deleted, a stored transaction went"},
      {"a deletion before its original",
       {file({deleting_a}), file({a})},
       {"0 new", "0 new, 1 duplicate"},
       {}},
      {"a replacement before its original in one statement",
       {file({replacing("B", "20240306", "-20.00", "A") + a})},
       {"1 new, 0 duplicates, 1 replaced\n"},
       {b}},
      {"a deletion before its original in one statement",
       {file({deleting_a + a})},
       {"0 new, 0 duplicates, 1 deleted\n"},
       {}},
      {"the newest correction first",
       {file({replacing("C", "20240307", "-30.00", "B") + replacing("B", "20240306", "-20.00", "A") + a})},
       {"1 new, 0 duplicates, 2 replaced\n"},
       {c}},
      {"the newest correction first, all of one day",
       {file({replacing("C", "20240305", "-30.00", "B") + replacing("B", "20240305", "-20.00", "A") + a})},
       {"1 new, 0 duplicates, 2 replaced\n"},
       {{"1", "2024-03-05", "-30.00", "C", "Shop", "", "new"}}},
      {"corrections in a statement before their originals",
       {file({replacing("B", "20240306", "-20.00", "A") + replacing("C", "20240307", "-30.00", "B"), a})},
       {"1 new, 1 duplicate"},
       {c}},
      {"a chain over three files, and all of it again",
       {file({a}), file({replacing("B", "20240306", "-20.00", "A")}),
        file({replacing("C", "20240307", "-30.00", "B")}),
        file({a + replacing("B", "20240306", "-20.00", "A") + replacing("C", "20240307", "-30.00", "B")})},
       {"1 new", "1 new, 0 duplicates, 1 replaced", "1 new, 0 duplicates, 1 replaced", "0 new, 3 duplicates"},
       {c}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const ZentorClient zentor;
    for (size_t i = 0; i < test.files.size(); ++i) {
      const ProcessResult result = zentor.Run({"import", Write(fmt::format("{}.ofx", i), test.files[i])});
      EXPECT_EQ(result.exit_code, 0) << result;
      // The at call throws for a case that lists fewer texts than files, so such a slip fails the
      // test instead of reading past the end.
      EXPECT_THAT(result.out, HasSubstr(test.told.at(i))) << i;
    }
    // Checked after the last file only, as the rows in between differ from step to step; the
    // counts cover those steps.
    EXPECT_EQ(zentor.Run({"transaction", "list"}).Rows(), test.expected);
    EXPECT_THAT(zentor.Run({"store", "dump"}).out, HasSubstr(test.kept));
  }
}

// The original of a correction, sent again, is a duplicate; another transaction under its FITID is told.
TEST_F(ImportCommand, AFitidThatACorrectionNamedIsToldWhereItComesForAnotherTransaction) {
  const std::string a = Posting("A", "20200305", "-10.00", "Shop");
  // One correction that replaces A and one that deletes it. Both leave A out of the listing but
  // remembered, and the five cases below must come out the same for either.
  const std::string corrections[] = {
      PostingWith("B", "20200305", "-20.00", "<CORRECTFITID>A<CORRECTACTION>REPLACE"),
      PostingWith("D", "20200306", "0", "<CORRECTFITID>A<CORRECTACTION>DELETE")};
  // A moved by 20 days with the same amount still passes for the transaction that was corrected.
  // Another amount, or a date four years away, makes it a different one. Either way nothing is
  // stored and the count is the same, so the message is the sole sign of the difference.
  const struct {
    const char* day;
    const char* amount;
    bool told;
  } cases[] = {{"2020-03-05", "-10.00", false},
               {"2020-03-25", "-10.00", false},  // Re-dated, as banks do.
               {"2020-03-05", "-99.00", true},
               {"2024-03-05", "-10.00", true},
               {"2024-03-05", "-77.00", true}};
  for (const std::string& correction : corrections) {
    for (const auto& [day, amount, told] : cases) {
      SCOPED_TRACE(correction + day + amount);
      const ZentorClient zentor;
      // Imports A first and its correction second, as two files under one name. The order matters:
      // the correction must meet a stored transaction here.
      for (const std::string& transactions : {a, correction}) {
        ASSERT_EQ(zentor.Run({"import", Write("1.ofx", {.statements = {{.transactions = transactions}}})})
                      .exit_code,
                  0);
      }
      // Holds one row, B, after the replacement and none after the deletion. Comparing with it at
      // the end serves both without spelling out either.
      const std::vector<Row> before = zentor.Run({"transaction", "list"}).Rows();
      // The message shows the day with dashes, while the file needs it without them: 2020-03-25
      // becomes 20200325.
      std::string posted = day;
      std::erase(posted, '-');
      const ProcessResult result = zentor.Run(
          {"import",
           Write("2.ofx", {.statements = {{.transactions = Posting("A", posted, amount, "Shop")}}})});
      EXPECT_EQ(result.exit_code, 0) << result;
      EXPECT_THAT(result.out, HasSubstr("0 new, 1 duplicate"));
      if (told) {
        EXPECT_THAT(result.err, HasSubstr(fmt::format("the bank gave FITID A, of a transaction that it "
                                                      "corrected, to another one, of {} for {}; that one was "
                                                      "not stored; check it against your statement.",
                                                      day, amount)));
      } else {
        EXPECT_EQ(result.err, "");
      }
      EXPECT_EQ(zentor.Run({"transaction", "list"}).Rows(), before);
    }
  }
}

// Unlike a FITID that a correction named, one that is met again a day later with the same amount
// gives a second stored transaction, so A appears twice. The user is told, because it may be one
// payment that the bank has moved.
TEST_F(ImportCommand, AFitidMetAgainOnAnotherDayIsStoredAndToldOnce) {
  const std::string first =
      Write("1.ofx", {.statements = {{.transactions = Posting("A", "20240305", "-4.00", "Shop")}}});
  const std::string moved =
      Write("2.ofx", {.statements = {{.transactions = Posting("A", "20240306", "-4.00", "Shop") +
                                                      Posting("B", "20240306", "-2.00", "Shop")}}});
  ASSERT_EQ(m_zentor.Run({"import", first}).exit_code, 0);
  const ProcessResult told = m_zentor.Run({"import", moved});
  EXPECT_THAT(told.out, HasSubstr("2 new, 0 duplicates")) << told;
  const std::string word =
      "the bank gave FITID A to a transaction of 2024-03-05 and of 2024-03-06; both are stored; check them.";
  EXPECT_THAT(told.err, HasSubstr(word));
  // The text was found above, so equal first and last positions mean that it occurs exactly once.
  EXPECT_EQ(told.err.find(word), told.err.rfind(word));
  EXPECT_THAT(Transactions(), ElementsAre(Contains("2024-03-05"), Contains("2024-03-06"), Contains("B")));
  // The same file again meets both where they are.
  EXPECT_EQ(m_zentor.Run({"import", moved}).err, "");
}

TEST_F(ImportCommand, ForeignAmountsAreConvertedAndFinerOnesRoundedWithAWord) {
  // F1 is converted, -10.00 at 1.10 giving -11.00, and so is F2, -3.333 at 1.5 giving -4.9995 and
  // so -5.00. F3 stays at -7.00, because ORIGCURRENCY says that the bank has already converted the
  // amount. For F4 the digits give 123456 times 108695652173913, about 1.34e19, beyond the 9.22e18
  // that a signed 64-bit integer holds. F5 would be -6.00 if eur were taken for a foreign
  // currency.
  const std::string postings =
      PostingWith("F1", "20240105", "-10.00", "<CURRENCY><CURRATE>1.10<CURSYM>USD</CURRENCY>") +
      PostingWith("F2", "20240106", "-3.333", "<CURRENCY><CURRATE>1.5<CURSYM>USD</CURRENCY>") +
      PostingWith("F3", "20240107", "-7.00", "<ORIGCURRENCY><CURRATE>0.5<CURSYM>USD</ORIGCURRENCY>") +
      // The product of these two has more digits than 64 bits hold.
      PostingWith("F4", "20240107", "-1234.56", "<CURRENCY><CURRATE>1.08695652173913<CURSYM>USD</CURRENCY>") +
      // A currency code in small letters is the statement's own.
      PostingWith("F5", "20240107", "-2.00", "<CURRENCY><CURRATE>3<CURSYM>eur</CURRENCY>") +
      Posting("R1", "20240108", "-1.005", "Shop") + Posting("R2", "20240109", "2.500", "Shop");
  const ProcessResult result =
      m_zentor.Run({"import", Write("foreign.ofx", {.statements = {{.transactions = postings}}})});
  EXPECT_EQ(result.exit_code, 0) << result;
  // The one amount is R1: -1.005 becomes -1.01, a half being rounded away from zero. R2 is not
  // counted, since 2.500 loses nothing as 2.50, and neither is the converted F2. The colon in
  // front keeps a count such as 11 from matching.
  EXPECT_THAT(result.err, HasSubstr(": 1 amount had more than two decimals and was rounded"));
  std::vector<std::string> amounts;
  for (const Row& row : Transactions()) amounts.push_back(row.at(2));
  EXPECT_THAT(amounts, ElementsAre("-11.00", "-5.00", "-7.00", "-1341.91", "-2.00", "-1.01", "2.50"));

  // A rate that cannot be read is quoted as the file has it.
  for (const std::string_view rate : {"0", "0.000", "abc", "1E3", "99999999999999999999"}) {
    const ProcessResult refused = m_zentor.Run(
        {"import",
         Write("unusable.ofx",
               {.statements = {{.transactions = PostingWith(
                                    "Z1", "20240110", "-1.00",
                                    fmt::format("<CURRENCY><CURRATE>{}<CURSYM>USD</CURRENCY>", rate))}}})});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_THAT(refused.err,
                HasSubstr(fmt::format("no amount can be converted at its rate <CURRATE> {}. Ask", rate)));
  }
  // The seven are those of the first file, so none of the refused ones left a Z1 behind.
  EXPECT_THAT(Transactions(), SizeIs(7));
}

// Here the two postings under A stand in different statements of one file, and the first, of
// -40.00, is kept. Within a single statement it is the last that counts.
TEST_F(ImportCommand, OneFitidWithTwoAmountsIsToldWhereverTheTwoMeet) {
  const std::string first = Posting("A", "20240105", "-40.00", "Hotel");
  const std::string second = Posting("A", "20240105", "-1.00", "Fee");
  const std::string other_day = Posting("A", "20240106", "-1.00", "Fee");
  const StatementFile two{.statements = {{.transactions = first}, {.transactions = second}}};
  const StatementFile same{.statements = {{.transactions = first}, {.transactions = first}}};
  const StatementFile later{.statements = {{.transactions = other_day}}};
  const StatementFile both{.statements = {{.transactions = Posting("B", "20240107", "-2.00", "Shop")},
                                          {.transactions = Posting("C", "20240108", "-3.00", "Shop")}}};

  const ProcessResult told = m_zentor.Run({"import", Write("two.ofx", two)});
  EXPECT_THAT(told.err, HasSubstr("gave different transactions one FITID. Only one of them counts, so 1 was"))
      << told;
  EXPECT_THAT(Transactions(), ElementsAre(Contains("-40.00")));
  // Neither file holds a conflict: one repeats a posting exactly in two statements, the other has
  // two statements with a FITID each. A check that objected to a repeated FITID alone would warn
  // about the first.
  for (const auto& [name, file] : {std::pair{"same.ofx", same}, std::pair{"both.ofx", both}}) {
    const ProcessResult quiet = m_zentor.Run({"import", Write(name, file)});
    EXPECT_EQ(quiet.err, "") << name;
  }
  // Another day is not another amount, but a FITID given again, and that is told in its own words.
  EXPECT_THAT(m_zentor.Run({"import", Write("later.ofx", later)}).err,
              Not(HasSubstr("different transactions")));
  // The file with A of 6 January was imported last, but its row comes second, because the listing
  // goes by date and not by order of import.
  EXPECT_THAT(Transactions(),
              ElementsAre(Contains("-40.00"), Contains("2024-01-06"), Contains("B"), Contains("C")));
}

TEST_F(ImportCommand, CharacterSetThatCannotBeReadRefusesTheFileNamingItsLine) {
  // "Café" as code page 437 writes it, as KOI8-R writes "Кафе", and as Windows-1252 writes "Café".
  const auto statement = [](std::string_view name) {
    return StatementFile{.statements = {{.transactions = Posting("A", "20240105", "-4.00", name)}}}.Text();
  };
  // Rewrites the two header lines that name the character set, 27 characters with the line break
  // between them. The name is passed as raw bytes in that set, so the header and the content
  // agree.
  const auto in_charset = [&](std::string_view charset, std::string_view name) {
    std::string written = statement(name);
    written.replace(written.find("ENCODING:UTF-8\nCHARSET:NONE"), 27,
                    "ENCODING:USASCII\nCHARSET:" + std::string(charset));
    return written;
  };
  const auto in_xml = [&](std::string_view encoding, std::string_view name) {
    std::string written = statement(name);
    return written.replace(0, written.find("<OFX>"),
                           fmt::format("<?xml version=\"1.0\" encoding=\"{}\"?>\n<?OFX OFXHEADER=\"200\" "
                                       "VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
                                       "NEWFILEUID=\"NONE\"?>\n",
                                       encoding));
  };
  // Each character in two or four bytes, the low one first where `little_end`, after a byte order mark.
  const auto wide = [&](size_t width, bool little_end, bool marked) {
    std::string text = marked ? "\uFEFF" + statement("Cafe") : statement("Cafe");
    std::string written;
    // The mark in front of the text takes three bytes in UTF-8. They are skipped here, and the
    // mark in its wide form is put in front after the loop.
    for (size_t i = marked ? 3 : 0; i < text.size(); ++i) {
      std::string character(width, '\0');
      character[little_end ? 0 : width - 1] = text[i];
      written += character;
    }
    if (marked) written.insert(0, little_end ? std::string("\xFF\xFE") : std::string("\xFE\xFF"));
    return written;
  };
  // The last two files have no byte order mark, so the width has to be told from the bytes of the
  // text. The message must name what the file is really in, or its own words where the header can
  // be read.
  const struct {
    const char* name;
    std::string text;
    const char* told;
  } refused[] = {
      {"437.ofx", in_charset("437", "Caf\x82"), "Character set that cannot be read in line 6: <CHARSET> 437"},
      {"koi8.ofx", in_xml("KOI8-R", "\xEB\xC1\xC6\xC5"),
       "Character set that cannot be read in line 1: <?xml encoding> KOI8-R"},
      {"utf16.ofx", wide(2, true, true), "Character set that cannot be read in line 1: UTF-16."},
      {"utf16be.ofx", wide(2, false, false), "Character set that cannot be read in line 1: UTF-16."},
      {"utf32.ofx", wide(4, false, false), "Character set that cannot be read in line 1: UTF-32."},
  };
  for (const auto& test : refused) {
    SCOPED_TRACE(test.name);
    const ProcessResult result = m_zentor.Run({"import", m_files.Write(test.name, test.text)});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasSubstr(test.told));
    // The refused files share one data folder, so a transaction stored by an earlier one would
    // show here too.
    EXPECT_THAT(Transactions(), testing::IsEmpty());
  }

  // The byte E9 is é in both sets, so both files hold the same transaction under FITID A. The
  // second import is therefore a duplicate, and a single row is expected after the two.
  for (const auto& [name, text] : {std::pair{"1252.ofx", in_charset("1252", "Caf\xE9")},
                                   std::pair{"latin.ofx", in_xml("ISO-8859-1", "Caf\xE9")}}) {
    const ProcessResult result = m_zentor.Run({"import", m_files.Write(name, text)});
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.err, "") << name;
  }
  EXPECT_THAT(Transactions(), ElementsAre(Contains("Café")));

  // A file that says UTF-8 and is not is read as Windows-1252, which is said once.
  const ProcessResult guessed = m_zentor.Run(
      {"import",
       m_files.Write("guessed.ofx",
                     StatementFile{.statements = {{.number = "1002",
                                                   .transactions = Posting("B", "20240105", "-4.00",
                                                                           "Caf\xE9 \xE0 la gare")}}}
                         .Text())});
  EXPECT_EQ(guessed.exit_code, 0) << guessed;
  const std::string word =
      "The file says that it is in UTF-8, but some of its bytes are not, so they were read "
      "as Windows-1252. Check the names and memos of its transactions.";
  EXPECT_THAT(guessed.err, HasSubstr(word));
  // Two bytes of the name are not UTF-8, but the warning is for the file and not for each of them.
  EXPECT_EQ(guessed.err.find(word), guessed.err.rfind(word));
  EXPECT_THAT(Transactions(), Contains(Contains("Café à la gare")));
}

// The first statement has a transaction that names EUR, and that becomes the currency of the
// statement. The amount is then in its own currency and stays at -4.00; converted at 1.08 it would
// be -4.32. The second has nothing to go by and is taken as USD.
TEST_F(ImportCommand, AnEmptyCurrencyIsTakenFromTheTransactionsOrElseTheHomeOneAndSaidSo) {
  const std::string in_euros = "<CURRENCY><CURRATE>1.08<CURSYM>EUR</CURRENCY>";
  const StatementFile file{.statements = {{.type = "",
                                           .number = "1001",
                                           .transactions = PostingWith("A", "20240105", "-4.00", in_euros),
                                           .currency = ""},
                                          {.type = "",
                                           .number = "2002",
                                           .transactions = Posting("B", "20240105", "-4.00", "Shop"),
                                           .currency = ""}}};
  std::string text = file.Text();
  // Empties each balance as well, cutting the 14 characters down to the bare tag of 8. The search
  // may start from the front again, since a replaced place no longer matches, and so the loop
  // ends.
  for (size_t at = text.find("<BALAMT>100.00"); at != std::string::npos; at = text.find("<BALAMT>100.00")) {
    text.replace(at, 14, "<BALAMT>");
  }
  const ProcessResult result = m_zentor.Run({"import", m_files.Write("empty.ofx", text)});
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_THAT(result.err, AllOf(HasSubstr("does not name its currency, so it was taken as EUR"),
                                HasSubstr("does not name its currency, so it was taken as USD")));
  EXPECT_THAT(Transactions(), ElementsAre(Contains("-4.00"), Contains("-4.00")));
}

// The first statement is in order and has two purchases, but the bad amount in the second keeps
// those out too. A file is stored whole or not at all.
TEST_F(ImportCommand, AValueThatCannotBeReadRefusesTheWholeFileNamingItsLine) {
  const StatementFile file{
      .statements = {{.number = "1001", .transactions = Purchases(2)},
                     {.number = "2002", .transactions = Posting("A", "20240105", "-1E3", "Fee")}}};
  const ProcessResult result = m_zentor.Run({"import", Write("bad.ofx", file)});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, HasSubstr("Unreadable value in line "));
  EXPECT_THAT(result.err, HasSubstr(": <TRNAMT> -1E3"));
  EXPECT_THAT(Transactions(), testing::IsEmpty());
}

// An unreadable balance is milder than an unreadable amount: the import succeeds, warns and keeps
// the old figure. In -1.234,56 the point groups thousands and the comma marks the decimals, while
// 12,34,5 fits no such pattern.
TEST_F(ImportCommand, BalancesWithThousandsSeparatorsAreReadAndAnUnreadableOneIsNamedAndKept) {
  const auto with_balance = [&](std::string_view name, std::string_view balance, std::string_view as_of) {
    std::string text = StatementFile{.statements = {{}}}.Text();
    // The amount and its date are replaced together, 31 characters in all. The second file has a
    // later date than the first, so a stored balance that stays the same is not due to the new one
    // being older.
    text.replace(text.find("<BALAMT>100.00\n<DTASOF>20241231"), 31,
                 fmt::format("<BALAMT>{}\n<DTASOF>{}", balance, as_of));
    return m_zentor.Run({"import", m_files.Write(name, text)});
  };
  const auto balance = [&] { return m_zentor.Run({"account", "list"}).Rows().at(0).at(4); };

  EXPECT_EQ(with_balance("grouped.ofx", "-1.234,56", "20241231").exit_code, 0);
  EXPECT_EQ(balance(), "-1234.56");
  const ProcessResult unreadable = with_balance("unreadable.ofx", "12,34,5", "20250105");
  EXPECT_EQ(unreadable.exit_code, 0) << unreadable;
  EXPECT_THAT(unreadable.err,
              HasSubstr("the balance \"12,34,5\" cannot be read, so the one stored before was kept"));
  EXPECT_EQ(balance(), "-1234.56");
}

// The missing file is named first on purpose of the check: the good one after it must still be
// imported, while the exit code reports the failure.
TEST_F(ImportCommand, BadFileFailsTheCommandButNotTheFilesAfterIt) {
  const ProcessResult result =
      m_zentor.Run({"import", m_files.PathOf("missing.ofx"), Write("good.ofx", {.statements = {{}}})});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, AllOf(HasSubstr("missing.ofx"), HasSubstr("No such file")));
  EXPECT_THAT(Transactions(), SizeIs(1));
}

// The bank statement in the same file is stored, but the exit code is 1, so a script can tell that
// a part of the file was not taken in.
TEST_F(ImportCommand, InvestmentStatementIsNamedAsSkipped) {
  const StatementFile file{.statements = {{}},
                           .further_sets =
                               "<INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>1<INVSTMTRS><CURDEF>EUR"
                               "</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>"};
  const ProcessResult result = m_zentor.Run({"import", Write("mixed.ofx", file)});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, AllOf(HasSubstr("investment"), HasSubstr("skipped")));
  EXPECT_THAT(Transactions(), SizeIs(1));
}

// The three answers are yes, no and a bare Enter, which takes the default, the capital Y in [Y/n].
// So 1001 and 3003 are set up with their 2 and 4 purchases, and the 3 of the savings account are
// left out. A refusal is a choice and not a failure, so the exit code stays 0.
TEST_F(ImportCommand, OnATerminalEachNewAccountIsAskedForAndANoLeavesOutOnlyItsStatement) {
  const StatementFile file{.statements = {{.number = "1001", .transactions = Purchases(2)},
                                          {.type = "SAVINGS", .number = "2002", .transactions = Purchases(3)},
                                          {.number = "3003", .transactions = Purchases(4)}}};
  const ProcessResult result = m_zentor.RunOnTerminal({"import", Write("three.ofx", file)}, "y\nn\n\n");
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_THAT(result.err, AllOf(HasSubstr("The checking account 1001 is new. Set it up?"),
                                HasSubstr("The savings account 2002 is new. Set it up?"),
                                HasSubstr("The checking account 3003 is new. Set it up?")));
  // Once, for the account that was declined.
  EXPECT_THAT(result.err,
              HasSubstr("The savings account 2002 is new. Set it up? [Y/n] Statement left out: The account "
                        "is not set up, so its statement is left out. Import the file again to set "
                        "it up.\n"));
  EXPECT_THAT(result.err, Not(HasSubstr("as you chose")));
  EXPECT_THAT(result.err, Not(HasSubstr("not imported")));
  EXPECT_THAT(Transactions(), SizeIs(2 + 4));
  EXPECT_THAT(m_zentor.Run({"account", "list"}).Rows(), SizeIs(2));
}

// The name has letters of two and of three bytes in UTF-8. The log must give back the same bytes,
// neither escaped nor replaced.
TEST_F(ImportCommand, TheLogShowsTheFilesLettersAsTheyCame) {
  const std::string name = "Caf\xC3\xA9 Lumi\xC3\xA8re \xE2\x82\xAC";  // é, è and €
  const StatementFile file{.statements = {{.transactions = Posting("A", "20240305", "-4.00", name)}}};
  ASSERT_EQ(m_zentor.Run({"import", Write("accents.ofx", file)}).exit_code, 0);
  EXPECT_THAT(m_zentor.Run({"log", "ofx"}).out, HasSubstr("<NAME>" + name + "\n"));
}

// The end of input is not taken for a no. Account 1001, which had its yes, is not set up either,
// the third account is not asked about, and the file that follows is not imported. The exit code
// is still 0.
TEST_F(ImportCommand, AQuestionThatGetsNoAnswerStopsTheImportAndChangesNothing) {
  const StatementFile file{.statements = {{.number = "1001", .transactions = Purchases(2)},
                                          {.type = "SAVINGS", .number = "2002", .transactions = Purchases(3)},
                                          {.number = "3003", .transactions = Purchases(4)}}};
  const std::string later = Write("later.ofx", {.statements = {{.number = "4004"}}});
  // Ctrl-D after a yes to the first account.
  const ProcessResult result = m_zentor.RunOnTerminal({"import", Write("three.ofx", file), later}, "y\n\x04");
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_THAT(result.err,
              HasSubstr("No answer came to whether to set up the savings account 2002, so nothing "
                        "was changed."));
  EXPECT_THAT(result.err, Not(HasSubstr("3003 is new")));
  EXPECT_THAT(result.err, Not(HasSubstr("Import the file again")));
  EXPECT_THAT(result.err, HasSubstr("later.ofx was not imported either."));
  EXPECT_THAT(m_zentor.Run({"account", "list"}).Rows(), IsEmpty());
  EXPECT_THAT(m_zentor.Run({"bank", "list"}).Rows(), IsEmpty());
}

// A log that cannot take an entry is said to lack it, and an entry that was cut short is marked as such, so
// that the next does not seem to go on from it.
TEST_F(ImportCommand, ALogThatCannotBeWrittenIsSaidToAndACutEntryIsMarked) {
  const std::string statement = SourcePath("examples/statement.ofx");
  const std::string lacks =
      "OFXLOG.TXT in the data folder could not be written, so it lacks some of what was done.";
  ASSERT_EQ(m_zentor.Run({"bank", "list"}).exit_code, 0);
  // A log just short of its size limit, on a disk that is full at 44 KiB: the log takes only a part of the
  // entry, and the data file all that it needs.
  m_zentor.Folder().Write("OFXLOG.TXT", std::string(44'000, '-') + "\r\n");
  // Passing the size limit raises SIGXFSZ, which would end the program. The trap makes the shell
  // ignore it, and an ignored signal stays ignored across exec, so the write fails with an error
  // that the program can handle. The word zentor fills $0, so that $@ holds the command alone.
  std::vector<std::string> import{"bash", "-c", "trap '' XFSZ; ulimit -f 44; exec \"$@\"", "zentor"};
  for (const std::string& word : m_zentor.CommandLine({"import", statement})) import.push_back(word);
  const ProcessResult cut = Process(import).Wait();
  EXPECT_EQ(cut.exit_code, 0) << cut;
  EXPECT_THAT(cut.err, HasSubstr(lacks));

  // The same import without the limit. Its entry is written in full after the cut one, which is
  // when the mark between them can be checked.
  const ProcessResult whole = m_zentor.Run({"import", statement});
  EXPECT_EQ(whole.exit_code, 0) << whole;
  EXPECT_THAT(whole.err, Not(HasSubstr(lacks)));
  const std::string log = m_zentor.Run({"log", "ofx"}).out;
  const size_t mark = log.find("The entry above was cut short");
  // On failure this shows the last 4000 characters of the log; the min keeps the subtraction from
  // wrapping round for a shorter one.
  ASSERT_NE(mark, std::string::npos) << log.substr(log.size() - std::min<size_t>(log.size(), 4000));
  // The stars that end the mark must be the first ones after it and be followed by a blank line
  // and the header of the next entry. If anything with stars came between them, the two positions
  // would differ.
  EXPECT_EQ(log.find("*****\n\n<!-- ***** RECV from", mark), log.find("*****", mark + 1));
  EXPECT_EQ(log.find("The entry above was cut short", mark + 1), std::string::npos);

  // A log that is no file is passed over, but not in silence.
  for (const char* log_file : {"OFXLOG.TXT", "OFXOLD.TXT"})
    std::filesystem::remove(m_zentor.Folder().PathOf(log_file));
  // A directory under the name of the log cannot be opened for writing as a file. The import must
  // still succeed and say that the log lacks something.
  std::filesystem::create_directory(m_zentor.Folder().PathOf("OFXLOG.TXT"));
  const ProcessResult passed_over = m_zentor.Run({"import", statement});
  EXPECT_EQ(passed_over.exit_code, 0) << passed_over;
  EXPECT_THAT(passed_over.err, HasSubstr(lacks));
}

// As scripts/check-install runs it from a terminal, with its output going to grep: a program that embeds the
// engine is asked nothing on the user's terminal, which it may not even own.
TEST_F(ImportCommand, TheExampleOfEmbeddingAsksNothingOnATerminal) {
  const std::string example = std::filesystem::path(ZentorProgram()).replace_filename("embed");
  const ProcessResult run =
      RunOnTerminal({example, m_zentor.Folder().Path(), SourcePath("examples/statement.ofx")}, "\x04");
  EXPECT_EQ(run.exit_code, 0) << run;
  EXPECT_THAT(run.err, Not(HasSubstr("Set it up?")));
  EXPECT_THAT(run.out, HasSubstr("Atelier Lumi\xC3\xA8re"));
  EXPECT_THAT(m_zentor.Run({"account", "list"}).Rows(), SizeIs(3));
}

// Whether this process, and so the programs that it tests, reserves its memory for the address sanitizer.
constexpr bool kAddressSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
    // Clang answers through __has_feature, which gives 0 or 1 and so can initialise the constant.
    // It stands in a branch of its own because a compiler without it could not parse the call.
    __has_feature(address_sanitizer);
#else
    false;
#endif

TEST_F(ImportCommand, FileFromAPipeIsTakenUpToTheLimitOfAFile) {
  const std::string statement = Write("1.ofx", {.statements = {{}}});
  // A pipe need never end. Read whole, an endless one would take all the memory that there is, which a
  // limit of a few times the largest file makes fail at once; the sanitizer reserves too much address space
  // for a limit of it, and keeps one of its own.
  constexpr int kMemoryLimitMiB = 512;
  // The limit is in KiB, the unit of ulimit -v: 512 shifted by 10 is 524288.
  const std::string limit = kAddressSanitized ? "unlimited" : std::to_string(kMemoryLimitMiB << 10);
  // The exit code of 99 keeps a stop by the sanitizer apart from the 1 that is expected when the
  // program refuses the file itself.
  const std::vector<std::string> sanitizer_limit = {
      fmt::format("ASAN_OPTIONS=exitcode=99:hard_rss_limit_mb={}", kMemoryLimitMiB)};
  // The finite pipe comes first and shows that a pipe is accepted as such, so the refusal of the
  // endless one is due to its size.
  for (const bool endless : {false, true}) {
    SCOPED_TRACE(endless);
    const ZentorClient zentor;
    // Blank lines after the statement make it larger, not wrong.
    std::vector<std::string> command = {"/bin/bash", "-c",
                                        endless ? "ulimit -v \"$0\" && exec \"${@:2}\" <(cat \"$1\"; yes '')"
                                                : "exec \"${@:2}\" <(cat \"$1\")",
                                        limit, statement};
    // In the shell command, $0 is the limit, $1 the statement, and the words from $2 on are the
    // program and import. The process substitution adds the path of the pipe as the last argument,
    // so the program opens it like a file.
    for (std::string& word : zentor.CommandLine({"import"})) command.push_back(std::move(word));
    const ProcessResult result = Process(command, "", sanitizer_limit).Wait();
    if (!endless) {
      EXPECT_THAT(result.out, HasSubstr("1 new")) << result;
      EXPECT_THAT(zentor.Run({"transaction", "list"}).Rows(), SizeIs(1));
      continue;
    }
    // An exit code of 1 with this message means that reading stopped at the limit. Running out of
    // memory would end the program in another way.
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_THAT(result.err, HasSubstr("It is larger than 64 MiB")) << result;
    EXPECT_THAT(zentor.Run({"transaction", "list"}).Rows(), IsEmpty());
    EXPECT_THAT(zentor.Run({"account", "list"}).Rows(), IsEmpty());
  }
}

// Kills the import at the first step, then at the second in a new data folder, and so on, so that
// a kill falls between any two steps that the tracing can tell apart.
TEST_F(ImportCommand, KilledAtAnyStepLeavesAllOfTheFileOrNone) {
  const std::string sample = SourcePath("examples/statement.ofx");
  std::set<size_t> counts_seen;
  for (int step = 1;; ++step) {
    SCOPED_TRACE(step);
    const ZentorClient zentor;
    Process import(zentor.CommandLine({"import", sample}), "", {}, Process::Tracing::kOn);
    // False means that the import ended before it reached this step, so there are no further
    // places to kill it at. This is the only normal way out of the loop.
    if (!import.KillAtStep(step)) break;
    import.Wait();

    const size_t stored = zentor.Run({"transaction", "list"}).Rows().size();
    counts_seen.insert(stored);
    // The bank must be there exactly when the transactions are, so a bank stored without them, or
    // the other way round, is also a fault.
    EXPECT_THAT(zentor.Run({"bank", "list"}).Rows(), SizeIs(stored == 0 ? 0 : 1));
    // The same data folder must still work after the kill. A new import then either stores the
    // file from the beginning or finds it complete, with 5 new or 5 duplicates for the first
    // account.
    const ProcessResult again = zentor.Run({"import", sample});
    EXPECT_THAT(again.out, HasSubstr(stored == 0 ? "5 new" : "5 duplicates")) << again;
  }
  // The 10 are the whole sample, 5, 2 and 3, and a set lists its values in ascending order. Both
  // must occur: without the 0 or the 10, the kills would have covered only one side of the moment
  // at which the file is stored.
  EXPECT_THAT(counts_seen, ElementsAre(0, 10));
}

}  // namespace
}  // namespace zentor
