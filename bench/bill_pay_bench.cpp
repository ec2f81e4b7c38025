// `zentor online` as a whole process, with many payments to send and with many to take in.
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/host/host.h"
#include "app/host/payments/payees.h"
#include "app/host/payments/payments.h"
#include "app/host/terminal.h"
#include "bench/command_costs.h"
#include "bench/targets.h"
#include "tests/support/programs.h"

namespace zentor {
namespace {

constexpr std::string_view kPin = "tiger123\n";
constexpr AcctRef kChecking = 1;
constexpr AcctRef kSavings = 2;

// A user whose accounts at the test bank are set up.
struct Customer {
  Customer() {
    zentor.Trust(bank);
    is_ready = Do({"bank", "add", "Test Bank", "--url", bank.Url()}) &&
               Do({"account", "add", "--bank", "Test Bank", "--user", "alice"});
  }

  bool Do(const std::vector<std::string>& command) const { return zentor.Run(command, kPin).exit_code == 0; }
  size_t Count(const std::string& kind) const { return zentor.Run({kind, "list"}).Rows().size(); }

  TestBankProcess bank;
  ZentorClient zentor;
  bool is_ready;
};

bool QueueWork(const ZentorClient& zentor, int payments) {
  std::stringstream streams;
  Terminal terminal(streams, streams, streams);
  const Result<std::unique_ptr<Host>> host = Host::Open({zentor.Folder().Path(), ""}, terminal);
  bool queued = host &&
                CreatePayee(**host, {"Gas Co", "111", "1 Main Street", "Salem", "OR", "97301", "555"}) &&
                QueueTransfer(**host, kChecking, kSavings, "1.00");
  for (int i = 1; queued && i <= payments; ++i) {
    queued = static_cast<bool>(QueuePayment(**host, {kChecking, "Gas Co", std::to_string(i)}));
  }
  return queued;
}

void SendPaymentsWithATransferAndAStatement(benchmark::State& state) {
  constexpr int kPayments = 200;
  for (auto _ : state) {
    const Customer customer;
    bool sent = customer.is_ready && QueueWork(customer.zentor, kPayments);
    state.SetIterationTime(SecondsFor([&] { sent = sent && customer.Do({"online"}); }));
    if (!sent || customer.bank.Transfers().size() != 1 || customer.Count("transaction") == 0) {
      FailBenchmark(state, "the run failed");
      return;
    }
    ExpectAtLeast("payments that one run gets to the bank, of 200",
                  static_cast<double>(customer.bank.Payments().size()), kPayments);
  }
}
BENCHMARK(SendPaymentsWithATransferAndAStatement)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

constexpr size_t kPaymentsEach = 4;

// Has the bank hold that many payees with four payments each, which the customer's next run brings.
bool OrderPayeesAndPayments(const Customer& customer, size_t payees) {
  for (size_t i = 0; i < payees; ++i) {
    customer.bank.Order(fmt::format("payee Payee{0} {0}", i));
    for (size_t k = 1; k <= kPaymentsEach; ++k) {
      customer.bank.Order(fmt::format("payment Payee{} {}.00", i, k));
    }
  }
  // The bank carries out its orders at its next request, which is not to be timed.
  return customer.is_ready && customer.Do({"account", "add", "--bank", "Test Bank", "--user", "alice"});
}

// The time of a first run, whose refresh brings that many payees with four payments each. Negative when it
// fails.
double SecondsToRefresh(size_t payees) {
  const Customer customer;
  if (!OrderPayeesAndPayments(customer, payees)) return -1;

  bool refreshed = false;
  const double seconds = SecondsFor([&] { refreshed = customer.Do({"online"}); });
  return refreshed && customer.Count("payee") == payees && customer.Count("payment") == payees * kPaymentsEach
             ? seconds
             : -1;
}

void RefreshPayeesAndPayments(benchmark::State& state) {
  ExpectGrowthAtMost(
      state, [] { return SecondsToRefresh(500); }, [] { return SecondsToRefresh(50); }, "the refresh failed",
      "refreshing 500 payees and 2,000 payments, over a tenth of them", 15);
}
BENCHMARK(RefreshPayeesAndPayments)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The time of `payment list` after a first run has brought that many payees with four payments each, every
// one of them made by the bank's news, which the list checks against the others of its server id. Negative
// when it fails.
double SecondsToListWhatNewsMade(size_t payees) {
  const Customer customer;
  if (!OrderPayeesAndPayments(customer, payees) || !customer.Do({"online"})) return -1;
  const Cost listed = RunCommand(customer.zentor, {"payment", "list"});
  return listed.succeeded && customer.Count("payment") == payees * kPaymentsEach ? listed.seconds : -1;
}

void ListPaymentsThatNewsMade(benchmark::State& state) {
  ExpectGrowthAtMost(
      state, [] { return SecondsToListWhatNewsMade(500); }, [] { return SecondsToListWhatNewsMade(50); },
      "the list failed", "listing 2,000 payments that news made, over a tenth of them", 4);
}
BENCHMARK(ListPaymentsThatNewsMade)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
