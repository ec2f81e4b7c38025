// Figures that have a target. When its benchmarks have run, a program prints each beside its target, and
// fails if one is missed. Most are ratios of two times from the same run, so they hold on a slow machine too.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <benchmark/benchmark.h>

namespace zentor {

// A later figure of the same name replaces an earlier one.
void ExpectAtMost(std::string figure, double value, double target);
void ExpectAtLeast(std::string figure, double value, double target);

// Ends a benchmark whose work went wrong, and makes the program fail.
void FailBenchmark(benchmark::State& state, const char* reason);

// Times `large` in each iteration, as the benchmark's manual time, and `small` beside it, each giving seconds
// or a negative value when its work failed, which fails the benchmark with `failure`. The figure is the large
// work's time over the small one's, over every iteration.
void ExpectGrowthAtMost(benchmark::State& state, const std::function<double()>& large,
                        const std::function<double()>& small, const char* failure, std::string figure,
                        double target);

// The whole of a benchmark program's main.
int RunBenchmarks(int argc, char** argv);

template <typename Work>
double SecondsFor(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace zentor
