// The C-style preprocessor. A '#' line is read here character by
// character (directive words and names are never #define-expanded); only
// the #if and #elif expressions go through the token front end and the
// expression parser, so that #define names and "defined" work there.
#include "assembler/preprocessor.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "assembler/char_sources.h"
#include "assembler/define_records.h"
#include "assembler/diagnostics.h"
#include "assembler/directive_support.h"
#include "assembler/host.h"
#include "assembler/ident_tree.h"
#include "assembler/include_stack.h"
#include "assembler/core_services.h"
#include "assembler/labels.h"
#include "assembler/line_skippers.h"
#include "assembler/passes.h"
#include "assembler/scanner.h"
#include "assembler/token_codes.h"
#include "platform/clock.h"

namespace assembler {
namespace {

constexpr int kMaxBlocks = 50;
constexpr int kMaxFormals = 37;
constexpr std::size_t kBodyLimit = 2043;
constexpr int kBodyBuffer = 2048;

enum Message : int {
  kInvalidSyntax = 0,
  kBadIncludeName = 3,
  kBlankExpected = 10,
  kTooDeepBlocks = 11,
  kIdentifierExpected = 16,
  kNoSuchCommand = 18,
  kUnexpectedToken = 19,
  kDefineTooLong = 20,
  kTooManyFormals = 21,
  kFormalRedefined = 22,
  kCommaOrParen = 23,
  kUnmatched = 24,
  kErrorDirective = 25,
  kIncludeInMacro = 99,
};
enum Warning : int { kStringOperator = 7, kMacroRedefined = 9 };

// run_one reads the flags: name asks for a blank and the first character of a name before the
// handler runs, conditional stores the handler's result as the new active state, and line_end
// checks that nothing follows. The other handlers return pp.active, which run_one drops.
struct Directive {
  const char* word;
  bool name;
  bool conditional;
  bool line_end;
  bool (*handler)();  // the new active state for a conditional directive
};

struct State {
  bool active = true;
  // One entry for each open block: bit 0 says the code around the block is active, bit 1 that no
  // branch has been taken yet. The values in use are 0, 1 and 3.
  std::array<unsigned char, kMaxBlocks> blocks{};
  int depth = 0;
  int else_seen = 0;
  int line_errors = 0;
  bool matching = true;
};
State pp;

// ---- characters of the line ----

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\f'; }
bool is_name_start(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '?'; }
bool is_name_char(int c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '$'; }
bool at_line_end(int c) { return c == '\n' || c == -1; }

void skip_line_blanks() {
  while (is_blank(current_char())) advance_char();
}

void skip_to_line_end() {
  while (!at_line_end(current_char())) advance_char();
}

std::string read_name() {
  std::string name;
  while (is_name_char(current_char()) && name.size() < kMaxNameLength) {
    name.push_back(static_cast<char>(current_char()));
    advance_char();
  }
  while (is_name_char(current_char())) advance_char();
  return name;
}

// Only the first error of a directive line is reported; the rest of the
// line goes.
void line_error(int number, const char* text = nullptr) {
  if (pp.line_errors++ == 0) user_error_A01(number, text);
  skip_to_line_end();
}

void line_error_number(int number, std::int32_t value) {
  set_number_argument_A01(value);
  line_error(number);
}

void require_line_end() {
  skip_line_blanks();
  if (!at_line_end(current_char())) line_error(kUnexpectedToken);
}

bool require_blank() {
  if (is_blank(current_char())) return true;
  line_error(kBlankExpected);
  return false;
}

IdentNode* define_node(const std::string& name) {
  enter_ident_A07(name.c_str(), static_cast<int>(name.size()) + 1, false, false);
  return current_ident();
}

// ---- #define ----

struct Formals {
  std::array<std::string, kMaxFormals> names;
  int count = 0;
  // Counts from 1, so that 0 can mean not found and the number stored behind kParameterMarker is
  // never a zero byte, which would end the body text early when it is passed on as a C string.
  int find(const std::string& name) const {
    for (int i = 0; i < count; ++i)
      if (names[static_cast<std::size_t>(i)] == name) return i + 1;
    return 0;
  }
};

// Entered with '(' current, leaves the character behind ')' current. For "(a, b)" a becomes 1 and
// b becomes 2; "()" is accepted with a count of 0, while "(a,)" fails because a name must follow
// each comma.
bool read_formals(Formals& formals) {
  advance_char();  // '('
  skip_line_blanks();
  if (current_char() == ')') {
    advance_char();
    return true;
  }
  for (;;) {
    skip_line_blanks();
    if (!is_name_start(current_char())) {
      line_error(kIdentifierExpected);
      return false;
    }
    std::string name = read_name();
    if (formals.find(name) != 0) {
      line_error(kFormalRedefined, name.c_str());
      return false;
    }
    if (formals.count == kMaxFormals) {
      line_error_number(kTooManyFormals, kMaxFormals);
      return false;
    }
    formals.names[static_cast<std::size_t>(formals.count++)] = name;
    skip_line_blanks();
    if (current_char() == ')') {
      advance_char();
      return true;
    }
    if (current_char() != ',') {
      line_error(kCommaOrParen);
      return false;
    }
    advance_char();
  }
}

// Turns the rest of a #define line into the stored body text. Runs of blanks outside quotes shrink
// to one space and those at either end vanish, because a blank is only noted in blank_ and written
// when something follows: "  a   + b " becomes "a + b". A null formals_ marks a definition without
// parentheses.
class BodyRecorder {
 public:
  BodyRecorder(const Formals* formals) : formals_(formals) {}
  bool record();
  const std::string& text() const { return text_; }

