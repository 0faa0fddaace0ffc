// The expansion reader: the character source that feeds the lines of macro
// expansions and repeat blocks to the scanner. Expansions stack: a macro
// called from a repeat body, or a repeat block in a macro body, pushes a
// frame over the one whose line held the call or header; the frame below
// goes on when the top one has no line left. Each produced line is also
// the source text of the statements read from it (listing, diagnostics).
#pragma once

#include <cstdint>

namespace assembler {

struct MacroCallPosition;

// An expanded line holds at most this many characters with its new line.
inline constexpr int kExpandedLineSize = 2847;

enum class ExpansionKind : int { none = 0, macro = 1, repeat = 2, structured = 3 };

// The generated-line flags of the listing.
inline constexpr std::uint16_t kStructuredLineFlag = 0x1;
inline constexpr std::uint16_t kMacroLineFlag = 0x2;
inline constexpr std::uint16_t kRepeatLineFlag = 0x4;

struct ExpandedLine {
  char text[kExpandedLineSize + 1];
  int length;
};

struct ExpansionProducer {
  // Fills the next line (ending in a new line); false when there is none.
  bool (*next_line)(void* owner, ExpandedLine* line);
  // The frame leaves the stack (its owner may be reused after this).
  void (*leave)(void* owner);
};

// Pushes a frame; the first one switches the scanner's input to the
// expansion reader. The lines of a macro frame carry its call position;
// the lines of other frames (a repeat or structured block inside a macro
// body) carry the call of the line that opened them.
void push_expansion(ExpansionKind kind, void* owner, const ExpansionProducer& producer,
                    const MacroCallPosition* call = nullptr);
// The frame produces no more lines; it leaves the stack when its current
// line has been read.
void finish_expansion(void* owner);
// The innermost frame that is still producing, or none.
ExpansionKind innermost_expansion();
bool expansion_active();
// The line being delivered: read position and the text.
const ExpandedLine& current_expanded_line();

// The macro call the line being delivered comes from, or null.
const MacroCallPosition* expanded_line_macro_call();

// With "-B": every delivered character is echoed to the console.
void set_expansion_echo(bool on);

int expansion_getch_A10();

void reset_expansion_A10();

}  // namespace assembler
