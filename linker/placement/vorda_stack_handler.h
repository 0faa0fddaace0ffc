// The abstract stack that the expression-tag interpreter works on. Two kinds
// implement it: the numeric stack (stack_m10.h), which computes values and
// follows relocatable addresses, and the symbolic stack (symbolic_stack.h),
// which builds the C-like text of an expression for range-error messages.
// The operations are declared in the order the interpreter relies on.
#pragma once

#include <cstdint>
#include <string>

#include "linker/placement/area_address.h"
#include "linker/placement/checked_int64.h"

namespace linker {

class VordaStackHandler {
 public:
  virtual std::int32_t TopValue() = 0;
  virtual void Drop() = 0;
  virtual std::int32_t PopValue() = 0;
  virtual bool PopBool() = 0;
  virtual void PushRelocatable(AreaAddress address) = 0;
  virtual void PushNumber(CheckedInt64 value) = 0;
  virtual void PushString(std::string text) = 0;
  virtual void PushUnknown() = 0;
  virtual void PushYear() = 0;
  virtual void PushMonth() = 0;
  virtual void PushDay() = 0;
  virtual void PushHour() = 0;
  virtual void PushMinute() = 0;
  virtual void PushSecond() = 0;
  // Pops a selector and pushes one part of the link time.
  virtual void PushDatePart() = 0;
  virtual void DoUnary(std::int32_t op) = 0;
  virtual void DoBinary(std::int32_t op) = 0;
  // ..., X, Y, c becomes ..., (c ? Y : X).
  virtual void Select() = 0;
  virtual void ShiftTopLeft(std::int32_t count) = 0;
  virtual void ShiftTopRight(std::int32_t count) = 0;
  virtual void TopByte(std::int32_t byte_number) = 0;
  virtual void Swap() = 0;
  virtual bool TopInRange(std::int32_t low, std::int32_t high) = 0;
  virtual void Dup() = 0;
  // Depth 0 is the top.
  virtual void Pick(std::uint32_t depth) = 0;
  virtual void Store(std::uint32_t depth) = 0;
  // Bit k set removes the element that was at depth k.
  virtual void RemoveByMask(std::uint32_t mask) = 0;
  virtual bool IsSymbolic() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual AreaAddress Pop() = 0;
  virtual bool IsValid() const = 0;
  virtual std::string GetText() = 0;

  virtual ~VordaStackHandler() = default;

 protected:
  VordaStackHandler() = default;
  VordaStackHandler(const VordaStackHandler&) = default;
  VordaStackHandler& operator=(const VordaStackHandler&) = default;
  VordaStackHandler(VordaStackHandler&&) = default;
  VordaStackHandler& operator=(VordaStackHandler&&) = default;
};

// Operation codes of DoUnary and DoBinary.
enum UnaryOp : std::int32_t {
  kUnaryNeg = 0,
  kUnaryNot = 1,
  kUnaryBitNot = 2,
  kUnaryLowWord = 3,
  kUnaryHighWord = 4,
  kUnaryTest = 5,
};

enum BinaryOp : std::int32_t {
  kBinaryPlus = 0,
  kBinaryMinus = 1,
  kBinaryMul = 2,
  kBinaryDiv = 3,
  kBinaryMod = 4,
  kBinaryAnd = 5,
  kBinaryOr = 6,
  kBinaryXor = 7,
  kBinaryGt = 8,
  kBinaryUgt = 9,
  kBinaryGe = 10,
  kBinaryUge = 11,
  kBinaryLt = 12,
  kBinaryUlt = 13,
  kBinaryLe = 14,
  kBinaryUle = 15,
  kBinaryEq = 16,
  kBinaryNe = 17,
  kBinaryLogicalAnd = 18,
  kBinaryLogicalOr = 19,
  kBinaryLogicalXor = 20,
  kBinaryShiftRight = 21,
  kBinaryShiftLeft = 22,
};

inline constexpr std::int32_t kBinaryOpCount = 23;
inline constexpr std::int32_t kUnaryOpCount = 6;

}  // namespace linker
