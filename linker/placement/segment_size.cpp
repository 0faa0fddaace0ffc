/*
 * Works out how many bytes a chain of segment parts takes, without giving a part an address.
 * total_segment_size starts a SizeWalk from the first part and feeds it the parts through
 * add_part, which stacks, overlaps or overlays them according to the running kind. Reserve bytes
 * are summed apart and go on once, after the walk. The two shorter entry points differ in whether
 * a suppressed part is an internal error.
 */
#include "linker/placement/segment_size.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/input/object_model.h"

namespace linker {

const char* segment_name_of(const segment_record* part) {
  if (part == nullptr || part->name_node == nullptr || part->name_node->name == nullptr) return "";
  return part->name_node->name;
}

const char* module_name_of(const segment_record* part) {
  if (part == nullptr || part->module == nullptr || part->module->name_node == nullptr ||
      part->module->name_node->name == nullptr) {
    return "-NONE-";
  }
  return part->module->name_node->name;
}

// A negative b leaves a unchanged after the error, so the caller's running size does not shrink.
// The part serves only to name the segment in the message.
CheckedInt64 checked_add(const CheckedInt64& a, const CheckedInt64& b, const segment_record* part) {
  if (b.IsNegative()) {
    diag_text_arg(5, segment_name_of(part));
    report_error(26);
    return a;
  }
  return a + b;
}

namespace {

struct SizeWalk {
  CheckedInt64 size;
  CheckedInt64 reserve_sum;
  std::uint8_t max_alignment = 0;
  std::uint8_t running_kind = 0;
  bool reserve_counts = false;
  bool overlayable = false;
};

void warn_kind_conflict(const segment_record* part) {
  diag_text_arg(3, module_name_of(part));
  diag_text_arg(4, segment_name_of(part));
  report_warning(3);
}

void add_part(SizeWalk& walk, segment_record* part) {
  if (part->kind != walk.running_kind && part->kind != kSegmentPlacement &&
      walk.running_kind != kSegmentPlacement) {
    warn_kind_conflict(part);
  }
  // A placement declaration imposes no kind: the first real part sets the running kind. This must
  // come before the branch below, which picks the layout rule by that kind.
  if (part->kind != kSegmentPlacement) {
    walk.reserve_counts = true;
    // A conflicting part does not change the kind of the earlier parts.
    if (walk.running_kind == kSegmentPlacement) walk.running_kind = part->kind;
  }
  walk.reserve_sum = walk.reserve_sum + CheckedInt64::FromSigned32(part->reserve);
  if (walk.running_kind == kSegmentCommon) {
    if (walk.size < part->size) walk.size = part->size;
  } else if (walk.overlayable) {
    // The size is the highest end among the parts: 6 bytes at offset 0 and 8 bytes at offset 4
    // give 12, not 14.
    const CheckedInt64 end = checked_add(part->address.offset, part->size, part);
    if (walk.size < end) walk.size = end;
  } else {
    // Padding counts as size: after 5 bytes, a 4-byte part with exponent 2 starts at 8 and brings
    // the total to 12.
    if (part->alignment != 0) {
      walk.size = CheckedInt64::AlignUp(walk.size, CheckedInt64::PowerOfTwo(part->alignment));
    }
    walk.size = checked_add(walk.size, part->size, part);
  }
  if (part->alignment > walk.max_alignment) walk.max_alignment = part->alignment;
}

}  // namespace

CheckedInt64 total_segment_size(segment_record* first, segment_record* stop,
                                std::uint8_t& max_alignment, bool& is_common,
                                bool fail_on_suppressed) {
  SizeWalk walk;
  if (first == nullptr) {
    max_alignment = 0;
    is_common = false;
    return walk.size;
  }
  walk.running_kind = first->kind;
  walk.overlayable = first->overlayable != 0;
  // A referenced name makes the reserve count even if the chain holds only placement declarations;
  // otherwise add_part turns this on at the first real part.
  walk.reserve_counts =
      first != stop && first->name_node != nullptr && first->name_node->referenced;
  for (segment_record* part = first; part != nullptr && part != stop; part = part->next_in_name) {
    if ((part->flags_b & kPartSuppressed) != 0) {
      if (fail_on_suppressed) {
        internal_error("total_segment_size", "found suppressed segment part", 0, 0);
      }
      // A suppressed part adds neither bytes nor reserve, but its alignment still counts.
      if (part->alignment > walk.max_alignment) walk.max_alignment = part->alignment;
      continue;
    }
    add_part(walk, part);
  }
  if (walk.reserve_counts) walk.size = checked_add(walk.size, walk.reserve_sum, first);
  max_alignment = walk.max_alignment;
  is_common = walk.running_kind == kSegmentCommon;
  return walk.size;
}

CheckedInt64 total_segment_size_of(segment_record* part, std::uint8_t& max_alignment) {
  bool is_common = false;
  return total_segment_size(part, nullptr, max_alignment, is_common, true);
}

CheckedInt64 total_segment_size_all(segment_record* part) {
  std::uint8_t alignment = 0;
  bool is_common = false;
  return total_segment_size(part, nullptr, alignment, is_common, false);
}

}  // namespace linker
