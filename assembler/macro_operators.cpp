/*
 * Runs the backslash operators of a macro body on one stack of 32-bit values and appends their
 * text to the expanded line. macro_operator_A10 deals with the on/off switch first and passes
 * everything else to evaluate, which leaves most of the work to the helpers above it. The stack
 * and the unique counter are shared by all expansions and last from line to line until
 * reset_macro_operators_A10; operators_on_A10 sets only the switch again.
 */
#include "assembler/macro_operators.h"

#include <cstdint>
#include <cstdio>

#include "assembler/conditional.h"
#include "assembler/diagnostics.h"

namespace assembler {
namespace {

enum Message : int {
  kDivisionByZero = 14,  // warning
  kEmptyStack = 92,
  kStackOverflow = 93,
  kOutOfStack = 94,
};

struct OperatorState {
  std::int32_t stack[kOperatorStackSize] = {};
  int top = -1;  // index of the top value, -1 when empty
  std::int32_t unique = 0;
  bool on = true;
};

OperatorState ops;

int count() { return ops.top + 1; }

void push(std::int32_t v) {
  if (ops.top == kOperatorStackSize - 1) {
    user_error_A01(kStackOverflow, nullptr);
    return;
  }
  ops.stack[++ops.top] = v;
}

bool pop() {
  if (ops.top < 0) {
    user_error_A01(kEmptyStack, nullptr);
    return false;
  }
  --ops.top;
  return true;
}

// The top value; an empty stack is reported and reads as 0.
bool top_value(std::int32_t* v) {
  if (ops.top < 0) {
    user_error_A01(kEmptyStack, nullptr);
    return false;
  }
  *v = ops.stack[ops.top];
  return true;
}

// At least four places, padded with zeros and counting the sign: 7 gives 0007 and -5 gives -005.
// The longest 32-bit value takes 11 characters, which fits the buffer.
void value_text(std::int32_t v, std::string& out) {
  char text[16];
  std::snprintf(text, sizeof text, "%04ld", static_cast<long>(v));
  out += text;
}

void top_text(std::string& out) {
  std::int32_t v;
  if (top_value(&v)) value_text(v, out);
}

// After a pop or a look the stack may rightly be empty: no result then.
void quiet_top_text(std::string& out) {
  if (ops.top >= 0) value_text(ops.stack[ops.top], out);
}

const std::string* actual(const OperatorContext& c, std::int32_t n) {
  if (n < 0 || static_cast<std::size_t>(n) >= c.actuals->size()) return nullptr;
  return &(*c.actuals)[static_cast<std::size_t>(n)];
}

// A position of the stack as the value at offset t from the stack pointer.
bool stack_slot(std::int32_t position, int* slot) {
  if (position < 0) {
    user_error_A01(kEmptyStack, nullptr);
    return false;
  }
  if (position > kOperatorStackSize - 1) {
    user_error_A01(kStackOverflow, nullptr);
    return false;
  }
  *slot = position;
  return true;
}

// + - * /: the second value becomes (top op second).
void binary(int c, std::string& out) {
  if (count() < 2) {
    user_error_A01(kEmptyStack, nullptr);
    return;
  }
  // 64-bit arithmetic keeps a large product, or the lowest value divided by -1, from overflowing
  // before the result is narrowed. With 3 below 12, '-' computes 12 - 3, leaves 9 in place of both
  // and yields 0009.
  const std::int64_t t = ops.stack[ops.top];
  const std::int64_t s = ops.stack[ops.top - 1];
  std::int64_t r = 0;
  switch (c) {
    case '+': r = t + s; break;
    case '-': r = t - s; break;
    case '*': r = t * s; break;
    default:
      if (s == 0) {
        user_warning_A01(kDivisionByZero, nullptr);
        r = 0;
      } else {
        r = t / s;
      }
  }
  ops.stack[ops.top - 1] = static_cast<std::int32_t>(r);
  --ops.top;
  top_text(out);
}

// Values beyond the 32-bit range are held at INT32_MAX. One '.' after the digits is swallowed, so
// L12.5 pushes 12 and leaves the 5 as body text. With no digits, 0 is pushed.
void read_number(OperatorContext& c) {
  std::int64_t v = 0;
  while (c.body[c.read] >= '0' && c.body[c.read] <= '9') {
    v = v * 10 + (c.body[c.read] - '0');
    if (v > INT32_MAX) v = INT32_MAX;
    ++c.read;
  }
  if (c.body[c.read] == '.') ++c.read;
  push(static_cast<std::int32_t>(v));
}

// The top value becomes the new number of values on the stack: 3 sets the top index to 2, and 0
// empties the stack and yields 0000.
void set_pointer(std::string& out) {
  std::int32_t v;
  if (!top_value(&v)) return;
  std::int64_t p = static_cast<std::int64_t>(v) - 1;
  if (p > kOperatorStackSize - 1) {
    p = kOperatorStackSize - 1;
    user_error_A01(kStackOverflow, nullptr);
  } else if (p < -1) {
    p = 0;
    user_error_A01(kEmptyStack, nullptr);
  }
  ops.top = static_cast<int>(p);
  value_text(count(), out);
}

// The offset counts from the slot that holds it. With 5, 7, -2 on the stack, slot 2 - 2 = 0 is
// read and 5 replaces the -2.
void read_slot(std::string& out) {
  std::int32_t t;
  if (!top_value(&t)) return;
  int slot;
  if (stack_slot(static_cast<std::int32_t>(t + ops.top), &slot)) ops.stack[ops.top] = ops.stack[slot];
  top_text(out);
}

// The value is popped before the offset is used, so the offset again counts from its own slot.
// With 5, -1, 9 on the stack, the 9 goes to slot 1 - 1 = 0, and it is the one value left.
void store_slot(std::string& out) {
  std::int32_t v;
  if (!top_value(&v)) return;
  value_text(v, out);
  pop();
  std::int32_t where;
  if (!top_value(&where)) return;
  int slot;
  if (stack_slot(static_cast<std::int32_t>(where + ops.top), &slot)) ops.stack[slot] = v;
  pop();
}

// Part of actual n + 1 from position a to b (counted from 1, reversed when
// b < a); positions are kept inside the text.
void substring(const OperatorContext& c, std::string& out) {
  if (count() < 3) {
    user_error_A01(kOutOfStack, nullptr);
    return;
  }
  const std::int32_t n = ops.stack[ops.top];
  std::int32_t a = ops.stack[ops.top - 1];
  std::int32_t b = ops.stack[ops.top - 2];
  // The three values are gone even when the actual does not exist. For the text abcd, a = 2 and b
  // = 3 give bc, while a = 3 and b = 1 give cba.
  ops.top -= 3;
  const std::string* text = actual(c, n);
  if (text == nullptr) {
    user_error_A01(kOutOfStack, nullptr);
    return;
  }
  if (a == 0 && b == 0) return;
  const auto length = static_cast<std::int32_t>(text->size());
  if (length == 0) return;
  auto clamp = [length](std::int32_t p) { return p < 1 ? 1 : (p > length ? length : p); };
  a = clamp(a);
  b = clamp(b);
  if (a <= b) {
    out.append(*text, static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
    return;
  }
  for (std::int32_t p = a; p >= b; --p) out += (*text)[static_cast<std::size_t>(p - 1)];
}

void swap_top(std::string& out) {
  if (count() < 2) {
    user_error_A01(kOutOfStack, nullptr);
    return;
  }
  std::swap(ops.stack[ops.top], ops.stack[ops.top - 1]);
  top_text(out);
}

void adjust_top(std::int32_t delta, bool negate, std::string& out) {
  if (ops.top < 0) {
    user_error_A01(kEmptyStack, nullptr);
    return;
  }
  std::int32_t& v = ops.stack[ops.top];
  v = negate ? -v : v + delta;
  top_text(out);
}

bool assembling_state(int state) { return state == kOutsideConditional || state == kTrueIf || state == kElseAfterFalse; }
bool skipping_state(int state) { return state == kFalseIf || state == kSkipToEnd; }

// T passes true and F passes false. While statements are assembled the switch takes that value,
// while they are skipped it takes the opposite, and in other states it stays as it was.
void switch_operators(bool on_when_assembling) {
  const int state = conditional_state_A12() & ~kHandedBackMark;
  if (assembling_state(state)) ops.on = on_when_assembling;
  if (skipping_state(state)) ops.on = !on_when_assembling;
}

void evaluate(int c, OperatorContext& context, std::string& out) {
  // The digit is the index itself, so \0 is the first actual here, where the classic dialect has
  // \1. A missing actual adds nothing.
  if (c >= '0' && c <= '9') {
    if (const std::string* text = actual(context, c - '0')) out += *text;
    return;
  }
  switch (c) {
    case '?': push(static_cast<std::int32_t>(context.actuals->size())); top_text(out); return;
    // The counter moves on even when push finds the stack full.
    case '@': push(ops.unique++); top_text(out); return;
    case '$': push(count()); top_text(out); return;
    case '%': {
      std::int32_t n;
      if (!top_value(&n)) return;
      const std::string* text = actual(context, n);
      // The length takes the place of the index; a missing actual counts as 0.
      ops.stack[ops.top] = text != nullptr ? static_cast<std::int32_t>(text->size()) : 0;
      top_text(out);
      return;
    }
    case 'L': case 'l': read_number(context); return;
    case '.': quiet_top_text(out); return;
    case '<': top_text(out); if (ops.top >= 0) --ops.top; return;
    case 'O': case 'o': if (pop()) quiet_top_text(out); return;
    case 'U': case 'u': { std::int32_t v; if (top_value(&v)) { push(v); top_text(out); } return; }
    case 'A': case 'a': swap_top(out); return;
    case 'I': case 'i': adjust_top(1, false, out); return;
    case 'D': case 'd': adjust_top(-1, false, out); return;
    case 'N': case 'n': adjust_top(0, true, out); return;
    case '+': case '-': case '*': case '/': binary(c, out); return;
    case '=': set_pointer(out); return;
    case 'R': case 'r': read_slot(out); return;
    case 'S': case 's': store_slot(out); return;
    case '"': substring(context, out); return;
    default: return;
  }
}

}  // namespace

void macro_operator_A10(int c, OperatorContext& context, std::string& result) {
  // Handled before the switch is tested: once operators are off, T and F are the only ones that
  // can turn them on again within the line.
  if (c == 'T' || c == 't') {
    switch_operators(true);
    return;
  }
  if (c == 'F' || c == 'f') {
    switch_operators(false);
    return;
  }
  if (!ops.on) {
    result += '\\';
    result += static_cast<char>(c);
    return;
  }
  evaluate(c, context, result);
}

void operators_on_A10() { ops.on = true; }

void reset_macro_operators_A10() { ops = OperatorState{}; }

}  // namespace assembler
