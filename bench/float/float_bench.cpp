// A million decimal literal scans, each packed to its double and single
// IEEE images, as a compiler or assembler does for its float constants.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "runtime/soft_float.h"

namespace {

constexpr int k_literals_per_run = 1'000'000;

// Records come from a bump pool that is reset for every run, as from a
// tool's run arena.
std::vector<float_record> pool(k_literals_per_run);
std::size_t pool_used = 0;

void* bump(std::size_t) { return &pool[pool_used++ % pool.size()]; }

void fail(const char* function, const char* message, std::int32_t, std::int32_t) {
  std::fprintf(stderr, "%s: %s\n", function, message);
  std::abort();
}

void ignore_warning(int) {}

struct text_source {
  const char* at;
  static int next(void* context) {
    auto* self = static_cast<text_source*>(context);
    char c = *self->at;
    if (c == '\0') return -1;
    ++self->at;
    return static_cast<unsigned char>(c);
  }
};

// Literals as source code has them: short integers and fractions, some with
// exponents, a few long ones.
std::vector<std::string> make_literals(std::size_t count) {
  std::mt19937 random(42);
  std::vector<std::string> texts;
  texts.reserve(count);
  char buffer[64];
  for (std::size_t i = 0; i < count; ++i) {
    unsigned whole = random() % 100000;
    unsigned fraction = random() % 1000000;
    switch (random() % 4) {
      case 0: std::snprintf(buffer, sizeof buffer, "%u.%u", whole, fraction); break;
      case 1: std::snprintf(buffer, sizeof buffer, "%u.%ue%d", whole % 10, fraction, static_cast<int>(random() % 60) - 30); break;
      case 2: std::snprintf(buffer, sizeof buffer, "0.%06u", fraction); break;
      default: std::snprintf(buffer, sizeof buffer, "%u%06u.%06u", whole, fraction, fraction); break;
    }
    texts.emplace_back(buffer);
  }
  return texts;
}

void BM_ScanAndPack(benchmark::State& state) {
  init_floats_G03(&bump, &fail, &ignore_warning);
  static const std::vector<std::string> literals = make_literals(4096);
  std::uint32_t sum = 0;
  for (auto _ : state) {
    pool_used = 0;
    for (int i = 0; i < k_literals_per_run; ++i) {
      text_source text{literals[static_cast<std::size_t>(i) % literals.size()].c_str()};
      float_char_source source{&text_source::next, &text};
      float_record* value = nullptr;
      scan_decimal_literal_G03(&source, &value);
      sum += get_ieee_high_G03(value) ^ get_ieee_low_G03(value) ^ float_to_ieee_single_G03(value);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * k_literals_per_run);
}
BENCHMARK(BM_ScanAndPack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
