// Loading the institution directory takes time in proportion to its size.
#include <memory>
#include <string>

#include <fmt/core.h>

#include "app/host/banks/host_bank_list_mgr.h"
#include "bench/targets.h"
#include "engine/directory/institutions/ol_bank_info_list.h"
#include "tests/support/scratch_host.h"

namespace zentor {
namespace {

constexpr int kFirstBID = 10000;  // Above the test banks, which are not loaded from the store.

// Writes the bank list and has it stored.
void InstallDirectory(const ScratchHost& host, int64_t size) {
  std::string text;
  for (int64_t i = 0; i < size; ++i) {
    // Bank 0 gets BID 10000, FID 1000 and routing number 000010000. Every tenth bank, from the
    // first on, is obsolete, and these count towards the expected size too.
    text += fmt::format(
        "[Bank]\nName = Bank number {0}\nBID = {0}\nFID = {1}\nStatus = {2}\n[PIN]\nMaxLen = 8\n"
        "[Service]\nType = Banking\nAccess = INet\nInetURL = https://{0}.example/ofx\n[Function]\nType = "
        "All\n"
        "[Service]\nType = BillPay\n[Logo]\nSize = 67x200\n[Routing]\nNum = {0:09}\n",
        kFirstBID + i, 1000 + i, i % 10 == 0 ? "Obsolete" : "Active");
  }
  host.Folder().Write("banks2.dat", text);
  HostBankListMgr().LoadList();
}

std::unique_ptr<OlBankInfoList> FromText() {
  return HostBankListMgr().LoadList();
}

// Relies on InstallDirectory having stored the list in the same host beforehand. A failed load
// gives null, which SecondsToLoad reports as missing institutions.
std::unique_ptr<OlBankInfoList> FromStore() {
  auto list = std::make_unique<OlBankInfoList>();
  return list->LoadFromZEB() ? std::move(list) : nullptr;
}

using Loader = std::unique_ptr<OlBankInfoList> (*)();

// Each measurement has a host of its own, so no list is left over from another size. Writing and
// storing the directory happen before the clock starts; checking the count and freeing the list
// fall within it.
double SecondsToLoad(benchmark::State& state, Loader load, int64_t size) {
  const ScratchHost host;
  InstallDirectory(host, size);
  return SecondsFor([&] {
    const std::unique_ptr<OlBankInfoList> list = load();
    if (!list || std::ssize(list->GetEntries()) != size) FailBenchmark(state, "institutions are missing");
  });
}

void LoadDirectory(benchmark::State& state, const char* source, Loader load) {
  // Sums over all iterations, so the ratio compares totals and one slow load weighs less. Loading
  // in quadratic time would give about 100 where linear gives 10.
  double whole = 0;
  double tenth = 0;
  for ([[maybe_unused]] auto iteration : state) {
    whole += SecondsToLoad(state, load, 5'000);
    tenth += SecondsToLoad(state, load, 500);
  }
  // Linear is 10; the rest is room for the processor's caches.
  ExpectAtMost(fmt::format("loading 5,000 institutions from {}, over loading 500", source), whole / tenth,
               15);
}
// The time the framework prints includes installing the directories; only the ratio computed in
// LoadDirectory leaves that out.
BENCHMARK_CAPTURE(LoadDirectory, text, "text", FromText)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadDirectory, store, "the store", FromStore)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
