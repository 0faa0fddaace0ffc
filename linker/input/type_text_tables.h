// The words the type texts print for basic types, function kinds and the
// bits of attribute and qualifier words, as data the printer walks.
#pragma once

#include <cstdint>

namespace linker::type_text_tables {

struct BitWord {
  std::uint32_t bit;
  const char* word;
};

struct BasicName {
  std::int32_t code;
  const char* name;
};

inline constexpr BasicName kBasicNames[] = {
    {1, "unsigned char"},
    {2, "signed char"},
    {3, "unsigned short"},
    {4, "short"},
    {5, "unsigned int"},
    {6, "int"},
    {7, "unsigned long"},
    {8, "long"},
    {9, "float"},
    {10, "double"},
    {11, "long double"},
    {12, "void"},
    {13, "..."},
    {14, "__address__"},
    {45, "unsigned long long"},
    {46, "long long"},
    {47, "bool"},
    {48, "wchar_t"},
    {54, "char"},
};

// Bits of a function's kind byte above the prototyped bit.
inline constexpr BitWord kFunctionKindWords[] = {
    {0x02, "BANKED"}, {0x04, "INTERRUPT"}, {0x08, "MONITOR"},  {0x10, "TRAP"},
    {0x20, "SMALL_REENTRANT"}, {0x40, "PLM"}, {0x80, "REENTRANT"},
};

// An attribute word, in the order the words are put in front of the
// declarator; the memory code (bits 4 to 9) goes between the two groups.
inline constexpr BitWord kAttributeWordsBeforeMemory[] = {
    {0x1, "register"}, {0x2, "const"}, {0x4, "volatile"},
};
inline constexpr BitWord kAttributeWordsAfterMemory[] = {
    {0x400, "SHORTAD"}, {0x800, "NO_INIT"}, {0x1000, "DATASEG"},
    {0x2000, "CONSTSEG"}, {0x4000, "BIT"}, {0x8000, "SFR"},
};

// Qualifier words of the data and function attribute wrappers. The bits in
// the "known" masks are never printed as general bits.
inline constexpr BitWord kDataQualifierWords[] = {
    {0x1, "const"}, {0x2, "volatile"}, {0x4, "restrict"}, {0x8, "writeonly"},
};
inline constexpr std::uint32_t kDataQualifiersKnown = 0xF;
inline constexpr BitWord kFunctionQualifierWords[] = {
    {0x1, "__trap"}, {0x2, "__monitor"}, {0x4, "__interrupt"}, {0x80, "__task"},
};
inline constexpr std::uint32_t kFunctionQualifiersKnown = 0xFF;
// Const and volatile member functions: printed after the whole declaration.
inline constexpr BitWord kMemberFunctionWords[] = {
    {0x20, " const"}, {0x40, " volatile"},
};

inline constexpr const char* kAccessWords[] = {"public", "protected", "private", "access3"};

}  // namespace linker::type_text_tables
