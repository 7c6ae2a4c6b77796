// The lookup of a lost span of an Ogg Vorbis file among its holes (FindHole), in a table of
// 100,000 holes against one of 10, timed in the same run: the ratio counter is the large table's
// time over the small one's. A search by position keeps it near the ratio of their logarithms
// (about 5); a scan of every hole would make it thousands.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_baseline.h"
#include "runtime/sound/vorbis/vorbis_link_rules.h"

namespace {

// Holes 100 frames apart, each losing 40 frames, as a file whose every page leaves a hole.
std::vector<VorbisHole> EveryPageLosesSome(int count) {
  std::vector<VorbisHole> holes;
  for (int i = 0; i < count; ++i) {
    const long long at = 100LL * i;
    holes.push_back({at, at, at + 40, false, 0, -1, 0});
  }
  return holes;
}

// Looks up frames spread over the table (in holes and between them); the holes found.
int LookUpSpread(const std::vector<VorbisHole>& holes, int lookups) {
  const long long span = 100LL * static_cast<long long>(holes.size());
  uint32_t x = 12345;
  int found = 0;
  for (int i = 0; i < lookups; ++i) {
    x = x * 1664525u + 1013904223u;
    const long long frame = static_cast<long long>(x >> 8) % span;
    found += FindHole(holes.data(), static_cast<int>(holes.size()), frame) != nullptr;
  }
  return found;
}

void BM_FindHole(benchmark::State& state) {
  const std::vector<VorbisHole> large = EveryPageLosesSome(100000);
  const std::vector<VorbisHole> small = EveryPageLosesSome(10);
  constexpr int kLookups = 4096;
  BenchTimes times;
  for (auto _ : state) {
    const double t0 = BenchNowSeconds();
    benchmark::DoNotOptimize(LookUpSpread(large, kLookups));
    const double t1 = BenchNowSeconds();
    benchmark::DoNotOptimize(LookUpSpread(small, kLookups));
    const double t2 = BenchNowSeconds();
    times.work += t1 - t0;
    times.baseline += t2 - t1;
  }
  state.counters["ratio"] = times.WorkOverBaseline();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLookups);
}
BENCHMARK(BM_FindHole)->Unit(benchmark::kMicrosecond);

}  // namespace
