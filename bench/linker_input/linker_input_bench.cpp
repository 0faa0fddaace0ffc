// Walking records by their syntax against reading the same bytes with plain
// fread; interning names; inserting sorted segment and module names.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "linker/input/record_index.h"
#include "linker/input/skip_record.h"
#include "linker/input/string_table.h"
#include "runtime/toolshared/record_tags.h"
#include "tests/support/fixture_writer.h"

namespace {

constexpr std::size_t kBlock = 32768;

// A byte source over a file, read in blocks as the linker's stream does.
class FileSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  std::uint8_t ReadByte() {
    if (pos_ == size_ && !Refill()) return 0;
    return buffer_[pos_++];
  }
  void SkipBytes(std::uint32_t n) {
    while (n > 0) {
      if (pos_ == size_ && !Refill()) return;
      const std::size_t step = std::min<std::size_t>(n, size_ - pos_);
      pos_ += step;
      n -= static_cast<std::uint32_t>(step);
    }
  }
  bool Exhausted() const { return exhausted_; }

 private:
  bool Refill() {
    size_ = std::fread(buffer_, 1, kBlock, file_);
    pos_ = 0;
    if (size_ == 0) exhausted_ = true;
    return size_ != 0;
  }
  std::FILE* file_;
  std::uint8_t buffer_[kBlock];
  std::size_t size_ = 0, pos_ = 0;
  bool exhausted_ = false;
};

// A mix of code, expression, symbol and debug records, repeated to the size.
const std::string& records_file(std::size_t megabytes) {
  static std::string path;
  if (!path.empty()) return path;
  path = "/tmp/linker_input_bench_" + std::to_string(megabytes) + ".bin";
  vorda_fixture::FixtureWriter w(9);
  for (int i = 0; i < 2000; ++i) {
    w.byte(vorda::t_abs_var).n1(16).raw(vorda_fixture::Bytes(16, 0x3E));
    w.byte(vorda::t_push_ext).idx(i).n4(4);
    w.byte(vorda::t_push_abs).n4(0x1000);
    w.byte(vorda::t_plus);
    w.byte(vorda::t_check).n4(0).n4(0xFFFF);
    w.byte(vorda::t_pop_16);
    w.byte(vorda::t_symbol_def1).n1(2).idx(1).n4(i).s1("function_name").idx(0).n2(1)
        .idx(1).n4(0).n1(0).idx(1).n4(8).n1(0);
    w.byte(vorda::t_statement_info).sv(std::string(40, 'x'));
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  const std::size_t target = megabytes << 20;
  for (std::size_t written = 0; written < target; written += w.bytes().size()) {
    std::fwrite(w.bytes().data(), 1, w.bytes().size(), out);
  }
  std::fclose(out);
  return path;
}

constexpr std::size_t kMegabytes = 200;

void BM_SkipRecords(benchmark::State& state) {
  const std::string& path = records_file(kMegabytes);
  const vorda::RecordIndex& index = linker::record_index();
  std::size_t records = 0;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    FileSource source(file);
    for (;;) {
      const std::uint8_t tag = source.ReadByte();
      if (source.Exhausted()) break;
      linker::skip_record(source, index.Row(tag)->syntax.data(), true, false, tag);
      ++records;
    }
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (kMegabytes << 20)));
  benchmark::DoNotOptimize(records);
}
BENCHMARK(BM_SkipRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainFread(benchmark::State& state) {
  const std::string& path = records_file(kMegabytes);
  std::vector<std::uint8_t> buffer(kBlock);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::size_t total = 0, n;
    while ((n = std::fread(buffer.data(), 1, kBlock, file)) > 0) total += n;
    std::fclose(file);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (kMegabytes << 20)));
}
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InternMillionNames(benchmark::State& state) {
  std::vector<std::string> names;
  for (std::uint64_t i = 0; i < 1000000; ++i) names.push_back("?symbol_" + std::to_string(i * 7919));
  for (auto _ : state) {
    linker::init_string_table();
    for (const std::string& name : names) benchmark::DoNotOptimize(linker::intern_string(name));
  }
}
// Pool memory is never given back, so the runs are few and fixed.
BENCHMARK(BM_InternMillionNames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortedNameInsertion(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  char text[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(text, sizeof text, "SEG_%08d", i);
    names.push_back(text);
  }
  for (auto _ : state) {
    linker::reset_name_trees();
    for (const std::string& name : names) {
      linker::find_or_insert_segment_name(false, name);
      linker::find_or_insert_module_name(name, nullptr, false);
    }
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_SortedNameInsertion)->RangeMultiplier(10)->Range(1000, 100000)->Iterations(5)->Complexity();

}  // namespace
