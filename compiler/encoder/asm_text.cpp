/*
 * Turns registers, conditions and operand values into assembler text, and for values also emits
 * the matching object data. The encoder calls these routines operand by operand while writing.
 * During simulation the put routines return at once, without output or checks.
 */
#include "compiler/encoder/asm_text.h"

#include "compiler/encoder/encoder.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/encoder_tables.h"
#include "compiler/encoder/front_end_output.h"
#include "compiler/encoder/instr_rec.h"

namespace codegen {

namespace {
bool simulating() { return encoder_state().simulation_depth != 0; }
}  // namespace

void put_reg(int reg) {
  if (simulating()) return;
  if (reg < 0 || reg > 31) return encoder_error_B00("put_reg - Unknown register", 605);
  // These numbers lie in the valid range but have no name that an operand may use.
  if (reg >= R_CY && reg <= R_L_ALT) return encoder_error_B00("put_reg - Invalid register", 606);
  put_asm_string_M30(tables::kRegisterNames[reg]);
}

void put_cond_B00(int cond) {
  if (simulating()) return;
  if (cond < 0 || cond > 7) return encoder_error_B00("valid_op_flag - Unknown flag", 607);
  put_asm_string_M30(tables::kConditionNames[cond]);
}

namespace {
struct SpecialLocation {
  int number;
};
constexpr SpecialLocation kSpecialLocations[] = {{4711}, {4712}, {4713}, {4714}, {4715}, {4716},
                                                 {4717}, {4718}, {4719}, {4720}, {4721}, {4722}};
}  // namespace

const void* special_location_P50(int number) {
  // The address of the table entry is the identity, so the pointer handed out stays valid and the
  // lookup below can compare addresses.
  for (const SpecialLocation& l : kSpecialLocations)
    if (l.number == number) return &l;
  return nullptr;
}

int special_location_number_P50(const void* expr) {
  for (const SpecialLocation& l : kSpecialLocations)
    if (&l == expr) return l.number;
  return 0;
}

const char* special_location_name_P50(const void* expr) {
  const int n = special_location_number_P50(expr);
  if (n == kLocationSP) return "SP";
  if (n >= kLocationRegvarFirst && n <= kLocationRegvarLast) return "REGVAR";
  return get_am_name_M23(expr);
}

void put_operand_value_B00(const void* expr, uint32_t flags, int32_t value, int mode) {
  if (simulating()) return;
  if (mode == VM_DISPLACEMENT) {
    // A displacement is a plain constant in the data; the text needs its sign, so 5 becomes "+5"
    // after the index register.
    dump_rel_object_M30(nullptr, VK_CONST, value);
    if (value >= 0) put_asm_char_M30('+');
    put_asm_number_M30(value);
    return;
  }
  switch (flags & VK_MASK) {
    case VK_CONST:
      // Relative constants are written against the current location: 5 gives "*+5". The fall
      // through is needed, since the object data is emitted by the next case.
      if (mode == VM_RELATIVE) put_asm_string_M30(value < 0 ? "*" : "*+");
      put_asm_number_M30(value);
      [[fallthrough]];
    case VK_RELOC:
      if (flags & FLAG_LOW_BYTE) put_asm_string_M30("LOW(");
      dump_rel_object_M30(expr, flags, value);
      if (flags & FLAG_LOW_BYTE) put_asm_char_M30(')');
      return;
    case VK_PCREL:
      // Only the number goes into the data; the location's name appears in the text alone.
      dump_rel_object_M30(nullptr, VK_CONST, value);
      put_asm_string_M30(special_location_name_P50(expr));
      return;
    default:
      return encoder_error_B00("Invalid  Dump KIND", 600);
  }
}

}  // namespace codegen
