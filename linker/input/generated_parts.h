// Segment parts the linker makes itself (checksum parts) in an internal
// module, each with a symbol at its start.
#pragma once

#include <cstdint>
#include <string>

#include "linker/input/object_model.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct GeneratedPartDescription {
  std::string symbol_name;
  std::string segment_name;
  CheckedInt64 size;
  bool has_contents = false;
  bool independent = false;
};

// A RELOCATABLE part of segment type 1 with the module's next part number;
// its symbol is an entry at offset 0 of the part.
segment_record* add_generated_segment_part(module_record& module, std::uint8_t alignment,
                                           const GeneratedPartDescription& description);

}  // namespace linker
