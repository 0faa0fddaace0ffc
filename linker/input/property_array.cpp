#include "linker/input/property_array.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "linker/driver/internal_error.h"
#include "linker/input/object_records.h"

namespace linker {

// The header words, then the pointers; one block. An array holds room for
// `capacity` pointers, `count` of them present.
struct property_array {
  std::uint32_t positions;
  std::uint8_t count;
  std::uint8_t capacity;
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

void check_slot(int slot) {
  if (slot < 0 || slot >= kPropertySlots) internal_error("set_property_slot", "bad slot", slot, 0);
}

// An array with the holder's present slots and room for `room` more.
property_array* grown_array(const property_array* holder, std::uint32_t room) {
  const std::uint32_t count = holder == nullptr ? 0 : is_single(holder) ? 1 : holder->count;
  const std::size_t size = offsetof(property_array, slots) + (count + room) * sizeof(void*);
  // Run memory: an array lives as long as its holder, a run record.
  auto* grown = static_cast<property_array*>(run_record_memory(size, alignof(property_array)));
  grown->positions = 0xFFFFFFFFu;
  grown->count = static_cast<std::uint8_t>(count);
  grown->capacity = static_cast<std::uint8_t>(count + room);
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

// Room for one more pointer; and, while the definition slot is absent, for
// the definition too: a name that is referred to before it is defined (an
// external read first) then keeps its first array.
std::uint32_t room_to_make(const property_array* holder, int slot) {
  const bool definition_to_come =
      slot != kPropertyDefinition && position_of(holder, kPropertyDefinition) == kAbsent;
  return definition_to_come ? 2 : 1;
}

}  // namespace

std::uint32_t set_property_slot(int slot, property_array*& holder, void* pointer) {
  check_slot(slot);
  if (is_single(holder) && can_be_single(slot, pointer)) {
    holder = single_of(pointer);
    return 0;
  }
  if (is_single(holder)) {
    const bool adds = position_of(holder, slot) == kAbsent && pointer != nullptr;
    holder = grown_array(holder, adds ? 1 : 0);
  }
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
  if (holder == nullptr || holder->count == holder->capacity) {
    holder = grown_array(holder, room_to_make(holder, slot));
  }
  const std::uint32_t count = holder->count++;
  holder->positions = (holder->positions & ~(0xFu << (4 * slot))) | (count << (4 * slot));
  holder->slots[count] = pointer;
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
