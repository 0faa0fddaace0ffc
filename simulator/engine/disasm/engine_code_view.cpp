/*
 * Answers the disassembler's queries from the engine, using banked memory addresses for code, and
 * from the kernel's symbol lookup.
 */
#include "simulator/engine/disasm/code_view.h"

#include "simulator/engine/engine.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80::disasm {

uint8_t EngineCodeView::read_code_byte(uint32_t address) {
  uint8_t byte = 0;
  engine_.read_E00(address, kMemBanked, &byte, 1);
  return byte;
}

bool EngineCodeView::executed(uint32_t address) {
  return engine_.check_if_executed_E00(address, kMemBanked) != 0;
}

bool EngineCodeView::symbol_value(const char* name, uint32_t& value) {
  uint8_t kind = 0;
  // The symbol's kind is received because the call delivers it, but it is not passed on.
  return symbol_value_M60(name, &value, &kind) != 0;
}

int EngineCodeView::address_text(char* text, uint32_t address) {
  return engine_.address_text_P10(text, address, kMemBanked);
}

const RegisterRow* EngineCodeView::register_row(int index) {
  // Null past the end is what stops label_is_usable counting upwards.
  if (index < 0 || index >= engine_.register_rows()) return nullptr;
  return &engine_.register_table()[index];
}

}  // namespace rimz80::disasm
