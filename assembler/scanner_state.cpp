/*
 * Holds the scanner's state, flags and hooks and answers questions about spellings. Spellings are
 * looked up in the identifier tree, where one can have several definitions chained by next, while
 * the name look-up and the comment test go through the installed hooks. Until set_scanner_hooks is
 * called, default functions stand in, and only the comment test is null.
 */
#include "assembler/scanner.h"

#include <cstring>

#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/line_skippers.h"
#include "assembler/token_codes.h"

namespace assembler {
namespace {

void nothing() {}
int no_blocks() { return 0; }

// Without a preprocessor the line is ignored.
void ignore_directive() { skip_rest_of_line(); }

// Search kind 10 accepts labels only, so a forced look-up passes over the name's other
// definitions; the caller's search kind is put back afterwards.
int enter_name(int length, bool force_label_kind) {
  int saved = search_kind();
  if (force_label_kind) set_search_kind(10);
  int result = enter_token_identifier_A05(scanner().token_text, length);
  if (force_label_kind) set_search_kind(saved);
  if (result == 1) scanner().token_value = 0;
  return result;
}

ScannerState state;
ScannerFlags flags;
ScannerHooks hooks = default_scanner_hooks();

}  // namespace

ScannerState& scanner() { return state; }
ScannerFlags& scanner_flags() { return flags; }
const ScannerHooks& scanner_hooks() { return hooks; }
void set_scanner_hooks(const ScannerHooks& replacement) { hooks = replacement; }

ScannerHooks default_scanner_hooks() {
  return ScannerHooks{nothing, nothing, ignore_directive, no_blocks, nothing, nullptr, nothing, enter_name};
}

int look_up_spelling(const char* spelling, int fixed_code) {
  if (find_spelling_A07(spelling, search_kind()) == kNotFound) return fixed_code;
  IdentNode* node = current_ident();
  return node != nullptr && node->am != nullptr ? node->am->kind : fixed_code;
}

bool is_comment_char(int c, bool at_line_start) {
  if (hooks.comment_start == nullptr) return c == ';';
  char text[2] = {static_cast<char>(c), '\0'};
  return hooks.comment_start(text, at_line_start ? 1 : 0) != 0;
}

// The whole chain is walked, as the delimiter definition need not be the first one.
bool is_delimiter_char(int c) {
  if (c < 0) return false;
  char text[2] = {static_cast<char>(c), '\0'};
  for (IdentNode* n = search_ident_tree_A07(text); n != nullptr; n = n->next)
    if (n->am != nullptr && n->am->kind == kDelimiterKind) return true;
  return false;
}

int find_token_in_tree(int length, bool force_label_kind) { return hooks.find_token(length, force_label_kind); }

int string_size(const char* text) { return static_cast<int>(std::strlen(text)) + 1; }

// After a reset new_line_pending alone is nonzero in the state, and the flags have their declared
// defaults, such as radix 10.
void reset_scanner_A05() {
  std::memset(&state, 0, sizeof state);
  state.new_line_pending = true;
  flags = ScannerFlags{};
}

}  // namespace assembler
