// Label lines of a listing line, and labels standing for operands.
#include <cctype>

#include "simulator/engine/disasm/disassembler.h"
#include "simulator/engine/disasm/number_format.h"
#include "simulator/engine/engine.h"

namespace rimz80::disasm {

namespace {

bool same_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

}  // namespace

void Disassembler::put_label_lines(uint32_t address) {
  char at[CodeView::kAddressTextSize];
  view_.address_text(at, address);
  for (const char* name = view_.label_at(address, true); name; name = view_.label_at(address, false)) {
    text_.put(at);
    text_.put("          ");
    text_.put(name);
    text_.put(":\n");
  }
}

// A label spelled like a register would read as that register in the
// operand, so the number is shown instead.
bool Disassembler::label_is_usable(const char* name) {
  if (!name) return false;
  for (int k = 0;; ++k) {
    const RegisterRow* row = view_.register_row(k);
    if (!row || !row->name) return true;
    if (same_ignoring_case(name, row->name)) return false;
  }
}

void Disassembler::print_label_or_number(uint32_t lookup, uint32_t value) {
  const char* name = view_.label_at(lookup, true);
  if (label_is_usable(name)) {
    text_.put(name);
    return;
  }
  char number[kNumberTextSize];
  text_.put(format_number(value, number));
}

// With the MMU, a 16-bit jump, call or memory address in the bank area lies
// in the bank of the instruction, one in common area 1 in the configured
// common bank; below the bank area it is the same everywhere.
uint32_t Disassembler::banked_target(uint16_t value, uint32_t after) const {
  const TargetSettings& s = engine_.settings;
  if (!s.mmu || value < s.config_ba) return value;
  if (value < s.config_ca1) return (after & 0xFF0000) | value;
  return static_cast<uint32_t>(s.config_cbr) * 0x10000 + value;
}

}  // namespace rimz80::disasm
