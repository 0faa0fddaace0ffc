// The preprocessor: preprocessing tokens from the character stream, the
// directives and the conditional groups, and macro expansion over texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/frontend/symbol_tree.h"

namespace compiler {

// Preprocessing token kinds.
enum PpKind : int {
  kPpIdentifier = 200,
  kPpMarkedIdentifier = 201,  // followed by the no-expand mark
  kPpNumber = 202,
  kPpString = 203,
  kPpCharacter = 204,
  kPpEndOfLine = 205,
  kPpEndOfInput = 206,
  kPpEndOfExpansion = 207,
  kPpWhiteSpace = 208,
  kPpOther = 209,
  kPpInvalid = 210,
};

// The punctuation codes pre_process_M02 gives, from 220 on.
inline constexpr char kPunctuation[] = "*&+-~!/%><=^|?:;.,()[]{}#";
inline constexpr int kFirstPunctuation = 220;

inline constexpr char kEndOfText = 1;  // what the character source gives at the end of an expansion
inline constexpr char kNoExpand = 2;   // written after a name that must not be expanded again

// Limits on nesting that input controls.
inline constexpr int kMaxMacroNesting = 256;       // expansion texts on the stack
inline constexpr int kMaxParameterizedNesting = 64;  // calls of function-like macros in progress
inline constexpr int kMaxActiveParameters = 1024;  // arguments of those calls
inline constexpr int kMaxFormalParameters = 127;
inline constexpr std::size_t kMaxIdentifier = 255;

using TextBuffer = std::string;

struct ExpansionEntry {
  int* counter;
  std::size_t position;
  bool pushed_back;
  int current;
  TextBuffer* text;
};

enum GroupState : unsigned char { kActive = 1, kWaiting = 2, kDone = 3 };

struct ConditionalGroup {
  GroupState state;
  bool else_seen;
  std::int32_t line;
};

// The command-line values that "default" in a pragma restores.
struct PragmaDefaults {
  std::int32_t warnings_on;
  std::int16_t align_size;
  std::int32_t opt_speed;
  std::int32_t opt_size;
  std::int32_t opt_level;
  std::int32_t extensions;
};

struct PreprocessorState {
  // The character source.
  int current = 0;
  bool pushed_back = false;
  bool at_end_of_text = false;
  std::vector<ExpansionEntry> stack;
  std::vector<std::unique_ptr<TextBuffer>> buffers;  // every buffer, owned here
  std::vector<TextBuffer*> free_buffers;
  // The current token.
  SymbolNode* identifier = nullptr;
  std::string number;
  std::string literal;
  int character = 0;
  int last_kind = kPpEndOfLine;
  int column = 0;  // of the current token's first character in its line
  // The next_pp_token layer.
  bool line_start = true;
  bool expansion_enabled = true;
  int if_mode = 0;  // nonzero while an #if expression is read
  int lookahead_separator = 0;  // white space or line end before the saved token; 0 none
  int lookahead_kind = 0;  // 0: none
  SymbolNode* lookahead_identifier = nullptr;
  int lookahead_character = 0;
  std::vector<ConditionalGroup> groups;  // the file level at the bottom
  int parameterized_calls = 0;
  int active_parameters = 0;
  std::string define_text;  // the replacement text being assembled
  PragmaDefaults defaults{};
};

// The set-up before the first token: buffers, the file level, the built-in
// macros, the values that "default" pragmas restore.
void init_preprocessor();

int pre_process_M02();
int next_pp_token();
int read_pp_token();
void execute_directive();
void end_directive_line(bool report);
int group_state();
// Reads and evaluates the expression of an #if or #elif line, and the
// line's end.
std::int32_t if_expression_value();

// The character source shared by source lines and expansion texts.
int next_char();
void unget_char();
void push_expansion(TextBuffer* text, int* counter);
void pop_expansion();
TextBuffer* take_buffer();
void release_buffer(TextBuffer* buffer);
void expand_macro(SymbolNode* macro, bool with_arguments);
// Appends the current token's text (a name with its mark for kind 201).
void token_to_text(std::string& out, int kind);

void save_pragma_defaults();

// The built-in macros (the table of their texts).
void define_builtin_macros();
// The run's start time, fixed in the checksum test mode.
void take_compile_time();

}  // namespace compiler
