// The type objects of the target's C base types and their lookup by type
// code and by pointer memory kind.
#pragma once

#include <cstdint>

#include "simulator/debugger/ss_types.h"

namespace debugger {

// The singleton type objects, in the order they are created when the
// driver is loaded (and destroyed in reverse).
enum class TypeObject : std::uint8_t {
  unsigned_char,
  unsigned_short,
  unsigned_long,
  unsigned_24bit,
  signed_char,
  signed_short,
  signed_long,
  signed_24bit,
  wide_char,
  plain_char,
  boolean,
  float_type,
  double_type,
  address16,
  address32,
  pointer_kind0,
  pointer_kind8,
  pointer_kind9,
};
constexpr int type_object_count = 18;

const SsAbstractType& type_object(TypeObject which);

// The type object of a type code (16 bits used); unknown codes give the
// unsigned long object. Code 14 follows the engine's MMU flag.
const SsAbstractType* type_object_by_code(std::uint32_t type_code);
// The width in bits that a type code has on the target (0 when none).
int type_width_bits(std::uint32_t type_code);
// The type code of a value's type object (0 for the 24-bit integers).
int type_code_of_value(const SsValue& value);
// The pointer object of memory kind 0, 8 or 9; other kinds give kind 0.
const SsAbstractType* pointer_type_by_memory_kind(int memory_kind);
// The memory kind of a memory-kind pointer value, 0 for any other value.
int memory_kind_of_value(const SsValue& value);
// The type of plain (untyped) target bytes: unsigned char.
const SsAbstractType* default_integral_type(int ignored);
int plain_type_of_value(const SsValue& value);
std::uint32_t forward_aggregate_word(const char* name, std::uint32_t size);
// Called by the program loader when it readies the type table for a load;
// no lookup depends on it.
void prepare_type_table();
bool type_table_prepared();

}  // namespace debugger
