// Breakpoints and maps described back to the host: command records that
// can be replayed, and the lines of the host's break and map lists.
#include <cstdio>

#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/run/access_types.h"
#include "simulator/engine/run/breakpoints.h"

namespace rimz80 {

namespace {

constexpr std::size_t kLineSize = 1024;

uint32_t external(uint32_t address, uint8_t space) {
  // Without a hook the address goes out as it is stored.
  const AddressConversionHook hook = target_record().address_conversion;
  return hook ? hook(address, space) : address;
}

// "Memory, \"F\"": the memory-space name and the letters of the access types.
int suffix(char* text, std::size_t size, const RangeRecord& r) {
  char space[RIMZ80_NAME_BUFFER_SIZE] = "";
  getSegType_M51(space, r.space);
  char letters[32];
  access_letters(r.access, letters, sizeof letters);
  return std::snprintf(text, size, "%s, \"%s\"", space, letters);
}

}  // namespace

// The record returned is static and the next call overwrites it. Its text, condition and macro
// point into the strings of the breakpoint itself, so they hold only while that breakpoint exists
// unchanged. An index outside the list gives null.
rimz80_command* returnBreakDescription_M40(int index) {
  static rimz80_command d;
  const RangeList& list = breakpoint_list_M40();
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  const RangeRecord& r = *list[static_cast<std::size_t>(index)];
  d = rimz80_command{};
  d.code = 1;
  d.location_kind = 8;
  // The action carries the enabled state, 8 for enabled and 9 for disabled, so that replaying the
  // record restores it.
  d.action = r.enabled ? 8 : 9;
  d.number = 0;
  d.address = external(r.first, r.space);
  d.space = r.space;
  // Both ends belong to the range: 0x100 to 0x10F is a length of 16.
  d.length = r.last - r.first + 1;
  d.access = stored_to_command_access(r.access);
  d.condition_kind = r.condition_kind == kConditionChanged ? kConditionChanged : kConditionTrue;
  d.skip_count = r.remaining;
  d.description_word = 4;
  d.text = r.has_location ? r.location.c_str() : nullptr;
  d.condition = r.has_condition ? r.condition_text.c_str() : nullptr;
  d.macro = r.has_macro ? r.macro.c_str() : nullptr;
  d.last_word = 0;
  return &d;
}

rimz80_command* describe_map_M40(int index) {
  static rimz80_command d;
  const RangeList& list = map_list_M40();
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  const RangeRecord& r = *list[static_cast<std::size_t>(index)];
  d = rimz80_command{};
  d.code = 7;
  d.location_kind = 6;
  d.action = 4;
  d.number = static_cast<uint32_t>(index);
  d.address = external(r.first, r.space);
  d.space = r.space;
  d.length = r.last - r.first + 1;
  // These are command bits, set here because stored_to_command_access leaves out both map
  // attributes. Protected wins when both are present, and a map without it is described as
  // guarded.
  d.access = (r.access & kAttrProtected) ? 128 : 64;
  d.description_word = 0;
  return &d;
}

rimz80_command* map_description_M40(int index) { return describe_map_M40(index); }

// Ident 1 selects the breakpoints, any other value the maps. The text is in a static buffer that
// the next call overwrites. An enabled one-byte breakpoint at main reads: + main   [1]   Memory,
// "F".
const char* break_list_line_M40(int ident, int index) {
  static char line[kLineSize];
  const RangeList& list = ident == 1 ? breakpoint_list_M40() : map_list_M40();
  line[0] = '\0';
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  const RangeRecord& r = *list[static_cast<std::size_t>(index)];
  int n = 0;
  if (ident == 1) {
    n = std::snprintf(line, sizeof line, "%c %s   [%lu]   ", r.enabled ? '+' : '-',
                      r.has_location ? r.location.c_str() : "",
                      static_cast<unsigned long>(r.last - r.first + 1));
  } else {
    char first[64] = "", last[64] = "";
    kernel_engine().address_text_P10(first, r.first, r.space);
    kernel_engine().address_text_P10(last, r.last, r.space);
    n = std::snprintf(line, sizeof line, "<%s, %s> ", first, last);
  }
  // snprintf returns the length it wanted, which may exceed the buffer. A cut line is returned as
  // it is, since line + n would then point past the end.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof line) return line;
  suffix(line + n, sizeof line - static_cast<std::size_t>(n), r);
  return line;
}

}  // namespace rimz80
