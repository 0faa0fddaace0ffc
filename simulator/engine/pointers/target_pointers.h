// The target's conversions from an address of the simulated program to a
// typed value of the debugger's expressions: the pointer a cast or an address
// operator makes, and the address stored into an existing value.
//
// The address is logical (16 bits); with the MMU on it is brought into the
// banked form (bank in bits 16 to 23) with the configured MMU values, then
// limited to the value's size in bytes. An address of 0x10000 or more is
// already beyond the logical space and is taken as it is.
#pragma once

#include <cstdint>

#include "simulator/debugger/ss_value.h"
#include "simulator/engine/target.h"

namespace rimz80 {

class Engine;

struct TargetPointer {
  debugger::SsValue value;  // of the pointer type of the kind
  PointerValue pointer{};   // kind, address and, once accepted, memory type
  int result = 0;           // 0, or 5 with the address text in pointer.error_text
};

// A pointer of the kind (0 data, 8 function, 9 banked function; any other
// kind makes a data pointer) and size (1 to 4 bytes) to the address. The
// address is checked against the kind by format_address_P10, whose result is
// the result here.
TargetPointer pointer_to_value_P10(const Engine& engine, uint32_t logical, int pointer_kind,
                                   int size);

// Stores the address, in the same form, into the value; the value keeps its
// type and its status flags.
void value_to_pointer_P10(const Engine& engine, uint32_t logical, int size,
                          debugger::SsValue& value);

}  // namespace rimz80
