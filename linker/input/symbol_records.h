// Symbol definitions and what follows them: entries, local symbols,
// externals, typedefs and enumeration constants, the sub-definition records
// of functions and the frame-size sets.
#pragma once

#include <cstdint>
#include <string_view>

#include "linker/input/module_reading.h"

namespace linker {

struct scoped_name;
class size_vector;

// What a symbol made, for the sub-definitions that follow it.
struct SymbolMade {
  entry_record* entry = nullptr;     // an entry or a local
  bool is_local = false;
  external_record* external = nullptr;
  scoped_name* name = nullptr;
  std::uint32_t part_number = 0;
  bool relative = false;
  CheckedInt64 value;
};

enum class SubDefMode : std::uint8_t { kFunction, kExternal, kSkip };

// One symbol record after its tag (for t_symbol_def2 after its first N4).
void read_symbol_definition(ModuleReading& r, bool in_block, bool with_ranges,
                            bool name_by_index);
// The sub-definitions that follow a symbol; leaves the first other tag as
// the next record's.
void read_sub_defs(ModuleReading& r, const SymbolMade& symbol, SubDefMode mode);
// One t_count set; the tag in the read state must be t_count. Leaves the
// next tag in the read state.
void read_frame_size_set(ModuleReading& r, size_vector* static_target,
                         size_vector* stack_target);

// The name of a symbol text: its plain name, also appended to the module's
// name table.
scoped_name* symbol_name(ModuleReading& r, std::string_view text);
// A name by its index in the module's name table; beyond it is error 113.
scoped_name* name_by_index(ModuleReading& r, std::uint32_t index);
// Checks a type index of a record and marks it used.
void check_and_mark_type(ModuleReading& r, std::uint32_t index);
// The replacement that "-e" gives an external's name, or the name itself.
std::string_view map_alias_name(std::string_view name);
// Stores an external under its number in the module.
void store_external(ModuleReading& r, std::uint32_t number, external_record* external);
external_record* find_or_make_external(scoped_name* name, const type_ref& type);

}  // namespace linker
