// The disassembler's view of the target and the program inside the driver:
// the kernel's cached code reads, address text and register table, and the
// program database's labels and address tree. Header only, so that the
// disassembler's library does not depend on the kernel; the kernel starts
// the disassembler with it at every kernel start:
//
//   rimz80::disasm::start_disassembler(kernel_engine(),
//       std::make_unique<rimz80::disasm::KernelCodeView>(kernel_engine()));
#pragma once

#include <cstdint>

#include "simulator/engine/disasm/code_view.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80::disasm {

class KernelCodeView : public EngineCodeView {
 public:
  using EngineCodeView::EngineCodeView;

  uint8_t read_code_byte(uint32_t address) override {
    return static_cast<uint8_t>(VIRTUAL_READ(address, kMemBanked, 1));
  }
  const char* label_at(uint32_t address, bool first) override {
    return symbol_from_address_M60(address, kMemBanked, first ? 1 : 0);
  }
  uint32_t next_code_address(uint32_t address) override {
    return next_tree_address_M01(address, kMemBanked);
  }
  int address_text(char* text, uint32_t address) override {
    return address_text_P00(text, kAddressTextSize, address);
  }
  const RegisterRow* register_row(int index) override { return register_row_P00(index); }

  // The callers' buffers hold "%02lX:%04lX" and its terminating zero.
  static constexpr int kAddressTextSize = 16;
};

}  // namespace rimz80::disasm
