// What the output phase's record loop hands a debug output about each
// module: the frame records it copies, the symbols, functions and blocks
// with their addresses already relocated, and the source statements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linker/placement/area_address.h"

namespace linker {

// A record the debug output copies as read: t_debug, t_aux, t_aux_1,
// t_file, t_file_ref, t_new_file, t_macro, t_def_ptr_types.
struct DebugFrameRecord {
  std::uint8_t tag = 0;
  std::vector<std::uint8_t> fields;  // the bytes after the tag
};

// One range of a symbol's location list.
struct DebugLocation {
  std::uint32_t start = 0;  // code address from which the location holds
  std::uint8_t storage_class = 0;
  std::uint32_t memory_field = 0;
  std::uint32_t value = 0;
};

struct DebugSymbol {
  std::uint8_t storage_class = 0;  // as the input gives it
  std::uint8_t segment_type = 0;   // object-format code of its part; 0 absolute
  std::uint32_t value = 0;         // relocated address, or the record's value
  bool relative = false;           // the value is an address in a part
  bool code_like = false;          // a function or a label in code
  bool function_type = false;      // its type is a function's
  std::string name;
  std::uint32_t type_index = 0;    // the output's type index
  bool with_locations = false;     // a t_symbol_def1 form
  std::vector<DebugLocation> locations;
};

// A function or block record with its header locals.
struct DebugBlock {
  bool function = false;
  std::string name;                // functions only
  std::uint16_t lines[4] = {};     // functions only
  std::vector<DebugSymbol> locals;
};

struct DebugStatement {
  std::uint16_t fields[4] = {};
  std::uint8_t kind = 0;
};

}  // namespace linker
