// What the C-expression evaluator asks of the macro language: macro
// variables and macros by name, their values, and macro calls. The
// evaluator calls through these pointers, which the macro language sets at
// every kernel start (register_system_macros_M13), so the evaluator needs
// no link dependency on the macro code. A null pointer means "no macro
// language": names are not macro names and "(" after a name is error 119.
#pragma once

namespace rimz80 {

struct expr_operand_M32;
struct symbol_rec_M01;

struct MacroHooks {
  // First step of the plain-name search (not for "\name"): the locals of the
  // running macro call, then the global macro variables, then the macros.
  // With call set (the token after the name is "(") only macros are
  // searched. Returns a symbol of kind 19 (global macro variable), 20
  // (macro) or 21 (macro local or parameter), or null to go on searching.
  symbol_rec_M01* (*lookup)(const char* name, bool call) = nullptr;

  // Called by the postfix rule after the "(" following the operand has been
  // consumed. Returns false when the operand does not name a macro (symbol
  // kind 20): the evaluator then raises error 119 with the name. Otherwise
  // it has parsed the arguments and the ")", run the macro (when the
  // evaluation switch is on) and left its result in the operand, a value
  // with lvalue 0.
  bool (*call)(expr_operand_M32& op) = nullptr;

  // Whether the primary rule accepts a string literal: while an argument of
  // a string parameter is parsed, or while arguments are skipped. The
  // literal becomes an operand of kind 10 (kOpString) whose text is in
  // eval_state().string_literal.
  bool (*strings_accepted)() = nullptr;

  // The value of a macro variable or parameter (operand kinds 7 and 8): the
  // operand becomes a value of the variable's type, lvalue 0. With call 0 a
  // macro name (symbol kind 20) used as a variable is error 110.
  void (*read_variable)(expr_operand_M32& op, int call) = nullptr;

  // Assignment and ++/-- to a macro variable (target kinds 7 and 8): the
  // value's words go into the variable's slot and the variable takes the
  // value's type (a pointer to it for operand kinds 3 and 9). The value
  // operand becomes a value, lvalue 0.
  void (*write_variable)(expr_operand_M32& value, const expr_operand_M32& target) = nullptr;

  // release_eval_state_M32: pops the innermost macro call frame (all 0) or
  // every frame (all 1), restoring the scanner state saved in it.
  void (*release_frames)(int all) = nullptr;
};

inline MacroHooks g_macro_hooks;

}  // namespace rimz80
