#include "linker/input/property_array.h"

#include <cstdlib>
#include <cstring>

#include "linker/driver/internal_error.h"
#include "linker/input/object_records.h"

namespace linker {

// The header word, then the pointers; one block.
struct property_array {
  std::uint32_t positions;
  void* slots[1];
};

namespace {

constexpr std::uint32_t kAbsent = 15;

std::uint32_t position_of(const property_array* array, int slot) {
  if (array == nullptr) return kAbsent;
  return (array->positions >> (4 * slot)) & 0xF;
}

std::uint32_t present_count(const property_array* array) {
  std::uint32_t count = 0;
  for (int slot = 0; slot < kPropertySlots; ++slot) count += position_of(array, slot) != kAbsent;
  return count;
}

void check_slot(int slot) {
  if (slot < 0 || slot >= kPropertySlots) internal_error("set_property_slot", "bad slot", slot, 0);
}

}  // namespace

std::uint32_t set_property_slot(int slot, property_array*& holder, void* pointer) {
  check_slot(slot);
  const std::uint32_t position = position_of(holder, slot);
  if (position != kAbsent) {
    holder->slots[position] = pointer;
    return position;
  }
  if (pointer == nullptr) return kAbsent;
  const std::uint32_t count = present_count(holder);
  const std::size_t size = offsetof(property_array, slots) + (count + 1) * sizeof(void*);
  // Run memory: an array lives as long as its holder, a run record.
  auto* grown = static_cast<property_array*>(run_record_memory(size, alignof(property_array)));
  grown->positions = 0xFFFFFFFFu;
  if (holder != nullptr) {
    grown->positions = holder->positions;
    std::memcpy(grown->slots, holder->slots, count * sizeof(void*));
  }
  grown->positions = (grown->positions & ~(0xFu << (4 * slot))) | (count << (4 * slot));
  grown->slots[count] = pointer;
  holder = grown;
  return count;
}

void free_property_array(property_array*& holder) { holder = nullptr; }

void* get_property_slot(const property_array* array, int slot) {
  if (slot < 0 || slot >= kPropertySlots) return nullptr;
  const std::uint32_t position = position_of(array, slot);
  return position == kAbsent ? nullptr : array->slots[position];
}

}  // namespace linker
