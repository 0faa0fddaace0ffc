/*
 * Turns the text of a debugger expression into tokens, working in two passes over one buffer.
 * prepare_expression copies the text, and a first pass rewrites it in place: macros become their
 * texts, and symbol names become their full names. The cursor then returns to the start, the first
 * real token is scanned, and next_token moves on from there. Buffer, cursor and the current and
 * previous tokens live in a single global state, so a nested parse has to park it with
 * swap_parse_state first. Errors go to expr_error, which does not return.
 */
#include "simulator/debugger/expr/scanner.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "simulator/debugger/expr/expr_operand.h"
#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/run_services/symbol_lookup.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/watch/type_texts.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80 {

namespace {

ScanState g_scan;

struct Keyword {
  const char* text;
  int token;
};
constexpr Keyword kKeywords[] = {
    {"sizeof", tk_sizeof}, {"unsigned", tk_unsigned}, {"signed", tk_signed},
    {"short", tk_short},   {"long", tk_long_kw},      {"char", tk_char},
    {"int", tk_int_kw},    {"float", tk_float_kw},    {"double", tk_double_kw},
    {"void", tk_void},
};

// The limits act differently: an identifier is silently cut after 255 characters, while too many
// digits raise error 100 and too long a string raises error 95.
constexpr std::size_t kIdentifierKeep = 255;
constexpr std::size_t kDigitLimit = 510;
constexpr std::size_t kStringLimit = 508;

// Yields 0 at the end of the text, so callers need no bounds check. The cast to unsigned char
// keeps bytes from 0x80 up positive, as the ctype functions require.
int peek() {
  const ScanState& s = g_scan;
  return s.cursor < s.prepared.size() ? static_cast<unsigned char>(s.prepared[s.cursor]) : 0;
}
int peek_at(std::size_t ahead) {
  const ScanState& s = g_scan;
  const std::size_t at = s.cursor + ahead;
  return at < s.prepared.size() ? static_cast<unsigned char>(s.prepared[at]) : 0;
}
// Does not move at the end of the text, so repeated calls keep returning 0 there.
int take() {
  const int c = peek();
  if (c) ++g_scan.cursor;
  return c;
}
bool accept(int c) {
  if (peek() != c) return false;
  ++g_scan.cursor;
  return true;
}

// The backslash counts as a name character because full names join module, function and name with
// it; such a name must scan back as one identifier.
bool is_ident_start(int c) { return c == '$' || c == '_' || c == '\\' || std::isalpha(c); }
bool is_ident_char(int c) { return is_ident_start(c) || std::isdigit(c); }
bool is_hash_char(int c) {
  return std::isalnum(c) || c == '$' || c == '.' || c == '?' || c == '@' || c == '_';
}

[[noreturn]] void delimiter_missing(char delimiter) {
  const char text[2] = {delimiter, 0};
  set_message_text_M00(MessageTable::error, text);
  set_message_number_M00(MessageTable::error, static_cast<unsigned char>(delimiter));
  expr_error(94);
}

// --- constants --------------------------------------------------------------------

int magnitude_class(uint64_t v) {
  if (v <= 0x7F) return -1;
  if (v <= 0xFF) return 1;
  if (v <= 0x7FFF) return -2;
  if (v <= 0xFFFF) return 2;
  if (v <= 0x7FFFFFFF) return -4;
  if (v <= 0xFFFFFFFF) return 4;
  if (v <= 0x7FFFFFFFFFFFFFFF) return -8;
  return 8;
}

int absolute(int n) { return n < 0 ? -n : n; }

// Stores the constant as two 32-bit halves and pushes it as a value of the given type code; the
// token is passed through so that callers can return the result directly.
int push_integer(TokenState& t, uint64_t v, uint8_t code, int token) {
  t.low = static_cast<uint32_t>(v);
  t.high = static_cast<uint32_t>(v >> 32);
  t.type_code = code;
  t.value = push_int64_value(code, t.low, t.high);
  return token;
}

// Picks the type of a constant without suffix, the smallest candidate first: types 6 and 5, then 8
// and 7, then 46 and 45 if type 46 has a size. Where type 6 has two bytes and type 8 has four,
// 40000 becomes tk_uint and 70000 becomes tk_long.
int default_constant_type(TokenState& t, uint64_t v) {
  const int m = magnitude_class(v);
  const int w = absolute(m);
  if (w <= type_size_M01(6)) return push_integer(t, v, m < 0 ? 6 : 5, m < 0 ? tk_int : tk_uint);
  if (w == type_size_M01(8)) return push_integer(t, v, m < 0 ? 8 : 7, m < 0 ? tk_long : tk_ulong);
  if (type_size_M01(46) && w == type_size_M01(46))
    return push_integer(t, v, m < 0 ? 46 : 45, m < 0 ? tk_llong : tk_ullong);
  expr_error(100);
}

// Reads the L and U suffix letters in either order.
int integer_suffix(TokenState& t, uint64_t v, bool decimal) {
  int longs = 0;
  bool unsigned_suffix = false;
  for (;;) {
    const int c = peek();
    if ((c == 'u' || c == 'U') && !unsigned_suffix) {
      unsigned_suffix = true;
      take();
    } else if ((c == 'l' || c == 'L') && longs == 0) {
      longs = 1;
      take();
      // A second L counts only directly after the first and only if type 46 has a size; otherwise
      // it stays in the text for the next token.
      if ((peek() == 'l' || peek() == 'L') && type_size_M01(46)) {
        longs = 2;
        take();
      }
    } else {
      break;
    }
  }
  if (!unsigned_suffix && longs == 0) return default_constant_type(t, v);
  uint8_t code;
  int token;
  if (longs == 2) {
    code = unsigned_suffix ? 45 : 46;
    token = unsigned_suffix ? tk_ullong : tk_llong;
  } else if (longs == 1) {
    code = unsigned_suffix ? 7 : 8;
    token = unsigned_suffix ? tk_ulong : tk_long;
  } else {
    code = 5;
    token = tk_uint;
  }
  const int width = type_size_M01(code);
  const bool is_signed = code == 8 || code == 46;
  const int m = magnitude_class(v);
  const int w = absolute(m);
  bool fits = width > w;
  // At equal width an unsigned type takes any value, but a signed one takes a decimal constant
  // only if it fits without the top bit. With a four-byte type 8, 3000000000L raises error 100
  // while the same value as 0xB2D05E00L is accepted.
  if (width == w) fits = !is_signed || !decimal || m < 0;
  if (!fits) expr_error(100);
  return push_integer(t, v, code, token);
}

// Tests before each step, because unsigned arithmetic would wrap unnoticed. In base 10 the limit
// is 1844674407370955161; at exactly that value a digit up to 5 still fits and 6 fails. After a
// failure v is not usable.
bool add_digit(uint64_t& v, int base, int digit) {
  const uint64_t limit = UINT64_MAX / static_cast<uint64_t>(base);
  if (v > limit) return false;
  v *= static_cast<uint64_t>(base);
  if (v > UINT64_MAX - static_cast<uint64_t>(digit)) return false;
  v += static_cast<uint64_t>(digit);
  return true;
}

int hex_digit(int c) {
  if (std::isdigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The mantissa holds the digits already taken, or is empty when the constant starts with a point.
// The number stays text and is handed to push_text_value in that form.
int scan_float_constant(TokenState& t, std::string mantissa) {
  std::string text = std::move(mantissa);
  // Only one point is accepted, so 1.2.3 ends after 1.2 and leaves .3 for the next token.
  while (std::isdigit(peek()) || (peek() == '.' && text.find('.') == std::string::npos))
    text.push_back(static_cast<char>(take()));
  if (peek() == 'e' || peek() == 'E') {
    text.push_back(static_cast<char>(take()));
    if (peek() == '+' || peek() == '-') text.push_back(static_cast<char>(take()));
    if (!std::isdigit(peek())) expr_error(91);
    while (std::isdigit(peek())) text.push_back(static_cast<char>(take()));
  }
  if (text.size() > kDigitLimit) expr_error(100);
  uint8_t code = 10;
  int token = tk_double;
  if (peek() == 'f' || peek() == 'F') {
    take();
    code = 9;
    token = tk_float;
  } else if (peek() == 'l' || peek() == 'L') {
    take();
    code = 11;
    token = tk_ldouble;
  }
  t.text = text;
  t.type_code = code;
  t.low = t.high = 0;
  t.value = push_text_value(code, text.c_str());
  return token;
}

int scan_integer_constant(TokenState& t) {
  std::string digits;
  uint64_t v = 0;
  bool overflow = false;
  const int first = take();
  if (first == '0' && (peek() == 'b' || peek() == 'B')) {
    take();
    while (std::isdigit(peek())) digits.push_back(static_cast<char>(take()));
    if (digits.empty() || digits.size() > kDigitLimit) expr_error(digits.empty() ? 90 : 100);
    // The loop above takes every decimal digit, so 0b102 fails here with error 90 instead of
    // splitting into 0b10 and a separate 2.
    for (char c : digits) {
      if (c != '0' && c != '1') expr_error(90);
      // The flag is sticky: later digits may succeed again on a wrapped value, but the constant is
      // still rejected after the loop.
      overflow |= !add_digit(v, 2, c - '0');
    }
    if (overflow) expr_error(100);
    return integer_suffix(t, v, false);
  }
  if (first == '0' && (peek() == 'x' || peek() == 'X')) {
    take();
    while (hex_digit(peek()) >= 0) digits.push_back(static_cast<char>(take()));
    if (digits.empty()) expr_error(93);
    if (digits.size() > kDigitLimit) expr_error(100);
    for (char c : digits) overflow |= !add_digit(v, 16, hex_digit(c));
    if (overflow) expr_error(100);
    return integer_suffix(t, v, false);
  }
  digits.push_back(static_cast<char>(first));
  while (std::isdigit(peek())) digits.push_back(static_cast<char>(take()));
  if (digits.size() > kDigitLimit) expr_error(100);
  // Must come before the octal test: 09.5 is a valid floating constant although 09 alone raises
  // error 92.
  if (peek() == '.' || peek() == 'e' || peek() == 'E') return scan_float_constant(t, digits);
  const bool octal = digits[0] == '0';
  for (char c : digits) {
    if (octal && (c == '8' || c == '9')) expr_error(92);
    overflow |= !add_digit(v, octal ? 8 : 10, c - '0');
  }
  if (overflow) expr_error(100);
  return integer_suffix(t, v, !octal);
}

// One character of a quoted text, escapes resolved; -1 at the closing quote.
int quoted_char(char delimiter) {
  const int c = take();
  if (c == 0 || c == '\n') delimiter_missing(delimiter);
  if (c == delimiter) return -1;
  if (c != '\\') return c;
  const int e = take();
  switch (e) {
    case '"': case '\'': case '>': case '\\': return e;
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    // Takes as many hex digits as follow and keeps the low eight bits, so \x141 gives 0x41.
    case 'x': {
      int value = 0;
      while (hex_digit(peek()) >= 0) value = (value * 16 + hex_digit(take())) & 0xFF;
      return value;
    }
    default: break;
  }
  if (e >= '0' && e <= '7') {
    int value = e - '0';
    // At most three octal digits belong to the escape: \1012 is the character 0x41 followed by the
    // digit 2.
    for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7'; ++i) value = value * 8 + (take() - '0');
    return value & 0xFF;
  }
  if (e == 0) delimiter_missing(delimiter);
  expr_error(99);
}

int scan_string(TokenState& t) {
  take();
  std::string text;
  for (int c; (c = quoted_char('"')) >= 0;) {
    if (text.size() >= kStringLimit) expr_error(95);
    text.push_back(static_cast<char>(c));
  }
  t.text = text;
  // Counts a terminating zero as well, so "ab" has length 3.
  t.string_length = static_cast<uint32_t>(text.size() + 1);
  return tk_string;
}

// Builds the value by joining the hex digits of the characters and reading them as one number:
// 'AB' becomes "4142", which is 16706. An empty '' gives 0. At most as many characters are allowed
// as type 8 has bytes.
int scan_char_constant(TokenState& t) {
  take();
  std::string hex;
  std::size_t count = 0;
  for (int c; (c = quoted_char('\'')) >= 0;) {
    if (++count > type_size_M01(8)) expr_error(96);
    char piece[12];
    // The character is sign-extended first, so a byte from 0x80 up prints as eight digits: 0xFF
    // gives FFFFFFFF. That still fits the buffer with its final zero.
    const int32_t widened = static_cast<int8_t>(static_cast<uint8_t>(c));
    std::snprintf(piece, sizeof piece, "%X", static_cast<uint32_t>(widened));
    hex += piece;
  }
  uint64_t v = 0;
  for (char c : hex)
    if (!add_digit(v, 16, hex_digit(c))) expr_error(100);
  return default_constant_type(t, v);
}

// Appends to out without clearing it, which scan_hash_name needs for its second part. A doubled
// backquote stands for one: `a``b` yields a`b.
int scan_backquoted(std::string& out) {
  take();
  for (;;) {
    const int c = take();
    if (c == 0) delimiter_missing('`');
    if (c == '`') {
      if (peek() != '`') return 0;
      take();
    }
    out.push_back(static_cast<char>(c));
  }
}

// Plain characters and backquoted parts may alternate within one name: a`b c`d yields "ab cd". An
// optional @ with four hex digits gives the selector; 0xFFFFFFFF means none was written.
int scan_identifier(TokenState& t) {
  std::string text;
  auto keep = [&](int c) {
    if (text.size() < kIdentifierKeep) text.push_back(static_cast<char>(c));
  };
  for (;;) {
    if (peek() == '`') {
      std::string part;
      scan_backquoted(part);
      for (char c : part) keep(c);
    } else if (is_ident_char(peek())) {
      keep(take());
    } else {
      break;
    }
  }
  t.selector = 0xFFFFFFFF;
  if (peek() == '@') {
    uint32_t selector = 0;
    // Checks all four digits before taking the @, so the loop below can convert them without
    // further tests.
    for (std::size_t i = 1; i <= 4; ++i)
      if (hex_digit(peek_at(i)) < 0) expr_error(97);
    take();
    std::string digits;
    for (int i = 0; i < 4; ++i) {
      const int c = take();
      digits.push_back(static_cast<char>(c));
      selector = selector * 16 + static_cast<uint32_t>(hex_digit(c));
    }
    t.selector = selector;
    // During the rewriting pass the selector stays in the text so that full_name_of can put it
    // back after the full name; later tokens carry it only in the selector field.
    if (g_scan.keep_selector) text += "@" + digits;
  }
  t.text = text;
  for (const Keyword& k : kKeywords)
    if (text == k.text) return k.token;
  return tk_identifier;
}

int scan_hash_name(TokenState& t) {
  take();
  std::string text;
  bool quoted = false;
  auto part = [&] {
    // Set anew for each part, so the last part decides the token: in #mod\`x` the name counts as
    // quoted.
    quoted = peek() == '`';
    if (quoted) {
      scan_backquoted(text);
      return;
    }
    while (is_hash_char(peek())) text.push_back(static_cast<char>(take()));
  };
  part();
  if (peek() == '\\') {
    text.push_back(static_cast<char>(take()));
    part();
  }
  if (text.size() >= kTokenTextSize) text.resize(kTokenTextSize - 1);
  t.text = text;
  return quoted ? tk_hash_quoted : tk_hash_name;
}

struct Operator {
  const char* text;
  int token;
};
// Longest first within each leading character.
constexpr Operator kOperators[] = {
    {"<<=", tk_shl_assign}, {">>=", tk_shr_assign}, {"...", tk_ellipsis},
    {"!=", tk_ne},  {"%=", tk_rem_assign}, {"&&", tk_andand}, {"&=", tk_and_assign},
    {"*=", tk_mul_assign}, {"++", tk_inc}, {"+=", tk_add_assign}, {"--", tk_dec},
    {"-=", tk_sub_assign}, {"->", tk_arrow}, {"<<", tk_shl}, {"<=", tk_le}, {">>", tk_shr},
    {">=", tk_ge}, {"==", tk_eq}, {"^=", tk_xor_assign}, {"||", tk_oror}, {"|=", tk_or_assign},
    {"::", tk_scope}, {"/=", tk_div_assign},
    {"!", tk_not}, {"%", tk_percent}, {"&", tk_amp}, {"*", tk_star}, {"+", tk_plus},
    {"-", tk_minus}, {"<", tk_lt}, {">", tk_gt}, {"=", tk_assign}, {"^", tk_xor},
    {"|", tk_or}, {":", tk_colon}, {"(", tk_lparen}, {")", tk_rparen}, {"[", tk_lbracket},
    {"]", tk_rbracket}, {"{", tk_lbrace}, {"}", tk_rbrace}, {"?", tk_question},
    {"~", tk_tilde}, {"/", tk_slash}, {",", tk_comma}, {".", tk_dot},
};

int scan_operator() {
  const std::string_view rest(g_scan.prepared.data() + g_scan.cursor,
                              g_scan.prepared.size() - g_scan.cursor);
  // Two points without a third are refused here; otherwise the table would deliver them as two
  // tk_dot tokens.
  if (rest.substr(0, 2) == ".." && rest.substr(0, 3) != "...") expr_error(97);
  for (const Operator& op : kOperators) {
    const std::size_t n = std::strlen(op.text);
    // The first match wins, which is why "<<=" must be tested before "<<" and "<". substr clips at
    // the end of the text, so a short rest simply fails to match.
    if (rest.substr(0, n) != op.text) continue;
    g_scan.cursor += n;
    if (op.token == tk_comma)
      while (peek() == ' ') take();
    return op.token;
  }
  expr_error(97);
}

void skip_comment() {
  g_scan.cursor += 2;
  int depth = 1;
  while (depth > 0) {
    const int c = take();
    if (c == 0) return;
    if (c == '/' && accept('*')) ++depth;
    else if (c == '*' && accept('/')) --depth;
  }
}

}  // namespace

ScanState& scanner() { return g_scan; }

// Returns the kind without storing it; next_token and prepare_expression do that. Only text and
// value are cleared, so other fields can still hold data of an earlier token and mean something
// only for the kinds that set them.
int scan_token() {
  TokenState& t = g_scan.current;
  t.text.clear();
  t.value = nullptr;
  for (;;) {
    const int c = peek();
    if (c == ' ' || c == '\t' || c == '\f') {
      take();
      continue;
    }
    if (c == '/' && peek_at(1) == '*') {
      skip_comment();
      continue;
    }
    break;
  }
  // Taken after blanks and comments, so that replace_token exchanges just the token itself.
  t.start = g_scan.cursor;
  const int c = peek();
  if (c == 0) return tk_end;
  if (c == '\n') {
    // A line break is accepted only as the very last character.
    if (peek_at(1) == 0) {
      take();
      return tk_end;
    }
    expr_error(97);
  }
  // The semicolon is not taken: the cursor stays on it and further calls return tk_end again.
  if (c == ';') return tk_end;
  if (c > 126) expr_error(97);
  // Needs the look ahead to tell the constant .5 from the member operator.
  if (c == '.' && std::isdigit(peek_at(1))) return scan_float_constant(t, std::string());
  if (std::isdigit(c)) return scan_integer_constant(t);
  if (is_ident_start(c) || c == '`') return scan_identifier(t);
  if (c == '#') return scan_hash_name(t);
  if (c == '"') return scan_string(t);
  if (c == '\'') return scan_char_constant(t);
  return scan_operator();
}

void next_token() {
  // The copy must come first, since scan_token overwrites the current token in place.
  g_scan.previous = g_scan.current;
  g_scan.current.kind = scan_token();
}

int current_token() { return g_scan.current.kind; }
// The reference shows the current token, so its content changes with the next scan; copy the text
// to keep it.
const std::string& token_text() { return g_scan.current.text; }

namespace {

// Replaces the token just scanned; the text may not grow past its buffer.
void replace_token(const std::string& replacement) {
  const std::size_t start = g_scan.current.start;
  if (g_scan.prepared.size() - (g_scan.cursor - start) + replacement.size() > kPreparedTextSize)
    expr_error(98);
  g_scan.prepared.replace(start, g_scan.cursor - start, replacement);
  g_scan.cursor = start;
}

// Stricter than is_hash_char: names with a leading digit, a point or a question mark also get
// quoted. A backslash must be, or the scanner would take it as the separator between module and
// name.
bool plain_identifier(const std::string& name) {
  if (name.empty()) return false;
  const auto first = static_cast<unsigned char>(name[0]);
  if (!(std::isalpha(first) || first == '$' || first == '_' || first == '@')) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '$' || c == '_' || c == '@')) return false;
  }
  return true;
}

