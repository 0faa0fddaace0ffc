// The DWARF expression operators the object format uses, and the operator
// bytes of the unary and binary nodes.
#pragma once

#include <cstdint>

namespace linker {

enum : std::uint8_t {
  kDwOpAddr = 0x03,
  kDwOpDeref = 0x06,
  kDwOpConst1u = 0x08,
  kDwOpConst1s = 0x09,
  kDwOpConst2u = 0x0A,
  kDwOpConst2s = 0x0B,
  kDwOpConst4u = 0x0C,
  kDwOpConst4s = 0x0D,
  kDwOpConstu = 0x10,
  kDwOpConsts = 0x11,
  kDwOpDup = 0x12,
  kDwOpDrop = 0x13,
  kDwOpOver = 0x14,
  kDwOpPick = 0x15,
  kDwOpSwap = 0x16,
  kDwOpRot = 0x17,
  kDwOpXderef = 0x18,
  kDwOpPlusUconst = 0x23,
  kDwOpBra = 0x28,
  kDwOpSkip = 0x2F,
  kDwOpLit0 = 0x30,
  kDwOpLit31 = 0x4F,
  kDwOpReg0 = 0x50,
  kDwOpReg31 = 0x6F,
  kDwOpBreg0 = 0x70,
  kDwOpBreg31 = 0x8F,
  kDwOpRegx = 0x90,
  kDwOpFbreg = 0x91,
  kDwOpBregx = 0x92,
  kDwOpDerefSize = 0x94,
  kDwOpXderefSize = 0x95,
  kDwOpNop = 0x96,
  kVordaOpFrameAddress = 0xE0,
};

// Logical not: a branch over literal 1 and a skip, to literal 0.
inline constexpr std::uint8_t kLogicalNotBytes[] = {0x28, 0x00, 0x04, 0x31, 0x2F, 0x00, 0x01, 0x30};

struct OperatorByte {
  std::int32_t op;
  std::uint8_t byte;
};

// Unary operators 1 negate, 2 not, 4 abs (3, logical not, is written as a branch).
inline constexpr OperatorByte kUnaryOperatorBytes[] = {{1, 0x1F}, {2, 0x20}, {4, 0x19}};

// Binary operators 1 to 17.
inline constexpr OperatorByte kBinaryOperatorBytes[] = {
    {1, 0x22},  {2, 0x1C},  {3, 0x1E},  {4, 0x1B},  {5, 0x1D},  {6, 0x27},
    {7, 0x1A},  {8, 0x21},  {9, 0x24},  {10, 0x25}, {11, 0x26}, {12, 0x29},
    {13, 0x2E}, {14, 0x2D}, {15, 0x2C}, {16, 0x2B}, {17, 0x2A},
};

// 0x00 for an operator without a byte, which no reader accepts.
constexpr std::uint8_t dw_op_of_unary(std::int32_t op) {
  for (const OperatorByte& row : kUnaryOperatorBytes)
    if (row.op == op) return row.byte;
  return 0x00;
}
constexpr std::uint8_t dw_op_of_binary(std::int32_t op) {
  for (const OperatorByte& row : kBinaryOperatorBytes)
    if (row.op == op) return row.byte;
  return 0x00;
}
// The unary or binary operator of a byte; 0 when it is neither.
constexpr std::int32_t unary_of_dw_op(std::uint8_t byte) {
  for (const OperatorByte& row : kUnaryOperatorBytes)
    if (row.byte == byte) return row.op;
  return 0;
}
constexpr std::int32_t binary_of_dw_op(std::uint8_t byte) {
  for (const OperatorByte& row : kBinaryOperatorBytes)
    if (row.byte == byte) return row.op;
  return 0;
}

}  // namespace linker
