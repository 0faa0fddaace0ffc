#include "linker/input/module_records.h"

#include <algorithm>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

std::uint32_t next_module_number = 0;
module_record* the_current_module = nullptr;

module_record& require_current_module(const char* function) {
  if (the_current_module == nullptr) internal_error(function, "no current module", 0, 0);
  return *the_current_module;
}

}  // namespace

void init_module_record(module_record& module) {
  module = module_record{};
  module.module_number = next_module_number++;
}

void reset_module_numbers() {
  next_module_number = 0;
  the_current_module = nullptr;
}

void set_current_module(module_record* module) { the_current_module = module; }
module_record* current_module() { return the_current_module; }

std::uint32_t append_sub_def_bytes(const ByteVector& block) {
  ByteVector& store = module_extra(require_current_module("append_sub_def_bytes")).byte_store;
  const auto offset = static_cast<std::uint32_t>(store.size());
  append_varint64(block.size(), store);
  store.insert(store.end(), block.begin(), block.end());
  return offset;
}

ByteVector module_data_block(std::uint32_t offset) {
  static const ByteVector none;
  const module_extra_data* extra = module_extra_if_any(require_current_module("module_data_block"));
  const ByteVector& store = extra != nullptr ? extra->byte_store : none;
  std::uint64_t length = 0;
  std::size_t at = offset;
  for (int shift = 0;; shift += 7) {
    if (at >= store.size() || shift > 63) {
      internal_error("module_data_block", "bad block offset", static_cast<std::int32_t>(offset),
                     static_cast<std::int32_t>(store.size()));
    }
    const std::uint8_t b = store[at++];
    length |= std::uint64_t{b & 0x7Fu} << shift;
    if ((b & 0x80) == 0) break;
  }
  if (length > store.size() - at) {
    internal_error("module_data_block", "bad block length", static_cast<std::int32_t>(offset),
                   static_cast<std::int32_t>(length));
  }
  return ByteVector(store.begin() + static_cast<std::ptrdiff_t>(at),
                    store.begin() + static_cast<std::ptrdiff_t>(at + length));
}

void index_module_parts(module_record& module) {
  std::uint32_t highest = 0;
  bool any = false;
  for (segment_record* part = module.first_part; part != nullptr; part = part->next_in_module) {
    highest = std::max(highest, part->part_number);
    any = true;
  }
  module.part_table.assign(any ? std::size_t{highest} + 1 : 0, nullptr);
  for (segment_record* part = module.first_part; part != nullptr; part = part->next_in_module) {
    module.part_table[part->part_number] = part;
  }
}

entry_record* ModuleEntryIterator::SkipHidden(entry_record* entry) const {
  if (all_) return entry;
  while (entry != nullptr && (entry->flags & kEntryHiddenMask) != 0) entry = entry->next;
  return entry;
}

entry_record* ModuleEntryIterator::Next() {
  if (module_ == nullptr) return nullptr;
  entry_record* next = started_ ? (current_ != nullptr ? current_->next : nullptr) : module_->entries;
  if (!started_ || current_ != nullptr) next = SkipHidden(next);
  started_ = true;
  if (next == nullptr && !first_only_ && !in_second_) {
    in_second_ = true;
    next = SkipHidden(module_->dropped_entries);
  }
  current_ = next;
  return current_;
}

}  // namespace linker
