#include "linker/placement/symbolic_stack.h"

#include <utility>

#include "linker/driver/diagnostics.h"
#include "linker/placement/link_time.h"
#include "linker/placement/symbolic_operator_tables.h"

namespace linker {
namespace {

constexpr int kErrorEmptyStack = 63;

std::string parenthesized(const std::string& text) { return "(" + text + ")"; }

bool is_bitwise(std::int32_t op) {
  return op == kBinaryAnd || op == kBinaryOr || op == kBinaryXor;
}

// An operand of equal or weaker binding is parenthesized on either side;
// a bitwise operator also parenthesizes an equality, so that "(a == b) & c"
// does not read as "a == (b & c)".
std::string operand_text(const SymbolicTerm& term, std::int32_t op, std::int32_t precedence) {
  const bool wrap = term.precedence <= precedence ||
                    (is_bitwise(op) && term.precedence == kEqualityPrecedence);
  return wrap ? parenthesized(term.text) : term.text;
}

}  // namespace

bool SymbolicStack::HasTerms(std::size_t count) const {
  if (terms_.size() >= count) return true;
  report_error(kErrorEmptyStack);
  return false;
}

SymbolicTerm SymbolicStack::Take() {
  SymbolicTerm term = std::move(terms_.back());
  terms_.pop_back();
  return term;
}

void SymbolicStack::Push(std::int32_t precedence, std::string text) {
  terms_.push_back(SymbolicTerm{precedence, std::move(text)});
}

void SymbolicStack::PushNumberText(std::int32_t value) {
  Push(kAtomPrecedence, std::to_string(static_cast<long>(value)));
}

void SymbolicStack::Drop() {
  if (!HasTerms(1)) return;
  terms_.pop_back();
}

std::int32_t SymbolicStack::PopValue() {
  Drop();
  return 0;
}

void SymbolicStack::PushString(std::string text) { Push(kAtomPrecedence, std::move(text)); }

void SymbolicStack::PushUnknown() { Push(0, kUnknownText); }

void SymbolicStack::PushYear() { PushNumberText(link_time().year); }
void SymbolicStack::PushMonth() { PushNumberText(link_time().month); }
void SymbolicStack::PushDay() { PushNumberText(link_time().day); }
void SymbolicStack::PushHour() { PushNumberText(link_time().hour); }
void SymbolicStack::PushMinute() { PushNumberText(link_time().minute); }
void SymbolicStack::PushSecond() { PushNumberText(link_time().second); }

void SymbolicStack::DoUnary(std::int32_t op) {
  if (op < 0 || op >= kUnaryOpCount || !HasTerms(1)) return;
  const SymbolicTerm term = Take();
  const std::string operand =
      term.precedence < kAtomPrecedence ? parenthesized(term.text) : term.text;
  const bool postfix = op == kUnaryLowWord || op == kUnaryHighWord;
  const char* symbol = kUnaryOperators[op];
  Push(kUnaryPrecedence, postfix ? operand + symbol : symbol + operand);
}

void SymbolicStack::DoBinary(std::int32_t op) {
  if (op < 0 || op >= kBinaryOpCount || !HasTerms(2)) return;
  const SymbolicTerm right = Take();
  const SymbolicTerm left = Take();
  const SymbolicOperator& symbol = kBinaryOperators[op];
  Push(symbol.precedence, operand_text(left, op, symbol.precedence) + symbol.text +
                              operand_text(right, op, symbol.precedence));
}

void SymbolicStack::Select() {
  if (!HasTerms(3)) return;
  const SymbolicTerm condition = Take();
  const SymbolicTerm if_true = Take();
  const SymbolicTerm if_false = Take();
  Push(kSelectPrecedence, condition.text + " ? " + if_true.text + " : " + if_false.text);
}

void SymbolicStack::ShiftTopLeft(std::int32_t count) {
  if (!HasTerms(1)) return;
  const SymbolicTerm term = Take();
  const std::string operand =
      term.precedence <= kShiftPrecedence ? parenthesized(term.text) : term.text;
  Push(kShiftPrecedence, operand + " << " + std::to_string(static_cast<long>(count)));
}

void SymbolicStack::ShiftTopRight(std::int32_t count) {
  if (!HasTerms(1)) return;
  const SymbolicTerm term = Take();
  const std::string operand =
      term.precedence <= kShiftPrecedence ? parenthesized(term.text) : term.text;
  Push(kShiftPrecedence, operand + " >> " + std::to_string(static_cast<long>(count)));
}

void SymbolicStack::TopByte(std::int32_t byte_number) {
  if (!HasTerms(1)) return;
  const SymbolicTerm term = Take();
  Push(term.precedence, "(" + term.text + " >> (8 * " +
                            std::to_string(static_cast<long>(byte_number)) + ")) & 0xFF");
}

void SymbolicStack::Swap() {
  if (!HasTerms(2)) return;
  const std::size_t n = terms_.size();
  std::swap(terms_[n - 1], terms_[n - 2]);
}

void SymbolicStack::Dup() { Pick(0); }

void SymbolicStack::Pick(std::uint32_t depth) {
  if (depth >= terms_.size()) {
    report_error(kErrorEmptyStack);
    return;
  }
  SymbolicTerm copy = terms_[terms_.size() - 1 - depth];
  terms_.push_back(std::move(copy));
}

void SymbolicStack::Store(std::uint32_t depth) {
  if (!HasTerms(1)) return;
  if (depth >= terms_.size() - 1) {
    report_error(kErrorEmptyStack);
    return;
  }
  SymbolicTerm top = Take();
  terms_[terms_.size() - 1 - depth] = std::move(top);
}

void SymbolicStack::RemoveByMask(std::uint32_t mask) {
  const std::size_t n = terms_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t depth = n - 1 - i;
    if (depth < 32 && ((mask >> depth) & 1u) != 0) continue;
    if (kept != i) terms_[kept] = std::move(terms_[i]);
    ++kept;
  }
  terms_.resize(kept);
}

std::string SymbolicStack::GetText() {
  if (!HasTerms(1)) return std::string();
  return terms_.back().text;
}

}  // namespace linker
