// lex_token: the new-line steps, comments and inactive blocks, then one
// token by the current character.
#include <array>
#include <cstdint>
#include <cstring>

#include "assembler/char_sources.h"
#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/ident_tree.h"
#include "assembler/include_stack.h"
#include "assembler/line_skippers.h"
#include "assembler/scanner.h"
#include "assembler/scanner_internal.h"
#include "assembler/source_reader.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "runtime/toolshared/char_text.h"

namespace assembler {
namespace {

using namespace scan;

struct SingleChar {
  char c;
  int code;
};

constexpr std::array<SingleChar, 11> kSingleChars = {{{'*', kStarToken},
                                                     {'~', kTildeToken},
                                                     {'^', kCaretToken},
                                                     {';', kSemicolonToken},
                                                     {',', kCommaToken},
                                                     {'(', kOpenParenToken},
                                                     {')', kCloseParenToken},
                                                     {'[', kOpenBracketToken},
                                                     {']', kCloseBracketToken},
                                                     {'{', kOpenBraceToken},
                                                     {'}', kCloseBraceToken}}};

// The code of each single character above, 0 for the others: one look-up
// per token instead of a walk over the table.
constexpr std::array<int, 256> kSingleCharCodes = [] {
  std::array<int, 256> codes{};
  for (const SingleChar& single : kSingleChars) codes[static_cast<unsigned char>(single.c)] = single.code;
  return codes;
}();

// How a token starts, by its first character: a name, a number, one of
// the single characters above, or another character for the switch.
enum : std::uint8_t { kStartsOther, kStartsName, kStartsNumber, kStartsSingle };

constexpr std::array<std::uint8_t, 256> kTokenStarts = [] {
  std::array<std::uint8_t, 256> starts{};
  for (int c = 0; c < 256; ++c) {
    // Code 1 starts a name too, though it is not a plain name character; scan_name stores the
    // first character untested.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '?' || c == 1)
      starts[static_cast<std::size_t>(c)] = kStartsName;
    else if (c >= '0' && c <= '9')
      starts[static_cast<std::size_t>(c)] = kStartsNumber;
    else if (kSingleCharCodes[static_cast<std::size_t>(c)] != 0)
      starts[static_cast<std::size_t>(c)] = kStartsSingle;
  }
  return starts;
}();

constexpr int kIncludeNameLimit = 2046;

// The current character must be the last one of the spelling; callers with a two-character
// spelling have already passed the first.
int consume_and_look_up(const char* spelling, int fixed_code) {
  advance_char();
  return look_up_spelling(spelling, fixed_code);
}

// The second character of a pair is consumed only when the pair is
// registered.
int registered_pair_or_single(char second, const char* pair, const char* single, int single_code) {
  // If && is not registered, the second & stays current and the next call returns it as its own
  // token.
  advance_char();
  if (current_char() == second) {
    int kind = registered_kind(pair);
    if (kind >= 0) {
      advance_char();
      return kind;
    }
  }
  return look_up_spelling(single, single_code);
}

bool dot_registered(int* kind) {
  *kind = registered_kind(".");
  return *kind >= 0;
}

// One spelling may have several nodes with different kinds, so the whole chain is searched.
// registered_kind looks only at the current node.
bool is_registered_with_kind(const char* spelling, int kind) {
  for (IdentNode* n = search_ident_tree_A07(spelling); n != nullptr; n = n->next)
    if (n->am != nullptr && n->am->kind == kind) return true;
  return false;
}

// Produces one token per call of run. A method that consumes text without a token, such as a
// comment or a directive, returns kContinue and run dispatches again. prefix_ carries a character
// already stored in token_text from one round to the next.
class Lexer {
 public:
  int run();

 private:
  int dispatch();
  int name_or_number_start();
  [[gnu::noinline]] int blanks();
  // The characters that start few tokens are taken apart from the dispatch,
  // which every token passes, so that it stays small.
  [[gnu::noinline]] int dollar();
  [[gnu::noinline]] int percent();
  [[gnu::noinline]] int at_sign();
  [[gnu::noinline]] int point();
  [[gnu::noinline]] int colon();
  [[gnu::noinline]] int less();
  [[gnu::noinline]] int greater();
  [[gnu::noinline]] int bang();
  [[gnu::noinline]] int slash();
  [[gnu::noinline]] int hash();
  [[gnu::noinline]] int preprocessor_line();
  [[gnu::noinline]] int end_of_input();
  [[gnu::noinline]] int other(int c);
  void include_line();

