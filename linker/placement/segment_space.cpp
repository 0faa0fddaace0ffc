/*
 * Groups segment-type codes by address space, asking the installed rule about pairs of codes, and
 * keeps the answer in one static table. The setters and the reset only mark the table stale; the
 * next query rebuilds it in place, so a reference obtained earlier then shows the new contents.
 */
#include "linker/placement/segment_space.h"

namespace linker {
namespace {

bool never_separate(std::int32_t, std::int32_t) { return false; }
std::int32_t no_cpu_selected() { return 99; }

SeparateAddressSpacesFn separate_rule = &never_separate;
SelectedCpuRowFn cpu_row_source = &no_cpu_selected;
SegmentSpaceTable table;
bool table_built = false;

bool involves_register(std::int32_t a, std::int32_t b) {
  return a == kRegisterCode || b == kRegisterCode;
}

void build_table() {
  table = SegmentSpaceTable{};
  table.spaces_differ_only_by_register = true;
  table.bit_space_is_own = true;
  const bool msp430 = cpu_row_source() == kMsp430CpuRow;
  for (std::int32_t c = kFirstSpaceCode; c <= kLastSpaceCode; ++c) {
    table.representative[c] = c;
    // The first lower code that shares the space ends the search: if 3 is separate from 1 but not
    // from 2, its representative is 2.
    for (std::int32_t d = kFirstSpaceCode; d < c; ++d) {
      if (!separate_rule(d, c)) {
        table.representative[c] = d;
        break;
      }
      table.has_several_spaces = true;
      if (!involves_register(d, c) && !msp430) table.spaces_differ_only_by_register = false;
    }
  }
  // Without a break the highest code that shares a space with BIT stays recorded; under the
  // default rule that is 16.
  for (std::int32_t c = kFirstSpaceCode; c <= kLastSpaceCode; ++c) {
    if (c == kBitCode || separate_rule(kBitCode, c)) continue;
    table.bit_space_is_own = false;
    table.bit_byte_memory_code = c;
  }
  table_built = true;
}

}  // namespace

void set_separate_address_spaces(SeparateAddressSpacesFn rule) {
  separate_rule = rule != nullptr ? rule : &never_separate;
  table_built = false;
}

void set_selected_cpu_row_source(SelectedCpuRowFn source) {
  cpu_row_source = source != nullptr ? source : &no_cpu_selected;
  table_built = false;
}

void reset_segment_space_table() { table_built = false; }

const SegmentSpaceTable& segment_space_table() {
  if (!table_built) build_table();
  return table;
}

std::int32_t canonical_segment_code(std::int32_t code) {
  if (code < kFirstSpaceCode || code > kLastSpaceCode) return code;
  return segment_space_table().representative[code];
}

}  // namespace linker