 private:
  void put(char c) { text_.push_back(c); }
  void flush_blank() {
    if (blank_ && !text_.empty()) put(' ');
    blank_ = false;
  }
  void word();
  void quoted();
  void hash();

  const Formals* formals_;
  std::string text_;
  bool blank_ = false;
};

void BodyRecorder::word() {
  flush_blank();
  // A word that starts with a digit or '$' is copied whole, so a formal named A is not replaced
  // inside 10A.
  const bool numeric = !is_name_start(current_char());
  std::string name;
  while (is_name_char(current_char())) {
    name.push_back(static_cast<char>(current_char()));
    advance_char();
  }
  int k = numeric || formals_ == nullptr ? 0 : formals_->find(name);
  if (k == 0) {
    text_ += name;
    return;
  }
  put(kParameterMarker);
  put(static_cast<char>(k));
}

// Text between quotes is copied unchanged: blanks stay and formals are not replaced. Without a
// closing quote the text runs to the line end, and no error is reported here.
void BodyRecorder::quoted() {
  flush_blank();
  const int quote = current_char();
  put(static_cast<char>(quote));
  advance_char();
  while (!at_line_end(current_char())) {
    const int c = current_char();
    put(static_cast<char>(c));
    advance_char();
    if (c == '\\' && !at_line_end(current_char())) {
      put(static_cast<char>(current_char()));
      advance_char();
    } else if (c == quote) {
      return;
    }
  }
}

// With formals, ## joins its neighbours without the blanks between them, and # before a formal
// writes the parameter marker between double quotes: for a first formal x, #x becomes a quote, the
// marker, byte 1 and a quote. Otherwise the operator is dropped with a warning.
void BodyRecorder::hash() {
  advance_char();
  if (current_char() == '#') {
    advance_char();
    if (formals_ == nullptr) {
      warning_A01(kStringOperator);
      blank_ = blank_ || is_blank(current_char());
      return;
    }
    // The texts on both sides join.
    blank_ = false;
    while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    skip_line_blanks();
    return;
  }
  skip_line_blanks();
  if (formals_ != nullptr && is_name_start(current_char())) {
    std::string name = read_name();
    int k = formals_->find(name);
    flush_blank();
    if (k != 0) {
      put('"');
      put(kParameterMarker);
      put(static_cast<char>(k));
      put('"');
      return;
    }
    warning_A01(kStringOperator);
    text_ += name;
    return;
  }
  warning_A01(kStringOperator);
}

bool BodyRecorder::record() {
  skip_line_blanks();
  while (!at_line_end(current_char())) {
    if (text_.size() >= kBodyLimit) {
      line_error_number(kDefineTooLong, kBodyBuffer);
      return false;
    }
    const int c = current_char();
    if (is_blank(c)) {
      blank_ = true;
      advance_char();
    } else if (is_name_char(c)) {
      word();
    } else if (c == '"' || c == '\'') {
      quoted();
    } else if (c == '#') {
      hash();
    } else {
      flush_blank();
      put(static_cast<char>(c));
      advance_char();
    }
  }
  return true;
}

// Compares the recorded text, so a repeat that differs just in the number of blanks between words
// counts as the same.
bool same_definition(const DefineRecord* old, std::int32_t count, const std::string& text) {
  return old->parameter_count == count && old->text != nullptr && text == old->text;
}

// The '(' must touch the name: "F(x)" takes a formal, while "F (x)" defines a plain symbol with
// the body (x). In an inactive stretch the line is still read and checked, but the symbol is left
// alone.
bool define_handler() {
  std::string name = read_name();
  Formals formals;
  bool has_formals = current_char() == '(';
  if (has_formals && !read_formals(formals)) return pp.active;
  if (!at_line_end(current_char()) && !require_blank()) return pp.active;
  NameEntryFlags& entry = name_entry_flags();
  entry.define_line = true;
  scanner_flags().define_body = true;
  BodyRecorder body(has_formals ? &formals : nullptr);
  const bool ok = body.record();
  // Both flags go off before the result is looked at, so a rejected body does not leave them on
  // for later lines.
  scanner_flags().define_body = false;
  entry.define_line = false;
  if (!ok || pp.line_errors != 0) return pp.active;
  const std::int32_t count = has_formals ? formals.count : kPlainSymbol;
  const InputFile& in = current_input();
  DefineRecord* record = new_define_record(count, body.text().c_str(), in.file_number, in.line);
  if (!pp.active) return pp.active;
  IdentNode* node = define_node(name);
  if (node->define != nullptr && !same_definition(node->define, count, body.text()))
    user_warning_A01(kMacroRedefined, name.c_str());
  node->define = record;
  return pp.active;
}

bool undef_handler() {
  std::string name = read_name();
  if (pp.active) undefine_symbol(name.c_str());
  return pp.active;
}

// ---- #if blocks ----

bool open_block(bool condition) {
  pp.else_seen = 0;
  if (pp.depth == kMaxBlocks) {
    line_error_number(kTooDeepBlocks, kMaxBlocks);
    return pp.active;
  }
  // When the code around is inactive the entry stays 0, so neither #elif nor #else can switch the
  // block on. A false condition in active code stores 3: a later #else finds bit 1 set and becomes
  // active, and #endif finds bit 0 set and restores the active state.
  unsigned char entry = pp.active ? 1 : 0;
  bool state = pp.active;
  if (pp.active && !condition) {
    entry = 3;
    state = false;
  }
  pp.blocks[static_cast<std::size_t>(pp.depth++)] = entry;
  return state;
}

void unmatched() {
  if (pp.matching) line_error(kUnmatched);
}

// The value of the expression that ends the line.
bool expression_value() {
  NameEntryFlags& entry = name_entry_flags();
  entry.if_expression = true;
  bool ok = false;
  const std::int32_t value = constant_operand_A10(0, &ok);
  entry.if_expression = false;
  if (!token_is_end_of_line()) {
    if (ok) line_error(kUnexpectedToken);
    skip_statement_rest();
  }
  // Counts a failed expression without reporting it here, which keeps later line errors of this
  // directive quiet. Such a condition is taken as false.
  if (!ok) ++pp.line_errors;
  return ok && value != 0;
}

bool if_handler() {
  // A block is opened even when the blank is missing, so that the #endif that follows still has
  // its partner.
  if (!require_blank()) return open_block(true);
  if (!pp.active) {
    skip_to_line_end();
    return open_block(true);
  }
  return open_block(expression_value());
}

bool elif_handler() {
  if (!require_blank()) return false;
  if (pp.else_seen != 0 || pp.depth == 0) {
    skip_to_line_end();
    unmatched();
    return false;
  }
  unsigned char& top = pp.blocks[static_cast<std::size_t>(pp.depth - 1)];
  if ((top & 2) == 0) {
    skip_to_line_end();
    return false;
  }
  if (!expression_value()) return false;
  // Clears the waiting bit: after #if 0 and #elif 1 the entry goes from 3 to 1, and a following
  // #elif or #else stays inactive.
  top = 1;
  return true;
}

// A name counts as defined only if it has a define record; being a label is not enough. An empty
// tree is never searched.
bool defined_name() {
  std::string name = read_name();
  IdentNode* node = ident_tree_empty() ? nullptr : search_ident_tree_A07(name.c_str());
  return node != nullptr && node->define != nullptr;
}

bool ifdef_handler() { return open_block(defined_name()); }
bool ifndef_handler() { return open_block(!defined_name()); }

bool else_handler() {
  if (pp.else_seen == 0 && pp.depth > 0) {
    pp.else_seen = 1;
    return (pp.blocks[static_cast<std::size_t>(pp.depth - 1)] & 2) != 0;
  }
  ++pp.else_seen;
  unmatched();
  return false;
}

// Restores the state the code had before the block opened. With no open block it returns true,
// which also ends an inactive stretch that a stray #else or #elif began.
bool endif_handler() {
  if (pp.depth == 0) {
    unmatched();
    return true;
  }
  const unsigned char entry = pp.blocks[static_cast<std::size_t>(--pp.depth)];
  pp.else_seen = 0;
  return (entry & 1) != 0;
}

// ---- #include, #message, #error, #line, #pragma ----

// The name between quotes or angle brackets; quoted tells which.
bool quoted_name(const std::string& text, std::size_t at, std::string* name, bool* quoted) {
  if (at >= text.size()) return false;
  const char open = text[at];
  if (open != '"' && open != '<') return false;
  const char close = open == '"' ? '"' : '>';
  const std::size_t end = text.find(close, at + 1);
  if (end == std::string::npos) return false;
  *name = text.substr(at + 1, end - at - 1);
  *quoted = open == '"';
  return !name->empty() && text.find_first_not_of(" \t", end + 1) == std::string::npos;
}

// Reads the whole line first, then tries the text as a quoted name and, failing that, as a single
// #define name whose text takes its place: with HDR defined as "a.h", the first round swaps the
// text and the second succeeds. The limit of 100 rounds ends the search when names define each
// other in a circle.
bool read_include_file_name(std::string* name, bool* quoted) {
  std::string text;
  while (!at_line_end(current_char())) {
    text.push_back(static_cast<char>(current_char()));
    advance_char();
  }
  // A plain #define name stands for its text, possibly in turn.
  for (int round = 0; round < 100; ++round) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) break;
    if (quoted_name(text, at, name, quoted)) return true;
    std::size_t end = at;
    while (end < text.size() && is_name_char(static_cast<unsigned char>(text[end]))) ++end;
    if (end == at || text.find_first_not_of(" \t", end) != std::string::npos) break;
    IdentNode* node = ident_tree_empty() ? nullptr : search_ident_tree_A07(text.substr(at, end - at).c_str());
    if (node == nullptr || node->define == nullptr || node->define->parameter_count != kPlainSymbol) break;
    text = node->define->text != nullptr ? node->define->text : "";
  }
  line_error(kBadIncludeName);
  return false;
}

