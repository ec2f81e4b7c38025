// A get or a put costs about the same however many records the store holds.
#include <random>
#include <string>

#include <fmt/core.h>

#include "app/host/store/database.h"
#include "bench/targets.h"
#include "engine/store/zeb.h"
#include "tests/support/scratch_host.h"

namespace zentor {
namespace {

constexpr int kGets = 20'000;
constexpr int kPuts = 500;

// Seconds summed over every iteration. Both stores get the same number of operations, so the sums
// can be divided by each other without first dividing by a count.
struct Costs {
  double get_by_key = 0;
  double get_by_id = 0;
  double put = 0;
};

// The key is the number in ten upper-case hexadecimal digits, so 255 gives 00000000FF. Different
// numbers thus have different keys, and a record can be found by either.
RecordName NameOf(uint32_t number) {
  return {RecordType::kPayment, number, fmt::format("{:010X}", number)};
}

// Each operation is done as the engine does it: through a store object of its own, and a put is on disk when
// it returns.
void Measure(benchmark::State& state, uint32_t records, Costs& costs) {
  ScratchHost host;
  const std::string body(120, 'x');
  const auto put = [&](uint32_t number) {
    return ZEB().PutRecord(NameOf(number), AsBytes(body), ZEB_SEARCH_METHOD::kReplaceByKey);
  };

  bool succeeded = true;
  // One transaction holds all the puts of the filling, so they are committed together. The timed
  // puts below have no transaction around them.
  Transaction filling(host.GetHost().GetDatabase());
  for (uint32_t number = 0; number < records; ++number) succeeded &= put(number);
  succeeded &= static_cast<bool>(filling.Commit());
  host.Reopen();

  // Default-seeded, so each call of Measure draws the same sequence. The remainder keeps every
  // number below `records`, which names a record that was stored.
  std::minstd_rand random;
  const auto any = [&] { return static_cast<uint32_t>(random() % records); };
  costs.get_by_key += SecondsFor([&] {
    for (int i = 0; i < kGets; ++i) {
      succeeded &= ZEB().Load({RecordType::kPayment, kAnyId, NameOf(any()).key}).has_value();
    }
  });
  costs.get_by_id += SecondsFor([&] {
    for (int i = 0; i < kGets; ++i) succeeded &= ZEB().Load({RecordType::kPayment, any()}).has_value();
  });
  costs.put += SecondsFor([&] {
    // Even rounds replace a stored record and odd ones add a new one: among 1,000 records, round 1
    // puts number 1,001.
    for (int i = 0; i < kPuts; ++i) succeeded &= put(i % 2 == 0 ? any() : records + i);
  });
  if (!succeeded) FailBenchmark(state, "a get or a put failed");
}

void GetAndPut(benchmark::State& state) {
  Costs few;
  Costs many;
  for ([[maybe_unused]] auto iteration : state) {
    Measure(state, 1'000, few);
    Measure(state, 100'000, many);
  }
  ExpectAtMost("a get by key among 100,000 records, over one among 1,000", many.get_by_key / few.get_by_key,
               2);
  ExpectAtMost("a get by id among 100,000 records, over one among 1,000", many.get_by_id / few.get_by_id, 2);
  ExpectAtMost("a put among 100,000 records, over one among 1,000", many.put / few.put, 2);
}
BENCHMARK(GetAndPut)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentor

int main(int argc, char** argv) {
  return zentor::RunBenchmarks(argc, argv);
}
