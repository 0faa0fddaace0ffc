#pragma once
// In-memory programs of the placement benchmarks: relocatable parts, each
// the only part of its segment name. Header only: the benchmarks that use it
// link the linker's libraries themselves.
#include <cstdint>
#include <deque>
#include <string>

#include "linker/input/name_trees.h"
#include "linker/input/object_model.h"
#include "linker/input/segment_types.h"
#include "linker/placement/checked_int64.h"

namespace bench_support {

inline linker::CheckedInt64 N(std::uint64_t v) { return linker::CheckedInt64::FromUnsigned64(v); }

// A part of segment type 1 appended to <parts> under the segment name <name>.
inline linker::segment_record& add_named_part(std::deque<linker::segment_record>& parts,
                                              const std::string& name, std::uint64_t size,
                                              std::uint8_t alignment) {
  linker::segment_record& part = parts.emplace_back();
  part.name_node = linker::find_or_insert_segment_name(false, name).node;
  part.name_node->first_record = &part;
  part.name_node->last_record = &part;
  part.kind = linker::kSegmentRelocatable;
  part.segment_type = 1;
  part.size = N(size);
  part.alignment = alignment;
  return part;
}

}  // namespace bench_support