bool include_handler() {
  if (scanner_flags().macro_expansion) {
    line_error(kIncludeInMacro);
    return pp.active;
  }
  if (!require_blank()) return pp.active;
  if (!pp.active) {
    skip_to_line_end();
    return pp.active;
  }
  std::string name;
  bool quoted = false;
  if (read_include_file_name(&name, &quoted)) include_file(name.c_str(), quoted);
  return pp.active;
}

// The line is checked even in inactive code, but the text is printed only when active and after
// the line has passed without an error.
bool message_handler() {
  skip_line_blanks();
  if (current_char() != '"') {
    line_error(kInvalidSyntax);
    return pp.active;
  }
  advance_char();
  std::string text;
  while (!at_line_end(current_char()) && current_char() != '"') {
    text.push_back(static_cast<char>(current_char()));
    advance_char();
  }
  if (current_char() != '"') {
    line_error(kInvalidSyntax);
    return pp.active;
  }
  advance_char();
  require_line_end();
  if (pp.active && pp.line_errors == 0) console_text("#message: %s\n", text.c_str());
  return pp.active;
}

bool error_handler() {
  skip_line_blanks();
  std::string text;
  while (!at_line_end(current_char())) {
    text.push_back(static_cast<char>(current_char()));
    advance_char();
  }
  if (pp.active) user_error_A01(kErrorDirective, text.c_str());
  return pp.active;
}

