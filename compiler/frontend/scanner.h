// The scanner: C tokens from the preprocessor's tokens, the keyword table,
// the source positions diagnostics point at.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "compiler/frontend/symbol_tree.h"
#include "runtime/soft_float.h"

namespace compiler {

enum Token : int {
  kIdentifier = 0,
  kIntConstant = 1,
  kUnsignedConstant = 2,
  kLongConstant = 3,
  kUnsignedLongConstant = 4,
  kFloatConstant = 5,
  kDoubleConstant = 6,
  kLongDoubleConstant = 7,
  kStringLiteral = 8,
  kEllipsis = 46,
  kComma = 47,
  kSemicolon = 48,
  kOpenBrace = 53,
  kCloseBrace = 54,
  kEndOfInputToken = 57,
  kEndOfLineToken = 59,
  kFirstKeyword = 60,
  kTypeName = 92,
  kFirstExtensionKeyword = 95,
};

// The position of a token: which message copy holds its line, the column,
// the file and the line number.
struct TokenPosition {
  int line_index = 0;
  int column = 0;
  const char* file = nullptr;
  std::int32_t line = 0;
};

struct TokenValue {
  int code = 0;
  SymbolNode* node = nullptr;
  std::uint32_t value = 0;
  float_record* real = nullptr;
  const char* text = nullptr;   // string literal, with its NUL
  std::size_t length = 0;       // including the NUL
};

struct ExtensionKeyword {
  SymbolNode* node;
  Binding* record;
};

inline constexpr int kMaxBackup = 4;
inline constexpr std::size_t kMaxNumberDigits = 510;
inline constexpr std::size_t kMaxStringLength = 32764;

struct ScannerState {
  TokenValue token{-1};  // the current token; none before the first
  std::uint32_t tokens_read = 0;  // calls of scan_M07, for progress checks
  TokenValue backup[kMaxBackup];
  int backups = 0;
  bool have_held = false;  // a token read after a pending string
  TokenValue held;
  TokenPosition held_position;
  // The pp token the small scanner reads again.
  bool reuse_pp = false;
  int pp_kind = 0;
  // The pp-number being split.
  std::string number;
  std::size_t number_at = 0;
  bool splitting = false;
  bool tokens_on_line = false;
  bool scanning = false;     // inside scan_M07: diagnostics take the tokenizer's place
  bool end_allowed = false;  // the file-level loop may meet the end of input
  bool bit_selection = false;
  bool in_function_body = false;
  int if_mode = 0;  // nonzero while an #if expression is scanned
  bool extensions_on = false;
  std::vector<ExtensionKeyword> extension_keywords;
  std::vector<std::pair<SymbolNode*, int>> intrinsic_names;
  std::string literal;
  // Where the current and the previous token stand, and the pending
  // string of a concatenation; their line copies are kept.
  TokenPosition current{-1};
  TokenPosition previous{-1};
  TokenPosition pending{-1};
  TokenPosition fetched{-1};  // of the pp token the small scanner took last
};

int scan_M07();
int small_scan_M05();
void backup_scan_M07(int token, int new_current);
void init_keywords();
void switch_extension_keywords(bool on);
void add_keyword_M07(const char* name, int code);
// The number of an intrinsic function name; 0 for any other name.
int intrinsic_number_M07(const SymbolNode* name);
// Binds the scanner's positions to the diagnostic printer.
void install_scanner_positions();

// Converts the escapes of the literal (with its delimiters) in place;
// returns the length, 0 after a missing delimiter.
std::size_t convert_literal(std::string& literal);
// The integer value and type code of a digit string in a base, with its
// suffix letters.
int convert_integer(const char* digits, std::size_t count, int base, const char* suffix, std::size_t suffix_length,
                    std::uint32_t& value);
int rescan_num(TokenValue& token);

}  // namespace compiler
