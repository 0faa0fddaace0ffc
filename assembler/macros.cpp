/*
 * Records macro definitions and turns macro calls into expanded lines. macro_directive_A10 stores
 * a body line by line, its end line included; a call fills an Invocation and pushes it as an
 * expansion, for which macro_next_line then supplies one line at a time. The stored end line thus
 * comes back through the expansion and leads to endm_directive_A10, which removes the locals and
 * finishes the expansion, while EXITM drops the remaining lines and takes the same way out. They
 * share the state m, whose active list gives the current expansion depth. The front end reaches
 * macro_call_A10 through the hook set by install_macros_A10.
 */
#include "assembler/macros.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

#include "assembler/avm_records.h"
#include "assembler/back_end.h"
#include "assembler/block_stack.h"
#include "assembler/body_recorder.h"
#include "assembler/char_sources.h"
#include "assembler/conditional.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/expansion.h"
#include "assembler/expression.h"
#include "assembler/host.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/line_skippers.h"
#include "assembler/local_symbols.h"
#include "assembler/macro_operators.h"
#include "assembler/macro_trace.h"
#include "assembler/option_state.h"
#include "assembler/segments.h"
#include "assembler/scanner.h"
#include "assembler/source_reader.h"
#include "assembler/statement_parts.h"
#include "assembler/statement_record.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"

