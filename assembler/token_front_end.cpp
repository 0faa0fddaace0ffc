#include "assembler/token_front_end.h"

#include <cstdio>
#include <cstring>

#include "assembler/core_services.h"
#include "assembler/define_expansion.h"
#include "assembler/define_records.h"
#include "assembler/diagnostics.h"
#include "assembler/ident_tree.h"
#include "assembler/registration.h"
#include "assembler/scanner.h"
#include "assembler/source_reader.h"
#include "assembler/token_codes.h"
#include "assembler/token_helpers.h"
#include "runtime/toolshared/char_text.h"

namespace assembler {
namespace {

constexpr int kJoinedStringLimit = 2047;
constexpr std::size_t kFileTextLimit = 1024;

// A token read after a string, waiting while the string is returned.
struct HeldToken {
  bool waiting = false;
  int code = 0;
  IdentNode* ident = nullptr;
  std::int32_t value = 0;
  float_record* number = nullptr;
  TokenPosition position;
};

void ignore_macro_call(IdentNode*) {}

struct FrontEndState {
  int token = kEndOfLineToken;
  TokenPosition previous;
  TokenPosition current;
  int tokens_in_line = 0;
  IdentNode* last_plain = nullptr;
  HeldToken held;
  FrontEndHooks hooks{ignore_macro_call};
};

FrontEndState fe;

int identifier_kind(const IdentNode* node) {
  return node != nullptr && node->am != nullptr ? node->am->kind : -1;
}

DefineRecord* define_of(IdentNode* node) {
  if (node == nullptr) return nullptr;
  if (node->define != nullptr || ident_predecessor() == nullptr) return node->define;
  IdentNode* head = search_ident_tree_A07(node->name);
  return head != nullptr ? head->define : nullptr;
}

// The code a delimiter or operator token carries in its definition; any
// other token's code as it is.
int carried_code_of(const IdentNode* node, int code) {
  if (code != kDelimiterKind && code != kOperatorKind) return code;
  if (node == nullptr || node->am == nullptr || node->am->kind != code) return code;
  if (code == kDelimiterKind) return static_cast<int>(node->am->value);
  return am_pointer<OperatorRecord>(node->am)->code;
}

void take_position() {
  if (expanding_defines()) return;
  if (fe.tokens_in_line > 0) fe.previous = fe.current;
  LineBuffer* line = line_buffer();
  fe.current = TokenPosition{line->text, position_file(), scanner().token_column, position_line()};
  ++fe.tokens_in_line;
}

// A macro name or the "defined" word: a macro call, or the result of the
// test.
[[gnu::noinline]] int classify_special_name(IdentNode* node, int kind) {
  if (kind == kMacroKind && !scanner_flags().macro_name) {
    fe.hooks.start_macro_call(node);
    return kMacroCallToken;
  }
  scanner().token_value = scan_defined_A07();
  return kIntegerToken;
}

// The code of a name: its identifier kind, a macro call, or the result of
// the "defined" test.
int classify_name(IdentNode* node) {
  int kind = identifier_kind(node);
  if ((kind == kMacroKind && !scanner_flags().macro_name) || kind == kDefinedWordKind)
    return classify_special_name(node, kind);
  if (kind < 0) return kIdentToken;
  if (kind != kOperatorKind && kind != kDelimiterKind) fe.last_plain = node;
  return kind;
}

// A name that is a #define: its expansion starts (true), or it stays a
// name.
[[gnu::noinline]] bool define_expanded(IdentNode* node) {
  DefineRecord* define = define_of(node);
  if (define == nullptr) return false;
  note_define_use(&define->uses);
  return expand_define(node) != 0;
}

[[gnu::noinline]] void end_of_input_met() { user_error_A01(4, nullptr); }

// One token from the scanner, with #define names expanded.
int front_token() {
  for (;;) {
    release_finished_expansions();
    int code = lex_token();
    if (code == kIdentToken) {
      IdentNode* node = current_ident();
      // Only a name with a #define, or one of several spellings of a name,
      // can stand for a #define (define_of).
      if (node != nullptr && (node->define != nullptr || ident_predecessor() != nullptr) &&
          define_expanded(node))
        continue;
      code = classify_name(node);
    }
    int carried = carried_code_of(current_ident(), code);
    if (carried == kEndOfInputToken) end_of_input_met();
    if (carried == kEndOfLineToken) clear_token_flag(0);
    take_position();
    return code;
  }
}

}  // namespace

int carried_code(int code) { return carried_code_of(current_ident(), code); }

namespace {

// The held string followed by the current one; the joined record becomes
// the held string. A joined text that is too long keeps the current string.
StringRecord* join_strings(StringRecord* held, StringRecord* next) {
  std::int32_t first = held->length - 1;
  std::int32_t second = next->length - 1;
  if (first + second + 1 >= kJoinedStringLimit) {
    set_number_argument_A01(kJoinedStringLimit - 2);
    user_error_A01(12, nullptr);
    return next;
  }
  auto* text = static_cast<char*>(get_memory_AI00(static_cast<std::size_t>(first + second + 1)));
  std::memcpy(text, held->text, static_cast<std::size_t>(first));
  std::memcpy(text + first, next->text, static_cast<std::size_t>(second) + 1);
  next->text = text;
  next->length = first + second + 1;
  return next;
}

// Puts the statement's field flags back when the read ahead is done.
class FieldPosition {
 public:
  explicit FieldPosition(ScannerFlags& flags)
      : flags_(flags), label_field_(flags.label_field), operation_field_(flags.operation_field) {}
  FieldPosition(const FieldPosition&) = delete;
  FieldPosition& operator=(const FieldPosition&) = delete;
  ~FieldPosition() {
    flags_.label_field = label_field_;
    flags_.operation_field = operation_field_;
  }

