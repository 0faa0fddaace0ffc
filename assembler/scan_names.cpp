// Names: letters, digits, '_', '?', '$' (and '@' when the back end makes it
// part of identifiers), the followers ':' and ''', and the radix prefixes
// B'..., D'..., H'..., X'..., O'..., Q'....
#include <array>

#include "assembler/char_sources.h"
#include "assembler/ident_tree.h"
#include "assembler/scanner.h"
#include "assembler/scanner_internal.h"
#include "assembler/token_codes.h"

namespace assembler::scan {
namespace {

bool at_is_name_char() {
  for (IdentNode* n = search_ident_tree_A07("@"); n != nullptr; n = n->next)
    if (n->am != nullptr && n->am->kind == kPartOfIdentifierKind) return true;
  return false;
}

// Letters, digits, '_', '?' and '$': name characters wherever they stand.
constexpr std::array<bool, 256> kPlainNameChars = [] {
  std::array<bool, 256> chars{};
  for (int c = 0; c < 256; ++c)
    chars[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                         c == '_' || c == '?' || c == '$';
  return chars;
}();

// Name characters without '@', which the tree is asked about.
inline bool is_plain_name_char(int c) { return c >= 0 && c < 256 && kPlainNameChars[static_cast<std::size_t>(c)]; }

// '@' counts only where the back end made it part of identifiers; that
// is asked only when an '@' is met.
inline bool is_name_char(int c) { return is_plain_name_char(c) || (c == '@' && at_is_name_char()); }

// The name characters that follow in the source line, taken in one step
// when the line is read straight: stored as the loop would store them,
// and the character after them made current. False when they cannot be
// taken so (nothing is taken then).
bool name_run_taken(char* text, int& length) {
  int available = 0;
  const unsigned char* ahead = plain_chars_ahead(&available);
  if (ahead == nullptr) return false;
  const int before = length;
  int n = 0;
  for (; n < available && kPlainNameChars[ahead[n]]; ++n)
    if (length < kMaxNameLength) text[length++] = static_cast<char>(ahead[n]);
  // The character that ends the run must be in the line.
  if (n == available) {
    length = before;
    return false;
  }
  take_plain_chars(ahead, n + 1);
  return true;
}

int prefix_radix(char letter) {
  switch (letter | 0x20) {
    case 'b': return 2;
    case 'd': return 10;
    case 'h':
    case 'x': return 16;
    case 'o':
    case 'q': return 8;
    default: return 0;
  }
}

int digit_in_radix(int c, int radix) {
  if (!is_hex_digit(c)) return -1;
  int value = hex_value(c);
  return value < radix ? value : -1;
}

int current_kind() {
  IdentNode* node = current_ident();
  return node != nullptr && node->am != nullptr ? node->am->kind : -1;
}

// The radix-prefixed number after a one-letter name, when the quote is
// followed by a digit of that radix; else -1 and the quote stays current.
int radix_prefixed_number(char letter) {
  int radix = prefix_radix(letter);
  if (radix == 0 || digit_in_radix(peek_char(), radix) < 0) return -1;
  advance_char();
  bool suffix = false;
  int length = scan_radix_digits(0, &suffix);
  return convert_integer_literal(radix, length);
}

int classify(int length) {
  ScannerState& s = scanner();
  int result = find_token_in_tree(length + 1, false);
  int kind = current_kind();
  if (!scanner_flags().directive && (kind == kMnemonicKind || kind == kDirectiveKind)) s.mnemonic_field = true;
  return result == 1 ? kIntegerToken : kIdentToken;
}

}  // namespace

int registered_kind(const char* spelling) {
  if (find_spelling_A07(spelling, search_kind()) == kNotFound) return -1;
  return current_kind();
}

int scan_name(int prefix_length) {
  ScannerState& s = scanner();
  const ScannerFlags& f = scanner_flags();
  char* text = s.token_text;
  int length = prefix_length;
  // The first character is a name start; the loop stores it too.
  for (bool first = true;; first = false) {
    int c = current_char();
    if (!(first && prefix_length == 0) && !is_name_char(c)) break;
    if (length < kMaxNameLength) text[length++] = static_cast<char>(c);
    if (!f.macro_call && name_run_taken(text, length)) continue;
    advance_char();
    if (current_char() == ':' && f.macro_call) {
      if (length < kMaxNameLength) text[length++] = ':';
      advance_char();
    }
  }
  text[length] = '\0';
  int c = current_char();
  if (c == ':' && !f.macro_recording && !f.directive) {
    int next = peek_char();
    if (is_blank(next) || next == '\n') {
      s.label_colon = true;
      return classify(length);
    }
  }
  if (c == '\'' && !f.macro_recording) {
    if (length == 1) {
      int number = radix_prefixed_number(text[0]);
      if (number >= 0) return number;
    } else if (length < kMaxNameLength) {
      text[length] = '\'';
      text[length + 1] = '\0';
      if (find_ident_A07(text, search_kind()) != kNotFound) {
        ++length;
        advance_char();
      } else {
        text[length] = '\0';
      }
    }
  }
  c = current_char();
  if (prefix_length > 0 && (text[0] == '.' || text[0] == ':') && c == text[0] &&
      find_ident_A07(text, 1) == kNotFound && length < kMaxNameLength) {
    text[length++] = static_cast<char>(c);
    text[length] = '\0';
    advance_char();
  }
  s.label_colon = false;
  if (s.mnemonic_field || s.suffix) {
    s.suffix = false;
    if (find_ident_A07(text + prefix_length, 12) != kNotFound && current_kind() == kSuffixKind) return kSuffixKind;
  }
  return classify(length);
}

}  // namespace assembler::scan
