#include "linker/input/property_array.h"

#include <cstddef>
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

// Most names only ever get a definition. Their holder is that pointer
// itself, marked in its low bit, and no array: a pointer with the bit clear
// (every record, and null) can be held so. The first other slot, or an odd
// pointer, turns it into an array with the definition at position 0.
constexpr std::uintptr_t kSingleMark = 1;

bool is_single(const property_array* array) {
  return (reinterpret_cast<std::uintptr_t>(array) & kSingleMark) != 0;
}
void* single_pointer(const property_array* array) {
  return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(array) & ~kSingleMark);
}
bool can_be_single(int slot, const void* pointer) {
  return slot == kPropertyDefinition && (reinterpret_cast<std::uintptr_t>(pointer) & kSingleMark) == 0;
}
property_array* single_of(void* pointer) {
  return reinterpret_cast<property_array*>(reinterpret_cast<std::uintptr_t>(pointer) | kSingleMark);
}

std::uint32_t position_of(const property_array* array, int slot) {
  if (array == nullptr) return kAbsent;
  if (is_single(array)) return slot == kPropertyDefinition ? 0 : kAbsent;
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

// The array of `count` + 1 pointers with the holder's present slots.
property_array* grown_array(const property_array* holder, std::uint32_t count) {
  const std::size_t size = offsetof(property_array, slots) + (count + 1) * sizeof(void*);
  // Run memory: an array lives as long as its holder, a run record.
  auto* grown = static_cast<property_array*>(run_record_memory(size, alignof(property_array)));
  grown->positions = 0xFFFFFFFFu;
  if (holder == nullptr) return grown;
  if (is_single(holder)) {
    grown->positions &= ~(0xFu << (4 * kPropertyDefinition));
    grown->slots[0] = single_pointer(holder);
  } else {
    grown->positions = holder->positions;
    std::memcpy(grown->slots, holder->slots, count * sizeof(void*));
  }
  return grown;
}

}  // namespace

std::uint32_t set_property_slot(int slot, property_array*& holder, void* pointer) {
  check_slot(slot);
  if (is_single(holder) && can_be_single(slot, pointer)) {
    holder = single_of(pointer);
    return 0;
  }
  if (is_single(holder)) holder = grown_array(holder, 0);
  const std::uint32_t position = position_of(holder, slot);
  if (position != kAbsent) {
    holder->slots[position] = pointer;
    return position;
  }
  if (pointer == nullptr) return kAbsent;
  if (holder == nullptr && can_be_single(slot, pointer)) {
    holder = single_of(pointer);
    return 0;
  }
  const std::uint32_t count = present_count(holder);
  property_array* grown = grown_array(holder, count);
  grown->positions = (grown->positions & ~(0xFu << (4 * slot))) | (count << (4 * slot));
  grown->slots[count] = pointer;
  holder = grown;
  return count;
}

void free_property_array(property_array*& holder) { holder = nullptr; }

void* get_property_slot(const property_array* array, int slot) {
  if (slot < 0 || slot >= kPropertySlots) return nullptr;
  const std::uint32_t position = position_of(array, slot);
  if (position == kAbsent) return nullptr;
  return is_single(array) ? single_pointer(array) : array->slots[position];
}

}  // namespace linker
