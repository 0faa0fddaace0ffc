/*
 * Holds what has been read of the current module, keyed by the numbers in the file. Part slots sit
 * in a growing vector, while externals and functions sit in pages made on demand. The slot
 * accessors check the number, stop the run if it is too large and raise the highest number seen;
 * the find methods just return null. Reset must run between modules, or records of the last one
 * would be found again.
 */
#include "linker/input/reading_tables.h"

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

[[noreturn]] void corrupt_input(const char* what) {
  diag_text_arg(5, what);
  report_error(113);
  // Even with the error's severity lowered the module cannot be read on.
  fatal_exit();
}

}  // namespace

template <class Record>
PagedTable<Record>::~PagedTable() {
  ReturnPages();
  for (Page* page : free_) delete page;
}

// The high byte picks the page and the low byte the entry: number 0x1234 is entry 0x34 of page
// 0x12. A new entry reads as null until the caller fills it through the reference.
template <class Record>
Record*& PagedTable<Record>::Slot(std::uint32_t number) {
  const std::size_t index = (number >> 8) & 0xFF;
  Page*& page = pages_[index];
  if (page == nullptr) {
    if (index >= pages_end_) pages_end_ = index + 1;
    if (free_.empty()) {
      page = new Page;
    } else {
      page = free_.back();
      free_.pop_back();
    }
    // A recycled page still holds the last module's pointers.
    page->fill(nullptr);
  }
  return (*page)[number & 0xFF];
}

template <class Record>
Record* PagedTable<Record>::Find(std::uint32_t number) const {
  if (number >= kPagedIndexLimit) return nullptr;
  const Page* page = pages_[number >> 8];
  return page != nullptr ? (*page)[number & 0xFF] : nullptr;
}

template <class Record>
std::size_t PagedTable<Record>::PagesInUse() const {
  std::size_t count = 0;
  for (const Page* page : pages_) count += page != nullptr;
  return count;
}

template <class Record>
void PagedTable<Record>::ReturnPages() {
  // Most modules use the first page or two: the walk stops after the last.
  for (std::size_t i = 0; i < pages_end_; ++i) {
    if (pages_[i] != nullptr) free_.push_back(pages_[i]);
    pages_[i] = nullptr;
  }
  pages_end_ = 0;
}

// The member bodies are in this file, so each record type used elsewhere must be instantiated
// here.
template class PagedTable<external_record>;
template class PagedTable<function_info_record>;

// The sets are cleared before the slots that hold them go away, so their storage returns to the
// pool it came from.
void ModuleReadingTables::Reset() {
  for (PartSlot& slot : slots_) {
    slot.parts.Clear(part_pool_);
    slot.bounds.Clear(part_pool_);
    slot.externals.Clear(external_pool_);
  }
  slots_.clear();
  externals_.ReturnPages();
  functions_.ReturnPages();
  highest_external_ = -1;
  highest_function_ = -1;
}

// Growing may move the slots, so a PartSlot reference or pointer from an earlier call must not be
// used afterwards.
PartSlot& ModuleReadingTables::GrowPartSlots(std::uint32_t part_number) {
  if (part_number >= kTableIndexLimit) corrupt_input("Segment part number too large");
  if (part_number >= slots_.size()) slots_.resize(std::size_t{part_number} + 1);
  return slots_[part_number];
}

PartSlot* ModuleReadingTables::FindPartSlot(std::uint32_t part_number) {
  return part_number < slots_.size() ? &slots_[part_number] : nullptr;
}

void ModuleReadingTables::AddPartReference(PartSlot& slot, std::uint32_t part_number) {
  slot.parts.Add(part_number, part_pool_);
}
void ModuleReadingTables::AddBoundReference(PartSlot& slot, std::uint32_t part_number) {
  slot.bounds.Add(part_number, part_pool_);
}
void ModuleReadingTables::AddExternalReference(PartSlot& slot, std::uint32_t external_number) {
  slot.externals.Add(external_number, external_pool_);
}

external_record*& ModuleReadingTables::ExternalSlot(std::uint32_t number) {
  if (number >= kPagedIndexLimit) {
    report_error(20);
    fatal_exit();
  }
  // The cast cannot overflow, as the number is below 65,536. The signed compare lets number 0 rise
  // above the initial -1.
  if (static_cast<std::int32_t>(number) > highest_external_) {
    highest_external_ = static_cast<std::int32_t>(number);
  }
  return externals_.Slot(number);
}

external_record* ModuleReadingTables::FindExternal(std::uint32_t number) const {
  return externals_.Find(number);
}

function_info_record*& ModuleReadingTables::FunctionSlot(std::uint32_t index) {
  if (index >= kPagedIndexLimit) corrupt_input("F-INDEX out of range");
  // Counts the index as seen even if the caller leaves the slot null.
  if (static_cast<std::int32_t>(index) > highest_function_) {
    highest_function_ = static_cast<std::int32_t>(index);
  }
  return functions_.Slot(index);
}

function_info_record* ModuleReadingTables::FindFunction(std::uint32_t index) const {
  return functions_.Find(index);
}

void check_type_index(std::uint32_t index) {
  if (index >= kTableIndexLimit) corrupt_input("Type index too large");
}

}  // namespace linker
