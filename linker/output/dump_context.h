// The state of the output phase's record loop while one module is dumped.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/placement/area_address.h"

namespace linker {

struct scoped_name;
struct segment_record;

struct DumpExternal {
  scoped_name* global_name = nullptr;
  bool undefined = false;
  bool reported = false;
};

struct dump_context {
  std::uint32_t current_part = 0;
  std::vector<std::uint8_t> suppressed;           // by part number
  std::vector<AreaAddress> part_addresses;        // current address of each part
  std::vector<segment_record*> parts;             // null where the module has none
  std::vector<DumpExternal> externals;            // by external index
  bool absolute = false;
  AreaAddress absolute_address;                   // the current address while absolute
};

}  // namespace linker
