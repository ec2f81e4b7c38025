// What `zentor` sends on the main road: payments, statements and closings, mail, payee changes, transfers,
// synchronisations and a PIN change. The test bank refuses any request that the standard's grammar does not
// allow, so every run here that succeeds was accepted by such a bank.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tests/support/programs.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::Each;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr const char* kBankName = "Test Bank";
constexpr std::string_view kPin = "tiger123\n";

// What the main road sends, each at least once.
constexpr const char* kMainRoad[] = {
    "PMTRQ",     "PMTMODRQ",    "PMTCANCRQ",   "PMTINQRQ",       "PMTMAILRQ",  "PAYEEMODRQ",  "PAYEEDELRQ",
    "INTRARQ",   "BANKMAILRQ",  "STMTRQ",      "STMTENDRQ",      "CCSTMTRQ",   "CCSTMTENDRQ", "PINCHRQ",
    "PMTSYNCRQ", "PAYEESYNCRQ", "INTRASYNCRQ", "BANKMAILSYNCRQ", "MAILSYNCRQ", "ACCTINFORQ",  "PROFRQ",
};

void ExpectTheWholeRoad(const std::vector<std::string>& requests) {
  for (const char* tag : kMainRoad) {
    const std::string element = fmt::format("<{}>", tag);
    EXPECT_TRUE(std::any_of(
        requests.begin(), requests.end(),
        [&element](const std::string& request) { return request.find(element) != std::string::npos; }))
        << "no request holds " << element;
  }
}

// One user's data folder, with a bank of its own that starts as every other does.
class Customer {
 public:
  Customer() {
    m_client.Trust(m_bank);
    Do({"bank", "add", kBankName, "--url", m_bank.Url()});
    Do({"account", "add", "--bank", kBankName, "--user", "alice"});
  }

  ProcessResult Do(const std::vector<std::string>& arguments, std::string_view input = kPin) const {
    ProcessResult result = m_client.Run(arguments, input);
    EXPECT_EQ(result.exit_code, 0) << "zentor " << arguments.front() << ": " << result;
    return result;
  }

  // The account references in the order in which the store keeps their records, which rests on the folder's
  // random key.
  std::vector<std::string> StoredAccountOrder() const {
    static const std::regex kAccountRecord("recType 953, recSize: \\d+ recNum: (\\d+)");
    const std::string dump = Do({"store", "dump"}).out;
    std::vector<std::string> order;
    for (auto match = std::sregex_iterator(dump.begin(), dump.end(), kAccountRecord);
         match != std::sregex_iterator(); ++match) {
      order.push_back((*match)[1]);
    }
    return order;
  }

  void AddPayee(const std::string& name, const std::string& number) const { Do(PayeeAdd(name, number)); }

  // Gives the summaries of its runs.
  std::string WalkTheMainRoad() const {
    std::string summaries;
    AddPayee("Gas Co", "111");
    AddPayee("Łódź Water", "222");  // Windows-1252 cannot write it.
    AddPayee("Old Co", "333");
    Do({"payment", "add", "--from", "1", "--payee", "Gas Co", "--amount", "12.34"});
    Do({"payment", "add", "--from", "1", "--payee", "Łódź Water", "--amount", "7.00", "--memo", "Café"});
    Do({"payment", "add", "--from", "1", "--payee", "Old Co", "--amount", "3.00"});
    Do({"transfer", "add", "--from", "1", "--to", "2", "--amount", "5.00"});
    Do({"mail", "send", "--account", "1", "--subject", "Fees", "--body", "Why?"});
    summaries += Do({"online"}).out;

    Do({"payment", "change", "1", "--amount", "20.00"});
    Do({"payment", "inquire", "2"});
    Do({"mail", "send", "--payment", "2", "--subject", "Late", "--body", "Where is it?"});
    Do({"payee", "change", "Gas Co", "--city", "Eugene"});
    Do({"transfer", "add", "--from", "2", "--to", "1", "--amount", "1.00"});
    summaries += Do({"online", "--change-pin"}, "tiger123\nlion7890\n").out;

    Do({"payment", "cancel", "1"});
    summaries += Do({"online"}, "lion7890\n").out;
    Do({"payee", "remove", "Old Co"});
    summaries += Do({"online"}, "lion7890\n").out;
    return summaries;
  }

  std::vector<std::string> Requests() const { return m_bank.Requests(); }
  const TestBankProcess& Bank() const { return m_bank; }