namespace assembler {
namespace {

enum Message : int {
  kInvalidSyntax = 0,
  kUnexpectedEnd = 4,
  kLineTooLong = 5,
  kBodyLineTooLong = 20,
  kTooManyFormals = 21,
  kTooDeep = 29,
  kArgumentTooLong = 30,
  kMayNotBeRedefined = 34,
  kNoName = 35,
  kIllegalFormal = 36,
  kNotInMacro = 37,
  kQuoteExpected = 38,
  kUnbalancedConditional = 57,
  kUnbalancedStructured = 60,
  kInvalidOperator = 95,
};

constexpr std::size_t kBodyLineLimit = 2043;

// One running call. The two saved depths are those found at the call; endm_directive_A10 compares
// them with the depths at the end to detect blocks left open or closed too often.
struct Invocation {
  MacroDefinition* macro = nullptr;
  std::size_t next_line = 0;
  std::vector<std::string> actuals;
  int saved_conditional = 0;
  int saved_structured = 0;
};

// definitions is a deque because identifiers and invocations keep pointers to its elements, which
// push_back must not move. invocations owns the objects, while free_list and active only point to
// them.
struct MacroState {
  std::deque<MacroDefinition> definitions;
  std::vector<std::unique_ptr<Invocation>> invocations;
  std::vector<Invocation*> free_list;
  std::vector<Invocation*> active;
  int nesting = 0;
  long generated_names = 0;
};

MacroState m;

bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '?'; }
bool name_char(char c) { return name_start(c) || std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

char formal_code(int k) { return k <= 9 ? static_cast<char>('0' + k) : static_cast<char>('A' + k - 10); }

// Reverse of formal_code: '1' to '9' give 1 to 9, 'A' to 'Z' give 10 to 35, and '[' gives 36. The
// result 0 means that the character stands for no formal.
int formal_number(char code) {
  if (code >= '1' && code <= '9') return code - '0';
  if (code >= 'A' && code <= 'Z') return code - 'A' + 10;
  if (code == '[') return 36;
  return 0;
}

// When case does not matter, names are looked up and compared in upper case, so that abc and ABC
// meet in one spelling.
std::string symbol_spelling(const std::string& name) {
  if (case_sensitive_symbols()) return name;
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool same_name(const std::string& a, const std::string& b) {
  if (case_sensitive_symbols()) return a == b;
  return symbol_spelling(a) == symbol_spelling(b);
}

// ---- Definition -----------------------------------------------------------

// Where the body goes: a new macro, or nowhere (the body is still read).
struct Header {
  IdentNode* node = nullptr;
  std::string name;
  int dialect = 0;
  bool store = true;
  std::vector<std::string> formals;
};

bool keyword_kind(int kind) { return kind == kDirectiveKind || kind == kMnemonicKind || kind == kRegisterKind; }

IdentNode* definition_of_kind(IdentNode* chain, int kind) {
  for (IdentNode* n = chain; n != nullptr; n = n->next)
    if (n->am != nullptr && n->am->kind == kind) return n;
  return nullptr;
}

// The name is searched as written and, when case does not matter, in upper case as well, so that a
// lower-case spelling of a keyword is refused too.
bool names_keyword(const std::string& name) {
  IdentNode* exact = search_ident_tree_A07(name.c_str());
  for (IdentNode* n = exact; n != nullptr; n = n->next)
    if (n->am != nullptr && keyword_kind(n->am->kind)) return true;
  if (case_sensitive_symbols()) return false;
  std::string upper = symbol_spelling(name);
  for (IdentNode* n = search_ident_tree_A07(upper.c_str()); n != nullptr; n = n->next)
    if (n->am != nullptr && keyword_kind(n->am->kind)) return true;
  return false;
}

// A label that stands on no statement and is not PUBLIC or EXTERN may
// become a macro.
bool free_label(const IdentNode* node) {
  const LabelRecord* l = label_of(node);
  if (l == nullptr) return false;
  return (l->flags & (kLabelOnStatement | kLabelPublic | kLabelExtern)) == 0;
}

// Empty places count, so that later formals keep their numbers: a,,b gives three formals, the
// second without a name. Too many formals are reported and all of them dropped; the body is then
// stored without any substitution.
void parse_formals(const std::string& text, std::size_t at, Header* h) {
  std::vector<std::string> formals;
  std::string current;
  bool any = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (blank(c)) continue;
    if (c == ';') break;
    if (c == ',') {
      formals.push_back(current);
      current.clear();
      any = true;
      continue;
    }
    if (name_start(c) && current.empty()) {
      while (at < text.size() && name_char(text[at])) current += text[at++];
      // Steps back onto the last character of the name, because the for loop advances once more.
      --at;
      any = true;
      continue;
    }
    user_error_A01(kIllegalFormal, nullptr);
  }
  if (any) formals.push_back(current);
  if (formals.size() > static_cast<std::size_t>(kMaxFormals)) {
    set_number_argument_A01(kMaxFormals);
    user_error_A01(kTooManyFormals, nullptr);
    formals.clear();
  }
  h->formals = formals;
}

IdentNode* generated_name() {
  char name[32];
  std::snprintf(name, sizeof name, "__lab%ld", m.generated_names++);
  enter_ident_A07(name, static_cast<int>(std::strlen(name)) + 1, false, false);
  return current_ident();
}

// With a label the dialect is the classic one and the text holds the formals. Without a label the
// name itself comes from the text, the dialect is the operator one, and no formals are read. When
// store comes back false, the caller still has to read the body but keeps nothing of it.
Header read_header(IdentNode* label, const std::string& text) {
  Header h;
  if (label != nullptr) {
    h.node = label;
    h.name = label->name;
    parse_formals(text, 0, &h);
  } else {
    h.dialect = 1;
    std::size_t at = 0;
    while (at < text.size() && blank(text[at])) ++at;
    std::string name;
    while (at < text.size() && name_char(text[at])) name += text[at++];
    if (name.empty() || !name_start(name[0])) {
      user_error_A01(kNoName, nullptr);
      // A generated name stands in for the missing one, so that the body is still recorded up to
      // its end line.
      h.node = generated_name();
      h.name = h.node->name;
      return h;
    }
    h.name = name;
    const std::string spelling = symbol_spelling(name);
    IdentNode* chain = search_ident_tree_A07(spelling.c_str());
    if (definition_of_kind(chain, kMacroKind) != nullptr) {
      user_error_A01(kMayNotBeRedefined, name.c_str());
      h.store = false;
      return h;
    }
    if (chain == nullptr) {
      enter_ident_A07(spelling.c_str(), static_cast<int>(spelling.size()) + 1, false, false);
      chain = current_ident();
    }
    h.node = chain;
  }
  if (names_keyword(h.name)) {
    user_error_A01(kMayNotBeRedefined, h.name.c_str());
    h.store = false;
    return h;
  }
  IdentNode* node = h.node;
  const bool undefined = node->am == nullptr;
  if (!undefined && !free_label(node)) {
    user_error_A01(kMayNotBeRedefined, h.name.c_str());
    h.store = false;
  }
  return h;
}

// The classic dialect codes each formal as a backslash and its number.
std::string encode_formals(const std::string& line, const std::vector<std::string>& formals) {
  if (formals.empty()) return line;
  std::string out;
  for (std::size_t at = 0; at < line.size();) {
    const char c = line[at];
    // Text from the ';' on is copied unchanged, so formals mentioned there stay as written.
    if (c == ';') {
      out.append(line, at, std::string::npos);
      break;
    }
    if (!name_start(c)) {
      out += c;
      ++at;
      continue;
    }
    // The whole word is taken before it is compared, so a formal x leaves max alone. With the
    // formals x and y, "ld x,y" is stored as "ld \1,\2".
    std::string word;
    while (at < line.size() && name_char(line[at])) word += line[at++];
    int k = 0;
    for (std::size_t i = 0; i < formals.size(); ++i)
      if (!formals[i].empty() && same_name(formals[i], word)) {
        k = static_cast<int>(i) + 1;
        break;
      }
    if (k == 0) {
      out += word;
    } else {
      out += '\\';
      out += k == 36 ? '[' : formal_code(k);
    }
  }
  return out;
}

bool ends_macro(const std::string& line) {
  return line_has_word(line, "ENDM", false) || line_has_word(line, "ENDMAC", false);
}

// Reads up to and including the end line; with macro null the lines are consumed but not kept. If
// the input ends first, that is reported and the macro holds the lines read so far.
void record_body(const Header& h, MacroDefinition* macro) {
  const bool listed = (options().listing_flags & kListMacroDefinitions) != 0;
  std::string line;
  for (;;) {
    bool too_long = false;
    if (!read_body_line(&line, kBodyLineLimit, &too_long)) {
      user_error_A01(kUnexpectedEnd, nullptr);
      return;
    }
    if (too_long) {
      set_number_argument_A01(kArgumentBufferSize);
      user_error_A01(kBodyLineTooLong, nullptr);
    }
    record_body_line(listed);
    // Stored before the test for the end word, so that the end line is part of the body and closes
    // the expansion when it is played back.
    if (macro != nullptr)
      macro->lines.push_back(MacroLine{encode_formals(line, h.formals), position_file(), position_line()});
    if (ends_macro(line)) return;
  }
}

void make_macro(IdentNode* node, MacroDefinition* macro) {
  // Macro names live for the run: never removed with a module's names.
  mark_unmark_node_A05(1, node);
  mark_unmark_node_A05(0, node);
  label_list_A05(node, 5);
  // A name met before as a label becomes the macro in the same definition,
  // so that an earlier use of it is seen as a macro name, not as a label
  // that nothing defines.
  AmBlock* am = node->am != nullptr ? node->am : am_memory(1, node);
  am->kind = kMacroKind;
  // The block holds a bare pointer, which macro_call_A10 reads back, so the definition must
  // neither move nor go away while the identifier is in use.
  am->value = reinterpret_cast<std::intptr_t>(macro);
  am->owner = node;
  node->am = am;
}

// ---- Calls ----------------------------------------------------------------

bool expand_classic(const std::string& body, const Invocation& inv, std::string& out) {
  for (std::size_t at = 0; at < body.size(); ++at) {
    const char c = body[at];
    // A backslash at the very end of the line has no code after it and is copied as ordinary text.
    if (c != '\\' || at + 1 >= body.size() || body[at + 1] == '\n') {
      out += c;
      continue;
    }
    const char code = body[++at];
    if (code == '\\') {
      // Both backslashes are kept, so the pair reaches the expanded line unchanged.
      out += "\\\\";
      continue;
    }
    const int k = formal_number(code);
    if (k > 0) {
      // A formal without an actual expands to nothing. With the actuals a and b, "ld \1,\2"
      // becomes "ld a,b".
      if (static_cast<std::size_t>(k) <= inv.actuals.size()) out += inv.actuals[static_cast<std::size_t>(k - 1)];
      continue;
    }
    const char text[3] = {'\\', code, '\0'};
    user_error_A01(kInvalidOperator, text);
  }
  return true;
}

// context.read is shared with the operators: L moves it past its digits, and the loop has to go on
// from there. body must outlive context, which points into its text.
void expand_operators(const std::string& body, const Invocation& inv, std::string& out) {
  operators_on_A10();
  OperatorContext context{&inv.actuals, body.c_str(), 0};
  const int n = static_cast<int>(body.size());
  while (context.read < n) {
    const char c = body[static_cast<std::size_t>(context.read++)];
    if (c != '\\' || context.read >= n || body[static_cast<std::size_t>(context.read)] == '\n') {
      out += c;
      continue;
    }
    const char op = body[static_cast<std::size_t>(context.read++)];
    if (op == '\\') {
      out += "\\\\";
      continue;
    }
    macro_operator_A10(static_cast<unsigned char>(op), context, out);
  }
}

// Called back by the expansion for each line; false means that the body is used up. The line
// handed over ends with a newline even when it had to be cut.
bool macro_next_line(void* owner, ExpandedLine* line) {
  auto* inv = static_cast<Invocation*>(owner);
  if (inv->next_line >= inv->macro->lines.size()) return false;
  const std::string& body = inv->macro->lines[inv->next_line++].text;
  std::string out;
  if (inv->macro->dialect == 0)
    expand_classic(body, *inv, out);
  else
    expand_operators(body, *inv, out);
  if (out.empty() || out.back() != '\n') out += '\n';
  if (out.size() > static_cast<std::size_t>(kExpandedLineSize)) {
    set_number_argument_A01(kExpandedLineSize);
    user_error_A01(kLineTooLong, nullptr);
    // Cut to one below the limit, so that the newline brings the length to exactly
    // kExpandedLineSize. With the terminating null, line->text needs one byte more than that.
    out.resize(static_cast<std::size_t>(kExpandedLineSize) - 1);
    out += '\n';
  }
  std::memcpy(line->text, out.data(), out.size());
  line->text[out.size()] = '\0';
  line->length = static_cast<int>(out.size());
  return true;
}

// Where the call stands, for the diagnostics of its expanded lines; the
// statement records keep pointing at it after the expansion.
const MacroCallPosition* call_position() {
  auto* call = static_cast<MacroCallPosition*>(cleared_memory(sizeof(MacroCallPosition)));
  const LineBuffer* line = line_buffer();
  const char* text = line != nullptr ? line->text : "";
  const char* end = std::strchr(text, '\n');
  // Counts up to and including the newline, or the whole text when it has none.
  const std::size_t n = end != nullptr ? static_cast<std::size_t>(end - text) + 1 : std::strlen(text);
  char* copy = static_cast<char*>(get_memory_AI00(n + 1));
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  call->text = copy;
  call->column = scanner().token_column;
  call->file = copy_text(position_file());
  call->line = position_line();
  return call;
}

// Hands the invocation back for reuse by a later call; m.invocations still owns it, so nothing is
// freed here.
void macro_leave(void* owner) { m.free_list.push_back(static_cast<Invocation*>(owner)); }

// A reused object has only its actuals and next_line cleared. The macro and the two saved depths
// still hold the values of the earlier call, and the caller has to set them.
Invocation* take_invocation() {
  if (!m.free_list.empty()) {
    Invocation* inv = m.free_list.back();
    m.free_list.pop_back();
    inv->actuals.clear();
    inv->next_line = 0;
    return inv;
  }
  m.invocations.push_back(std::make_unique<Invocation>());
  return m.invocations.back().get();
}

// _args: a constant local to the expansion, the number of actuals. The
// name's earlier meaning comes back at the end of the expansion.
void create_args_symbol(Invocation* inv) {
  const std::string spelling = symbol_spelling("_args");
  IdentNode* node = enter_local_name_A10(spelling.c_str());
  LabelRecord* l = label_of(node);
  if (l == nullptr) {
    internal_error_AI00("A10:create_args_symbol", "no local label", 0, 0);
    return;
  }
  l->flags |= kLabelLocal | kLabelEquate | kLabelInternal;
  // The constant has its value at once, so it must not count as still undefined. The expression
  // set up next holds that value, for example 3 for a call with three actuals.
  l->flags &= ~static_cast<std::uint32_t>(kLabelNotYetDefined);
  ExpressionNode* e = init_expression_A08(&l->expression, 1, l->owner);
  e->state = kAbsolute;
  e->value = static_cast<std::int32_t>(inv->actuals.size());
  e->relocation = 0;
  e->segment = kAsegSegment;
  l->segment = kAsegSegment;
  l->segment_kind = 0;
}

// Actuals beyond the buffer are cut.
void limit_actuals(std::vector<std::string>* actuals) {
  std::size_t room = kArgumentBufferSize;
  bool cut = false;
  for (std::string& a : *actuals) {
    // Each actual is charged one place more than its length. With 5 places left, a text of 6
    // characters needs 7, so it is cut to 4 and uses up the room; the actuals after it become
    // empty.
    const std::size_t need = a.size() + 1;
    if (need > room) {
      a.resize(room > 0 ? room - 1 : 0);
      cut = true;
    }
    room -= a.size() + 1 <= room ? a.size() + 1 : room;
  }
  if (cut) {
    set_number_argument_A01(kArgumentBufferSize);
    user_error_A01(kArgumentTooLong, nullptr);
  }
}

// ---- Actual arguments -----------------------------------------------------

bool comment_at(const std::string& t, std::size_t at) {
  if (t[at] == ';') return true;
  return t[at] == '/' && at + 1 < t.size() && (t[at + 1] == '/' || t[at + 1] == '*');
}

// One unquoted argument from at: up to a ',' or a comment outside single
// quotes (or, when its quotes do not pair, ignoring them).
std::size_t plain_argument_end(const std::string& t, std::size_t at, bool use_quotes) {
  // In "it's, b" the single quote never closes, so the pass with use_quotes returns npos;
  // actuals_scan then asks again without quotes, and the argument ends at the comma.
  bool quoted = false;
  for (std::size_t i = at; i < t.size(); ++i) {
    const char c = t[i];
    if (use_quotes && c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == ',' || comment_at(t, i)) return i;
  }
  return use_quotes && quoted ? std::string::npos : t.size();
}

void trim_end(std::string* s) {
  while (!s->empty() && blank(s->back())) s->pop_back();
}

}  // namespace

std::vector<std::string> actuals_scan(const std::string& t, char left_quote, char right_quote) {
  std::vector<std::string> actuals;
  std::size_t at = 0;
  auto skip_blanks = [&] {
    while (at < t.size() && blank(t[at])) ++at;
  };
  skip_blanks();
  // Text that is blank or only a comment gives no actuals at all, which differs from one empty
  // actual.
  if (at >= t.size() || comment_at(t, at)) return actuals;
  for (;;) {
    skip_blanks();
    std::string arg;
    if (at < t.size() && t[at] == left_quote) {
      // Quotes nest: with < and > as the pair, <a,<b>> ends at the last > and gives the single
      // actual a,<b> with its comma.
      int depth = 0;
      std::size_t i = at;
      for (; i < t.size(); ++i) {
        if (t[i] == left_quote) ++depth;
        if (t[i] == right_quote && --depth == 0) break;
      }
      if (i >= t.size()) {
        user_error_A01(kQuoteExpected, nullptr);
        // Everything after the unclosed quote becomes the last actual.
        actuals.push_back(t.substr(at + 1));
        return actuals;
      }
      arg = t.substr(at + 1, i - at - 1);
      at = i + 1;
      skip_blanks();
      if (at < t.size() && t[at] != ',' && !comment_at(t, at)) {
        user_error_A01(kInvalidSyntax, nullptr);
        while (at < t.size() && t[at] != ',') ++at;
      }
    } else {
      std::size_t end = plain_argument_end(t, at, true);
      if (end == std::string::npos) end = plain_argument_end(t, at, false);
      arg = t.substr(at, end - at);
      trim_end(&arg);
      at = end;
    }
    // A call has no way to reach a 36th actual: an expansion that went on
    // without it would be wrong, so the run ends here.
    if (actuals.size() == static_cast<std::size_t>(kMaxActuals)) {
      internal_error_AI00("A10:actuals_scan", "Too many actuals", 0, 0);
      return actuals;
    }
    actuals.push_back(arg);
    // A comma promises another actual, even at the end of the text: "a," gives a and an empty one.
    if (at >= t.size() || t[at] != ',') return actuals;
    ++at;
  }
}

void macro_directive_A10(IdentNode* label) {
  // The name is not a label of the statement: it becomes the macro.
  record_opening_statement(nullptr);
  push_block_A10(kMacroBlock, current_statement_A08() != nullptr ? &current_statement_A08()->line : nullptr, 0);
  const std::string text = rest_of_line();
  Header h = read_header(label, text);
  MacroDefinition* macro = nullptr;
  // For a refused name macro stays null, but the body is read all the same; its lines would
  // otherwise be taken as ordinary statements.
  if (h.store) {
    m.definitions.push_back(MacroDefinition{h.name, h.dialect, {}});
    macro = &m.definitions.back();
  }
  record_body(h, macro);
  // The name turns into a macro only now, with its body complete.
  if (macro != nullptr) make_macro(h.node, macro);
  pop_block_A10(kMacroBlock);
  if (options().macro_trace != 0 && macro != nullptr) trace_definition(*macro);
  end_consumed_statement();
}

void macro_call_A10(IdentNode* node) {
  auto* macro = am_pointer<MacroDefinition>(node->am);
  // Taken before rest_of_line reads on, so that the recorded column is the one of the call.
  const MacroCallPosition* call = call_position();
  const std::string text = rest_of_line();
  if (m.nesting >= kMaxMacroNesting) {
    set_number_argument_A01(kMaxMacroNesting);
    user_error_A01(kTooDeep, nullptr);
    // The run goes on only when errors are ignored: the call is not
    // expanded, so that the per-level saves are never overrun.
    return;
  }
  Invocation* inv = take_invocation();
  inv->macro = macro;
  inv->saved_conditional = conditional_depth_A12();
  inv->saved_structured = structured_depth_B00();
  ++m.nesting;
  inv->actuals = actuals_scan(text, options().macro_quote_start, options().macro_quote_end);
  limit_actuals(&inv->actuals);
  push_expansion(ExpansionKind::macro, inv, ExpansionProducer{macro_next_line, macro_leave}, call);
  // Has to come before create_args_symbol. The depth is the size of active, and _args must be
  // registered at the depth of the new expansion; in an outermost call the depth would still be 0
  // and enter_local_name_A10 would return null.
  m.active.push_back(inv);
  create_args_symbol(inv);
  if (options().macro_trace != 0) {
    trace_call(*macro, inv->actuals);
    set_expansion_echo(true);
  }
}

void endm_directive_A10(IdentNode*) {
  // Must come first, since back() needs an active invocation.
  if (m.active.empty()) {
    user_error_A01(kNotInMacro, nullptr);
    fatal_exit_A01();
  }
  Invocation* inv = m.active.back();
  if (m.nesting > 0) --m.nesting;
  if (structured_depth_B00() != inv->saved_structured) {
    user_error_A01(kUnbalancedStructured, nullptr);
    fatal_exit_A01();
  }
  if (conditional_depth_A12() != inv->saved_conditional) {
    user_error_A01(kUnbalancedConditional, nullptr);
    fatal_exit_A01();
  }
  skip_statement_rest();
  if (options().macro_trace != 0) {
    trace_end(*inv->macro);
    // This expansion is still counted here, so a size of 1 means the outermost one. The end of an
    // inner call leaves the echo on for the lines that follow it.
    if (m.active.size() == 1) set_expansion_echo(false);
  }
  // Done before pop_back, because the locals were registered with this expansion still counted;
  // afterwards the depth would name the enclosing expansion, and the wrong locals would be
  // removed.
  remove_local_symbols(macro_expansion_depth_A10());
  m.active.pop_back();
  finish_expansion(inv);
}

namespace {

// The lines of the expansion after EXITM up to the one with the end word
// are read and dropped; the listing shows them when LSTOUT is on.
void drop_expansion_lines() {
  const bool listed = (options().listing_flags & kListOn) != 0;
  rest_of_line();
  std::string line;
  bool too_long = false;
  // The test of expansion_active ends the loop if the lines run out before an end word is found.
  while (expansion_active() && read_body_line(&line, kExpandedLineSize, &too_long)) {
    if (listed) record_body_line(true);
    if (ends_macro(line)) break;
  }
  set_current_char('\n');
}

}  // namespace

void exitm_directive_A10(IdentNode* label) {
  record_opening_statement(label);
  if (m.active.empty()) {
    user_error_A01(kNotInMacro, nullptr);
    skip_statement_rest();
    return;
  }
  drop_expansion_lines();
  // Blocks opened in the expansion close with it.
  Invocation* inv = m.active.back();
  while (conditional_depth_A12() > inv->saved_conditional) close_conditional_level_A12();
  set_conditional_depth_A12(inv->saved_conditional);
  // The end line was dropped with the others and cannot trigger this itself, so the usual end of
  // the expansion, with its checks and the removal of locals, is run from here.
  endm_directive_A10(label);
}

// 0 outside macro calls. Local symbols are tagged with this number when they are registered and
// found by it when they are removed, so active must have the same size at both moments.
int macro_expansion_depth_A10() { return static_cast<int>(m.active.size()); }

void install_macros_A10() { set_front_end_hooks(FrontEndHooks{macro_call_A10}); }

// Destroys all definitions and invocations, so no identifier may be used as a macro afterwards
// unless it is defined again: its stored pointer would lead to a deleted definition.
void reset_macros_A10() { m = MacroState{}; }

// Definitions are kept from module to module; only the operator stack, the unique counter and the
// switch start afresh.
void reset_macro_module_A10() { reset_macro_operators_A10(); }

}  // namespace assembler
