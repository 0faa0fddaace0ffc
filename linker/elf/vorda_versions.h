// The versions of the Vorda debug output: the version byte of the module
// headers and the revision that t_version names, by version index.
#pragma once

#include <cstdint>

namespace linker {

struct VordaVersionRow {
  std::int32_t index;          // 2 to 7 (1, the old form, writes as 2)
  std::uint8_t header_version;  // 5 to 10
  std::uint8_t major;
  std::uint8_t minor;
  std::uint8_t patch;
};

inline constexpr VordaVersionRow kVordaVersionRows[] = {
    {2, 5, 5, 0, 0}, {3, 6, 6, 0, 0}, {4, 7, 7, 0, 0},
    {5, 8, 8, 0, 2}, {6, 9, 9, 1, 2}, {7, 10, 10, 0, 3},
};

constexpr const VordaVersionRow& vorda_version_row(std::int32_t index) {
  for (const VordaVersionRow& row : kVordaVersionRows) {
    if (row.index == index) return row;
  }
  return kVordaVersionRows[0];
}

// What changes with the version.
constexpr bool has_version_record(const VordaVersionRow& v) { return v.header_version >= 6; }
constexpr bool has_file_references(const VordaVersionRow& v) { return v.header_version >= 6; }
// Names in type records are name indexes of t_scoped_name records.
constexpr bool names_by_index(const VordaVersionRow& v) { return v.header_version > 7; }

// The (tag, length code) pairs of t_version: the fixed-length records the
// writer emits, so that a reader that does not act on one can pass it
// over. Codes below 128 are lengths.
struct SkipTableRow {
  std::uint8_t tag;
  std::uint8_t length_code;
};

inline constexpr SkipTableRow kVordaSkipTable[] = {
    {0x47, 9},  // t_src_stat
    {0x49, 0},  // t_block_end
    {0x4F, 2},  // t_size_type
    {0x51, 5},  // t_org
    {0x52, 1},  // t_debug
    {0x53, 2},  // t_aux
    {0xBA, 2},  // t_new_file
    {0xC1, 5},  // t_def_ptr_types
};

}  // namespace linker
