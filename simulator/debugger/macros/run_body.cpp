// Running the macro of the innermost call: a system macro's handler with
// its bound arguments, or a user macro's body read from its text. The
// reader state is saved around it, so macros may call macros.
#include "simulator/debugger/macros/macro_state.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80::macros {

namespace {

// Runs the macro of the current frame with a reader state of its own. run_macro_body saves the
// caller's state in a ReaderScope, then either binds the arguments for a system handler or points
// the reader at the body's brace and hands over to block. The scope's destructor puts the caller's
// state back on a normal return and when an exception unwinds the call.
struct ReaderScope {
  ReaderState saved = state().reader;
  ~ReaderScope() { state().reader = std::move(saved); }
};

BoundArgument bind(const CallFrame* f, std::size_t index) {
  const uint8_t kind = f->macro->formals[index].kind;
  const MacroVariable* parameter = f->parameters[index];
  MacroVariable* argument = variable_of(f->argument_symbols[index]);
  // A macro's result variable does not count as a variable argument, so kinds 1 and 2 refuse it
  // with error 121.
  if (argument && argument->symbol.kind == kMacroName) argument = nullptr;
  BoundArgument bound;
  bound.kind = kind;
  switch (kind) {
    case kFormalVariable:
      if (!argument) error_with_text(121, "Lokar variable");
      // Kinds 1 and 2 pass on the caller's own variable, so a handler can change it; the other
      // kinds read the value held by the parameter.
      bound.variable = argument;
      break;
    case kFormalFileHandle:
      if (!argument || argument->state != kFileHandle) error_with_text(121, "Filehandle");
      bound.variable = argument;
      break;
    case kFormalString:
    case kFormalPredef:
      if (parameter->state != kStringValue) error_with_text(121, "String");
      bound.text = parameter->text;
      break;
    case kFormalExpr: bound.value = slot_of(parameter).low; break;
    default:
      set_message_number_M00(MessageTable::error, static_cast<long>(index + 1));
      error_with_text(152, f->macro->name);
  }
  return bound;
}

}  // namespace

void run_macro_body() {
  MacroState& s = state();
  CallFrame* f = s.current;
  if (!f || !f->macro) {
    internal_error_M00("run_macro_body - M13", "No macro frame", 0, 0);
    return;
  }
  ReaderScope scope;
  const MacroRecord* macro = f->macro;
  if (macro->handler) {
    std::vector<BoundArgument> arguments;
    arguments.reserve(macro->formals.size());
    // Binding is finished before the handler starts, so a wrong argument stops the call before the
    // handler has done anything.
    for (std::size_t i = 0; i < macro->formals.size(); ++i) arguments.push_back(bind(f, i));
    macro->handler(arguments);
    return;
  }
  ReaderState& r = s.reader;
  // The fresh state also sets the loop count to 0, so a break in this body cannot refer to a loop
  // of the caller.
  r = ReaderState{};
  r.macro = macro;
  r.file = macro->file;
  r.text = macro->text.c_str() + macro->body_offset;
  if (next_macro_token() != 1) error_with_text(121, "'{'");
  // The result code is not needed: a return has already stored its value in the frame.
  block(kExecute);
}

}  // namespace rimz80::macros
