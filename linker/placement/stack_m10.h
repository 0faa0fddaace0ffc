// The numeric expression stack. Every element keeps, beside its 32-bit
// value, the area and offset of the address it stands for, so that address
// arithmetic that cannot be relocated (subtracting addresses of different
// areas, masking outside an area's width) is detected. Such an operation is
// not an error by itself: it clears the stack's status and leaves its text
// for the caller to report.
//
// All 32-bit arithmetic is done on unsigned words and wraps modulo 2^32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "linker/placement/stack_value.h"
#include "linker/placement/vorda_stack_handler.h"

namespace linker {

class stack_M10 : public VordaStackHandler {
 public:
  stack_M10();
  stack_M10(const stack_M10& other) = default;
  // Copies elements, status and error text; the vector's storage is reused.
  stack_M10& operator=(const stack_M10& other) = default;
  stack_M10(stack_M10&& other) = default;
  stack_M10& operator=(stack_M10&& other) = default;
  ~stack_M10() override = default;

  std::int32_t TopValue() override;
  void Drop() override;
  std::int32_t PopValue() override;
  bool PopBool() override;
  void PushRelocatable(AreaAddress address) override;
  void PushNumber(CheckedInt64 value) override;
  void PushString(std::string text) override;
  void PushUnknown() override;
  void PushYear() override;
  void PushMonth() override;
  void PushDay() override;
  void PushHour() override;
  void PushMinute() override;
  void PushSecond() override;
  void PushDatePart() override;
  void DoUnary(std::int32_t op) override;
  void DoBinary(std::int32_t op) override;
  void Select() override;
  void ShiftTopLeft(std::int32_t count) override;
  void ShiftTopRight(std::int32_t count) override;
  void TopByte(std::int32_t byte_number) override;
  void Swap() override;
  bool TopInRange(std::int32_t low, std::int32_t high) override;
  void Dup() override;
  void Pick(std::uint32_t depth) override;
  void Store(std::uint32_t depth) override;
  void RemoveByMask(std::uint32_t mask) override;
  bool IsSymbolic() const override { return false; }
  bool IsEmpty() const override { return elements_.empty(); }
  AreaAddress Pop() override;
  bool IsValid() const override { return valid_; }
  std::string GetText() override { return error_text_; }

  // Pushes the element of a segment part that has no address.
  void PushInvalidAddress();

  // Read access for the output filters and tests; depth 0 is the top.
  std::size_t Size() const { return elements_.size(); }
  const StackValue& At(std::size_t depth) const {
    return elements_[elements_.size() - 1 - depth];
  }

  // The 32-bit stack word of a wide value: its remainder modulo 2^32, read
  // unsigned above 0x7FFFFFFF; a remainder below -2^31 is an internal error.
  static std::int32_t WideToStackWord(const CheckedInt64& value);

 private:
  // Each reports error 63 (or the invalid-address error) and returns false
  // when the stack cannot give what is asked.
  bool HasElements(std::size_t count) const;
  bool HasReadableTop() const;
  void MarkInvalid(const char* text);
  void OperandCheck(const StackValue& operand);
  void CompareCheck(const StackValue& left, const StackValue& right);
  void ApplyMask(std::int32_t op, StackValue& left, const StackValue& right);
  void PushPlain(std::int32_t value);

  std::vector<StackValue> elements_;
  bool valid_ = true;
  std::string error_text_;
};

// The shift rules of the numeric stack, also used by the shift tags. A
// negative count is error 113 and leaves the value as it is.
std::uint32_t shift_left_word(std::uint32_t value, std::int32_t count);
std::uint32_t shift_right_logical_word(std::uint32_t value, std::int32_t count);
std::uint32_t shift_right_arithmetic_word(std::uint32_t value, std::int32_t count);

}  // namespace linker
