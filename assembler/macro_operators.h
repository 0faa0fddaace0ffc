// The operator language of operator-dialect macro bodies: a backslash and
// one character act on a stack of 100 values and yield a text.
#pragma once

#include <string>
#include <vector>

namespace assembler {

inline constexpr int kOperatorStackSize = 100;

struct OperatorContext {
  const std::vector<std::string>* actuals;  // actual k + 1 at index k
  const char* body;                          // the body text after the operator
  int read;                                  // read index into body (L advances it)
};

// Evaluates the operator character c, appending its result text.
void macro_operator_A10(int c, OperatorContext& context, std::string& result);
// Start of each expanded line: operators are on.
void operators_on_A10();
// Start of each module: the stack and the unique counter.
void reset_macro_operators_A10();

}  // namespace assembler
