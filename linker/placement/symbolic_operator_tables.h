// Texts and precedences of the operators in the C-like form of an
// expression, by the operation codes of the expression stack. The signed
// and unsigned comparisons print alike.
#pragma once

#include <cstdint>

namespace linker {

struct SymbolicOperator {
  const char* text;
  std::int32_t precedence;
};

inline constexpr SymbolicOperator kBinaryOperators[] = {
    {" + ", 70},   {" - ", 70},  {" * ", 80},  {" / ", 80},  {" % ", 80},
    {" & ", 35},   {" | ", 25},  {" ^ ", 30},  {" > ", 50},  {" > ", 50},
    {" >= ", 50},  {" >= ", 50}, {" < ", 50},  {" < ", 50},  {" <= ", 50},
    {" <= ", 50},  {" == ", 40}, {" != ", 40}, {" && ", 20}, {" || ", 15},
    {" logic xor ", 50}, {" >> ", 60}, {" << ", 60},
};

// Codes 3 and 4 are written after their operand, the others before it.
inline constexpr const char* kUnaryOperators[] = {"-", "!", "~", " & 0xFFFF", " >>= 16", "!!"};

inline constexpr std::int32_t kAtomPrecedence = 100;
inline constexpr std::int32_t kUnaryPrecedence = 90;
inline constexpr std::int32_t kShiftPrecedence = 60;
inline constexpr std::int32_t kSelectPrecedence = 10;
// A comparison with " == " or " != ", which a bitwise operator always
// parenthesizes although it binds tighter.
inline constexpr std::int32_t kEqualityPrecedence = 40;

}  // namespace linker
