// The program-wide sizes of the basic types and pointer kinds, and the
// program's memory-attribute table, merged from the program modules.
#pragma once

#include <cstdint>
#include <string>

namespace linker {

struct module_record;

inline constexpr int kTypeSizeCount = 100;

// Warning 15 on modules that disagree; pointer codes still unset take the
// processor's defaults.
void merge_predefined_type_sizes();
// The merged size of a basic type code, -1 when none.
std::int32_t predefined_type_size(int code);

struct ProgramMemory {
  bool present = false;
  std::uint8_t pointer_size = 0;
  std::uint8_t unused = 0;
  std::uint32_t properties = 0;
  std::string name;
  const module_record* module = nullptr;
};
// Warning 45 on modules that disagree; entries for memories 0 to 15 that
// only the pointer sizes give.
void build_memory_table();
const ProgramMemory& program_memory(int index);

// The column of a pointer type code in the default-size table (0 to 16),
// -1 for any other code.
int pointer_code_column(int code);

void reset_type_sizes();

}  // namespace linker
