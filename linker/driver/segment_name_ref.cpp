#include "linker/driver/segment_name_ref.h"

#include <cstring>
#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/number_reader.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"

namespace linker {
namespace {

constexpr char kNameTerminators[] = "#()+,:<=>|";
constexpr std::uint32_t kMaxAlignmentExponent = 31;
// Placement declarations made by options carry this origin mark.
constexpr std::uint8_t kOptionOrigin = 1;

struct Alignment {
  bool given = false;
  std::uint8_t exponent = 0;
  bool pad_at_end = false;
};

// "|" align ["|"]. An exponent above 31 is error 165 and counts as 0.
bool read_alignment(const char*& cursor, bool allowed, Alignment& alignment) {
  if (*cursor != '|') return true;
  if (!allowed) {
    report_error(162);
    return false;
  }
  ++cursor;
  std::uint32_t value = read_option_number(true, cursor);
  if (value > kMaxAlignmentExponent) {
    report_error(165);
    value = 0;
  }
  alignment.given = true;
  alignment.exponent = static_cast<std::uint8_t>(value);
  if (*cursor == '|') {
    ++cursor;
    alignment.pad_at_end = true;
  }
  return true;
}

segment_record* make_declaration(segment_name_node* node, std::int32_t segment_type) {
  segment_record* record =
      create_segment_record_M06(kSegmentPlacement, node, 0, false, 0, 0, nullptr, kOptionOrigin,
                                0, static_cast<std::uint8_t>(segment_type));
  node->first_record = record;
  node->last_record = record;
  return record;
}

}  // namespace

SegmentNameResult segment_name_ref(const char*& cursor, const SegmentNameRequest& request) {
  SegmentNameResult result;
  const std::size_t length = std::strcspn(cursor, kNameTerminators);
  std::string name(cursor, length);
  cursor += length;
  if (length == 0) {
    report_error(99);
    return result;
  }
  if (length > kMaxOptionSegmentName) {
    report_error(100);
    return result;
  }
  if (std::strncmp(cursor, "(ABS)", 5) == 0) {
    name += "(ABS)";
    cursor += 5;
  }
  Alignment alignment;
  if (!read_alignment(cursor, request.alignment_allowed, alignment)) return result;

  segment_name_node* node = find_or_insert_segment_name(request.namespace_flag, name).node;
  result.node = node;
  if (node->first_record != nullptr) {
    if (!request.must_exist) {
      diag_text_arg(5, node->name);
      report_error(101);
      return result;
    }
    result.record = node->first_record;
  } else if (request.namespace_flag) {
    return result;
  } else if (request.must_exist) {
    diag_text_arg(3, node->name);
    report_error(72);
    return result;
  } else if (request.definition_wanted) {
    result.record = make_declaration(node, request.segment_type);
  }
  if (alignment.given && result.record != nullptr) {
    node->alignment = alignment.exponent;
    if (alignment.pad_at_end) {
      node->pad_at_end = true;
      node->flags |= kSegmentNamePadAtEnd;
    }
  }
  return result;
}

}  // namespace linker
