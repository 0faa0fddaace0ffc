// The parser's tokens: operators joined from punctuation, constants and
// literals converted, keywords recognised, adjacent literals joined, up to
// four tokens pushed back, and the positions diagnostics point at.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"

namespace compiler {
namespace {

ScannerState& sc() { return run().scanner; }

// Punctuation codes of the preprocessor.
enum : int {
  // The order matters: small_scan passes everything from kStar to kHash to operator_token, so a
  // new code must lie in that range and get a case there.
  kStar = 220, kAmpersand, kPlus, kMinus, kTilde, kBang, kSlash, kPercent, kGreater, kLess, kEqual, kCaret,
  kBar, kQuestion, kColon, kSemi, kPeriod, kCommaChar, kOpenParen, kCloseParen, kOpenBracket, kCloseBracket,
  kOpenBraceChar, kCloseBraceChar, kHash,
};

TokenPosition position_now() {
  return TokenPosition{run().source.message, run().preprocessor.column, run().cfe.current_file,
                       run().cfe.current_line};
}

// One token of lookahead: with reuse_pp set, the last kind is returned again and the preprocessor
// is not called.
int next_pp() {
  ScannerState& s = sc();
  if (s.reuse_pp) {
    s.reuse_pp = false;
    return s.pp_kind;
  }
  s.pp_kind = pre_process_M02();
  return s.pp_kind;
}

// The next pp token completes the operator when it is `c`; else it is
// read again by the next call.
bool followed_by(int code) {
  ScannerState& s = sc();
  TokenPosition keep = s.fetched;
  int kind = next_pp();
  s.fetched = keep;
  if (kind == code) return true;
  s.reuse_pp = true;
  return false;
}

// Finds the longest operator. A failed followed_by leaves its token to be read again, so the next
// test in a chain sees the same one. For ">>=" the two matches after the first ">" give 37, ">>"
// alone gives 20, and ">" alone gives 22. Any other pp token in between, white space included,
// ends the operator.
int operator_token(int code) {
  switch (code) {
    case kStar: return followed_by(kEqual) ? 34 : 9;
    case kAmpersand: return followed_by(kAmpersand) ? 29 : followed_by(kEqual) ? 39 : 10;
    case kPlus: return followed_by(kPlus) ? 15 : followed_by(kEqual) ? 32 : 11;
    case kMinus: return followed_by(kMinus) ? 16 : followed_by(kGreater) ? 44 : followed_by(kEqual) ? 33 : 12;
    case kTilde: return 14;
    case kBang: return followed_by(kEqual) ? 26 : 13;
    case kSlash: return followed_by(kEqual) ? 35 : 17;
    case kPercent: return followed_by(kEqual) ? 36 : 18;
    case kGreater:
      if (followed_by(kGreater)) return followed_by(kEqual) ? 37 : 20;
      return followed_by(kEqual) ? 24 : 22;
    case kLess:
      if (followed_by(kLess)) return followed_by(kEqual) ? 38 : 19;
      return followed_by(kEqual) ? 23 : 21;
    case kEqual: return followed_by(kEqual) ? 25 : 31;
    case kCaret: return followed_by(kEqual) ? 40 : 27;
    case kBar: return followed_by(kEqual) ? 41 : followed_by(kBar) ? 30 : 28;
    case kQuestion: return 42;
    case kColon: return 43;
    case kSemi: return kSemicolon;
    case kPeriod:
      if (followed_by(kPeriod)) {
        if (!followed_by(kPeriod)) {
          run().cfe.msg_text = " ";
          report_error_M00(8);
        }
        return kEllipsis;
      }
      return 45;
    case kCommaChar: return kComma;
    case kOpenParen: return 49;
    case kCloseParen: return 50;
    case kOpenBracket: return 51;
    case kCloseBracket: return 52;
    case kOpenBraceChar: return kOpenBrace;
    case kCloseBraceChar: return kCloseBrace;
    case kHash: return followed_by(kHash) ? 56 : 55;
    default: report_internal_error_M00("small_scan_M05", "unknown token", code, 0);
  }
}

// Packs the bytes with the first one highest: 'ab' is 0x6162. With signed plain char the one byte
// 0xFF becomes 255 - 256, which wraps to 0xFFFFFFFF. A bad length reports error 7, and the value
// is still built.
int character_constant(TokenValue& token) {
  std::string& literal = run().preprocessor.literal;
  std::size_t length = convert_literal(literal);
  if (length == 0 || length > static_cast<std::size_t>(run().cfe.long_size)) report_error_M00(7);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(literal[i]);
  // A signed first byte extends its sign through the bytes above it; a
  // constant of four or more bytes (too long ones are error 7) has none.
  if (run().cfe.plain_char_signed && length > 0 && length < 4 && static_cast<unsigned char>(literal[0]) > 127)
    value -= 256u << (8 * (length - 1));
  token.value = value;
  return kIntConstant;
}

// The text is copied to the arena because the preprocessor's literal buffer is shared by all
// literals. The length travels with it since an escape can put a zero byte inside the string.
int string_literal(TokenValue& token) {
  std::string& literal = run().preprocessor.literal;
  std::size_t length = convert_literal(literal);
  char* text = arena_copy_text(literal.data(), length);
  token.text = text;
  token.length = length + 1;
  return kStringLiteral;
}

// The raw token source: it does not look at pushed back or held tokens, does not recognise
// keywords, and returns line ends as tokens. Pieces of a split number come before any new pp
// token.
int small_scan(TokenValue& token) {
  ScannerState& s = sc();
  token = TokenValue{};
  for (;;) {
    if (s.splitting) {
      int code = rescan_num(token);
      if (code >= 0) return code;
    }
    bool reused = s.reuse_pp;
    int kind = next_pp();
    if (!reused) s.fetched = position_now();
    switch (kind) {
      case kPpIdentifier:
      case kPpMarkedIdentifier: token.node = run().preprocessor.identifier; return kIdentifier;
      case kPpNumber:
        // The number is copied and only marked for splitting; the next turn of the loop fetches
        // its first piece through rescan_num.
        s.number = run().preprocessor.number;
        s.number_at = 0;
        s.splitting = true;
        continue;
      case kPpString: return string_literal(token);
      case kPpCharacter: return character_constant(token);
      case kPpEndOfLine: return kEndOfLineToken;
      case kPpEndOfInput: return kEndOfInputToken;
      case kPpWhiteSpace: continue;
      default:
        if (kind >= kStar && kind <= kHash) return operator_token(kind);
        report_internal_error_M00("small_scan_M05", "unknown token", kind, 0);
    }
  }
}

// "defined X" or "defined ( X )" in an #if expression.
// The name it tests is not expanded.
std::uint32_t defined_operand() {
  // Reads through small_scan rather than take_token, so the operand arrives as a plain identifier,
  // even if it is a keyword, and is not replaced by 0 as an unknown name.
  TokenValue t;
  int code = small_scan(t);
  bool parenthesis = code == 49;
  if (parenthesis) code = small_scan(t);
  if (code != kIdentifier) {
    report_error_M00(16);
    return 0;
  }
  std::uint32_t value = t.node->macro != nullptr ? 1 : 0;
  if (parenthesis && small_scan(t) != 50) {
    report_error_M00(48);
    return 0;
  }
  return value;
}

// Expansion must be off while the operand is read, or a defined macro would be replaced before its
// name could be tested. The error returns sit in defined_operand, so the old setting is restored
// on every path.
std::uint32_t defined_value() {
  bool& expanding = run().preprocessor.expansion_enabled;
  const bool was = expanding;
  expanding = false;
  const std::uint32_t value = defined_operand();
  expanding = was;
  return value;
}

// A binding at scope level -1 turns the name into the token code in its type_word. Other names
// stay identifiers, except that in an #if expression an unbound one becomes an integer constant:
// the result of "defined", or 0 with a warning.
void classify_identifier(TokenValue& token) {
  const Binding* binding = token.node->binding;
  if (binding != nullptr && binding->scope_level == -1) {
    token.code = binding->type_word;
    return;
  }
  if (sc().if_mode == 0 || binding != nullptr) return;
  token.code = kIntConstant;
  if (std::strcmp(token.node->name, "defined") == 0) {
    token.value = defined_value();
    return;
  }
  run().cfe.msg_text = token.node->name;
  report_warning_M00(5);
  token.value = 0;
}

// One token with its position, end of line and end of input handled.
TokenValue take_token() {
  ScannerState& s = sc();
  for (;;) {
    TokenValue token;
    token.code = small_scan(token);
    if (token.code == kEndOfLineToken && s.if_mode == 0) continue;
    if (token.code == kIdentifier) classify_identifier(token);
    return token;
  }
}

void shift_positions(const TokenPosition& next) {
  ScannerState& s = sc();
  s.previous = s.current;
  s.current = next;
}

// Adjacent literals form one; the token after them is held for the next call.
void join_literals(TokenValue& first, const TokenPosition& at) {
  ScannerState& s = sc();
  s.pending = at;
  std::string& joined = s.literal;
  // The stored length counts the NUL, which is left out here so that the next literal follows
  // directly.
  joined.assign(first.text, first.length - 1);
  bool joined_any = false;
  for (;;) {
    TokenValue next = take_token();
    if (next.code != kStringLiteral) {
      // Finding the end of the literals costs one token too many. It is kept with its own
      // position, and the next scan_M07 hands it out.
      s.held = next;
      s.held_position = s.fetched;
      s.have_held = true;
      break;
    }
    // Both sides count one NUL, so exactly kMaxStringLength characters still fit. A literal that
    // would go over is dropped whole, and the loop goes on with the ones after it.
    if (joined.size() + next.length > kMaxStringLength + 1) {
      run().cfe.msg_number = static_cast<std::int32_t>(kMaxStringLength);
      report_error_M00(12);
      continue;
    }
    joined.append(next.text, next.length - 1);
    joined_any = true;
  }
  // A single literal keeps the arena copy it already has.
  if (joined_any) {
    first.text = arena_copy_text(joined.data(), joined.size());
    first.length = joined.size() + 1;
  }
  shift_positions(s.pending);
  s.pending = TokenPosition{-1};
}

}  // namespace

int small_scan_M05() {
  TokenValue token;
  return small_scan(token);
}

// Tokens come from three places in a fixed order: pushed back ones, the one held after a string,
// then a new one. The held token is older than any unread input, so it must go first.
int scan_M07() {
  ScannerState& s = sc();
  ++s.tokens_read;
  // The last token pushed is the first returned. The positions do not move, as they were shifted
  // when the token was first read.
  if (s.backups > 0) {
    s.token = s.backup[--s.backups];
    return s.token.code;
  }
  s.scanning = true;
  TokenValue token;
  TokenPosition at;
  if (s.have_held) {
    token = s.held;
    at = s.held_position;
    s.have_held = false;
  } else {
    token = take_token();
    at = s.fetched;
  }
  s.scanning = false;
  // The end of input does not become the current position; the position is set back before error 4
  // is reported.
  if (token.code == kEndOfInputToken) {
    s.current = s.previous;
    s.token = token;
    if (!s.end_allowed) report_error_M00(4);
    return kEndOfInputToken;
  }
  if (token.code == kStringLiteral) {
    s.scanning = true;
    join_literals(token, at);
    s.scanning = false;
  } else {
    shift_positions(at);
  }
  s.token = token;
  return token.code;
}

// Pushes the current token under the code given and makes new_current the current code without any
// value. After "(" and 5, a call with 1 and 49 makes 49 current, and the next scan returns the
// constant 5 again.
void backup_scan_M07(int token, int new_current) {
  ScannerState& s = sc();
  if (s.backups >= kMaxBackup) report_internal_error_M00("backup_scan_M07", "Backup overflow", token, 0);
  // The pushed token keeps its value: a constant read again after a '('
  // that did not start a type name is still that constant.
  TokenValue pushed = s.token;
  pushed.code = token;
  s.backup[s.backups++] = pushed;
  s.token = TokenValue{};
  s.token.code = new_current;
}

namespace {

SourcePosition as_source_position(const TokenPosition& p) {
  const char* text = p.line_index >= 0 ? run().source.message_lines[p.line_index] : nullptr;
  return SourcePosition{text, p.column, p.file, p.line};
}

// While a token is being read, or before the first one, there is no finished token to point at, so
// the tokenizer's own place is used.
SourcePosition current_token_position() {
  const ScannerState& s = sc();
  if (s.scanning || s.current.line_index < 0) return as_source_position(position_now());
  return as_source_position(s.current);
}

SourcePosition previous_token_position() {
  const ScannerState& s = sc();
  if (s.previous.line_index < 0) return current_token_position();
  return as_source_position(s.previous);
}

// Expansion being off is the sign used for a directive line, so this is also true while
// defined_value reads its operand.
bool in_directive_line() { return !run().preprocessor.expansion_enabled; }

// Template byte \007: what the current token is.
const char* unexpected_token_text() {
  // The returned pointer refers to this one buffer and holds only until the next call.
  static std::string text;
  const TokenValue& t = sc().token;
  text.clear();
  // A token still being read is not the current one yet.
  if (sc().scanning) return "";
  if (t.code == kIdentifier)
    text = ", unexpected identifier";
  else if (t.code >= kFirstKeyword && t.code <= 91)
    text = ", unexpected keyword";
  else if (t.code >= kTypeName)
    text = ", unexpected extended keyword";
  else
    return "";
  // The name is added only when it has a binding and is not a macro; otherwise the message names
  // just the kind of token.
  const SymbolNode* node = t.node;
  if (node != nullptr && node->macro == nullptr && node->binding != nullptr && node->name != nullptr)
    text += std::string(" '") + node->name + "'";
  return text.c_str();
}

bool is_statement_keyword(int code) {
  switch (code) {
    case 60: case 61: case 67: case 68: case 72: case 76: case 77: case 78: case 80: case 81: case 85: return true;
    default: return false;
  }
}

// Skips to a token where parsing can go on: kind 0 stops at statement
// boundaries, 1 also at commas, 2 only at line ends.
int skip_to_sync(int kind) {
  // Starts with the current token, so a call made at a stopping point consumes nothing. The token
  // returned stays current, and the caller decides whether to step over it.
  for (int code = sc().token.code;; code = scan_M07()) {
    if (code == kEndOfInputToken) {
      report_error_M00(4);
      return code;
    }
    if (code == 58 || code == kEndOfLineToken) return code;
    if (code == kSemicolon && kind != 2) return code;
    if (code == kComma && kind == 1) return code;
    if ((code == kOpenBrace || code == kCloseBrace) && kind == 0) return code;
    // Statement keywords stop the skip only inside a function body, and not for kind 2, which must
    // reach the line end.
    if (is_statement_keyword(code) && kind != 2 && sc().in_function_body) return code;
  }
}

}  // namespace

// The callbacks read the scanner state when they are called, so one installation serves the tokens
// that follow.
void install_scanner_positions() {
  PositionSeam seam;
  seam.current_token = current_token_position;
  seam.previous_token = previous_token_position;
  seam.in_directive_line = in_directive_line;
  seam.unexpected_token_text = unexpected_token_text;
  seam.skip_to_sync = skip_to_sync;
  set_position_seam(seam);
}

}  // namespace compiler
