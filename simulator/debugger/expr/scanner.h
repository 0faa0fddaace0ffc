// The C-expression scanner: the prepared text, one token of state and the
// previous token, constants pushed as typed values as they are scanned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "simulator/debugger/expr/tokens.h"
#include "simulator/debugger/expr/value_stack.h"

namespace rimz80 {

constexpr std::size_t kPreparedTextSize = 1024;
constexpr std::size_t kPreparedKeep = 1022;
constexpr std::size_t kTokenTextSize = 512;

struct TokenState {
  int kind = tk_end;
  std::string text;
  std::size_t start = 0;
  uint8_t type_code = 0;
  uint32_t low = 0, high = 0;
  uint32_t string_length = 0;
  SsValue* value = nullptr;
  uint32_t selector = 0xFFFFFFFF;
};

struct ScanState {
  std::string prepared;  // at most kPreparedTextSize characters
  std::size_t cursor = 0;
  int lookahead = 0;
  bool keep_selector = false;
  TokenState current;
  TokenState previous;
};

ScanState& scanner();

// Copies the text (error 144 beyond 1,022 characters), expands preprocessor
// macro names and scans the first token.
void prepare_expression(const char* text);
void next_token();
int scan_token();
int current_token();
const std::string& token_text();

// A saved scanner state for nested evaluations: the first call saves and
// gives the scanner fresh buffers, the second restores.
struct SavedParseState {
  std::unique_ptr<ScanState> saved;
};
void swap_parse_state(SavedParseState& record);
void reset_scanner_M32();

}  // namespace rimz80
