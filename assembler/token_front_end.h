// get_next_token: the token source of every parser. It expands #define
// names, joins directly adjacent strings, and keeps the source positions of
// the previous and the current token.
#pragma once

#include <cstdint>

namespace assembler {

struct IdentNode;

struct TokenPosition {
  const char* line = "";
  const char* file = "";
  int column = 0;
  std::int32_t line_number = 0;
};

int get_next_token();
int current_token();
void set_current_token(int code);

// The code an operator or delimiter node carries; other codes unchanged.
int carried_code(int code);

const TokenPosition& previous_token_position_A05();
const TokenPosition& current_token_position_A05();
int tokens_in_line();
IdentNode* last_plain_identifier();
void clear_token_flag(int count);

// The texts of __LINE__ and __FILE__.
const char* line_number_text();
const char* file_name_text();

// A name of a macro: the macro machinery starts the call.
struct FrontEndHooks {
  void (*start_macro_call)(IdentNode* macro);
};
void set_front_end_hooks(const FrontEndHooks& hooks);

void reset_token_front_end_A05();

}  // namespace assembler
