// The parts a statement record points to: its label list, its storage
// blocks (storage, data and alignment statements) with their data items,
// and the position of the macro call a generated line comes from.
#pragma once

#include <cstdint>

#include "assembler/scanner.h"
#include "assembler/statement_record.h"

namespace assembler {

struct AmBlock;

struct LabelListCell {
  IdentNode* label;
  LabelListCell* next;
};

// The bytes of a hexadecimal byte string, padded or cut to the item size.
struct HexBytes {
  std::uint8_t* bytes;
  std::int32_t length;  // item size + 1
};

// One data item: the token that began it, a flag (always 0 here) and its
// value by token: the empty character constant's value, a float, a
// string, a byte string, or (token 75) the am block of the label whose
// expression holds the value.
struct DataItem {
  std::int32_t token;
  std::int32_t flag;
  std::int32_t constant;
  float_record* number;
  StringRecord* string;
  HexBytes* hex;
  AmBlock* expression;
};

inline constexpr std::int32_t kExpressionItem = 75;

struct StorageList {
  std::uint16_t data_flag;  // 1 written as bytes, 0 a gap
  ExpressionNode* count;    // units; null for alignment statements
  std::uint16_t unit;       // bytes per unit
  DataItem* item;           // data item or alignment fill value
  StorageList* next;
};

struct MacroCallPosition {
  const char* text;
  int column;
  const char* file;
  std::int32_t line;
};

}  // namespace assembler
