// The access-type table of breakpoints and maps, and the conversions
// between the access bits of command records and the stored bits.
#pragma once

#include <cstdint>

namespace rimz80 {

struct AccessType {
  uint32_t mask;
  const char* name;
  const char* letter;
  uint32_t flags;  // bit 0: a code break
  uint32_t limit;  // all ones: no limit
};

constexpr int kAccessTypeSlots = 16;

// The table, ended by an entry without a name; the engine's access-type
// operation may change it at start-up.
AccessType* access_type_table_M40();
void reset_access_types_M40();

uint32_t command_to_stored_access(uint32_t bits);
uint32_t stored_to_command_access(uint32_t bits);
// The union of the masks of code-break types.
uint32_t code_break_mask_M40();
// The FETCH entry's limit.
uint32_t fetch_limit_M40();
// "F", "RW", ... for the bits present.
void access_letters(uint32_t bits, char* text, int size);

}  // namespace rimz80
