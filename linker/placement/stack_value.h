// One element of the numeric expression stack.
#pragma once

#include <cstdint>
#include <type_traits>

#include "linker/placement/area.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct StackValue {
  // What the expression computes; for an address the low 32 bits of its
  // offset. An unknown value takes part in the arithmetic as 0.
  std::int32_t value = 0;
  // Offset and area of the address the value stands for; meaningful only
  // while relocatable is set.
  CheckedInt64 offset;
  VoArea area;
  bool known = false;
  // The address of a segment part that has no address. It may be moved
  // around, but reading it ends the run.
  bool invalid_address = false;
  bool relocatable = false;

  bool IsInvalidAddress() const { return invalid_address && !known; }
};

static_assert(std::is_trivially_copyable_v<StackValue>);

}  // namespace linker
