// CheckedInt64 against plain int64_t for the hot operations (addition,
// comparison, copy), as a running sum over mixed signs and in the placement
// pattern; range lists under random insertions and differences;
// chained buffers written in small pieces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "linker/input/segment_types.h"
#include "linker/placement/area_range_list.h"
#include "linker/placement/byte_buffer.h"
#include "linker/placement/checked_int64.h"

namespace linker {
namespace {

// Runs the same arithmetic on plain and checked integers, so that paired benchmarks show the cost
// of the checked type, then loads the range list and the chained buffer with many small
// operations. Both halves of a pair use one fixed pseudo-random sequence and convert it before the
// timed loop. The list and the buffer are built anew in each iteration, so their setup and release
// count in the time.
constexpr int kValues = 1024;

// A linear congruential generator with a fixed seed that wraps modulo 2^32, so every call gives
// the same values. The shift leaves 0 to 2^28 - 1 and the subtraction moves that to -2^26 up to 3
// * 2^26 - 1. The first step turns 7 into 3,429,651,764, which becomes 214,353,235 after the shift
// and 147,244,371 as the value.
std::vector<std::int64_t> sample_values() {
  std::vector<std::int64_t> v(kValues);
  std::uint32_t seed = 7;
  for (auto& x : v) {
    seed = seed * 1103515245u + 12345u;
    x = static_cast<std::int64_t>(seed >> 4) - (1 << 26);
  }
  return v;
}

void BM_Int64AddCompare(benchmark::State& state) {
  const auto values = sample_values();
  for (auto _ : state) {
    std::int64_t sum = 0;
    int below = 0;
    for (std::int64_t v : values) {
      sum += v;
      // The sum already includes v, so this counts the steps at which the total before v was
      // negative. With 1,024 values the total stays below 2^38 in magnitude and cannot overflow.
      below += sum < v;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(below);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_Int64AddCompare);

void BM_CheckedInt64AddCompare(benchmark::State& state) {
  std::vector<CheckedInt64> values;
  for (std::int64_t v : sample_values()) values.push_back(CheckedInt64::FromSigned64(v));
  for (auto _ : state) {
    CheckedInt64 sum;
    int below = 0;
    for (const CheckedInt64& v : values) {
      sum += v;
      below += sum < v;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(below);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_CheckedInt64AddCompare);

// The placement pattern: address = start + size, checked against a limit.
// Addresses and sizes are non-negative.
void BM_Int64PlaceAndCheck(benchmark::State& state) {
  auto values = sample_values();
  for (auto& v : values) v = v < 0 ? -v : v;
  const std::int64_t limit = std::int64_t{1} << 27;
  for (auto _ : state) {
    int outside = 0;
    // Neighbours serve as start and size, which makes 1,023 pairs from 1,024 values. A pair sums
    // to less than 3 * 2^27 against a limit of 2^27; the first value, 147,244,371, exceeds the
    // limit of 134,217,728 by itself.
    for (int i = 0; i + 1 < kValues; ++i) outside += limit < values[i] + values[i + 1];
    benchmark::DoNotOptimize(outside);
  }
  state.SetItemsProcessed(state.iterations() * (kValues - 1));
}
BENCHMARK(BM_Int64PlaceAndCheck);

void BM_CheckedInt64PlaceAndCheck(benchmark::State& state) {
  std::vector<CheckedInt64> values;
  for (std::int64_t v : sample_values())
    values.push_back(CheckedInt64::FromSigned64(v < 0 ? -v : v));
  const CheckedInt64 limit = CheckedInt64::FromSigned64(std::int64_t{1} << 27);
  for (auto _ : state) {
    int outside = 0;
    for (int i = 0; i + 1 < kValues; ++i) outside += limit < values[i] + values[i + 1];
    benchmark::DoNotOptimize(outside);
  }
  state.SetItemsProcessed(state.iterations() * (kValues - 1));
}
BENCHMARK(BM_CheckedInt64PlaceAndCheck);

void BM_CheckedInt64Copy(benchmark::State& state) {
  std::vector<CheckedInt64> from(kValues, CheckedInt64::FromSigned64(-42));
  std::vector<CheckedInt64> to(kValues);
  for (auto _ : state) {
    for (int i = 0; i < kValues; ++i) to[i] = CheckedInt64::Copy(from[i]);
    benchmark::DoNotOptimize(to.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_CheckedInt64Copy);

// n random insertions, then n random removals; the time per operation should
// grow like log n.
void BM_RangeListRandomInsertSubtract(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    AreaRangeList list(VoArea::FromKind(OgSegmentConstants::CODE));
    // Set again for each iteration, so all of them replay one sequence. The removals continue it
    // where the insertions stopped and so draw ranges of their own.
    std::uint32_t seed = 99;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<std::int64_t>(seed >> 2);
    };
    for (int i = 0; i < n; ++i) {
      // next() is never negative, so last is at least first and a range covers 1 to 40 offsets.
      // For n = 1,000 the starts lie in 0 to 63,999 and the insertions cover at most 40,000
      // offsets, which leaves gaps between the ranges.
      const std::int64_t first = next() % (std::int64_t{n} * 64);
      list.Insert(OffsetRange::FromFirstLast(CheckedInt64::FromSigned64(first),
                                             CheckedInt64::FromSigned64(first + next() % 40)));
    }
    for (int i = 0; i < n; ++i) {
      const std::int64_t first = next() % (std::int64_t{n} * 64);
      list.Remove(OffsetRange::FromFirstLast(CheckedInt64::FromSigned64(first),
                                             CheckedInt64::FromSigned64(first + next() % 40)));
    }
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_RangeListRandomInsertSubtract)->RangeMultiplier(10)->Range(1000, 100000);

void discard(void*, const std::uint8_t*, std::size_t) {}

// 64 MB in 7-byte pieces into a buffer that starts with 100-byte chunks.
void BM_ByteBufferWrite64MB(benchmark::State& state) {
  constexpr std::uint32_t kTotal = 64u << 20;
  const std::uint8_t piece[7] = {1, 2, 3, 4, 5, 6, 7};
  bb_set_output_sink(&discard, nullptr);
  for (auto _ : state) {
    bb_buffer buffer;
    bb_open(buffer, 100);
    // Only whole pieces are written: 9,586,980 of them give 67,108,860 bytes, 4 short of kTotal,
    // so the byte read at kTotal / 2 is among them. Pieces cross chunk ends, as 7 does not divide
    // 100: the fifteenth covers bytes 98 to 104.
    for (std::uint32_t written = 0; written + 7 <= kTotal; written += 7) bb_write(buffer, piece, 7);
    benchmark::DoNotOptimize(*bb_get_ptr(kTotal / 2, buffer));
    bb_close(buffer, false);
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{kTotal});
}
BENCHMARK(BM_ByteBufferWrite64MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace linker
