// Macro calls inside expressions: a frame per active call with the
// parameters bound to fresh variables, the kernel-state check, the body run
// with the scanner's state saved, and the result read back into the
// operand. A frame is released when its call ends and, after an error, as
// the error leaves the call, so the frame stack is empty once an
// evaluation is over.
#include "simulator/debugger/expr/evaluation_scope.h"
#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/debugger/macros/macro_hooks.h"
#include "simulator/debugger/macros/macro_state.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_state.h"

namespace rimz80::macros {

namespace {

constexpr uint8_t kStringClass = 3;

CallFrame* take_frame() {
  MacroState& s = state();
  if (!s.free_frames.empty()) {
    CallFrame* f = s.free_frames.back();
    s.free_frames.pop_back();
    return f;
  }
  return s.frame_pool.emplace_back(std::make_unique<CallFrame>()).get();
}

void pop_top() {
  MacroState& s = state();
  CallFrame* f = s.top;
  if (!f) return;
  for (MacroVariable* v : f->parameters) free_macro_variable(v);
  for (MacroVariable* v : f->locals) free_macro_variable(v);
  f->parameters.clear();
  f->locals.clear();
  f->argument_symbols.clear();
  if (f->holds_scan) swap_parse_state(f->saved_scan);
  f->holds_scan = false;
  f->saved_scan.saved.reset();
  f->body_running = false;
  f->macro = nullptr;
  f->result = nullptr;
  s.top = f->previous;
  f->previous = nullptr;
  --s.depth;
  s.current = s.top;
  s.free_frames.push_back(f);
}

CallFrame* init_macro(MacroRecord* macro) {
  MacroState& s = state();
  CallFrame* f = take_frame();
  f->previous = nullptr;
  f->macro = macro;
  f->result = macro->result;
  f->result->symbol.type = get_type_record(6);
  f->result->symbol.name_index = intern_name(macro->name);
  f->previous = s.top;
  s.top = f;
  ++s.depth;
  return f;
}

// A full value table abandons the call here; the frame guard releases what
// was made.
void make_parameters(CallFrame* f) {
  for (const Formal& formal : f->macro->formals) {
    MacroVariable* v = new_macro_variable(formal.name, kLocalVariable);
    f->parameters.push_back(v);
    f->argument_symbols.push_back(nullptr);
  }
}

void bind_argument(CallFrame* f, std::size_t index, expr_operand_M32& argument) {
  MacroVariable* parameter = f->parameters[index];
  f->argument_symbols[index] = argument.symbol;
  const uint8_t kind = f->macro->formals[index].kind;
  if (argument.kind == kOpString) {
    if (kind != kFormalString && kind != kFormalPredef) expr_error(101);
    parameter->symbol.memory_class = kStringClass;
    parameter->state = kStringValue;
    parameter->text = eval_state().string_literal;
    return;
  }
  store_frame_result_M32(parameter, argument);
}

[[noreturn]] void mismatch(const CallFrame* f) {
  state().strings_accepted = false;
  error_with_text(153, f->macro->name);
}

// The argument list of the top frame's macro, the current token just after
// "(", up to and including ")".
void init_macr_var(CallFrame* f) {
  MacroState& s = state();
  const std::size_t count = f->parameters.size();
  std::size_t index = 0;
  while (current_token() != tk_rparen) {
    if (index >= count) mismatch(f);
    const uint8_t kind = f->macro->formals[index].kind;
    s.strings_accepted = kind == kFormalString || kind == kFormalPredef;
    expr_operand_M32 argument;
    assignment_expression_M32(argument);
    s.strings_accepted = false;
    bind_argument(f, index, argument);
    ++index;
    if (current_token() != tk_comma) break;
    next_token();
  }
  s.strings_accepted = false;
  if (current_token() != tk_rparen) expr_error_text(121, "')'");
  if (index < count) mismatch(f);
  next_token();
}

// Tokens up to the closing ")" are passed over while only parsing.
void skip_arguments() {
  MacroState& s = state();
  s.strings_accepted = true;
  int depth = 0;
  for (;;) {
    const int t = current_token();
    if (t == tk_end) {
      s.strings_accepted = false;
      expr_error_text(121, "')'");
    }
    if (t == tk_lparen) ++depth;
    if (t == tk_rparen && depth-- == 0) break;
    next_token();
  }
  s.strings_accepted = false;
  next_token();
}

// Pops the call's frame (and any left above it) when an error leaves the call.
struct FrameGuard {
  CallFrame* frame;
  bool armed = true;
  ~FrameGuard() {
    if (!armed) return;
    MacroState& s = state();
    s.strings_accepted = false;
    auto on_stack = [&] {
      for (CallFrame* f = s.top; f; f = f->previous)
        if (f == frame) return true;
      return false;
    };
    while (on_stack()) pop_top();
  }
};

bool execute_macro(expr_operand_M32& op) {
  if (!op.symbol || op.symbol->kind != kMacroName) return false;
  MacroState& s = state();
  const std::string name = name_at(op.symbol->name_index);
  MacroRecord* macro = find_macro(name);
  if (!macro) {
    internal_error_M00("execute_macro - M32", "Missing macro", 0, 0);
    error_with_text(119, name);
  }
  if (s.depth >= kMaxActiveCalls) error_with_text(154, name);
  CallFrame* f = init_macro(macro);
  FrameGuard guard{f};
  make_parameters(f);
  const bool evaluate = eval_state().evaluate;
  if (evaluate)
    init_macr_var(f);
  else
    skip_arguments();
  s.current = f;
  if (!in_kernel_state(macro->mask)) error_with_text(154, name);
  if (evaluate) {
    // The body's statements evaluate above the values and type records of
    // the expression that made the call, which goes on after it.
    const EvaluationScope body(EvaluationScope::kMacroBody);
    swap_parse_state(f->saved_scan);
    f->holds_scan = true;
    f->body_running = true;
    run_macro_body();
    f->body_running = false;
  }
  op = expr_operand_M32{};
  op.symbol = &f->result->symbol;
  read_macro_variable_M32(op, 1);
  guard.armed = false;
  pop_top();
  return true;
}

symbol_rec_M01* lookup(const char* name, bool call) {
  if (!name) return nullptr;
  const std::string text = name;
  if (!call) {
    if (MacroVariable* v = find_local(text)) return &v->symbol;
    if (MacroVariable* v = find_global(text)) return &v->symbol;
  }
  if (MacroRecord* m = find_macro(text)) return m->result ? &m->result->symbol : nullptr;
  return nullptr;
}

bool strings_accepted() { return state().strings_accepted; }

void read_variable(expr_operand_M32& op, int call) { read_macro_variable_M32(op, call); }

}  // namespace

void release_frames(int all) {
  MacroState& s = state();
  while (s.top) {
    pop_top();
    if (!all) break;
  }
}

void install_evaluator_hooks() {
  g_macro_hooks.lookup = lookup;
  g_macro_hooks.call = execute_macro;
  g_macro_hooks.strings_accepted = strings_accepted;
  g_macro_hooks.read_variable = read_variable;
  g_macro_hooks.write_variable = write_macro_variable_M32;
  g_macro_hooks.release_frames = release_frames;
}

}  // namespace rimz80::macros