bool ignored_handler() {
  skip_to_line_end();
  return pp.active;
}

// #if and #elif have no line_end flag since expression_value checks the end of the line itself;
// #define takes the rest of the line as its body.
constexpr std::array<Directive, 13> kDirectives = {{
    {"define", true, false, false, define_handler},
    {"undef", true, false, true, undef_handler},
    {"if", false, true, false, if_handler},
    {"elif", false, true, false, elif_handler},
    {"ifdef", true, true, true, ifdef_handler},
    {"ifndef", true, true, true, ifndef_handler},
    {"else", false, true, true, else_handler},
    {"endif", false, true, true, endif_handler},
    {"line", false, false, false, ignored_handler},
    {"pragma", false, false, false, ignored_handler},
    {"message", false, false, true, message_handler},
    {"error", false, false, false, error_handler},
    {"include", false, false, false, include_handler},
}};

const Directive* find_directive(const std::string& word) {
  for (const Directive& d : kDirectives)
    if (word == d.word) return &d;
  return nullptr;
}

void run_one(const Directive& d) {
  if (d.name) {
    if (!is_blank(current_char())) {
      skip_to_line_end();
      return;
    }
    skip_line_blanks();
    if (!is_name_start(current_char())) {
      skip_to_line_end();
      return;
    }
  }
  // The handler still sees the old active state; the new one is stored after the check of the line
  // end, and also when that check fails.
  const bool state = d.handler();
  if (d.line_end && pp.line_errors == 0) require_line_end();
  if (d.conditional) pp.active = state;
}