// A module name the #-name scanner reads back as one part.
std::string display_module_name(const std::string& name) {
  if (plain_identifier(name)) return name;
  std::string quoted = "`";
  for (char c : name) {
    if (c == '`') quoted += '`';
    quoted += c;
  }
  return quoted + "`";
}

// "#module\name" of the program symbol a #-name stands for, or empty when
// the symbol has no module.
std::string qualified_hash_name(const std::string& text) {
  ProgramSymbol found;
  if (!find_symbol_text_M60(text.c_str(), &found, 1)) expr_error(112);
  const auto* module = static_cast<const module_rec_M01*>(found.owner_module);
  if (!module) return std::string();
  return "#" + display_module_name(name_by_index_M01(module->name_index)) + "\\" + found.name;
}

// Preprocessor macro names are replaced by their texts, which are scanned
// again; #-names of program symbols get their module.
struct Replacement {
  bool active = false;
  std::size_t start = 0;
  std::size_t length = 0;
  std::string original;
};

// The full name (module, function and name joined by backslashes) of the
// symbol a scanned identifier stands for, with its selector; empty when
// the name is unknown here.
std::string full_name_of(const TokenState& t) {
  // For "x@0001" the lookup gets "x" and the numeric selector, and "@0001" is appended again to
  // the name found.
  std::string name = t.text;
  std::string selector;
  const std::size_t at = name.find('@');
  if (at != std::string::npos) {
    selector = name.substr(at);
    name.resize(at);
  }
  const symbol_rec_M01* symbol = lookup_symbol(name.c_str(), t.selector, true);
  if (!symbol) return {};
  const std::string full = get_name_M30(symbol);
  return full.empty() ? std::string() : full + selector;
}

