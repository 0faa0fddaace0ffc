// Reads about 200 MB of synthetic modules the way the linker does (every
// module twice: Loader and Dumper) through the object-file stream, and the
// same bytes with plain fread, for comparison. STREAM_BENCH_MB changes the
// size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "linker/driver/byte_stream.h"

namespace {

constexpr std::size_t kModuleSize = 64 * 1024;

std::size_t total_bytes() {
  const char* mb = std::getenv("STREAM_BENCH_MB");
  return static_cast<std::size_t>(mb != nullptr ? std::atoi(mb) : 200) * 1024 * 1024;
}

// Modules of records: a tag byte, a varint length, that many bytes.
const std::string& module_file() {
  static std::string name;
  if (!name.empty()) return name;
  name = "/tmp/stream_bench_modules.bin";
  std::FILE* out = std::fopen(name.c_str(), "wb");
  std::vector<std::uint8_t> module;
  std::uint32_t x = 1;
  while (module.size() < kModuleSize - 300) {
    x = x * 1103515245 + 12345;
    std::uint32_t length = (x >> 16) % 200;
    module.push_back(static_cast<std::uint8_t>(0x20 + (x & 0x3F)));
    if (length >= 128) module.push_back(static_cast<std::uint8_t>(0x80 | (length & 0x7F)));
    module.push_back(static_cast<std::uint8_t>(length >= 128 ? length >> 7 : length));
    for (std::uint32_t i = 0; i < length; ++i) module.push_back(static_cast<std::uint8_t>(x >> (i & 15)));
  }
  module.push_back(0);  // end of module
  for (std::size_t written = 0; written < total_bytes(); written += module.size()) {
    std::fwrite(module.data(), 1, module.size(), out);
  }
  std::fclose(out);
  return name;
}

// One pass: every record read, every module's checksum taken at its end.
std::uint32_t read_modules(linker::stream_M02& s) {
  std::uint32_t checksums = 0;
  for (;;) {
    linker::stream_checksum_flush(s);
    for (;;) {
      std::uint8_t tag = linker::stream_read_byte(s);
      if (tag == 0 || s.end_of_file) break;
      std::uint32_t length = linker::stream_read_varint(s);
      for (std::uint32_t i = 0; i < length; ++i) checksums += linker::stream_read_byte(s);
    }
    if (s.end_of_file) return checksums;
    checksums += linker::stream_update_checksum(s);
  }
}

void BM_StreamTwoPasses(benchmark::State& state) {
  const std::string& name = module_file();
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      linker::stream_M02& s = linker::open_input_stream_on(std::fopen(name.c_str(), "rb"));
      benchmark::DoNotOptimize(read_modules(s));
      linker::close_input_file();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * total_bytes()));
}

void BM_FreadTwoPasses(benchmark::State& state) {
  const std::string& name = module_file();
  std::vector<std::uint8_t> block(linker::kStreamBlockSize);
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      std::FILE* f = std::fopen(name.c_str(), "rb");
      std::uint32_t sum = 0;
      for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;) {
        for (std::size_t i = 0; i < n; ++i) sum += block[i];
      }
      benchmark::DoNotOptimize(sum);
      std::fclose(f);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * total_bytes()));
}

BENCHMARK(BM_StreamTwoPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadTwoPasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
