// One operand of an instruction as the operand parser leaves it for the
// form selection: its class, its register or condition code and its value.
#pragma once

#include <cstdint>

namespace assembler {

struct ExpressionNode;

enum OperandClass : std::uint16_t {
  kNoClass = 0,
  kRegister = 1,
  kRegisterIndirect = 2,  // (HL), (BC), (DE), (SP), (C), (IX), (IY)
  kValue = 8,             // an expression; the port of IN, OUT, IN0, OUT0
  kIndexed = 17,          // (IX+d), (IY+d)
  kBitNumber = 18,
  kDirectMemory = 20,     // (nn)
  kCondition = 24,
  kUnmatched = 255,       // the operands matched no form
};

// Two slots per statement: 16 bytes each. The target's extension block of
// fixed words that nothing read is not kept.
struct OperandRecord {
  ExpressionNode* expression;
  std::uint16_t operand_class;
  std::uint16_t code;    // register code (256...) or condition code (0..7)
  std::uint16_t marker;  // 255 when allocated
};

}  // namespace assembler
