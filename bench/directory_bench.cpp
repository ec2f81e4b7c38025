// Loading the institution directory takes time in proportion to its size.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "app/host/banks/host_bank_list_mgr.h"
#include "engine/directory/institutions/ol_bank_info_list.h"
#include "tests/support/scratch_host.h"

namespace zentor {
namespace {

constexpr int kFirstBID = 10000;  // Above the test banks, which are not loaded from the store.

// Writes the bank list and has it stored.
void InstallDirectory(const ScratchHost& host, int64_t size) {
  std::string text;
  for (int64_t i = 0; i < size; ++i) {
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

std::unique_ptr<OlBankInfoList> FromStore() {
  auto list = std::make_unique<OlBankInfoList>();
  return list->LoadFromZEB() ? std::move(list) : nullptr;
}

void LoadDirectory(benchmark::State& state, std::unique_ptr<OlBankInfoList> (*load)()) {
  const ScratchHost host;
  InstallDirectory(host, state.range());
  for ([[maybe_unused]] auto iteration : state) {
    const std::unique_ptr<OlBankInfoList> list = load();
    if (!list || std::ssize(list->GetEntries()) != state.range())
      state.SkipWithError("Institutions are missing.");
  }
  state.SetComplexityN(state.range());
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(625)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK_CAPTURE(LoadDirectory, text, FromText)->Apply(Sizes);
BENCHMARK_CAPTURE(LoadDirectory, store, FromStore)->Apply(Sizes);

}  // namespace
}  // namespace zentor

BENCHMARK_MAIN();
