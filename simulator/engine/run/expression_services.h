// What run control answers the expression subsystem: whether a variable is
// live at the current position, its address by storage class, the frame
// local variables use, and conversions between pointers and addresses.
#pragma once

#include <cstdint>
#include <vector>

#include "simulator/engine/target.h"

namespace rimz80 {

struct VariableLocation {
  uint32_t start;          // the range holds from here to the next start
  uint8_t storage_class;   // 21: no location here
  uint8_t memory_class;
  uint32_t value;
};

struct VariableInfo {
  uint8_t storage_class = 0;
  uint32_t value = 0;
  uint8_t memory_class = 1;
  const void* function = nullptr;  // the function a local belongs to
  uint32_t range_start = 0;        // the addresses where a local is live
  uint32_t range_end = 0;
  std::vector<VariableLocation> locations;
};

bool if_active_M40(const VariableInfo& variable);
// -1 selects the innermost frame; otherwise the depth from the innermost.
void set_local_frame_M40(int depth);
uint32_t get_addr_M40(const VariableInfo& variable, uint8_t* memory_class);
uint32_t value_to_address_M40(PointerValue& pointer);
PointerValue pointer_parts_M40(uint32_t address, int pointer_kind, uint8_t memory_type);

}  // namespace rimz80
