// The assembler text of instructions: register and condition names, and the
// operand values that are written as object data and as text at once.
#pragma once

#include <cstdint>

namespace codegen {

// Modes of put_operand_value_B00.
enum ValueMode : int { VM_ADDRESS = 0, VM_IMMEDIATE = 1, VM_RELATIVE = 2, VM_DISPLACEMENT = 3 };

// The special PC-relative locations 4711 (SP) and 4712-4722 (register
// variables): an operand's expr names one by the address of its entry in a
// table of markers, never by a number cast to a pointer.
constexpr int kLocationSP = 4711, kLocationRegvarFirst = 4712, kLocationRegvarLast = 4722;
const void* special_location_P50(int number);
// The number of the special location that expr names, or 0.
int special_location_number_P50(const void* expr);

void put_reg(int reg);
void put_cond_B00(int cond);
void put_operand_value_B00(const void* expr, uint32_t flags, int32_t value, int mode);
const char* special_location_name_P50(const void* expr);

}  // namespace codegen
