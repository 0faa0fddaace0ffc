/*
 * Turns the flat record and sub-tag tables into arrays addressed by a byte, so finding a tag's row
 * or a selector's syntax takes a lookup instead of a search. The builder fills the arrays and
 * stops at the first fault; a sub-tag lookup then goes from selector to row number to row. The
 * index keeps pointers and spans into the tables and copies no row, so the tables must outlive it.
 */
#include "linker/input/format/record_index.h"

#include "linker/input/format/record_table_data.h"
#include "runtime/toolshared/record_tags.h"

namespace vorda {

std::span<const RecordRow> record_rows() { return kRecordRows; }
std::span<const SubTagRow> type_sub_tag_rows() { return kTypeSubTagRows; }
std::span<const SubTagRow> scoped_name_sub_tag_rows() { return kScopedNameSubTagRows; }

struct RecordIndexBuilder {
  static bool fill_map(std::span<const SubTagRow> rows, std::array<std::uint8_t, 256>& map,
                       RecordIndexFault::Kind duplicate, RecordIndexFault& fault) {
    // Zero would not do as the unset mark, since 0 is a valid row number and the duplicate test
    // relies on telling the two apart.
    map.fill(kNoRow);
    // Row numbers must fit below the unset mark.
    if (rows.size() >= kNoRow) {
      fault = {RecordIndexFault::kTooManyRows, 0};
      return false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::uint8_t& slot = map[rows[i].sub_tag];
      if (slot != kNoRow) {
        fault = {duplicate, rows[i].sub_tag};
        return false;
      }
      // Rows with sub-tags 5 and 9, in that order, give map[5] = 0 and map[9] = 1.
      slot = static_cast<std::uint8_t>(i);
    }
    return true;
  }

  // On false the index stays partly filled: a duplicate in type_rows ends the build before
  // scoped_map_ is written. Query an index only after true; fault is written only on failure.
  static bool build(std::span<const RecordRow> rows, std::span<const SubTagRow> type_rows,
                    std::span<const SubTagRow> scoped_rows, RecordIndex& index,
                    RecordIndexFault& fault) {
    index.rows_.fill(nullptr);
    for (const RecordRow& row : rows) {
      if (index.rows_[row.tag] != nullptr) {
        fault = {RecordIndexFault::kDuplicateTag, row.tag};
        return false;
      }
      index.rows_[row.tag] = &row;
    }
    index.type_rows_ = type_rows;
    index.scoped_rows_ = scoped_rows;
    return fill_map(type_rows, index.type_map_, RecordIndexFault::kDuplicateTypeSubTag, fault) &&
           fill_map(scoped_rows, index.scoped_map_, RecordIndexFault::kDuplicateScopedSubTag,
                    fault);
  }
};

const SubTagRow* RecordIndex::SubRow(std::uint8_t tag, std::uint8_t selector) const {
  if (tag == t_type) {
    const std::uint8_t row = type_map_[selector];
    return row == kNoRow ? nullptr : &type_rows_[row];
  }
  if (tag == t_scoped_name) {
    const std::uint8_t row = scoped_map_[selector];
    return row == kNoRow ? nullptr : &scoped_rows_[row];
  }
  return nullptr;
}

const Syntax* RecordIndex::SubSyntax(std::uint8_t tag, std::uint8_t selector) const {
  const SubTagRow* row = SubRow(tag, selector);
  return row == nullptr ? nullptr : &row->syntax;
}

bool build_record_index(std::span<const RecordRow> rows, std::span<const SubTagRow> type_rows,
                        std::span<const SubTagRow> scoped_rows, RecordIndex& index,
                        RecordIndexFault* fault) {
  RecordIndexFault local;
  return RecordIndexBuilder::build(rows, type_rows, scoped_rows, index,
                                   fault != nullptr ? *fault : local);
}

const RecordIndex& standard_record_index() {
  // The entries point into the tables, not into `built`, so they stay valid when it is returned.
  static const RecordIndex index = [] {
    RecordIndex built;
    build_record_index(kRecordRows, kTypeSubTagRows, kScopedNameSubTagRows, built);
    return built;
  }();
  return index;
}

}  // namespace vorda
