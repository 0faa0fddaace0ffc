// Segment names in option arguments. A name is the longest run of
// characters other than "#", "(", ")", "+", ",", ":", "<", "=", ">" and
// "|"; "(ABS)" after it names the absolute segment of that name, and
// "|align|" after it (where the caller allows it) gives the name an
// alignment. The caller puts the option into text slot 3 and its argument
// into text slot 4 first.
#pragma once

#include <cstdint>

#include "linker/input/object_model.h"

namespace linker {

// The longest name accepted; one more is error 100.
inline constexpr std::size_t kMaxOptionSegmentName = 254;

struct SegmentNameRequest {
  bool definition_wanted = true;  // make a placement declaration for a new name
  std::int32_t segment_type = 1;  // of that declaration
  bool must_exist = false;        // error 72 for a name without a record
  bool alignment_allowed = false; // "|align|" (error 162 where it is not)
  bool namespace_flag = false;    // true: the absolute segment names
};

struct SegmentNameResult {
  segment_name_node* node = nullptr;  // null after errors 99 and 100
  segment_record* record = nullptr;   // null when there is no result
};

// Reads a segment name at the cursor and moves past it. The result record
// is the node's first record (must exist) or a new placement declaration;
// a name defined before is error 101 and gives no record.
SegmentNameResult segment_name_ref(const char*& cursor, const SegmentNameRequest& request);

}  // namespace linker
