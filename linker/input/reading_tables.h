// The tables that exist while one module is read: the part slots, the
// external and function-index pages. Numbers from the file are checked
// before anything is indexed or allocated, so a corrupt module gets its
// numbered error and never a table past its bound.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "linker/input/object_model.h"
#include "linker/input/reference_set.h"
#include "linker/placement/checked_int64.h"

namespace linker {

// Part numbers and type indexes from this limit on are refused.
inline constexpr std::uint32_t kTableIndexLimit = 1u << 20;
// External numbers and function indexes run from 0 to 65,535.
inline constexpr std::uint32_t kPagedIndexLimit = 1u << 16;

// Slot flags (copied from the declaration as for a part's flag word A).
enum : std::uint32_t {
  kSlotHasContents = 0x01,
  kSlotAbsolute = 0x02,
  kSlotKeepTogether = 0x04,
  kSlotEndsRun = 0x08,
  kSlotIndependent = 0x10,
};

struct PartSlot {
  CheckedInt64 size_reached;
  std::uint32_t flags = 0;
  ReferenceSet parts;
  ReferenceSet bounds;
  ReferenceSet externals;
  segment_record* part = nullptr;
};

// 256 pages of 256 pointers, a page made when first needed and recycled
// at the end of the module.
template <class Record>
class PagedTable {
 public:
  using Page = std::array<Record*, 256>;
  ~PagedTable();

  // The slot of a number below kPagedIndexLimit (the caller has checked).
  Record*& Slot(std::uint32_t number);
  // The record, or null (no page made for it).
  Record* Find(std::uint32_t number) const;
  std::size_t PagesInUse() const;
  void ReturnPages();

 private:
  std::array<Page*, 256> pages_{};
  std::size_t pages_end_ = 0;  // no page at or above this index
  std::vector<Page*> free_;
};

class ModuleReadingTables {
 public:
  // Every table empty (module start); pages and sets go back to their pools.
  void Reset();

  // The slot of a declared part number, growing the slots; a number of
  // kTableIndexLimit or more is error 113 "Segment part number too large".
  PartSlot& GrowPartSlots(std::uint32_t part_number);
  // Null for a number without a slot.
  PartSlot* FindPartSlot(std::uint32_t part_number);
  std::size_t PartSlotCount() const { return slots_.size(); }

  void AddPartReference(PartSlot& slot, std::uint32_t part_number);
  void AddBoundReference(PartSlot& slot, std::uint32_t part_number);
  void AddExternalReference(PartSlot& slot, std::uint32_t external_number);

  // External number 65,536 or more is error 20.
  external_record*& ExternalSlot(std::uint32_t number);
  external_record* FindExternal(std::uint32_t number) const;
  // Function index 65,536 or more is error 113 "F-INDEX out of range".
  function_info_record*& FunctionSlot(std::uint32_t index);
  function_info_record* FindFunction(std::uint32_t index) const;

  std::int32_t highest_external() const { return highest_external_; }
  std::int32_t highest_function() const { return highest_function_; }
  std::size_t ExternalPagesInUse() const { return externals_.PagesInUse(); }

 private:
  std::vector<PartSlot> slots_;
  ReferenceSetPool part_pool_;
  ReferenceSetPool external_pool_;
  PagedTable<external_record> externals_;
  PagedTable<function_info_record> functions_;
  std::int32_t highest_external_ = -1;
  std::int32_t highest_function_ = -1;
};

// A type index of kTableIndexLimit or more is error 113 "Type index too large".
void check_type_index(std::uint32_t index);

}  // namespace linker
