// The statements of the macro language, interpreted from their text. Each
// statement reads itself whole in both modes (execute and parse only), so
// skipped branches and loop bodies are checked too; a loop runs its body by
// returning to the body's place in the text.
#include <string>

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/macros/keywords.h"
#include "simulator/debugger/macros/macro_state.h"
#include "simulator/debugger/watch/stored_expressions.h"
#include "simulator/debugger/watch/value_format.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80::macros {

namespace {

// Interprets statements straight from the text, with no tree in between. statement looks at the
// first token and passes control to block, a keyword's function or expression_statement, which
// call back into statement for nested bodies. The mode goes down the calls, and the result code
// comes up: break and continue travel to the nearest loop, a return to the macro's end. Apart from
// a return or an error, each function must leave the read position just behind its statement,
// because the next one is read from there.
constexpr std::size_t kFormatLimit = 97;
constexpr int kResumeNumber = 146;

ReaderState& rd() { return state().reader; }

void expect(int token, const char* what) {
  if (next_macro_token() != token) error_with_text(121, what);
}

// Takes the token that ended an expression text; that character is already consumed, so reading on
// would test the wrong one.
void expect_end(int token_after_text) {
  if (token_after_text != 5) error_with_text(121, "';'");
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// "(" expression ")" of if and while.
std::string condition_in_parentheses() {
  expect(2, "'('");
  const std::string text = read_expression_text();
  if (trimmed(text).empty()) error_with_text(121, "Expression");
  // A comma outside inner parentheses ends the text as well, so "(a, b)" is refused here, while
  // "((a) && b)" gives the text "(a) && b".
  if (rd().token != 4) error_with_text(121, "')'");
  return text;
}

// Marks the reader as being inside a loop for as long as the object lives. The destructor lowers
// the count on early returns and exceptions too, and copying is barred because a copy would lower
// it twice.
struct LoopCount {
  LoopCount() { ++rd().loops; }
  ~LoopCount() { --rd().loops; }
  LoopCount(const LoopCount&) = delete;
  LoopCount& operator=(const LoopCount&) = delete;
};

// Row and column move together with the offset, so position_text stays right after a jump back.
void seek(const ReadPosition& position) { rd().at = position; }

// --- statements ----------------------------------------------------------------------

int expression_statement(int mode) {
  const std::string text = read_expression_text();
  expect_end(rd().token);
  if (mode != kExecute) return kSkipped;
  // Evaluation waits until the closing semicolon has been seen, so a malformed statement has no
  // effect.
  if (!trimmed(text).empty()) {
    expr_operand_M32 op;
    evaluate_statement_text(text, op);
  }
  return kExecuted;
}

void write_item(const std::string& text, bool execute) {
  if (!execute) return;
  std::string expression = text;
  std::string format;
  const auto colon = text.find(':');
  if (colon != std::string::npos) {
    const std::string after = trimmed(text.substr(colon + 1, kFormatLimit));
    // A colon starts a format only when a percent sign follows: "x:%d" is x with format "%d",
    // while "a ? b : c" is evaluated whole.
    if (!after.empty() && after[0] == '%') {
      expression = text.substr(0, colon);
      format = after;
    }
  }
  expr_operand_M32 op;
  evaluate_statement_text(expression, op);
  char out[kValueTextSize] = {};
  FormatValue_M30(op, format.empty() ? nullptr : format.c_str(), out, sizeof out);
  print_to_host(trimmed(out).c_str());
}

int message_statement(int mode) {
  const bool execute = mode == kExecute;
  for (;;) {
    skip_blanks();
    rd().mark = rd().at;
    int end = 0;
    if (peek_char() == '"') {
      // read_string_literal expects the opening quote to be consumed already.
      next_char();
      const std::string text = read_string_literal();
      // Items are printed as they are read, so those before a faulty item have already appeared.
      if (execute) print_to_host(text.c_str());
      end = next_macro_token();
    } else {
      const std::string text = read_expression_text();
      end = rd().token;
      if (trimmed(text).empty()) error_with_text(121, "Expression");
      write_item(text, execute);
    }
    if (end == 6) continue;
    expect_end(end);
    return execute ? kExecuted : kSkipped;
  }
}

int var_statement(int mode) {
  ReaderState& r = rd();
  for (;;) {
    const std::string name = read_word("ident");
    if (r.defining) {
      // The list holds the formals as well, so a var may not repeat a parameter's name.
      for (const std::string& known : r.declared)
        if (known == name) error_with_text(140, name);
      r.declared.push_back(name);
    }
    if (mode == kExecute) declare_local(name);
    const int t = next_macro_token();
    if (t == 6) continue;
    if (t != 5) error_with_text(121, "',' or ';'");
    return mode == kExecute ? kExecuted : kSkipped;
  }
}

int if_statement(int mode) {
  const std::string text = condition_in_parentheses();
  const bool execute = mode == kExecute;
  const bool chosen = execute && condition_true(text);
  // Both branches are read whatever the condition says, since only reading finds where they end.
  // At most one of them is executed.
  const int then_result = statement(chosen ? kExecute : kParseOnly);
  if (then_result == kReturn) return kReturn;
  // A false condition without an else counts as executed; a break or continue from the branch that
  // ran is handed on to the enclosing loop.
  int result = chosen ? then_result : kExecuted;
  if (next_macro_token() == 7 && rd().keyword == kwElse) {
    const int else_result = statement(execute && !chosen ? kExecute : kParseOnly);
    if (else_result == kReturn) return kReturn;
    if (execute && !chosen) result = else_result;
  } else {
    // The token belongs to the next statement, so it is put back.
    return_to_mark();
  }
  return execute ? result : kSkipped;
}

// Runs a loop body at its place; false when the loop ends (a break or a
// stop request), with the result in result.
bool run_body(const ReadPosition& body, int& result) {
  // The host is asked before each pass, so even a loop with an empty body can be stopped. Such a
  // stop leaves result as it was, and the macro goes on behind the loop.
  if (poll_host_T00()) return false;
  seek(body);
  const int r = statement(kExecute);
  if (r == kReturn) {
    result = kReturn;
    return false;
  }
  // A continue counts as a finished pass, so the caller goes on to its step or condition.
  return r != kBreak;
}

int while_statement(int mode) {
  const std::string text = condition_in_parentheses();
  LoopCount loop;
  const ReadPosition body = rd().at;
  // The body is read once without executing, which checks it and finds its end even when the
  // condition is false from the start.
  statement(kParseOnly);
  const ReadPosition end = rd().at;
  if (mode != kExecute) return kSkipped;
  int result = kExecuted;
  while (condition_true(text) && run_body(body, result)) {
  }
  // After a return the rest of the body is not read, so the read position no longer matters.
  if (result == kReturn) return kReturn;
  seek(end);
  return kExecuted;
}

int do_statement(int mode) {
  LoopCount loop;
  const ReadPosition body = rd().at;
  statement(kParseOnly);
  if (next_macro_token() != 7 || rd().keyword != kwWhile) error_with_text(121, "'while'");
  const std::string text = condition_in_parentheses();
  if (next_macro_token() != 5) error_with_text(121, "';'");
  const ReadPosition end = rd().at;
  if (mode != kExecute) return kSkipped;
  int result = kExecuted;
  // The first pass runs before the condition is looked at; the later ones depend on it.
  if (run_body(body, result))
    while (condition_true(text) && run_body(body, result)) {
    }
  if (result == kReturn) return kReturn;
  // A pass stops right behind the body, so the closing "while (...);" still has to be jumped over.
  seek(end);
  return kExecuted;
}

int for_statement(int mode) {
  expect(2, "'('");
  const std::string init = read_expression_text();
  if (rd().token != 5) error_with_text(121, "';'");
  const std::string condition = read_expression_text();
  if (rd().token != 5) error_with_text(121, "';'");
  const std::string step = read_expression_text();
  if (rd().token != 4) error_with_text(121, "')'");
  LoopCount loop;
  const ReadPosition body = rd().at;
  statement(kParseOnly);
  const ReadPosition end = rd().at;
  if (mode != kExecute) return kSkipped;
  expr_operand_M32 op;
  if (!trimmed(init).empty()) evaluate_statement_text(init, op);
  // An empty condition holds for ever; the loop then ends by break, return, a stop request or an
  // error.
  const bool always = trimmed(condition).empty();
  int result = kExecuted;
  while ((always || condition_true(condition)) && run_body(body, result)) {
    // The step also follows a continue, but not a break, a return or a stop. With i from 0,
    // condition i < 3 and a step adding 1, the body runs for 0, 1 and 2, and i is left at 3.
    if (!trimmed(step).empty()) evaluate_statement_text(step, op);
  }
  if (result == kReturn) return kReturn;
  seek(end);
  return kExecuted;
}

int break_statement(int mode, bool is_break) {
  // The loop count is kept in parse-only mode too, so a stray break is reported even in a branch
  // that is not executed.
  if (rd().loops == 0) error_with_text(122, is_break ? "'break'" : "'continue'");
  if (next_macro_token() != 5) error_with_text(121, "';'");
  if (mode != kExecute) return kSkipped;
  return is_break ? kBreak : kContinue;
}

int return_statement(int mode) {
  const std::string text = read_expression_text();
  expect_end(rd().token);
  if (mode != kExecute) return kSkipped;
  // The value goes to the frame's result variable and not through the result code; a bare return
  // leaves that variable as it is.
  if (!trimmed(text).empty()) evaluate_into_frame_M32(text.c_str());
  return kReturn;
}

int resume_statement(int mode) {
  if (next_macro_token() != 5) error_with_text(121, "';'");
  if (mode != kExecute) return kSkipped;
  char* buffer = resume_buffer_M30();
  if (!buffer) error_M00(kResumeNumber);
  const std::string where = position_text();
  // The position is cut to leave room for the terminator.
  const std::size_t n = where.size() < kResumeBufferSize - 1 ? where.size() : kResumeBufferSize - 1;
  where.copy(buffer, n);
  buffer[n] = '\0';
  throw KernelAbort{kResumeNumber};
}

int keyword_statement(int mode) {
  switch (rd().keyword) {
    case kwMessage: return message_statement(mode);
    case kwVar: return var_statement(mode);
    case kwIf: return if_statement(mode);
    // if_statement consumes the else that belongs to it, so one that arrives here has no if. The
    // error does not return, and no break is needed.
    case kwElse: error_with_text(122, "'else'");
    case kwWhile: return while_statement(mode);
    case kwDo: return do_statement(mode);
    case kwFor: return for_statement(mode);
    case kwBreak: return break_statement(mode, true);
    case kwContinue: return break_statement(mode, false);
    case kwReturn: return return_statement(mode);
    case kwResume: return resume_statement(mode);
    default: return kSkipped;
  }
}

}  // namespace

// Expects the opening brace to be consumed and reads through the closing one. A return leaves at
// once, whereas after a break or continue the rest is still read to find the brace.
int block(int mode) {
  int result = mode == kExecute ? kExecuted : kSkipped;
  int run_mode = mode;
  for (;;) {
    const int t = next_macro_token();
    if (t == 3) return result;
    if (t == 9) error_M00(143);
    // The token was only looked at; statement reads it again.
    return_to_mark();
    const int r = statement(run_mode);
    if (r == kReturn) return kReturn;
    // After a break or continue the rest of the block is only read.
    if (r == kBreak || r == kContinue) {
      result = r;
      run_mode = kParseOnly;
    }
  }
}

int statement(int mode) {
  const int t = next_macro_token();
  switch (t) {
    case 1: return block(mode);
    case 5: return mode == kExecute ? kExecuted : kSkipped;
    case 7: return keyword_statement(mode);
    case 2:
      // The parenthesis was consumed as a token but is part of the expression. Token 8 needs no
      // such step, as the reader has already gone back to the mark.
      return_to_mark();
      return expression_statement(mode);
    case 8: return expression_statement(mode);
    case 9: error_M00(143);
    case 3: error_with_text(122, "}");
    case 4: error_with_text(122, ")");
    default: error_with_text(122, ",");
  }
}

void evaluate_statement_text(const std::string& text, expr_operand_M32& op) {
  begin_parse_M32(text.c_str(), true, true);
  op = expr_operand_M32{};
  // An empty text is error 110, which is why callers with an optional expression test it with
  // trimmed first.
  if (current_token() == tk_end) expr_error(110);
  expression_M32(op);
  // Tokens left over behind a complete expression are refused as well.
  if (current_token() != tk_end) expr_error(110);
  if (op.kind == kOpName) unknown_identifier_112(op);
  // A macro variable standing alone is still a reference at this point, so its value is fetched
  // before the caller uses the operand.
  if (op.kind == kOpMacroVar || op.kind == kOpMacroParam) read_macro_variable_M32(op, 0);
}

bool condition_true(const std::string& text) {
  expr_operand_M32 op;
  evaluate_statement_text(text, op);
  return truth_value_M32(op);
}

}  // namespace rimz80::macros
