// The preprocessor's define records: one per #define name, referred to by
// the name's identifier node.
#pragma once

#include <cstdint>

namespace assembler {

struct DefinePosition {
  int file_number;
  std::int32_t line;
  DefinePosition* next;
};

// The text of a predefined symbol, made at each use.
using DefineTextFunction = const char* (*)();

inline constexpr std::int32_t kPlainSymbol = -1;
inline constexpr std::int32_t kPredefinedSymbol = -2;

// In a replacement text the byte 1 followed by k (1..37) stands for the
// k-th parameter.
inline constexpr char kParameterMarker = '\x01';

struct DefineRecord {
  std::int32_t parameter_count;  // -1 plain, -2 predefined, else the parameters
  std::int32_t active;           // nonzero while being expanded
  const char* text;
  DefineTextFunction text_function;
  DefinePosition* definition;
  DefinePosition* uses;
};

DefineRecord* new_define_record(std::int32_t parameter_count, const char* text, int file_number,
                                std::int32_t line);

// Defines the name as a plain symbol with the text (line 0 of the file);
// returns whether it had a definition already.
bool define_symbol(const char* name, const char* text, int file_number);

// Removes the definition; returns 1 when there was none, else 0.
int undefine_symbol(const char* name);

DefineRecord* define_predefined_symbol(const char* name, DefineTextFunction text);

void reset_define_records();

}  // namespace assembler
