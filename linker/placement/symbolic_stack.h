// The expression stack over text: each element is a piece of C-like text
// with the precedence of its outermost operator, and every operation builds
// the text of its result, adding parentheses where precedence asks for
// them. Values are never computed. Used to print an expression inside a
// range-error explanation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linker/placement/vorda_stack_handler.h"

namespace linker {

struct SymbolicTerm {
  std::int32_t precedence = 0;
  std::string text;
};

class SymbolicStack : public VordaStackHandler {
 public:
  // What an unknown value prints as.
  static constexpr const char* kUnknownText = "!)@(#*$&%^...Garbage...)!(@*#&*$&%^";

  SymbolicStack() = default;
  SymbolicStack(const SymbolicStack&) = default;
  SymbolicStack& operator=(const SymbolicStack&) = default;
  ~SymbolicStack() override = default;

  std::int32_t TopValue() override { return 0; }
  void Drop() override;
  std::int32_t PopValue() override;
  bool PopBool() override { return true; }
  void PushRelocatable(AreaAddress) override {}
  void PushNumber(CheckedInt64) override {}
  void PushString(std::string text) override;
  void PushUnknown() override;
  void PushYear() override;
  void PushMonth() override;
  void PushDay() override;
  void PushHour() override;
  void PushMinute() override;
  void PushSecond() override;
  void PushDatePart() override { PushSecond(); }
  void DoUnary(std::int32_t op) override;
  void DoBinary(std::int32_t op) override;
  void Select() override;
  void ShiftTopLeft(std::int32_t count) override;
  void ShiftTopRight(std::int32_t count) override;
  void TopByte(std::int32_t byte_number) override;
  void Swap() override;
  bool TopInRange(std::int32_t, std::int32_t) override { return true; }
  void Dup() override;
  void Pick(std::uint32_t depth) override;
  void Store(std::uint32_t depth) override;
  void RemoveByMask(std::uint32_t mask) override;
  bool IsSymbolic() const override { return true; }
  bool IsEmpty() const override { return terms_.empty(); }
  AreaAddress Pop() override { return AreaAddress(); }
  bool IsValid() const override { return true; }
  std::string GetText() override;

  std::size_t Size() const { return terms_.size(); }

 private:
  // Error 63 and false when the stack holds fewer elements.
  bool HasTerms(std::size_t count) const;
  // Copies and removes the top; call only after HasTerms.
  SymbolicTerm Take();
  void PushNumberText(std::int32_t value);
  void Push(std::int32_t precedence, std::string text);

  std::vector<SymbolicTerm> terms_;
};

}  // namespace linker
