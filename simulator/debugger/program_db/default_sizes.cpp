// The sizes of base and pointer types that the file's t_size_type records
// left unset, from the widths of the typed values.
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/debugger/type_table.h"

namespace rimz80 {

namespace {

void default_size(uint32_t code) {
  if (size_entry_M01(code) >= 1) return;
  const int bits = debugger::type_width_bits(code);
  if (bits != 0) set_size_entry_M01(code, static_cast<uint32_t>((bits + 7) / 8));
}

}  // namespace

void default_base_sizes_M01() {
  for (uint32_t code = 1; code <= 11; ++code) default_size(code);
  if (vorda_version_M01() < 8) return;
  for (const uint32_t code : {45u, 46u, 47u, 48u, 54u}) default_size(code);
}

void default_pointer_sizes_M01() {
  if (vorda_version_M01() < 7) {
    for (uint32_t code = kTypeDptr0; code <= kTypeCptr3; ++code) default_size(code);
    for (uint32_t code = kTypeCptr4; code <= kTypeCptr7; ++code) default_size(code);
  }
  default_size(kTypeAddress);
}

}  // namespace rimz80
