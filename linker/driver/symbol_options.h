// Symbols the link must resolve and names it must replace: "-g" (required
// global entries), "-s" (the program entry label, also required) and "-e"
// (external replacements). The link phase adds the required names to the
// externals of internal module 1 ("?ABS_ENTRY_MOD"); the object input
// applies the replacements.
#pragma once

#include <vector>

namespace linker {

void handle_require_symbols_option(const char* argument);  // "-g"
void handle_entry_label_option(const char* argument);      // "-s"
void handle_replacement_option(const char* argument);      // "-e"

// Interned names in the order required.
const std::vector<const char*>& required_symbols();
// "-g*": every entry is required.
bool require_all_symbols();
// The "-s" label, or null.
const char* program_entry_label();

// "-e target=source[,source]...": references to a source name become
// references to the target. Names are interned.
struct external_replacement {
  external_replacement* next;
  const char* target;
  std::vector<const char*> sources;
};
// The replacements in option order, linked through next.
const external_replacement* external_replacements();

// The longest "-e" target name; a longer one is error 65.
inline constexpr std::size_t kMaxReplacementTarget = 256;

void reset_symbol_options();

}  // namespace linker