// Tokens are scanned here only to find names; constants and operators stay as they are. One step
// of memory, previous, tells whether a name follows a scope or member operator.
void rewrite_names() {
  g_scan.keep_selector = true;
  g_scan.cursor = 0;
  int previous = tk_end;
  Replacement undo;
  for (;;) {
    const int kind = scan_token();
    // A string also ends the pass, so names after it keep their spelling.
    if (kind == tk_end || kind == tk_string) break;
    if (kind == tk_hash_name || kind == tk_hash_quoted) {
      previous = kind;
      undo.active = false;
      // An unquoted name of a hardware register stays as typed; a quoted one always goes to the
      // symbol search.
      if (kind == tk_hash_name && get_hard_reg_M30(g_scan.current.text.c_str())) continue;
      const std::string qualified = qualified_hash_name(g_scan.current.text);
      if (qualified.empty()) continue;
      replace_token(qualified);
      // Steps over the result so that the qualified name is not looked up and replaced again.
      g_scan.cursor += qualified.size();
      continue;
    }
    if (kind == tk_scope && undo.active) {
      // "name::" names a scope: the identifier goes back to its spelling.
      const std::size_t scope_start = g_scan.current.start;
      g_scan.prepared.replace(undo.start, undo.length, undo.original);
      // The new cursor is just behind the "::". If f at position 0 became four characters, the
      // scope starts at 4, and 4 - 4 + 1 + 2 gives 3, the position after "f::".
      g_scan.cursor = scope_start - undo.length + undo.original.size() + 2;
      undo.active = false;
      previous = kind;
      continue;
    }
    undo.active = false;
    if (kind != tk_identifier) {
      previous = kind;
      continue;
    }
    const symbol_rec_M01* symbol = find_macro_symbol_M32(g_scan.current.text.c_str());
    if (symbol && symbol->macro_text) {
      // The macro text is scanned from its start, so macros inside it are replaced too. previous
      // is left unchanged, so the first token of that text is judged by what stood before the
      // macro name.
      replace_token(symbol->macro_text);
      continue;
    }
    const int before = previous;
    previous = kind;
    // A name after "::", "." or "->" belongs to what precedes it and must not be looked up on its
    // own. This also stops the "this->" prefix below from being added twice.
    if (before == tk_scope || before == tk_dot || before == tk_arrow) continue;
    const std::string full = full_name_of(g_scan.current);
    if (full.empty() && lookup_completed_this_M32()) {
      // A member of the current object: "this->name", and "this" itself is
      // rewritten next like any name.
      const std::size_t start = g_scan.current.start;
      replace_token("this->" + g_scan.current.text);
      g_scan.cursor = start;
      continue;
    }
    if (full.empty()) continue;
    // Taken from the buffer and not from the token text, which has lost its backquotes and would
    // not restore the same spelling.
    const std::string original = g_scan.prepared.substr(g_scan.current.start,
                                                        g_scan.cursor - g_scan.current.start);
    if (full == original) continue;
    const std::size_t start = g_scan.current.start;
    replace_token(full);
    g_scan.cursor = start + full.size();
    undo = {true, start, full.size(), original};
  }
  g_scan.keep_selector = false;
  g_scan.cursor = 0;
}

}  // namespace

// A null pointer counts as empty text. On return the first token is already current, so a parser
// reads current_token before its first next_token.
void prepare_expression(const char* text) {
  const char* source = text ? text : "";
  const std::size_t length = std::strlen(source);
  if (length > kPreparedKeep) expr_error(144);
  g_scan.prepared.assign(source, length);
  g_scan.current = TokenState{};
  g_scan.previous = TokenState{};
  rewrite_names();
  g_scan.current.kind = scan_token();
}

// The first call with a record parks the running scan and leaves an empty one, ready for
// prepare_expression; the second call with the same record restores it and drops the inner scan.
// Calls therefore come in pairs, and nested parses need a record each.
void swap_parse_state(SavedParseState& record) {
  if (!record.saved) {
    record.saved = std::make_unique<ScanState>(std::move(g_scan));
    g_scan = ScanState{};
    return;
  }
  g_scan = std::move(*record.saved);
  record.saved.reset();
}

void reset_scanner_M32() { g_scan = ScanState{}; }

}  // namespace rimz80
