// The address ranges a placement pass has taken so far, per memory, with
// one owner record per reserved piece for messages: which segment or which
// module's absolute content took it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "linker/placement/area_range.h"
#include "linker/placement/area_range_list.h"

namespace linker {

struct segment_record;
struct module_record;
class AddressSharingTable;

struct range_owner {
  AreaRange range;  // in the canonical area
  segment_record* part = nullptr;
  module_record* module = nullptr;
};

class UsedRangesTable {
 public:
  // The sharing table is not owned; null means no sharing.
  explicit UsedRangesTable(const AddressSharingTable* sharing);

  // The list of the canonical area, created empty on first use; the bit
  // list for BIT when a byte memory holds the bits.
  AreaRangeList& ListFor(VoArea area);

  // Reserves [first, last] (nothing when last < first) and every range that
  // shares storage with it; addresses already taken keep their owners.
  void Reserve(const CheckedInt64& first, const CheckedInt64& last, VoArea area,
               segment_record* part, module_record* module);

  // Carries the used bits into the bytes that hold them.
  void MirrorBitRanges();

  // Whether the address, or a range sharing storage with it, lies in a
  // memory that is not separate from BIT.
  bool SharesSpaceWithBitArea(const AreaAddress& address) const;

  const std::vector<range_owner>& owners() const { return owners_; }
  const AddressSharingTable* sharing() const { return sharing_; }

 private:
  bool UsesBitList(VoArea canonical) const;
  void ReservePiece(const AreaRange& piece, segment_record* part, module_record* module);

  const AddressSharingTable* sharing_;
  std::map<VoArea, AreaRangeList> byte_lists_;
  std::map<VoArea, AreaRangeList> bit_lists_;
  std::vector<range_owner> owners_;
};

// Replaces every range by its parts that used does not cover, in the same
// order (the pieces of one range ascending), each in the area it came from.
void remove_used_ranges(const AreaRangeList& used, AreaRangeVector& ranges);

// The text of one range as placement messages print it: with the area
// only where the processor has several address spaces.
std::string placement_range_text(const AreaRange& range);

// The owners of reserved space inside the ranges, one line each, behind a
// header line; empty when nothing relevant is reserved.
std::string reserved_ranges_report(const AreaRangeVector& ranges, const UsedRangesTable& table);

}  // namespace linker