  [[gnu::noinline]] void comment_lines();

  // The scanner's state and flags are reached through their accessors,
  // each one fixed place; references kept here would be loaded through the
  // object on every use, on the path of every token. The characters a
  // prefix ('%', '.', ':') has put in front of a name are counted in a
  // fixed place too, so that no token's path holds the object.
  static int prefix_;
};

int Lexer::prefix_ = 0;

// The new-line character is still current on entry. These steps wait until the next token is asked
// for, so the finished line stays in place while its end-of-line token is handled. The macro hook
// runs before the advance leaves that line.
[[gnu::noinline]] void new_line_steps() {
  ScannerState& s = scanner();
  if (scanner_flags().macro_expansion) scanner_hooks().macro_end_of_line();
  s.new_line_pending = false;
  s.line_start = true;
  advance_char();
  scanner_hooks().new_statement();
  s.mnemonic_field = false;
}

int Lexer::run() {
  prefix_ = 0;
  if (!scanner().new_line_pending) {
    // keep_line_start works once: it spares line_start for this call and is then cleared.
    if (!scanner_flags().keep_line_start) scanner().line_start = false;
    scanner_flags().keep_line_start = false;
  }
  for (;;) {
    if (scanner().new_line_pending) new_line_steps();
    // Tested after the new-line steps, so each further line of an open comment is skipped before
    // any token is taken from it.
    if (current_input().comment_depth != 0) {
      comment_lines();
      continue;
    }
    int state = scanner_flags().conditional_state;
    // The skip comes before the dispatch, so that no token is taken from an inactive block.
    if (state == 1 || state == 4 || state == 5) scanner_hooks().skip_inactive_block();
    int code = dispatch();
    if (code != kContinue) return code;
  }
}

// When the comment closes on this line, the text after it goes back to run and is scanned as
// usual.
void Lexer::comment_lines() {
  skip_comment_body();
  scanner_hooks().list_line();
  scanner_hooks().new_statement();
}

int Lexer::dispatch() {
  int c = current_char();
  // With a prefix pending the column is left alone, so a name such as .abc is placed at its point.
  // Characters pushed back have been read already and are subtracted.
  if (prefix_ == 0) scanner().token_column = line_buffer()->read - pushed_back_count();
  // The prefix is in token_text[0], so the name goes on from index 1.
  if (prefix_ > 0) return scan_name(prefix_);
  // End of input, -1, turns into a large unsigned value here and so reaches its own case in the
  // switch.
  const unsigned start =
      static_cast<unsigned>(c) < 256 ? kTokenStarts[static_cast<std::size_t>(c)] : unsigned{kStartsOther};
  if (start == kStartsName) return scan_name(0);
  if (start == kStartsNumber) return scan_number();
  if (start == kStartsSingle) {
    char spelling[2] = {static_cast<char>(c), '\0'};
    return consume_and_look_up(spelling, kSingleCharCodes[static_cast<std::size_t>(c)]);
  }
  switch (c) {
    case '$': return dollar();
    case '%': return percent();
    case '@': return at_sign();
    case '\'':
    case '"': return scan_quoted(c);
    case '`': return scan_back_quoted_name();
    case '\\': {
      int next = peek_char();
      if (next != '\'' && next != '\\') return consume_and_look_up("\\", kBackslashToken);
      advance_char();
      advance_char();
      scanner().token_value = next;
      return kCharToken;
    }
    case '.': return point();
    case ':': return colon();
    case '<': return less();
    case '>': return greater();
    case '=':
      advance_char();
      if (current_char() == '=') return consume_and_look_up("==", kEqualEqualToken);
      return look_up_spelling("=", kEqualToken);
    case '!': return bang();
    case '&': return registered_pair_or_single('&', "&&", "&", kAmpersandToken);
    case '|': return registered_pair_or_single('|', "||", "|", kBarToken);
    case '+': return registered_pair_or_single('+', "++", "+", kPlusToken);
    case '-': return registered_pair_or_single('-', "--", "-", kMinusToken);
    case '/': return slash();
    case ' ':
    case '\t':
    case '\f': return blanks();
    case '\n':
      // The new-line character is not consumed here; new_line_steps passes it on the next call.
      scanner().new_line_pending = true;
      return look_up_spelling(kNewLineSpelling, kEndOfLineToken);
    case '#': return hash();
    case -1: return end_of_input();
    default: return other(c);
  }
}

void Lexer::include_line() {
  advance_char();
  while (current_char() == ' ' || current_char() == '\t') advance_char();
  char* name = scanner().token_text;
  int length = 0;
  for (int c = current_char(); c != ' ' && c != '\t' && c != '\n' && c != -1; c = current_char()) {
    // An overlong name is cut, but its characters are still consumed up to the blank or the line
    // end.
    if (length < kIncludeNameLimit) name[length++] = static_cast<char>(c);
    advance_char();
  }
  name[length] = '\0';
  // Tested only after the name has been read, so the rejected name does not come back as tokens.
  if (scanner_flags().macro_expansion) {
    user_error_A01(99, nullptr);
    return;
  }
  include_file(name, true);
}

// The sign has three readings: at the line start it names a file to include, before a hexadecimal
// digit it starts a number, so that $1F gives 31, and elsewhere it is a token.
int Lexer::dollar() {
  if (scanner().line_start) {
    include_line();
    return kContinue;
  }
  advance_char();
  if (!is_hex_digit(current_char())) return look_up_spelling("$", kDollarToken);
  return convert_integer_literal(16, scan_hex_number(0));
}

int Lexer::percent() {
  advance_char();
  bool digit = is_digit(current_char());
  // A macro name takes the sign as a prefix whatever follows. In the operation field a digit after
  // it still makes a binary number, as in %101, which gives 5.
  if (scanner_flags().macro_name || (scanner_flags().operation_field && !digit)) {
    scanner().token_text[0] = '%';
    prefix_ = 1;
    return kContinue;
  }
  if (!digit) return look_up_spelling("%", kPercentToken);
  bool suffix = false;
  return convert_integer_literal(2, scan_radix_digits(0, &suffix));
}

int Lexer::at_sign() {
  // Asked first, because an @ that belongs to identifiers starts a name even before a digit.
  // Otherwise @17 is octal and gives 15.
  if (is_registered_with_kind("@", kPartOfIdentifierKind)) return scan_name(0);
  advance_char();
  if (!is_digit(current_char())) return look_up_spelling("@", kAtToken);
  bool suffix = false;
  return convert_integer_literal(8, scan_radix_digits(0, &suffix));
}

int Lexer::point() {
  // Must be read before any advance, since the fraction test below needs the character in front of
  // the point.
  int before = previous_char();
  int kind = -1;
  if (scanner_flags().directive || scanner_flags().label_field || !dot_registered(&kind))
    return consume_and_look_up(".", kPointToken);
  // Straight after a mnemonic the point stands alone, so that what follows it is scanned
  // separately.
  if (scanner().mnemonic_field) {
    advance_char();
    return kPointToken;
  }
  // A fraction may start only after a delimiter, so the point in a.5 does not begin a number.
  bool fraction = prefix_ == 0 && is_delimiter_char(before);
  if (kind != kPartOfIdentifierKind) {
    // The point is still current, so scan_number collects no digits before it and then takes .5 as
    // a float.
    if (fraction && is_digit(peek_char())) return scan_number();
    advance_char();
    return kind;
  }
  advance_char();
  int next = current_char();
  if (is_digit(next) && fraction) {
    // The point was consumed to see what follows. The digit is pushed back and the point made
    // current again, which is the position scan_number expects.
    unget_current_char();
    set_current_char('.');
    return scan_number();
  }
  if (is_letter(next)) {
    scanner().token_text[0] = '.';
    prefix_ = 1;
    return kContinue;
  }
  return kPointToken;
}

// ':' followed by hexadecimal digits: up to four bytes, high nibble first.
int hex_byte_string() {
  // The colon has been consumed and a hexadecimal digit is current on entry.
  ScannerState& s = scanner();
  int digits[9];
  int count = 0;
  bool too_many = false;
  while (is_hex_digit(current_char())) {
    // Digits after the eighth are consumed but not stored, so the whole run is gone when the error
    // is given. No string is set in that case.
    if (count < 8)
      digits[count++] = hex_value(current_char());
    else
      too_many = true;
    advance_char();
  }
  if (too_many) {
    user_error_A01(56, nullptr);
    return kHexBytesToken;
  }
  // An odd count is filled up with a low nibble of 0: ABC gives the bytes AB and C0.
  if (count % 2 != 0) digits[count++] = 0;
  char bytes[5] = {0, 0, 0, 0, 0};
  for (int i = 0; i < count; i += 2) bytes[i / 2] = static_cast<char>(digits[i] * 16 + digits[i + 1]);
  auto* record = static_cast<StringRecord*>(get_memory_AI00(sizeof(StringRecord)));
  record->text = static_cast<char*>(get_memory_AI00(5));
  std::memcpy(record->text, bytes, 5);
  // The length is 5 for any digit count: four bytes, with unused ones zero, and a terminator.
  record->length = 5;
  record->quote_kind = 0;
  s.string = record;
  return kHexBytesToken;
}

int Lexer::colon() {
  if (!scanner_flags().directive && !scanner_flags().macro_recording) {
    // Where the colon is part of identifiers, it joins the name only when a letter follows.
    if (!scanner_flags().segment_name && is_registered_with_kind(":", kPartOfIdentifierKind)) {
      advance_char();
      if (!is_letter(current_char())) return kColonToken;
      scanner().token_text[0] = ':';
      prefix_ = 1;
      return kContinue;
    }
    // The colon is still current, so the peek shows its follower. Just that one character is
    // looked up; if it is a suffix, the flag makes the next scan_name try the suffix kind first.
    int next = peek_char();
    if (next >= 0) {
      char follower[2] = {static_cast<char>(next), '\0'};
      // Kind 12 is also the one scan_name uses for its suffix lookup.
      int kind = search_kind() == 4 ? 12 : search_kind();
      if (find_spelling_A07(follower, kind) != kNotFound && current_ident()->am != nullptr &&
          current_ident()->am->kind == kSuffixKind)
        scanner().suffix = true;
    }
  }
  advance_char();
  int kind = registered_kind(":");
  // A registered colon wins over the byte string, even with a hexadecimal digit after it.
  if (kind >= 0) return kind;
  if (is_hex_digit(current_char())) return hex_byte_string();
  return kColonToken;
}

// These pairs are consumed whether registered or not, unlike those in registered_pair_or_single.
int Lexer::less() {
  advance_char();
  switch (current_char()) {
    case '<': return consume_and_look_up("<<", kShiftLeftToken);
    case '=': return consume_and_look_up("<=", kLessEqualToken);
    case '>': return consume_and_look_up("<>", kNotEqualToken);
    default: return look_up_spelling("<", kLessToken);
  }
}

int Lexer::greater() {
  advance_char();
  switch (current_char()) {
    case '=': return consume_and_look_up(">=", kGreaterEqualToken);
    case '>': return consume_and_look_up(">>", kShiftRightToken);
    default: return look_up_spelling(">", kGreaterToken);
  }
}

int Lexer::bang() {
  advance_char();
  int c = current_char();
  if (c == '=') return consume_and_look_up("!=", kNotEqualToken);
  // These pairs count only when registered; otherwise the second character stays current and
  // starts the next token.
  if (c == '>' || c == '<' || c == '.' || c == '+' || c == '^' || c == 'x' || c == 'X') {
    char pair[3] = {'!', static_cast<char>(c), '\0'};
    int kind = registered_kind(pair);
    if (kind >= 0) {
      advance_char();
      return kind;
    }
  }
  return look_up_spelling("!", kBangToken);
}

int Lexer::slash() {
  advance_char();
  if (current_char() == '*') {
    advance_char();
    // Set before the skip, because skip_comment_body lowers it at the closing mark and leaves it
    // set when the comment runs on to another line.
    current_input().comment_depth = 1;
    skip_comment_body();
    return kContinue;
  }
  if (current_char() == '/') {
    skip_rest_of_line();
    return look_up_spelling(kNewLineSpelling, kEndOfLineToken);
  }
  return look_up_spelling("/", kSlashToken);
}

// The characters ahead in the source line up to the first one that stop
// does not pass, taken in one step with that one, which becomes current;
// false when they cannot be taken so (nothing is taken then). A line read
// straight has no continuation mark on any of them.
template <class Pass>
bool run_taken(Pass pass) {
  int available = 0;
  const unsigned char* ahead = plain_chars_ahead(&available);
  if (ahead == nullptr) return false;
  int n = 0;
  while (n < available && pass(ahead[n])) ++n;
  // The stopping character must be in the line as well; without it the caller goes on one
  // character at a time.
  if (n == available) return false;
  take_plain_chars(ahead, n + 1);
  return true;
}

int Lexer::blanks() {
  // A blank ends the mnemonic, so a point after it may again start a name or a fraction.
  scanner().mnemonic_field = false;
  // Most runs are one blank; a longer one (a tab) is taken in one step.
  while (is_blank(current_char())) {
    advance_char();
    // The result is not needed: if nothing was taken, the loop steps through the blanks singly.
    if (is_blank(current_char())) run_taken([](int c) { return is_blank(c); });
  }
  // A # after leading blanks still starts a directive, just as one in the first column does.
  if (current_char() == '#' && scanner().line_start) {
    advance_char();
    return preprocessor_line();
  }
  if (!scanner_flags().define_body && is_comment_char(current_char(), scanner().line_start)) {
    // A line read straight goes to its new line in one step.
    if (current_char() != '\n') run_taken([](int c) { return c != '\n'; });
    // Does the whole job when the quick step was refused, and then lists each line that a
    // continuation mark joins on. The new-line character is left for the next token.
    while (current_char() != '\n' && current_char() != -1) {
      if (continuation_mark()) scanner_hooks().list_line();
      advance_char();
    }
  }
  return look_up_spelling(kBlankSpelling, kBlankToken);
}

int Lexer::hash() {
  advance_char();
  // Tested ahead of the line start, so ## at the start of a line is not taken for a directive.
  if (current_char() == '#') {
    advance_char();
    return kHashHashToken;
  }
  if (!scanner().line_start || scanner_flags().macro_recording)
    return scanner_flags().define_body ? kHashToken : look_up_spelling("#", kHashToken);
  return preprocessor_line();
}

// The search kind is switched for the directive and put back afterwards, so that later names are
// looked up as before. The directive itself yields no token, and label_field is set for the line
// that follows.
int Lexer::preprocessor_line() {
  int saved = search_kind();
  set_search_kind(6);
  scanner_flags().directive = true;
  scanner_hooks().run_directive();
  scanner_flags().directive = false;
  set_search_kind(saved);
  scanner_flags().label_field = true;
  return kContinue;
}

int Lexer::end_of_input() {
  // The error does not stop the scan; the end token is returned in either case.
  if (scanner_hooks().open_if_blocks() > 0) user_error_A01(14, nullptr);
  return look_up_spelling(kEndOfInputSpelling, kEndOfInputToken);
}

int Lexer::other(int c) {
  int next = peek_char();
  // The pair is tried before the single character, so the longer registered spelling wins. Zero is
  // kept out because it would end the spelling early.
  if (c != 0 && next > 0) {
    char pair[3] = {static_cast<char>(c), static_cast<char>(next), '\0'};
    int kind = registered_kind(pair);
    if (kind >= 0) {
      advance_char();
      advance_char();
      return kind;
    }
  }
  if (c != 0) {
    char single[2] = {static_cast<char>(c), '\0'};
    int kind = registered_kind(single);
    if (kind >= 0) {
      advance_char();
      return kind;
    }
  }
  advance_char();
  if (scanner_flags().preprocessor_line) return kColonToken;
  // Unregistered codes from 128 up are dropped without a report; lower ones are reported and then
  // dropped.
  if (c >= 128) return kContinue;
  user_error_A01(15, toolshared::char_text(c));
  return kContinue;
}

}  // namespace

// The object holds no data of its own; prefix_ is shared by all calls, which is why run clears it
// first.
int lex_token() {
  Lexer lexer;
  return lexer.run();
}

}  // namespace assembler
