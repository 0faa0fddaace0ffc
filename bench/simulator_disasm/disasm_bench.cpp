// Listing-form disassembly of a full 64 KB code image with 5,000 labels, the
// work of filling the assembly window and of traces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "simulator/engine/disasm/code_view.h"
#include "simulator/engine/disasm/disassembler.h"
#include "simulator/engine/engine.h"

namespace {

// Labels in an ordered tree, as the program database keeps them.
class LabelledView : public rimz80::disasm::EngineCodeView {
 public:
  using EngineCodeView::EngineCodeView;
  const char* label_at(uint32_t address, bool first) override {
    if (first) {
      range_ = labels_.equal_range(address);
      next_ = range_.first;
    }
    return next_ == range_.second ? nullptr : (next_++)->second.c_str();
  }
  std::multimap<uint32_t, std::string> labels_;

 private:
  std::pair<std::multimap<uint32_t, std::string>::iterator, std::multimap<uint32_t, std::string>::iterator>
      range_;
  std::multimap<uint32_t, std::string>::iterator next_;
};

void BM_ListingFullImage(benchmark::State& state) {
  rimz80::Engine engine;
  rimz80::set_current_engine_E00(&engine);
  engine.check_mmu_symbols_P10();
  rimz80::target_description target{};
  engine.fill_target_record_P10(target);
  rimz80::engine_description record{};
  engine.fill_engine_record_E00(record);
  engine.init_target_P10();
  engine.reset_engine_E00();

  std::mt19937 random(1234);
  std::vector<uint8_t> image(0x10000);
  for (auto& b : image) b = static_cast<uint8_t>(random());
  engine.write_E00(0, rimz80::kMemBanked, image.data(), static_cast<int>(image.size()));

  LabelledView view(engine);
  for (int k = 0; k < 5000; ++k)
    view.labels_.emplace(static_cast<uint32_t>(random() & 0xFFFF), "LABEL_" + std::to_string(k));
  rimz80::disasm::Disassembler disassembler(engine, view);

  int64_t lines = 0;
  for (auto _ : state) {
    uint32_t address = 0;
    uint32_t done = 0;
    while (done < 0x10000) {
      const uint32_t before = address;
      benchmark::DoNotOptimize(disassembler.disassemble_instruction(address, rimz80::disasm::kListingForm));
      done += (address - before) & 0xFFFF;
      ++lines;
    }
  }
  state.SetItemsProcessed(lines);
  rimz80::set_current_engine_E00(nullptr);
}
BENCHMARK(BM_ListingFullImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
