// What the real `zentor` stores of a bank's statements that are unusual or partly wrong: what the bank means,
// each transaction once, and a word wherever something could not be taken as it stands.
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/online_test.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Row = std::vector<std::string>;

class Statements : public OnlineTest {
 protected:
  Statements() { SetUpAccounts(); }

  // What a user of the same bank whose downloads went well has: the bank's own records.
  std::vector<Row> Downloaded(const std::vector<std::string>& list) const {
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
};

TEST_F(Statements, AStatementSentTwiceUnderOneTrnuidIsStoredWithEachTransactionOnce) {
  // The first copy says Z1 where the second says T1006: both are the bank's.
  m_bank.Order("repeat STMTRQ");
  m_bank.Order("rewrite <FITID>T1006 <FITID>Z1");
  Do({"online"});

  std::vector<Row> expected = Downloaded({"transaction", "list"});
  Row extra = expected.at(5);
  ASSERT_EQ(extra.at(3), "T1006");
  extra.at(3) = "Z1";
  expected.insert(expected.begin() + 5, extra);
  EXPECT_EQ(Rows({"transaction", "list"}), expected);
  EXPECT_EQ(Rows({"account", "list"}), Downloaded({"account", "list"}));
}

}  // namespace
}  // namespace zentor
