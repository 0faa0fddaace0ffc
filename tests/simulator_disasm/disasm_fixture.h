// A started engine with a byte image in its memory, a fake label table and
// executed test, and a disassembler over them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fake_kernel.h"
#include "simulator/engine/disasm/code_view.h"
#include "simulator/engine/disasm/disassembler.h"
#include "simulator/engine/engine.h"

namespace disasm_test {

// Labels by address in the order they were added, as the address trees keep
// them; the executed bit of an address is set by the test.
class FakeView : public rimz80::disasm::EngineCodeView {
 public:
  using EngineCodeView::EngineCodeView;

  bool executed(uint32_t address) override { return executed_.count(address) != 0; }
  const char* label_at(uint32_t address, bool first) override {
    if (first) {
      range_ = labels_.equal_range(address);
      next_ = range_.first;
    }
    if (next_ == range_.second) return nullptr;
    return (next_++)->second.c_str();
  }
  uint32_t next_code_address(uint32_t address) override {
    const auto it = tree_.upper_bound(address);
    return it == tree_.end() ? 0xFFFFFFFF : *it;
  }

  void add_label(uint32_t address, const std::string& name) { labels_.emplace(address, name); }
  void set_executed(uint32_t address) { executed_.insert(address); }
  void add_tree_address(uint32_t address) { tree_.insert(address); }

 private:
  using Labels = std::multimap<uint32_t, std::string>;
  Labels labels_;
  std::pair<Labels::iterator, Labels::iterator> range_;
  Labels::iterator next_;
  std::set<uint32_t> executed_;
  std::set<uint32_t> tree_;
};

class DisasmTest : public ::testing::Test {
 protected:
  void SetUp() override { disasm_fake::reset_kernel(); }
  void TearDown() override { rimz80::set_current_engine_E00(nullptr); }

  // Symbols are those of the loaded program: set them before start.
  void symbol(const std::string& name, uint32_t value) { disasm_fake::kernel().symbols[name] = value; }

  // Starts the engine the way the kernel does: options, MMU symbols at the
  // first load, the description records, the target set-up, the reset.
  void start(const std::vector<std::string>& options = {}) {
    engine_ = std::make_unique<rimz80::Engine>();
    rimz80::set_current_engine_E00(engine_.get());
    std::vector<const char*> words;
    for (const auto& o : options) words.push_back(o.c_str());
    for (size_t k = 0; k < words.size();)
      k += 1 + engine_->parse_target_option_P10(words.data() + k, static_cast<int>(words.size() - k));
    engine_->check_mmu_symbols_P10();
    rimz80::target_description target{};
    engine_->fill_target_record_P10(target);
    engine_->fill_engine_record_E00(record_);
    engine_->init_target_P10();
    engine_->reset_engine_E00();
    view_ = std::make_unique<FakeView>(*engine_);
    disasm_ = std::make_unique<rimz80::disasm::Disassembler>(*engine_, *view_);
  }

  void poke(uint32_t address, std::initializer_list<uint8_t> bytes) { poke(address, std::vector<uint8_t>(bytes)); }
  void poke(uint32_t address, const std::vector<uint8_t>& bytes) {
    engine_->write_E00(address, rimz80::kMemBanked, bytes.data(), static_cast<int>(bytes.size()));
  }

  std::string listing(uint32_t& address) {
    return disasm_->disassemble_instruction(address, rimz80::disasm::kListingForm);
  }
  std::string instruction(uint32_t& address) {
    return disasm_->disassemble_instruction(address, rimz80::disasm::kInstructionForm);
  }

  rimz80::Engine& engine() { return *engine_; }
  FakeView& view() { return *view_; }
  rimz80::disasm::Disassembler& disasm() { return *disasm_; }

 private:
  std::unique_ptr<rimz80::Engine> engine_;
  rimz80::engine_description record_{};
  std::unique_ptr<FakeView> view_;
  std::unique_ptr<rimz80::disasm::Disassembler> disasm_;
};

// Blanks, for the columns of the expected texts.
inline std::string sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

}  // namespace disasm_test