// ---- predefined symbols ----

char predefined_text[64];

// The three text functions share predefined_text, so a result holds only until the next of them is
// called.
const char* tid_text() {
  std::snprintf(predefined_text, sizeof predefined_text, "%1ld", static_cast<long>(target_word_A03()));
  return predefined_text;
}

std::tm start_time() {
  std::tm t{};
  platform::local_time(platform::now(), t);
  return t;
}

const char* date_text() {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::tm t = start_time();
  std::snprintf(predefined_text, sizeof predefined_text, "\"%s %2d %04d\"", kMonths[t.tm_mon % 12], t.tm_mday,
                t.tm_year + 1900);
  return predefined_text;
}

const char* time_text() {
  const std::tm t = start_time();
  std::snprintf(predefined_text, sizeof predefined_text, "\"%02d:%02d:%02d\"", t.tm_hour, t.tm_min, t.tm_sec);
  return predefined_text;
}

}  // namespace

void init_cw() {
  // The matching setting survives the reset, so that it may be made before this call.
  const bool matching = pp.matching;
  pp = State{};
  pp.matching = matching;
  for (const Directive& d : kDirectives) {
    const int size = static_cast<int>(std::strlen(d.word)) + 1;
    enter_ident_A07(d.word, size, false, false);
    IdentNode* node = current_ident();
    if (node->am != nullptr) {
      char text[128];
      std::snprintf(text, sizeof text, "ID '%.80s' duplicated ", d.word);
      internal_error_AI00("init_cw in A02", text, 0, 0);
      continue;
    }
    AmBlock* am = am_memory(1, node);
    am->kind = kPreprocessorDirectiveKind;
    am->owner = node;
    node->am = am;
  }
  define_predefined_symbol("__TID__", tid_text);
  define_predefined_symbol("__DATE__", date_text);
  define_predefined_symbol("__TIME__", time_text);
  define_symbol("__VER__", "406", 0);
  define_symbol("__VYR_SYSTEMS_ASM__", "1", 0);
  define_symbol("__VYR_SYSTEMS_ASM", "1", 0);
}