 private:
  ScannerFlags& flags_;
  bool label_field_;
  bool operation_field_;
};

}  // namespace

namespace {

// The token read ahead behind a string becomes the current one.
[[gnu::noinline]] int held_token() {
  ScannerState& s = scanner();
  fe.held.waiting = false;
  set_current_ident(fe.held.ident);
  s.token_value = fe.held.value;
  s.token_float = fe.held.number;
  fe.previous = fe.current;
  fe.current = fe.held.position;
  return fe.token = fe.held.code;
}

// A string just read: the strings that follow it are joined to it, and the
// token behind them waits.
[[gnu::noinline]] int string_token() {
  ScannerState& s = scanner();
  StringRecord* held = s.string;
  TokenPosition string_position = fe.current;
  int code;
  {
    // The token read behind a string stands after the first token of its
    // field, so it is neither in the label field nor at the start of the
    // operation field: a name there is used, never defined, as it is when
    // the statement reads it after a blank.
    ScannerFlags& flags = scanner_flags();
    FieldPosition field{flags};
    flags.label_field = false;
    flags.operation_field = false;
    for (;;) {
      code = front_token();
      if (code != kStringToken) break;
      held = join_strings(held, s.string);
    }
  }
  fe.held = HeldToken{true, code, current_ident(), s.token_value, s.token_float, fe.current};
  s.string = held;
  set_current_ident(nullptr);
  fe.current = string_position;
  return fe.token = kStringToken;
}

// A token given back before.
[[gnu::noinline]] bool saved_token() { return save_or_get_token_A07(2, 0) != 0; }

}  // namespace

// Every token passes here: the rare paths are out of line, so that the
// common one saves no registers.
int get_next_token() {
  if (token_backup_waiting() && saved_token()) return fe.token;
  if (fe.held.waiting) return held_token();
  int code = front_token();
  if (code != kStringToken) return fe.token = code;
  return string_token();
}

int current_token() { return fe.token; }
void set_current_token(int code) { fe.token = code; }

const TokenPosition& previous_token_position_A05() { return fe.previous; }
const TokenPosition& current_token_position_A05() { return fe.current; }
int tokens_in_line() { return fe.tokens_in_line; }
IdentNode* last_plain_identifier() { return fe.last_plain; }

void clear_token_flag(int count) {
  fe.last_plain = nullptr;
  fe.tokens_in_line = count;
}

const char* line_number_text() {
  static char text[16];
  std::snprintf(text, sizeof text, "%1d", static_cast<int>(position_line()));
  return text;
}

const char* file_name_text() {
  static char text[kFileTextLimit + 8];
  std::size_t used = 0;
  text[used++] = '"';
  for (const char* p = position_file(); *p != '\0'; ++p) {
    char piece[12] = {};
    std::size_t n = 0;
    if (*p == '\\' || *p == '"') piece[n++] = '\\';
    const char* shown = toolshared::char_text(static_cast<unsigned char>(*p));
    for (; *shown != '\0'; ++shown) piece[n++] = *shown;
    if (used + n > kFileTextLimit) break;
    std::memcpy(text + used, piece, n);
    used += n;
  }
  text[used++] = '"';
  text[used] = '\0';
  return text;
}

void set_front_end_hooks(const FrontEndHooks& hooks) { fe.hooks = hooks; }

void reset_token_front_end_A05() { fe = FrontEndState{}; }

}  // namespace assembler
