// Addresses of the simulated program as typed values.
#include "simulator/engine/pointers/target_pointers.h"

#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/type_table.h"
#include "simulator/engine/engine.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

namespace {

// The address in banked form, limited to size bytes; false (after the
// internal error) for a size the values cannot hold.
bool sized_banked_address(const Engine& engine, const char* function, uint32_t address, int size,
                          uint32_t& out) {
  if (size < 1 || size > 4) {
    internal_error_M00(function, "illegal count", size, 0);
    return false;
  }
  // The test must come before the cast, which would cut a banked 0x21234 down to 0x1234.
  const uint32_t banked =
      address <= 0xFFFF ? engine.logical_to_banked(static_cast<uint16_t>(address)) : address;
  // The mask keeps the low bytes: 0x21234 with size 2 becomes 0x1234. Size 4 is handled apart
  // because shifting a 32-bit one by 32 is undefined.
  out = size == 4 ? banked : banked & ((uint32_t{1} << (8 * size)) - 1);
  return true;
}

}  // namespace

// An illegal size still yields a pointer, with address 0. The typed value and the pointer record
// are given the same address.
TargetPointer pointer_to_value_P10(const Engine& engine, uint32_t logical, int pointer_kind,
                                   int size) {
  TargetPointer made;
  made.value.become(debugger::SsValue(debugger::pointer_type_by_memory_kind(pointer_kind)));
  made.pointer.pointer_kind = pointer_kind;
  uint32_t address = 0;
  if (!sized_banked_address(engine, "pointer_to_value_P10", logical, size, address)) address = 0;
  made.value.type->FromUInt32(made.value, address);
  made.pointer.address = address;
  // Comes last, as the check works on the kind and address filled in above.
  made.result = format_address_P10(made.pointer);
  return made;
}

void value_to_pointer_P10(const Engine& engine, uint32_t logical, int size,
                          debugger::SsValue& value) {
  // The store goes through the type, so a value without one is reported and left unchanged.
  if (!value.type) {
    internal_error_M00("value_to_pointer_P10", "value without type", size, 0);
    return;
  }
  uint32_t address = 0;
  if (!sized_banked_address(engine, "value_to_pointer_P10", logical, size, address)) address = 0;
  value.type->FromUInt32(value, address);
}

}  // namespace rimz80