 private:
  TestBankProcess m_bank;
  ZentorClient m_client;
};

// What differs between any two runs however alike: the identifiers that a client makes, its clock, and the
// start of the next download, which the bank's clock at the last one can set.
std::vector<std::string> WithoutIdsAndTimes(std::vector<std::string> requests) {
  static const std::regex kVarying(
      "((?:NEWFILEUID|OLDFILEUID):|<(?:TRNUID|DTCLIENT|DTCREATED|DTSTART)>)[^<\r\n]*");
  for (std::string& request : requests) request = std::regex_replace(request, kVarying, "$1*");
  return requests;
}

std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern) {
  const std::regex expression(pattern);
  std::vector<std::string> found;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), expression);
       match != std::sregex_iterator(); ++match) {
    found.push_back(match->size() > 1 ? (*match)[1].str() : match->str());
  }
  return found;
}

TEST(Requests, TwoDataFoldersWithTheSameAccountsSendTheSameRequestsAndSummaries) {
  // Only folders whose stores hold the accounts in different orders show that the order does not leak.
  constexpr int kTries = 8;
  const Customer first;
  std::unique_ptr<Customer> second;
  for (int tried = 0; tried < kTries && !second; ++tried) {
    auto candidate = std::make_unique<Customer>();
    if (candidate->StoredAccountOrder() != first.StoredAccountOrder()) second = std::move(candidate);
  }
  ASSERT_TRUE(second) << "every new data folder kept its accounts in the same order";
  ASSERT_THAT(first.StoredAccountOrder(), SizeIs(3));

  EXPECT_EQ(first.WalkTheMainRoad(), second->WalkTheMainRoad());
  const std::vector<std::string> requests = WithoutIdsAndTimes(first.Requests());
  ExpectTheWholeRoad(requests);
  EXPECT_EQ(requests, WithoutIdsAndTimes(second->Requests()));
  // The accounts go in the order of their references: checking, then savings.
  for (const std::string& request : requests) {
    const std::vector<std::string> accounts =
        AllMatches(request, "<STMTRQ>\r\n<BANKACCTFROM>[^/]*<ACCTID>(\\d+)");
    EXPECT_TRUE(std::is_sorted(accounts.begin(), accounts.end())) << request;
  }
}

// Checks each request against the standard's own DTD, which knows nothing of this project's code.
TEST(Requests, TheMainRoadIsValidByTheStandardsDtd) {
  const std::filesystem::path dtd_folder = "/usr/share/libofx7/libofx/dtd";
  if (!std::filesystem::exists(dtd_folder / "ofx160.dtd") || std::system("command -v onsgmls >/dev/null")) {
    GTEST_SKIP() << "onsgmls or the standard's DTD is not installed (scripts/setup installs them)";
  }
  const Customer customer;
  std::ignore = customer.WalkTheMainRoad();

  const std::vector<std::string> requests = customer.Requests();
  ExpectTheWholeRoad(requests);
  const std::filesystem::path body_file = customer.Bank().Folder().PathOf("body.sgml");
  for (const std::string& request : requests) {
    // The declaration that comes with the DTD admits ASCII alone; what is checked is the structure.
    std::string body = request.substr(request.find("\r\n\r\n") + 4);
    for (char& c : body) c = static_cast<unsigned char>(c) < 0x80 ? c : 'x';
    std::ofstream(body_file, std::ios::binary) << body;

    Process validator({"onsgmls", "-s", (dtd_folder / "opensp.dcl").string(),
                       (dtd_folder / "ofx160.dtd").string(), body_file.string()});
    const ProcessResult result = validator.Wait();
    EXPECT_EQ(result.exit_code, 0) << result.err << request;
    EXPECT_THAT(result.err, IsEmpty()) << request;

    EXPECT_THAT(AllMatches(request, "<DTDUE>([^<\r\n]*)"), Each(SizeIs(8))) << "only the day";
    if (request.find("Łódź") != std::string::npos) {
      EXPECT_THAT(request, AllOf(HasSubstr("ENCODING:UTF-8\r\n"), Not(HasSubstr("CHARSET:1252"))));
    }
  }
  EXPECT_THAT(customer.Bank().Payments(), SizeIs(3));
  EXPECT_THAT(customer.Bank().Transfers(), SizeIs(2));
}

}  // namespace
}  // namespace zentor
