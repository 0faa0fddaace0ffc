// The record table indexed by tag, and the sub-tag tables indexed by
// selector value. Built once before the first object is read; a table with
// a tag or sub-tag twice is a fault of the table and refuses to build.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "linker/input/format/record_table.h"

namespace vorda {

inline constexpr std::uint8_t kNoRow = 0xFF;

class RecordIndex {
 public:
  // The row of a tag, or null for a tag without a row.
  const RecordRow* Row(std::uint8_t tag) const { return rows_[tag]; }
  // The record's name, or null.
  const char* Name(std::uint8_t tag) const { return rows_[tag] ? rows_[tag]->name : nullptr; }
  // The sub-syntax of a selector record (t_type, t_scoped_name) for the
  // selector value; null when the tag has no sub-tag table or the value no
  // row.
  const Syntax* SubSyntax(std::uint8_t tag, std::uint8_t selector) const;
  const SubTagRow* SubRow(std::uint8_t tag, std::uint8_t selector) const;

 private:
  friend struct RecordIndexBuilder;
  std::array<const RecordRow*, 256> rows_{};
  std::span<const SubTagRow> type_rows_;
  std::span<const SubTagRow> scoped_rows_;
  std::array<std::uint8_t, 256> type_map_{};    // selector -> row number, kNoRow unset
  std::array<std::uint8_t, 256> scoped_map_{};
};

struct RecordIndexFault {
  enum Kind { kNone, kDuplicateTag, kDuplicateTypeSubTag, kDuplicateScopedSubTag, kTooManyRows };
  Kind kind = kNone;
  std::uint8_t value = 0;  // the duplicated tag or sub-tag
};

// Fills the index from the given tables; false (with the fault) when a tag
// or sub-tag occurs twice.
bool build_record_index(std::span<const RecordRow> rows, std::span<const SubTagRow> type_rows,
                        std::span<const SubTagRow> scoped_rows, RecordIndex& index,
                        RecordIndexFault* fault = nullptr);

// The index of the format's own tables (built on first use; they have no
// duplicates, which the unit tests check).
const RecordIndex& standard_record_index();

}  // namespace vorda
