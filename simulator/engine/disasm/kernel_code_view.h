// The disassembler's view of the target and the program inside the driver:
// the kernel's cached code reads, address text and register table, and the
// program database's labels and address tree. Header only, so that the
// disassembler's library does not depend on the kernel; the kernel starts
// the disassembler with start_kernel_disassembler at every kernel start.
#pragma once

#include <cstdint>
#include <memory>

#include "simulator/engine/disasm/code_view.h"
#include "simulator/engine/disasm/disassembler.h"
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
};

// After the target layer's set-up, which fills the library-routine table.
inline void start_kernel_disassembler(Engine& engine) {
  start_disassembler(engine, std::make_unique<KernelCodeView>(engine));
}

}  // namespace rimz80::disasm
