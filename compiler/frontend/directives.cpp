// The directives: conditional groups (executed in any group state), and
// #define, #undef, #error, #line, #include, #message, #pragma (executed in
// active groups only).
#include <cstring>
#include <string>
#include <vector>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/source_input.h"

namespace compiler {
namespace {

PreprocessorState& pp() { return run().preprocessor; }
CfeData& cfe() { return run().cfe; }

bool is_identifier(int kind) { return kind == kPpIdentifier || kind == kPpMarkedIdentifier; }
// pp().character belongs to a kPpOther token, so the kind is tested first.
bool is_char(int kind, int c) { return kind == kPpOther && pp().character == c; }
// Relies on a bottom group that no directive opens; the size() == 1 tests below keep it from being
// popped.
bool active() { return pp().groups.back().state == kActive; }

// The next raw token that is not white space.
int next_raw() {
  for (;;) {
    int kind = read_pp_token();
    if (kind == kPpWhiteSpace) continue;
    if (kind == kPpEndOfExpansion) {
      // The end of a text is returned again and again until it is popped, so this loop would not
      // end without the pop.
      pop_expansion();
      continue;
    }
    return kind;
  }
}

// The next macro-expanded token that is not white space.
int next_expanded() {
  PreprocessorState& s = pp();
  // Expansion is on only during this call; the readers that use read_pp_token directly rely on it
  // being off again afterwards.
  s.expansion_enabled = true;
  int kind;
  do {
    kind = next_pp_token();
  } while (kind == kPpWhiteSpace);
  s.expansion_enabled = false;
  return kind;
}

// Reads up to and including the line end. A caller that has already met kPpEndOfLine must not call
// it, or the following line would be swallowed; hence the tests before many of the calls.
void skip_line() { end_directive_line(false); }

// Runs after a conditional directive, so that active() already gives the state the directive has
// set.
void mark_directive_line() {
  SourceInputState& source = run().source;
  source.directive_line = true;
  source.lines_active = active();
}

void open_group(GroupState state) { pp().groups.push_back(ConditionalGroup{state, false, cfe().current_line}); }

[[noreturn]] void unmatched() {
  report_error_M00(19);
  exit_with_status_M00(3);
}

void if_defined(bool wanted) {
  if (!active()) {
    skip_line();
    // A group nested in an inactive one starts as kDone, not kWaiting. Its #elif and #else change
    // only a waiting group to active, so no branch of it can come alive.
    open_group(kDone);
    return;
  }
  int kind = next_raw();
  if (!is_identifier(kind)) {
    report_error_M00(16);
    if (kind != kPpEndOfLine) skip_line();
    return;
  }
  // Read before the rest of the line, whose tokens may replace pp().identifier.
  bool defined = pp().identifier->macro != nullptr;
  end_directive_line(true);
  // For #ifndef X with X undefined, defined and wanted are both false, so the group is active.
  open_group(defined == wanted ? kActive : kWaiting);
}

// A failed expression gives a non-zero failure value, so its group is
// active.
GroupState evaluated_state() { return if_expression_value() != 0 ? kActive : kWaiting; }

void if_directive() {
  if (!active()) {
    skip_line();
    open_group(kDone);
    return;
  }
  // Saved before the expression is read, so the group keeps the line on which the #if began.
  const std::int32_t line = cfe().current_line;
  const GroupState state = evaluated_state();
  pp().groups.push_back(ConditionalGroup{state, false, line});
}

void elif_directive() {
  std::vector<ConditionalGroup>& groups = pp().groups;
  // Size 1 means that no #if is open. An #elif after the #else of its group is refused as well,
  // and unmatched() does not return.
  if (groups.size() == 1 || groups.back().else_seen) unmatched();
  // The expression is evaluated only while no branch has been taken, so a bad expression in a
  // later #elif is skipped without a message.
  if (groups.back().state == kWaiting) {
    const GroupState state = evaluated_state();
    pp().groups.back().state = state;
    return;
  }
  skip_line();
  // An active group has had its branch and becomes done: after #if 1, an #elif turns kActive into
  // kDone and a following #else leaves it there.
  groups.back().state = kDone;
}

void else_directive() {
  std::vector<ConditionalGroup>& groups = pp().groups;
  if (groups.size() == 1 || groups.back().else_seen) unmatched();
  ConditionalGroup& group = groups.back();
  group.else_seen = true;
  group.state = group.state == kWaiting ? kActive : kDone;
  end_directive_line(true);
}

void endif_directive() {
  std::vector<ConditionalGroup>& groups = pp().groups;
  if (groups.size() == 1) unmatched();
  groups.pop_back();
  end_directive_line(true);
}

// The uses form a list in the order of the text, so their offsets never decrease; build_call_text
// copies the pieces between them on that condition.
struct DefineState {
  std::string& text;
  ParameterUse* first = nullptr;
  ParameterUse* last = nullptr;
  std::size_t protected_end = 0;  // blanks before here belong to text before a parameter
};

// The offset is the present length of the text, and the parameter's name is not stored. "#define
// F(x) a+x" gives the text "a+" and a use of number 1 at offset 2.
void add_use(DefineState& d, int number, bool stringize, bool paste) {
  auto* use = static_cast<ParameterUse*>(arena_alloc_M00(sizeof(ParameterUse)));
  *use = ParameterUse{d.text.size(), number, stringize, paste, nullptr};
  if (d.last == nullptr)
    d.first = use;
  else
    d.last->next = use;
  d.last = use;
}

// Numbers start at 1, so that 0 can mean "not a parameter". Nodes are compared by address, which
// relies on one node per name.
int formal_number(const std::vector<SymbolNode*>& formals, const SymbolNode* node) {
  for (std::size_t i = 0; i < formals.size(); ++i)
    if (formals[i] == node) return static_cast<int>(i) + 1;
  return 0;
}

// The parameter list after "(": false when the line was refused.
bool read_parameters(std::vector<SymbolNode*>& formals) {
  int kind = next_raw();
  // "()" is a function-like macro with no parameters, whose count 0 differs from kObjectLike.
  if (is_char(kind, ')')) return true;
  for (;;) {
    if (!is_identifier(kind)) {
      report_error_M00(16);
      if (kind != kPpEndOfLine) skip_line();
      return false;
    }
    if (formal_number(formals, pp().identifier) != 0) {
      cfe().msg_text = pp().identifier->name;
      report_error_M00(18);
      skip_line();
      return false;
    }
    if (static_cast<int>(formals.size()) >= kMaxFormalParameters) {
      cfe().msg_number = kMaxFormalParameters;
      report_error_M00(14);
    }
    formals.push_back(pp().identifier);
    kind = next_raw();
    if (is_char(kind, ')')) return true;
    if (!is_char(kind, ',')) {
      report_error_M00(15);
      if (kind != kPpEndOfLine) skip_line();
      return false;
    }
    // A name must follow the comma, so "(a,)" is refused at the top of the loop.
    kind = next_raw();
  }
}

void trim_blanks(DefineState& d) {
  while (d.text.size() > d.protected_end && d.text.back() == ' ') d.text.pop_back();
}

// The replacement text up to the end of the line, with the uses of the
// parameters, '#' and '##'.
void read_replacement(DefineState& d, const std::vector<SymbolNode*>& formals, bool function_like) {
  bool stringize = false;
  std::size_t quote_at = 0;
  bool paste = false;
  auto undo_stringize = [&] {
    d.text[quote_at] = '#';
    stringize = false;
    report_warning_M00(15);
  };
  for (;;) {
    int kind = read_pp_token();
    if (kind == kPpEndOfExpansion) {
      pop_expansion();
      continue;
    }
    if (kind == kPpEndOfLine || kind == kPpEndOfInput) break;
    if (kind == kPpWhiteSpace) {
      // Blanks at the start, after '#' and after '##' are dropped, so that the operators reach
      // their operand directly.
      if (!d.text.empty() && !paste && !stringize) d.text += ' ';
      continue;
    }
    int number = function_like && kind == kPpIdentifier ? formal_number(formals, pp().identifier) : 0;
    if (number != 0) {
      add_use(d, number, stringize, paste);
      if (stringize) d.text += '"';
      stringize = false;
      paste = false;
      // In "a x" with the parameter x, the text is "a " and the use has offset 2. Trimming that
      // blank would leave the offset beyond the end of the text.
      d.protected_end = d.text.size();
      continue;
    }
    if (stringize) undo_stringize();
    if (is_char(kind, '#')) {
      int c = next_char();
      if (c == '#') {
        trim_blanks(d);
        // The parameter to the left was stored before the '##' was seen, so it is marked now,
        // provided no text has come after it. For "x ## y" both uses end up at offset 0 with paste
        // set.
        if (d.last != nullptr && d.last->offset == d.text.size()) d.last->paste = true;
        paste = true;
        continue;
      }
      unget_char();
      if (function_like) {
        quote_at = d.text.size();
        d.text += '"';
        stringize = true;
      } else {
        d.text += '#';
        report_warning_M00(15);
      }
      paste = false;
      continue;
    }
    token_to_text(d.text, kind);
    paste = false;
  }
  // A '#' or '##' that ends the line has no operand; each gets its warning here.
  if (stringize) undo_stringize();
  if (paste) report_warning_M00(15);
  trim_blanks(d);
}

// Where the #define stands, for the cross-reference listing; none
// without -x.
LocationRecord* define_location() {
  if (!run().options.xref_list) return nullptr;
  auto* r = static_cast<LocationRecord*>(arena_alloc_M00(sizeof(LocationRecord)));
  *r = LocationRecord{run().source.stack.empty() ? 0 : run().source.file_number, cfe().current_line, nullptr};
  return r;
}

bool same_definition(const MacroDefinition* a, const MacroDefinition* b) {
  // The lengths are compared first, so memcmp reads within both texts.
  return a->parameter_count == b->parameter_count && a->text_length == b->text_length &&
         std::memcmp(a->text, b->text, a->text_length) == 0;
}

void define_directive() {
  int kind = next_raw();
  if (!is_identifier(kind)) {
    report_error_M00(16);
    if (kind != kPpEndOfLine) skip_line();
    return;
  }
  // Kept aside, since reading the parameters and the replacement text sets pp().identifier anew.
  SymbolNode* node = pp().identifier;
  std::vector<SymbolNode*> formals;
  bool function_like = false;
  int c = next_char();
  // The parenthesis must touch the name: "F(x)" begins a parameter list, while "F (x)" is an
  // object-like macro whose text starts with "(x)".
  if (c == '(') {
    function_like = true;
    if (!read_parameters(formals)) return;
  } else {
    unget_char();
  }
  // A buffer shared by successive definitions; the macro gets its own copy in the arena before the
  // next #define clears it.
  std::string& text = pp().define_text;
  text.clear();
  DefineState d{text};
  read_replacement(d, formals, function_like);
  auto* macro = static_cast<MacroDefinition*>(arena_alloc_M00(sizeof(MacroDefinition)));
  *macro = MacroDefinition{function_like ? static_cast<int>(formals.size()) : kObjectLike,
                           0,
                           d.first,
                           arena_copy_text(text.data(), text.size()),
                           text.size(),
                           nullptr,
                           define_location(),
                           nullptr};
  if (node->macro != nullptr) {
    if (!same_definition(node->macro, macro)) {
      cfe().msg_text = node->name;
      report_warning_M00(0);
    }
    // A redefinition counts as a reference of the new definition.
    macro->references = define_location();
  }
  // Set last, so a line refused earlier leaves the previous definition in force. After a differing
  // redefinition the new one wins in spite of the warning.
  node->macro = macro;
}

void undef_directive() {
  int kind = next_raw();
  if (!is_identifier(kind)) {
    report_error_M00(16);
    if (kind != kPpEndOfLine) skip_line();
    return;
  }
  SymbolNode* node = pp().identifier;
  if (node->macro != nullptr) {
    // Only the link from the name is cut; the definition itself lies in the arena and is not freed
    // here.
    node->macro = nullptr;
  } else if (cfe().global_typecheck) {
    cfe().msg_text = node->name;
    report_warning_M00(2);
  }
  end_directive_line(true);
}

void error_directive() {
  std::string text;
  int kind = next_raw();
  // The loop reads the line end itself, so no skip_line follows.
  for (; kind != kPpEndOfLine && kind != kPpEndOfInput; kind = read_pp_token()) {
    if (kind == kPpEndOfExpansion) {
      pop_expansion();
      continue;
    }
    token_to_text(text, kind);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // msg_text outlives this function and the local string does not, hence the arena copy.
  cfe().msg_text = arena_copy_text(text.c_str());
  report_error_M00(141);
}

// The text between the quotes of the current string literal.
const char* literal_inside() {
  const std::string& literal = pp().literal;
  // The first and last characters are the quotes: a literal of 5 characters yields 3, and one
  // shorter than 2 yields an empty text.
  return arena_copy_text(literal.data() + 1, literal.size() >= 2 ? literal.size() - 2 : 0);
}

void line_directive() {
  int kind = next_expanded();
  const std::string& digits = pp().number;
  std::int32_t value = 0;
  bool valid = kind == kPpNumber && !digits.empty();
  for (char c : digits) {
    if (!valid) break;
    if (c < '0' || c > '9') valid = false;
    value = value * 10 + (c - '0');
    // Tested after each digit, so the value stays below 327680 and cannot overflow. 32767 is
    // accepted and 32768 refused.
    if (value >= 32768) valid = false;
  }
  if (!valid) {
    report_error_M00(0);
    if (kind != kPpEndOfLine) skip_line();
    return;
  }
  // The number has been converted by now, as this token may overwrite pp().number.
  kind = next_expanded();
  if (kind == kPpString) {
    cfe().current_file = literal_inside();
    kind = next_expanded();
  }
  if (kind != kPpEndOfLine && kind != kPpEndOfInput) {
    report_error_M00(21);
    skip_line();
  }
  cfe().current_line = value - 1;
}

void include_directive() {
  int kind = next_expanded();
  std::string name;
  bool quoted = false;
  if (kind == kPpString) {
    name = literal_inside();
    quoted = true;
  } else if (is_char(kind, '<')) {
    // The name between the angle brackets is put together from raw tokens, so macros in it are not
    // expanded and white space stays in as blanks.
    for (;;) {
      kind = read_pp_token();
      if (kind == kPpEndOfExpansion) {
        pop_expansion();
        continue;
      }
      if (kind == kPpEndOfLine) {
        report_error_M00(21);
        // The line end has already been read, so there is nothing to skip.
        return;
      }
      if (kind == kPpEndOfInput) {
        report_error_M00(4);
        return;
      }
      if (is_char(kind, '>')) break;
      token_to_text(name, kind);
    }
  } else {
    report_error_M00(3);
    return;
  }
  if (name.empty()) report_error_M00(3);
  // The rest of this line must be read before the new file is pushed, because reading then goes on
  // in that file.
  end_directive_line(true);
  push_include_file(arena_copy_text(name.c_str()), quoted);
}

void message_directive() {
  int kind = next_expanded();
  if (kind != kPpString) {
    report_error_M00(0);
    if (kind != kPpEndOfLine) skip_line();
    return;
  }
  // The literal is printed with its quotes, unlike the names taken through literal_inside.
  console_text("#message: %s\n", pp().literal.c_str());
  end_directive_line(true);
}

struct Directive {
  const char* name;
  bool conditional;
  void (*run)();
};

// Whole names are compared, so "if" does not catch "ifdef" and the order of the rows is free.
constexpr Directive kDirectives[] = {
    {"ifdef", true, [] { if_defined(true); }},
    {"ifndef", true, [] { if_defined(false); }},
    {"else", true, else_directive},
    {"elif", true, elif_directive},
    {"if", true, if_directive},
    {"endif", true, endif_directive},
    {"define", false, define_directive},
    {"undef", false, undef_directive},
    {"error", false, error_directive},
    {"line", false, line_directive},
    {"include", false, include_directive},
    {"message", false, message_directive},
    {"pragma", false, do_pragma},
};

}  // namespace

// Reports error 21 at most once however many tokens are left over, and not at all when report is
// false. The line end must not have been read yet.
void end_directive_line(bool report) {
  bool reported = !report;
  for (;;) {
    int kind = read_pp_token();
    if (kind == kPpEndOfLine || kind == kPpEndOfInput) return;
    if (kind == kPpEndOfExpansion) {
      pop_expansion();
      continue;
    }
    if (kind == kPpWhiteSpace || reported) continue;
    report_error_M00(21);
    reported = true;
  }
}

void execute_directive() {
  pp().line_start = false;
  int kind = next_raw();
  // A '#' alone on its line does nothing.
  if (kind == kPpEndOfLine || kind == kPpEndOfInput) return;
  if (!is_identifier(kind)) {
    report_error_M00(16);
    skip_line();
    return;
  }
  const char* name = pp().identifier->name;
  for (const Directive& directive : kDirectives) {
    if (std::strcmp(name, directive.name) != 0) continue;
    if (directive.conditional) {
      directive.run();
      mark_directive_line();
    } else if (active()) {
      directive.run();
    } else {
      skip_line();
    }
    return;
  }
  // Unknown names are an error only in active groups; skipped text may hold directives meant for
  // other compilers.
  if (!active()) {
    skip_line();
    return;
  }
  cfe().msg_text = name;
  report_error_M00(20);
  skip_line();
}

}  // namespace compiler