void run_directive() {
  ScannerFlags& flags = scanner_flags();
  flags.preprocessor_line = true;
  pp.line_errors = 0;
  skip_line_blanks();
  const int c = current_char();
  if (is_name_start(c)) {
    std::string word = read_name();
    if (const Directive* d = find_directive(word))
      run_one(*d);
    else
      line_error(kNoSuchCommand, word.c_str());
  } else if (!at_line_end(c)) {
    line_error(kIdentifierExpected);
  }
  flags.preprocessor_line = false;
  // Also reached from directives inside an inactive stretch: each one is run, and if it does not
  // switch the code on, reading goes on to the next '#'.
  if (!pp.active) {
    skip_inactive_lines();
    return;
  }
  // The line makes no statement of its own: the next line starts at once.
  if (current_char() == '\n') scanner().new_line_pending = true;
}

// Tracks two things: start is true while just blanks have been seen on a line, comment while
// inside a block comment. A '#' ends the search only while start is true, so one behind other text
// or inside a comment is passed over, and a line that begins inside a comment yields no directive
// even if the comment closes on it.
void skip_inactive_lines() {
  ScannerState& s = scanner();
  skip_to_line_end();
  bool start = false;
  bool comment = false;
  for (;;) {
    const int c = current_char();
    if (c == -1) break;
    if (c == '\n') {
      advance_char();
      start = !comment;
      continue;
    }
    if (comment) {
      advance_char();
      if (c == '*' && current_char() == '/') {
        advance_char();
        comment = false;
      }
      continue;
    }
    if (start && is_blank(c)) {
      advance_char();
      continue;
    }
    if (start && c == '#') break;
    start = false;
    advance_char();
    if (c == '/' && current_char() == '*') {
      advance_char();
      comment = true;
    } else if (c == '/' && current_char() == '/') {
      // A block comment opened behind // is not seen.
      skip_to_line_end();
    }
  }
  // When a '#' ended the loop, its line feed has already been read, so the scanner must take it as
  // opening a line.
  s.new_line_pending = false;
  s.line_start = true;
  scanner_flags().keep_line_start = true;
}

int open_preprocessor_blocks() { return pp.depth; }
void set_ifdef_matching_A04(bool on) { pp.matching = on; }
// Also puts the matching setting back to its default, which init_cw does not.
void reset_preprocessor_A04() { pp = State{}; }

void install_preprocessor_A04() {
  // Starts from the hooks already set, so those not named here stay in place.
  ScannerHooks hooks = scanner_hooks();
  hooks.run_directive = run_directive;
  hooks.open_if_blocks = open_preprocessor_blocks;
  set_scanner_hooks(hooks);
}

}  // namespace assembler
