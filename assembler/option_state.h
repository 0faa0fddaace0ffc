// The values the command line sets, with their defaults. Reset at the start
// of every run.
#pragma once

#include <cstdint>

namespace assembler {

// Listing flag word bits (the listing reads them).
enum ListingFlag : std::uint32_t {
  kListOn = 0x1,
  kListAssembledOnly = 0x2,
  kListSeveralCodeLines = 0x4,
  kListMacroExpansion = 0x8,
  kListMacroDefinitions = 0x10,
  kListTotalCycles = 0x80,
  kListRepeatLines = 0x100,
  kListSymbolTables = 0x200,
  kListStructuredLines = 0x400,
  kListIndividualCycles = 0x10080,
};

struct OptionState {
  // Variables that options toggle (0 <-> 1) when applied.
  int object_name_given = 0;  // -o, -O
  int program_module = 1;     // -b makes the first module a library module
  int processor = 0;          // -v: 0 Z80, 1 64180
  int ifdef_matching = 1;     // -d: error 24 for unmatched #else/#endif/#elif
  int macro_trace = 0;        // -B
  int cross_reference = 0;    // -x
  int declare_unused_externals = 0;  // -X
  int active_lines_only = 0;  // -T (no effect)
  int list_included = 0;      // -i
  int define_marker = 0;      // -D (the handler clears it; -U leaves it 0)
  int list_header = 1;        // -N
  int source_files = 0;       // source words, and -G in the console program

  // Values set by option handlers.
  const char* processor_argument = nullptr;  // the -v text, for the back end
  std::int32_t error_limit = -1;             // -E; -1: none
  int tab_spacing = 8;                       // -t
  int page_length = 0;                       // -p; 0: no paging
  std::uint32_t listing_flags = kListOn | kListMacroExpansion | kListRepeatLines | kListStructuredLines;
  int list_width = 79;
  char macro_quote_start = '<';  // -M
  char macro_quote_end = '>';
  bool show_cycle_column = false;     // -cC, -cI
  bool xref_double_spacing = false;   // -x2
  bool xref_all_defines = false;      // -xD
  bool xref_internal_table = false;   // -xI
  std::uint32_t debug_flags = 0;      // -r sets bit 0
  bool case_insensitive = false;      // -s-
  bool case_given = false;            // -s seen: the back end keeps its hands off
  bool silent = false;                // -S
  bool no_console_diagnostics = false;  // -ST
  bool warnings_exit_status = false;  // -ws

  // Hidden listing letters.
  bool ignore_errors = false;        // '!'
  bool fixed_date = false;           // '#'
  bool skip_errored = false;         // '$'
  bool warnings_as_errors = false;   // 'W'
};

OptionState& options();
void reset_option_state_A01();

// The variables of the option table point into this object.
extern OptionState g_option_state;

}  // namespace assembler
