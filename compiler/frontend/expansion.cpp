// Macro expansion over texts. A replacement text, with its arguments put
// in, is rescanned for further macros, and the expanded text is pushed on
// the expansion stack, from which the tokenizer reads it before the
// source. A name that must not be expanded again carries the no-expand
// mark; the end of a text reads as byte 1 until the text is popped.
#include <cstdio>
#include <cstring>

#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/source_input.h"

namespace compiler {
namespace {

PreprocessorState& pp() { return run().preprocessor; }

[[noreturn]] void broken(const char* function, const char* diagnostic) {
  report_internal_error_M00(function, diagnostic, 0, 0);
}

struct Argument {
  std::string text;
};

bool is_blank_text(char c) { return c == ' '; }

void trim_trailing_blanks(std::string& text, std::size_t keep = 0) {
  while (text.size() > keep && is_blank_text(text.back())) text.pop_back();
}

// Reads the arguments of a call whose '(' has been read: raw tokens as
// text, one blank for white space and line ends.
std::vector<Argument> collect_arguments(SymbolNode* macro) {
  std::vector<Argument> arguments;
  std::string current;
  bool noted_empty = false;
  // The opening parenthesis has been read already, so its closing one is met at depth 1.
  int depth = 1;
  const int count = macro->macro->parameter_count;
  // An empty text before the final ')' is no argument; noted only when the
  // macro has parameters. An empty one before a comma counts.
  auto finish = [&](bool last) {
    trim_trailing_blanks(current);
    if (current.empty()) {
      if (last) {
        if (count > 0) noted_empty = true;
        return;
      }
      noted_empty = true;
    }
    arguments.push_back(Argument{current});
    current.clear();
  };
  for (;;) {
    int kind = read_pp_token();
    if (kind == kPpEndOfExpansion) {
      // A call may begin in one text and go on in the one beneath it, so the end of a text does
      // not end the arguments.
      pop_expansion();
      continue;
    }
    if (kind == kPpEndOfInput) {
      report_error_M00(4);
      return arguments;
    }
    if (kind == kPpEndOfLine || kind == kPpWhiteSpace) {
      // White space before an argument is dropped here and that behind it by finish.
      if (!current.empty()) current += ' ';
      continue;
    }
    // Only commas at depth 1 separate: "f((a,b),c)" has the arguments "(a,b)" and "c".
    if (kind == kPpOther && depth == 1 && (pp().character == ')' || pp().character == ',')) {
      bool last = pp().character == ')';
      finish(last);
      if (last) break;
      continue;
    }
    if (kind == kPpOther && pp().character == '(') ++depth;
    if (kind == kPpOther && pp().character == ')') --depth;
    token_to_text(current, kind);
  }
  CfeData& cfe = run().cfe;
  cfe.msg_text = macro->name;
  if (noted_empty) report_warning_M00(3);
  cfe.msg_text = macro->name;
  // A wrong number is reported but the list is returned as it is; build_call_text ignores surplus
  // arguments and takes missing ones as empty.
  if (static_cast<int>(arguments.size()) > count) report_error_M00(25);
  if (static_cast<int>(arguments.size()) < count) report_error_M00(27);
  return arguments;
}

// The argument as a string literal's inside: quotes and backslashes in
// literals escaped, no-expand marks left out.
void stringize_argument(std::string& out, const std::string& argument) {
  bool in_string = false;
  bool in_character = false;
  for (char c : argument) {
    if (c == kNoExpand) continue;
    if (c == '"') {
      out += '\\';
      // A double quote in a character constant is escaped but opens no string, so '"' becomes
      // '\"'.
      if (!in_character) in_string = !in_string;
    } else if (c == '\'' && !in_string) {
      in_character = !in_character;
    } else if (c == '\\' && (in_string || in_character)) {
      out += '\\';
    }
    out += c;
  }
  if (in_string || in_character) report_warning_M00(15);
}

TextBuffer* rescan_text(SymbolNode* marked, const char* text, std::size_t length);

void append_name(std::string& out, const SymbolNode* node, bool marked) {
  out += node->name;
  if (marked) out += kNoExpand;
}

// The text of a function-like macro with its arguments in.
TextBuffer* build_call_text(SymbolNode* node, const std::vector<Argument>& arguments) {
  const MacroDefinition& macro = *node->macro;
  TextBuffer* built = take_buffer();
  std::size_t copied = 0;
  for (const ParameterUse* use = macro.uses; use != nullptr; use = use->next) {
    built->append(macro.text + copied, use->offset - copied);
    copied = use->offset;
    static const Argument kEmpty{};
    const Argument& argument =
        use->number - 1 < static_cast<int>(arguments.size()) ? arguments[use->number - 1] : kEmpty;
    if (use->stringize) {
      stringize_argument(*built, argument.text);
    } else if (use->paste) {
      // A pasted argument goes in unexpanded and without marks, so that the joined name is looked
      // up afresh when the result is rescanned.
      for (char c : argument.text)
        if (c != kNoExpand) *built += c;
    } else {
      // Arguments are expanded twice before they are put in.
      TextBuffer* once = rescan_text(nullptr, argument.text.data(), argument.text.size());
      TextBuffer* twice = rescan_text(nullptr, once->data(), once->size());
      built->append(*twice);
      // Released only after the second scan has copied it; an earlier release would let
      // take_buffer clear it while it was still needed.
      release_buffer(once);
      release_buffer(twice);
    }
  }
  // The part after the last use, or the whole text if there are no uses.
  built->append(macro.text + copied, macro.text_length - copied);
  return built;
}

// identifier_follows means that pp().identifier already holds the next name, which must be
// classified without reading another token.
enum class LookAhead { called, done, identifier_follows };

// A function-like macro name in a rescanned text: looks ahead over white
// space and line ends for its '('. Without one the name is written, and a
// name that followed is left as the next token to classify.
LookAhead call_if_parenthesis(SymbolNode* node, std::string& out, const int* counter) {
  bool skipped = false;
  while (*counter != 0) {
    int kind = read_pp_token();
    if (kind == kPpWhiteSpace || kind == kPpEndOfLine) {
      skipped = true;
      continue;
    }
    if (kind == kPpOther && pp().character == '(') {
      // The result goes on the expansion stack, not to out; the loop in rescan_text reads it from
      // there.
      expand_macro(node, true);
      return LookAhead::called;
    }
    out += node->name;
    if (skipped) out += ' ';
    // The search stops at the end of the text being read, so a '(' in the text beneath is not
    // found.
    if (kind == kPpEndOfExpansion) {
      pop_expansion();
      return LookAhead::done;
    }
    if (kind == kPpIdentifier) return LookAhead::identifier_follows;
    token_to_text(out, kind);
    return LookAhead::done;
  }
  out += node->name;
  return LookAhead::done;
}

// "defined X" or "defined ( X )" on an #if line: " 1 " or " 0 ".
void defined_operator(std::string& out) {
  auto next = [] {
    for (;;) {
      int kind = read_pp_token();
      if (kind != kPpWhiteSpace) return kind;
    }
  };
  int kind = next();
  bool parenthesis = kind == kPpOther && pp().character == '(';
  if (parenthesis) kind = next();
  bool value = false;
  if (kind != kPpIdentifier && kind != kPpMarkedIdentifier) {
    report_error_M00(16);
  } else {
    // Taken before the search for ')', which may change pp().identifier.
    value = pp().identifier->macro != nullptr;
    if (parenthesis && !(next() == kPpOther && pp().character == ')')) {
      report_error_M00(48);
      value = false;
    }
  }
  out += value ? " 1 " : " 0 ";
}

// Pushes a copy of the text and reads it back token by token into a new buffer. A macro met on the
// way pushes its result on top, which is read before the rest. The caller owns the returned buffer
// and must release it or hand it to push_expansion.
TextBuffer* rescan_text(SymbolNode* marked, const char* text, std::size_t length) {
  TextBuffer* input = take_buffer();
  input->reserve(length + 2);
  *input += ' ';
  input->append(text, length);
  *input += ' ';
  TextBuffer* output = take_buffer();
  output->reserve(length + 100);
  // Goes to 1 when the input is pushed and back to 0 when it is popped. If push_expansion refuses
  // the input it stays 0, and the output is empty.
  int counter = 0;
  push_expansion(input, &counter);
  bool pending = false;
  while (counter > 0) {
    int kind = pending ? kPpIdentifier : read_pp_token();
    pending = false;
    if (kind == kPpEndOfExpansion) {
      pop_expansion();
      continue;
    }
    if (kind != kPpIdentifier && kind != kPpMarkedIdentifier) {
      token_to_text(*output, kind);
      continue;
    }
    SymbolNode* node = pp().identifier;
    if (kind == kPpMarkedIdentifier) {
      // A mark once set is kept, so the name stays unexpanded in later scans too.
      append_name(*output, node, true);
      continue;
    }
    // Comes before the macro lookup; otherwise the operand would be replaced before it could be
    // tested.
    if (pp().if_mode != 0 && std::strcmp(node->name, "defined") == 0) {
      defined_operator(*output);
      continue;
    }
    const MacroDefinition* macro = node->macro;
    if (macro == nullptr) {
      append_name(*output, node, node == marked);
    } else if (macro->active_count != 0) {
      append_name(*output, node, true);
    } else if (macro->parameter_count < 0) {
      // Function-like macros store their number of parameters, 0 or more, so a negative count
      // needs no parenthesis.
      expand_macro(node, false);
    } else {
      pending = call_if_parenthesis(node, *output, &counter) == LookAhead::identifier_follows;
    }
  }
  return output;
}

}  // namespace

// A character given back comes first, then the topmost text, and the source only when the stack is
// empty.
int next_char() {
  PreprocessorState& s = pp();
  if (s.pushed_back) {
    s.pushed_back = false;
    return s.current;
  }
  if (!s.stack.empty()) {
    ExpansionEntry& top = s.stack.back();
    if (top.position < top.text->size()) {
      s.current = static_cast<unsigned char>((*top.text)[top.position++]);
      s.at_end_of_text = false;
    } else {
      s.current = kEndOfText;
      // The flag tells the end of a text from an ordinary byte of the same value.
      s.at_end_of_text = true;
    }
    return s.current;
  }
  s.at_end_of_text = false;
  s.current = get_source_char();
  return s.current;
}

void unget_char() {
  PreprocessorState& s = pp();
  // There is room for one character only; a second unget without a read between is an internal
  // error.
  if (s.pushed_back) broken("estack_unget_curr_M06", "overflow");
  // The end of a text keeps coming until it is popped.
  if (s.at_end_of_text && s.current == kEndOfText) return;
  s.pushed_back = true;
}

// s.buffers owns the buffers for good, while free_buffers only lists those to be used again. They
// are held by pointer, so a buffer keeps its address when the list grows.
TextBuffer* take_buffer() {
  PreprocessorState& s = pp();
  if (s.free_buffers.empty()) {
    s.buffers.push_back(std::make_unique<TextBuffer>());
    s.buffers.back()->reserve(4096);
    return s.buffers.back().get();
  }
  TextBuffer* buffer = s.free_buffers.back();
  s.free_buffers.pop_back();
  buffer->clear();
  return buffer;
}

// Must be called once per taken buffer; a second release would give the same buffer to two users.
void release_buffer(TextBuffer* buffer) { pp().free_buffers.push_back(buffer); }

// Takes over the buffer in either case: it is released here if the stack is full, otherwise by
// pop_expansion.
void push_expansion(TextBuffer* text, int* counter) {
  PreprocessorState& s = pp();
  if (static_cast<int>(s.stack.size()) >= kMaxMacroNesting) {
    release_buffer(text);
    run().cfe.msg_number = kMaxMacroNesting;
    report_error_M00(24);
    return;
  }
  ++*counter;
  // The character given back before the push belongs to the text beneath. It is saved with the
  // entry and restored by the pop, so it is read after the new text.
  s.stack.push_back(ExpansionEntry{counter, 0, s.pushed_back, s.current, text});
  s.pushed_back = false;
}

void pop_expansion() {
  PreprocessorState& s = pp();
  if (s.stack.empty()) broken("estack_pop - M06", "stack empty");
  // A text may be popped only after its end has been read, or the remainder would be lost.
  if (!s.at_end_of_text) broken("estack_pop - M06", "cannot pop");
  ExpansionEntry top = s.stack.back();
  s.stack.pop_back();
  --*top.counter;
  s.pushed_back = top.pushed_back;
  s.current = top.current;
  s.at_end_of_text = false;
  release_buffer(top.text);
}

void expand_macro(SymbolNode* node, bool with_arguments) {
  MacroDefinition* macro = node->macro;
  TextBuffer* result = nullptr;
  if (macro->parameter_count == kBuiltin) {
    result = take_buffer();
    *result = macro->builtin();
  } else if (!with_arguments) {
    // Raised so that the name is marked when its own text contains it.
    ++macro->active_count;
    result = rescan_text(node, macro->text, macro->text_length);
    --macro->active_count;
  } else {
    PreprocessorState& s = pp();
    if (s.parameterized_calls >= kMaxParameterizedNesting) {
      run().cfe.msg_number = kMaxParameterizedNesting;
      report_error_M00(22);
    }
    ++s.parameterized_calls;
    std::vector<Argument> arguments = collect_arguments(node);
    int count = static_cast<int>(arguments.size());
    if (s.active_parameters + count > kMaxActiveParameters) {
      run().cfe.msg_number = kMaxActiveParameters;
      report_error_M00(23);
    }
    // Adds up the arguments of the calls under way, one within another, and is taken back once
    // this call has been expanded.
    s.active_parameters += count;
    TextBuffer* built = build_call_text(node, arguments);
    ++macro->active_count;
    result = rescan_text(node, built->data(), built->size());
    --macro->active_count;
    release_buffer(built);
    s.active_parameters -= count;
    --s.parameterized_calls;
  }
  // The same count goes up again here and comes down when the result is popped, so the macro also
  // stays active while its result is being read.
  push_expansion(result, &macro->active_count);
}

// Writes the current token as text that reads back as the same token, with literals in their
// quotes and the no-expand mark kept. End of expansion and end of input have no text and are an
// internal error, so callers deal with them first.
void token_to_text(std::string& out, int kind) {
  PreprocessorState& s = pp();
  switch (kind) {
    case kPpIdentifier: out += s.identifier->name; return;
    case kPpMarkedIdentifier:
      out += s.identifier->name;
      out += kNoExpand;
      return;
    case kPpNumber: out += s.number; return;
    case kPpString:
    case kPpCharacter: out += s.literal; return;
    case kPpEndOfLine: out += '\n'; return;
    case kPpWhiteSpace: out += ' '; return;
    case kPpOther: out += static_cast<char>(s.character); return;
    default: broken("token_to_text - M02", "unknown token");
  }
}

}  // namespace compiler
