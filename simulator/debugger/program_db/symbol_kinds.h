// The kind a symbol definition gets from its storage class and the record
// it stands in: at module level (or in a group), in a function's own block
// record, or in a nested block record.
#pragma once

#include <cstdint>

namespace rimz80 {

enum class SymbolContext : uint8_t { module, function, block };

struct StorageClassKinds {
  uint8_t storage_class;
  uint8_t module_kind;
  uint8_t function_kind;
  uint8_t block_kind;
  bool address_entry;  // an entry in the address tree of its memory class
};

// Classes 22 and 23 take their kind from the record's segment-type field.
inline constexpr StorageClassKinds storage_class_kinds[] = {
    {1, 1, 14, 14, true},  {2, 2, 14, 14, true},  {3, 3, 14, 14, true},
    {4, 4, 14, 14, true},  {6, 6, 15, 15, false}, {7, 7, 13, 7, false},
    {8, 8, 12, 8, false},  {9, 9, 11, 11, false}, {22, 0, 0, 0, false},
    {23, 0, 0, 0, false},
};

inline const StorageClassKinds* storage_class_entry(uint8_t storage_class) {
  for (const StorageClassKinds& entry : storage_class_kinds)
    if (entry.storage_class == storage_class) return &entry;
  return nullptr;
}

inline uint8_t kind_in_context(const StorageClassKinds& entry, SymbolContext context) {
  switch (context) {
    case SymbolContext::module: return entry.module_kind;
    case SymbolContext::function: return entry.function_kind;
    case SymbolContext::block: return entry.block_kind;
  }
  return entry.module_kind;
}

}  // namespace rimz80
