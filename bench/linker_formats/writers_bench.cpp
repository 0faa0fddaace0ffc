// Throughput of the image model and the image writers: bytes put into the
// image one at a time (as the record loop does), and bytes written per
// second by each format over an image of many runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "linker/driver/driver.h"
#include "linker/elf/og_buffer.h"
#include "linker/formats/writers.h"
#include "linker/output/output_image.h"

namespace {

class CountingSink : public OgBuffer::Out {
 public:
  void Put(std::uint8_t) override { ++count; }
  void Put(const std::uint8_t*, std::size_t size) override { count += size; }
  std::uint64_t count = 0;
};

// Runs of 4 KiB every 5 KiB below 16 MiB (the reach of every format here),
// the bytes put one at a time.
void fill(linker::OutputImage& image, std::int64_t total) {
  std::uint64_t address = 0;
  std::uint8_t value = 0;
  for (std::int64_t done = 0; done < total;) {
    for (int i = 0; i < 4096 && done < total; ++i, ++done) {
      image.Put(linker::VoArea{}, address + static_cast<std::uint64_t>(i), value++);
    }
    address += 5120;
  }
}

void BM_ImageFill(benchmark::State& state) {
  for (auto _ : state) {
    linker::OutputImage image;
    fill(image, state.range(0));
    benchmark::DoNotOptimize(image.run_count());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImageFill)->Arg(1 << 20)->Arg(8 << 20);

template <linker::ImageWriter Writer>
void BM_Writer(benchmark::State& state) {
  linker::reset_run_state();
  linker::OutputImage image;
  fill(image, state.range(0));
  linker::WriterSettings settings;
  settings.format_name = "bench";
  settings.variant = 1;
  std::uint64_t written = 0;
  for (auto _ : state) {
    CountingSink sink;
    Writer(image, sink, settings);
    written = sink.count;
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["output_bytes"] = static_cast<double>(written);
}
BENCHMARK_TEMPLATE(BM_Writer, linker::write_intel_extended)->Arg(1 << 20)->Arg(8 << 20);
BENCHMARK_TEMPLATE(BM_Writer, linker::write_motorola)->Arg(1 << 20)->Arg(8 << 20);

// Raw binary warns for every gap; the bench image has none.
void BM_RawBinary(benchmark::State& state) {
  linker::reset_run_state();
  linker::OutputImage image;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)), 0xA5);
  image.Put(linker::VoArea{}, 0, bytes.data(), bytes.size());
  linker::WriterSettings settings;
  settings.format_name = "raw-binary";
  for (auto _ : state) {
    CountingSink sink;
    linker::write_raw_binary(image, sink, settings);
    benchmark::DoNotOptimize(sink.count);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawBinary)->Arg(8 << 20);

}  // namespace

BENCHMARK_MAIN();
