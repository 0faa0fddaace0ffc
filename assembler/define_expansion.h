// Expansion of #define names: replacement texts are pushed as character
// sources on the input status stack; the arguments of parameterised names
// are collected from the source first.
#pragma once

namespace assembler {

struct IdentNode;
struct DefinePosition;

inline constexpr int kMaxExpansionDepth = 100;
inline constexpr int kMaxArgumentCollections = 50;
inline constexpr int kArgumentSlots = 256;
inline constexpr int kMaxArgumentLength = 512;

// 1 when an expansion of the current identifier's definition was started.
int expand_define(IdentNode* node);
bool push_io_status(const char* text, int argument_base);
int pop_io_status();
bool expanding_defines();
int define_text_getch();
void note_define_use(DefinePosition** uses);
// Symbols whose replacement text has ended are no longer active once the
// token after it has been classified.
void release_finished_expansions();
// #endif clears the runaway counter.
void clear_expansion_counter();

void reset_define_expansion_A05();

}  // namespace assembler
