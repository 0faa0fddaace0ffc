// The record table of the object format: one row per defined tag with the
// record's name, its field syntax and where it may stand, and the two
// sub-tag tables of the records that carry a selector byte.
#pragma once

#include <cstdint>
#include <span>

#include "linker/input/format/usyntax.h"

namespace vorda {

enum class RecordPlace : std::uint8_t {
  kAnyVersion,       // any module
  kOldVersionsOnly,  // only modules of format versions 3 and 4
  kCallGraphOnly,    // only modules for processors with static overlay and call graph
  kNotInModule,      // never inside a module
};

struct RecordRow {
  std::uint8_t tag;
  const char* name;
  const char* fields;  // the field list the syntax is compiled from
  RecordPlace place;
  Syntax syntax;

  constexpr RecordRow(std::uint8_t tag, const char* name, const char* fields, RecordPlace place)
      : tag(tag), name(name), fields(fields), place(place), syntax(compile_syntax(fields)) {}
};

struct SubTagRow {
  std::uint8_t sub_tag;
  const char* name;
  const char* fields;
  Syntax syntax;

  constexpr SubTagRow(std::uint8_t sub_tag, const char* name, const char* fields)
      : sub_tag(sub_tag), name(name), fields(fields), syntax(compile_syntax(fields)) {}
};

// The tables themselves (record_table_data.h).
std::span<const RecordRow> record_rows();
std::span<const SubTagRow> type_sub_tag_rows();
std::span<const SubTagRow> scoped_name_sub_tag_rows();

}  // namespace vorda
