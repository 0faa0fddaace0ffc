// The program's address-sharing declarations ("-U"): ranges that are the
// same storage seen under two addresses. Byte k of the left ranges is byte
// k of the right ranges.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "linker/placement/area_address.h"
#include "linker/placement/area_range.h"
#include "linker/placement/area_range_map.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct sharing_pair {
  AreaAddress left_start;
  AreaAddress right_start;
  CheckedInt64 size;  // at least 1
};

class AddressSharingTable {
 public:
  AddressSharingTable() = default;
  AddressSharingTable(const AddressSharingTable&) = delete;
  AddressSharingTable& operator=(const AddressSharingTable&) = delete;

  void AddPair(const sharing_pair& pair) { pairs_.push_back(pair); }
  const std::vector<sharing_pair>& pairs() const { return pairs_; }
  bool IsEmpty() const { return pairs_.empty(); }

  // Called once after all options are read: makes both starts of every
  // pair canonical and builds the interval index.
  void Finish();

  // Adds to result the images of the range through every pair that covers
  // part of it (not the range itself).
  void SharingRanges(const AreaRange& range, AreaRangeMap& result) const;

 private:
  struct Interval {
    CheckedInt64 last;
    std::vector<std::uint32_t> pairs;
  };
  // Disjoint intervals keyed by their first address (canonical area).
  using Index = std::map<AreaAddress, Interval>;

  void Enter(const AreaAddress& first, const CheckedInt64& last, std::uint32_t pair);
  void SplitAt(const AreaAddress& at);

  std::vector<sharing_pair> pairs_;
  Index index_;
  bool finished_ = false;
};

AddressSharingTable* create_address_sharing_table();

// Pairs the lists byte for byte and appends the pairs; false when they
// cover different numbers of bytes (the caller reports error 134).
bool declare_address_sharing(const AreaRangeVector& left, AddressSharingTable& table,
                             const AreaRangeVector& right);

// The ranges that share storage with the range.
void sharing_ranges(const AddressSharingTable& table, const AreaRange& range,
                    AreaRangeMap& result);

}  // namespace linker
