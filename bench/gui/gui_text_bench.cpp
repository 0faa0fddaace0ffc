// ReplaceText on 1 MB of text with 100,000 matches, under the restart rule
// (every replacement as if the search began again) and with a replacement
// that holds the text to find (the search goes on after it); FindText
// backward with whole words over the same text, from its end.
#include <benchmark/benchmark.h>

#include <string>

#include "ide/gui/text_helpers.h"

namespace {

constexpr int kMatches = 100'000;

// 100,000 lines of 10 bytes, each with one "ab": 1 MB.
std::string MakeText() {
  std::string text;
  text.reserve(kMatches * 10);
  for (int i = 0; i < kMatches; ++i) text += "xxxxx ab;\n";
  return text;
}

const std::string& Text() {
  static const std::string text = MakeText();
  return text;
}

void ReplaceRestart(benchmark::State& state) {
  for (auto _ : state) {
    CString text = Text().c_str();
    int count = ReplaceText(text, "ab", "cd");
    if (count != kMatches) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(Text().size()));
}
BENCHMARK(ReplaceRestart)->Unit(benchmark::kMillisecond);

void ReplaceHoldingFind(benchmark::State& state) {
  for (auto _ : state) {
    CString text = Text().c_str();
    int count = ReplaceText(text, "ab", "[ab]");
    if (count != kMatches) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(Text().size()));
}
BENCHMARK(ReplaceHoldingFind)->Unit(benchmark::kMillisecond);

void FindBackwardWholeWord(benchmark::State& state) {
  const CString text = (Text() + "ab").c_str();
  for (auto _ : state) {
    // The nearest whole word before the end: each call copies the text once.
    benchmark::DoNotOptimize(FindText("xxxxx", text, text.GetLength(), FALSE, TRUE, FALSE));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(Text().size()));
}
BENCHMARK(FindBackwardWholeWord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
