#include "bench/targets.h"

#include <cstdlib>
#include <map>
#include <utility>

#include <fmt/core.h>

namespace zentor {
namespace {

struct Figure {
  double value;
  const char* bound;
  double target;
  bool holds;
};

std::map<std::string, Figure> g_figures;
bool g_failed = false;

}  // namespace

void ExpectAtMost(std::string figure, double value, double target) {
  g_figures[std::move(figure)] = {value, "at most", target, value <= target};
}

void ExpectAtLeast(std::string figure, double value, double target) {
  g_figures[std::move(figure)] = {value, "at least", target, value >= target};
}

void FailBenchmark(benchmark::State& state, const char* reason) {
  state.SkipWithError(reason);
  g_failed = true;
}

void ExpectGrowthAtMost(benchmark::State& state, const std::function<double()>& large,
                        const std::function<double()>& small, const char* failure, std::string figure,
                        double target) {
  double whole = 0;
  double tenth = 0;
  for (auto _ : state) {
    const double large_seconds = large();
    const double small_seconds = small();
    if (large_seconds < 0 || small_seconds < 0) {
      FailBenchmark(state, failure);
      return;
    }
    state.SetIterationTime(large_seconds);
    whole += large_seconds;
    tenth += small_seconds;
  }
  ExpectAtMost(std::move(figure), whole / tenth, target);
}

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  for (const auto& [name, figure] : g_figures) {
    fmt::print("{:<6}  {}: {:.2f} (target: {} {})\n", figure.holds ? "ok" : "MISSED", name, figure.value,
               figure.bound, figure.target);
    g_failed |= !figure.holds;
  }
  return g_failed ? EXIT_FAILURE : EXIT_SUCCESS;
}

}  // namespace zentor
