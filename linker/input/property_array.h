// The small sparse pointer array that name records carry: a header word of
// 4-bit positions (slot k in bits 4k to 4k+3, 15 = absent) followed by the
// pointers of the present slots in the order they were added. A holder
// with only the definition slot holds no array (see property_array.cpp).
#pragma once

#include <cstdint>

namespace linker {

struct property_array;

// Slots in use.
inline constexpr int kPropertyOutputTreeFirst = 0;
inline constexpr int kPropertyOutputTreeNext = 1;
inline constexpr int kPropertyDefinition = 2;
inline constexpr int kPropertyExternals = 3;
inline constexpr int kPropertyStaticOverlay = 4;
inline constexpr int kPropertyStructRecord = 5;
inline constexpr int kPropertySlots = 8;

// A present slot is overwritten (also with null); an absent slot with a
// pointer makes a new array one pointer larger, which replaces the
// holder's; an absent slot with null changes nothing. The arrays are run
// memory, released with the run's records. Returns the slot's position (15 when it stays absent).
std::uint32_t set_property_slot(int slot, property_array*& holder, void* pointer);

// The slot's pointer; null for an absent slot or no array.
void* get_property_slot(const property_array* array, int slot);

// Drops the holder's array (the pointers in it stay the owners'); the
// holder becomes null.
void free_property_array(property_array*& holder);

}  // namespace linker
