// Looks a keyword of an option up in a table of named rows: the argument's
// capital letters A to Z count as small ones, the table's names are taken as
// they stand, and rows without a name are skipped.
#pragma once

#include <cstddef>
#include <string_view>

namespace linker {

inline constexpr int kNoTableRow = 255;

inline bool name_matches_row(std::string_view argument, const char* row_name) {
  std::size_t i = 0;
  for (; i < argument.size(); ++i) {
    char c = argument[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (row_name[i] != c) return false;  // also stops at the row's end
  }
  return row_name[i] == '\0';
}

// The index of the first row whose name matches, or kNoTableRow.
template <class Row, std::size_t N>
int find_table_row(const Row (&table)[N], std::string_view argument) {
  for (std::size_t row = 0; row < N; ++row) {
    if (table[row].name != nullptr && name_matches_row(argument, table[row].name)) {
      return static_cast<int>(row);
    }
  }
  return kNoTableRow;
}

}  // namespace linker
