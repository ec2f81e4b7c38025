// The list of institutions and marketing content, through the real programs.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/programs.h"

namespace zentor {
namespace {

using testing::HasSubstr;
using testing::Not;

// Runs the real client against a test bank and judges each run by its exit code, its output, its
// folder's files and the requests that the bank has counted. An order given to the bank shapes the
// answers of the runs after it, so it comes before the run that it is meant for. Configure has to
// come before AddBrandedBank, since adding the bank needs the branding server from settings.ini.
class Downloads : public testing::Test {
 protected:
  Downloads() { m_zentor.Trust(m_bank); }

  // The d in {1:d} writes the flag as 0 or 1, where fmt would otherwise print false or true; {0}
  // puts the one test server under both keys.
  void Configure(bool marketing) const {
    m_zentor.Folder().Write("settings.ini",
                            fmt::format("[servers]\nbranding={0}\nfi_list={0}\n[marketing]\nfetch={1:d}\n",
                                        m_bank.Server(), marketing));
  }

  void ExpectSuccess(const std::vector<std::string>& arguments) const {
    const ProcessResult result = m_zentor.Run(arguments, "tiger123\n");
    EXPECT_EQ(result.exit_code, 0) << result;
  }

  // The name is read back from the first row of the bank list, so this works only in a folder that
  // holds no other bank.
  void AddBrandedBank() const {
    m_bank.Order(fmt::format("brand marketing https://{}/marketing/index.ini", m_bank.Server()));
    ExpectSuccess({"bank", "add", "--bid", "9500"});
    const std::string name = m_zentor.Run({"bank", "list"}).Rows().at(0).at(0);
    ExpectSuccess({"account", "add", "--bank", name, "--user", "alice"});
  }

  // Counts by prefix over all that the bank has received since it started, so the numbers add up
  // across the runs of a test.
  long Fetches(std::string_view path) const {
    const std::vector<std::string> requests = m_bank.Requests();
    return std::count_if(requests.begin(), requests.end(),
                         [path](const std::string& each) { return each.starts_with(path); });
  }

  TestBankProcess m_bank;
  ZentorClient m_zentor;
};

TEST_F(Downloads, TheListOfInstitutionsIsShownWholeOrNotAtAll) {
  EXPECT_THAT(m_zentor.Run({"bank", "directory"}).err, HasSubstr("fi_list"));
  Configure(/*marketing=*/false);

  m_bank.Order("institutions 5000");
  const ProcessResult whole = m_zentor.Run({"bank", "directory"});
  ASSERT_EQ(whole.Rows().size(), 5000U) << whole.err;
  EXPECT_THAT(whole.Rows().back(), testing::ElementsAre("14499", "Test Bank 5000", HasSubstr("https://")));

  m_bank.Order("institutions 5000 damaged");
  const ProcessResult damaged = m_zentor.Run({"bank", "directory"});
  EXPECT_EQ(damaged.exit_code, 1);
  // No row may come out before the damage is found, or a script would take part of the list for
  // the whole.
  EXPECT_EQ(damaged.out, "");
  EXPECT_THAT(damaged.err, HasSubstr("damaged"));

  m_bank.Order("institutions 0");
  const ProcessResult none = m_zentor.Run({"bank", "directory"});
  EXPECT_EQ(none.exit_code, 0) << none;
  EXPECT_EQ(none.out, "");
  EXPECT_THAT(none.err, HasSubstr("list of banks is empty"));
}

TEST_F(Downloads, MarketingIsFetchedOnlyWhenAskedForAndThenUntilItsIndexExpires) {
  Configure(/*marketing=*/false);
  AddBrandedBank();
  ExpectSuccess({"online"});
  // The branding already names a marketing address here, so only fetch=0 holds the requests back.
  EXPECT_EQ(Fetches("/marketing/"), 0);

  Configure(/*marketing=*/true);
  m_bank.Order("images 20");
  ExpectSuccess({"online"});
  EXPECT_THAT(m_zentor.Folder().Read("MKT-9500-11-03.DAT"), HasSubstr("/3.png"));
  // The prefix leaves index.ini out, so these 17 are requests below images/ alone, fewer than the
  // 20 images ordered.
  EXPECT_EQ(Fetches("/marketing/images/"), 16 + 1);

  ExpectSuccess({"online"});
  // Still 1 after two runs with marketing on: the second run relied on the index it had.
  EXPECT_EQ(Fetches("/marketing/index.ini"), 1);
}

TEST_F(Downloads, MissingMarketingContentStopsNoRunAndLeavesTheIndexDue) {
  Configure(/*marketing=*/false);
  AddBrandedBank();
  Configure(/*marketing=*/true);
  m_bank.Order("images 2 2.png");
  ExpectSuccess({"online"});
  EXPECT_FALSE(m_zentor.Run({"transaction", "list"}).Rows().empty());

  ExpectSuccess({"online"});
  // One request from each run, where complete content would have left the count at 1.
  EXPECT_EQ(Fetches("/marketing/index.ini"), 2);
}

// A host that takes the connection and never answers would most likely do so for every piece.
TEST_F(Downloads, MarketingStopsAtItsFirstTimeoutAndTheRunGoesOn) {
  Configure(/*marketing=*/false);
  AddBrandedBank();
  Configure(/*marketing=*/true);
  m_bank.Order("fault stall-before =/marketing/images/ 2");
  ExpectSuccess({"online"});
  EXPECT_EQ(Fetches("/marketing/images/"), 1);
  EXPECT_FALSE(m_zentor.Run({"transaction", "list"}).Rows().empty());
}

// Each user's program asks for the index at the address that the branding gives.
TEST_F(Downloads, NoMarketingComesFromAnAddressThatIsNotHttpsOrHoldsAPassword) {
  for (const std::string& url : {"http://" + m_bank.Server() + "/marketing/index.ini",
                                 "https://alice:secret@" + m_bank.Server() + "/marketing/index.ini"}) {
    SCOPED_TRACE(url);
    // A new client for each address starts with no bank or branding stored from the pass before.
    ZentorClient zentor;
    zentor.Trust(m_bank);
    zentor.Folder().Write("settings.ini",
                          fmt::format("[servers]\nbranding={}\n[marketing]\nfetch=1\n", m_bank.Server()));
    m_bank.Order("brand marketing " + url);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"bank", "add", "--bid", "9500"},
          {"account", "add", "--bank", "Zentor Test Bank", "--user", "alice"},
          {"online"}}) {
      const ProcessResult result = zentor.Run(command, "tiger123\n");
      EXPECT_EQ(result.exit_code, 0) << result;
    }
    EXPECT_THAT(zentor.Run({"log", "connection"}).out, Not(HasSubstr("secret")));
  }
  // The bank is shared by both passes, so this one count covers both addresses.
  EXPECT_EQ(Fetches("/marketing/"), 0);
}

}  // namespace
}  // namespace zentor
