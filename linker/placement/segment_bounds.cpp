/*
 * Works out the address range of a segment and finds names and descriptions of its parts for
 * messages. The label functions search a module's entries, and for a single part its locals as
 * well, either for the one label in a part or for the nearest label at or below an offset.
 * part_context_text joins such a label with the segment and module names in one of two shared
 * buffers, so a text lasts only until the next call for the same buffer.
 */
#include "linker/placement/segment_bounds.h"

#include <cstdio>

#include "linker/driver/internal_error.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/plain_names.h"

namespace linker {
namespace {

// Two buffers let one message hold the texts of two parts at once, as the relay search does for
// both ends of a reference.
std::string context_buffers[2];

bool defined_in(const entry_record& entry, const segment_record* part) {
  return entry_part(entry) == part;
}

// The one entry of a list defined in the part; null for none, or for two
// when no "several" flag is asked for.
const entry_record* single_label(const entry_record* list, const segment_record* part,
                                 bool* several) {
  const entry_record* found = nullptr;
  for (const entry_record* e = list; e != nullptr; e = e->next) {
    if (!defined_in(*e, part)) continue;
    if (found == nullptr) {
      found = e;
      continue;
    }
    // With a flag given, the first of several labels is still returned and the flag tells the
    // caller that it is not the only one.
    if (several != nullptr) {
      *several = true;
      return found;
    }
    return nullptr;
  }
  return found;
}

// The entry with the smallest non-negative distance below the offset; the
// first one looked at is kept until a better one turns up.
const entry_record* nearest_in(const entry_record* list, const segment_record* part,
                               const CheckedInt64& offset, CheckedInt64& best) {
  const entry_record* chosen = nullptr;
  for (const entry_record* e = list; e != nullptr; e = e->next) {
    if (!defined_in(*e, part)) continue;
    const CheckedInt64 distance = offset - e->value.offset;
    // For offset 0x18 and entries at 0x10 and 0x20, the distances are 8 and -8, so the first entry
    // stays. best means something only when an entry is returned.
    if (chosen == nullptr ||
        (!distance.IsNegative() && (best.IsNegative() || distance < best))) {
      chosen = e;
      best = distance;
    }
  }
  return chosen;
}

// Sixteen characters are enough for the at most eight hex digits of a 32-bit value and the closing
// zero.
std::string hex32(const CheckedInt64& value) {
  char text[16];
  std::snprintf(text, sizeof text, "%lx", static_cast<long>(value.ToUnsigned32()));
  return text;
}

}  // namespace

// The high bound is one past the last address. For a placement segment both outputs are left as
// they were, so the caller must set them beforehand. The first part must not be null.
void get_low_high_M07(const segment_record* first, CheckedInt64& low, CheckedInt64& high) {
  switch (first->kind) {
    case kSegmentPlacement: return;
    case kSegmentCommon: {
      // Common parts lie over one another, so the largest one that is not suppressed sets the
      // length: with sizes 4, 10 and 6 at 0x100 and no reserve, high is 0x10A.
      CheckedInt64 largest;
      for (const segment_record* p = first; p != nullptr; p = p->next_in_name) {
        if ((p->flags_b & kPartSuppressed) == 0 && largest < p->size) largest = p->size;
      }
      low = first->address.offset;
      high = low + largest + CheckedInt64::FromSigned32(first->reserve);
      return;
    }
    case kSegmentRelocatable:
    case kSegmentStack: {
      // Here the parts follow one another, so the range runs from the first part to the end of the
      // last one in the chain, which has to be in address order.
      const segment_record* last = first;
      while (last->next_in_name != nullptr) last = last->next_in_name;
      low = first->address.offset;
      high = last->address.offset + CheckedInt64::FromSigned32(last->reserve) + last->size;
      return;
    }
    default:
      internal_error("get_low_high_M07", "Something is wrong with the relocation attribute",
                     first->kind, 0);
  }
}

// Entries are tried before locals. The two flags are only ever set to true here, so the caller
// must clear them first.
const char* segment_part_label(const segment_record* part, bool* several, bool* in_locals) {
  if (part == nullptr || part->module == nullptr) return nullptr;
  if (const entry_record* e = single_label(part->module->entries, part, several)) {
    return plain_name_text(e->name);
  }
  if (const entry_record* e = single_label(part->module->locals, part, several)) {
    if (in_locals != nullptr) *in_locals = true;
    return plain_name_text(e->name);
  }
  return nullptr;
}

const char* nearest_part_label(const segment_record* part, const CheckedInt64& offset,
                               AreaAddress* label_address) {
  if (part == nullptr || part->module == nullptr) return "";
  CheckedInt64 global_distance;
  CheckedInt64 local_distance;
  const entry_record* global = nearest_in(part->module->entries, part, offset, global_distance);
  const entry_record* local = nearest_in(part->module->locals, part, offset, local_distance);
  const entry_record* chosen = global;
  // At equal distance the global label wins over the local one.
  if (global == nullptr || (local != nullptr && local_distance < global_distance)) chosen = local;
  if (chosen == nullptr) return "";
  if (label_address != nullptr) *label_address = chosen->value;
  return plain_name_text(chosen->name);
}

// Measures from an address instead of an offset in one part, so entries of all parts compete,
// except those with the relative mark. If there is no label, the result is an empty string and
// label_entry stays untouched.
const char* nearest_module_label(const module_record* module, const CheckedInt64& address,
                                 const entry_record** label_entry) {
  if (module == nullptr) return "";
  const entry_record* chosen = nullptr;
  CheckedInt64 best;
  for (const entry_record* e = module->entries; e != nullptr; e = e->next) {
    if ((e->part_and_mark & kEntryRelativeMark) != 0) continue;
    const CheckedInt64 distance = address - e->value.offset;
    if (chosen == nullptr || (!distance.IsNegative() && (best.IsNegative() || distance < best))) {
      chosen = e;
      best = distance;
    }
  }
  if (chosen == nullptr) return "";
  if (label_entry != nullptr) *label_entry = chosen;
  return plain_name_text(chosen->name);
}

const char* part_context_text(const segment_record* part, const CheckedInt64& low,
                              const CheckedInt64& high, int buffer, bool with_addresses) {
  // Only the lowest bit of the number counts, so any value selects one of the two buffers.
  std::string& text = context_buffers[buffer & 1];
  text = part->name_node != nullptr ? part->name_node->name : "";
  bool written = false;
  const char* label = segment_part_label(part, nullptr, nullptr);
  if (label != nullptr) {
    text += " (seg part no " + std::to_string(part->part_number) + ", symbol \"" + label +
            "\" in module \"" + module_name_text(part->module) + "\"";
    written = true;
  } else if (part->module != nullptr) {
    text += std::string(" (from module \"") + module_name_text(part->module) + "\"";
    written = true;
  }
  if (with_addresses) {
    if (!written) text += "(";
    text += ", address [" + hex32(low) + "-" + hex32(high) + "]";
    written = true;
  }
  // The closing parenthesis brings a trailing space, so message text can follow directly; a bare
  // segment name gets neither.
  if (written) text += ") ";
  return text.c_str();
}

const char* part_context_text_plain(const segment_record* part, int buffer) {
  return part_context_text(part, CheckedInt64(), CheckedInt64(), buffer, false);
}

}  // namespace linker
