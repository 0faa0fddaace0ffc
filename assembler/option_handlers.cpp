// Handlers of the assembler's own options.
#include "assembler/preprocessor.h"
#include "assembler/option_handlers.h"

#include <climits>
#include <cstring>
#include <string>

#include "assembler/define_records.h"
#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/option_state.h"
#include "assembler/options.h"
#include "assembler/run_profile.h"
#include "runtime/toolshared/listing_options.h"

namespace assembler {
namespace {

// The dollar sign counts as a letter, so -D and -U accept names such as $TMP, while a leading
// digit is refused.
bool is_name_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

}  // namespace

// Takes the letters from left to right and folds lower case to upper, so "de" and "DE" do the
// same. An unknown letter returns 1, but the letters before it have already changed the options.
// Empty text changes nothing and returns 0.
int set_listing_options_A01(const char* argument) {
  OptionState& o = options();
  for (const char* p = argument; *p != '\0'; ++p) {
    char c = *p;
    char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (c == 'w') return 1;  // W is upper case only
    switch (upper) {
      case 'A': o.listing_flags |= kListAssembledOnly; break;
      case 'C': o.listing_flags |= kListTotalCycles; o.show_cycle_column = true; break;
      case 'D': o.listing_flags &= ~static_cast<std::uint32_t>(kListOn); break;
      case 'E': o.listing_flags &= ~static_cast<std::uint32_t>(kListMacroExpansion); break;
      case 'I': o.listing_flags |= kListIndividualCycles; o.show_cycle_column = true; break;
      case 'M': o.listing_flags |= kListMacroDefinitions; break;
      case 'O': o.listing_flags |= kListSeveralCodeLines; break;
      case 'S': o.listing_flags &= ~static_cast<std::uint32_t>(kListStructuredLines); break;
      case '!': o.ignore_errors = true; break;
      case '#': o.fixed_date = true; break;
      case '$': o.skip_errored = true; break;
      case 'W': o.warnings_as_errors = true; break;
      default: return 1;
    }
  }
  return 0;
}

int object_file_option(const char* argument) {
  open_object_file(argument);
  return 0;
}

int object_prefix_option(const char* argument) {
  open_object_file_in(argument);
  return 0;
}

int list_file_option(const char* argument) {
  open_list_file(argument);
  return 0;
}

int list_prefix_option(const char* argument) {
  open_list_file_in(argument);
  return 0;
}

// Walks forward from the entry being applied through the entries with the same letter until a key
// equals the whole argument. With the processor keys "0" and "1", the argument "1" passes the
// first entry, matches the second and stores its choice_index 1. Entries in front of the applied
// one are not looked at. No match returns 1 and leaves the variable alone.
int choice_option_A01(const char* argument) {
  OptionEntry* applied = applying_option_A01();
  if (applied == nullptr) return 1;
  for (OptionEntry* e = applied; e != nullptr; e = e->next) {
    if (e->letter != applied->letter || e->choice_key == nullptr) continue;
    if (std::strcmp(e->choice_key, argument) == 0 || std::strcmp(e->choice_key, "?") == 0) {
      if (e->variable != nullptr) *e->variable = e->choice_index;
      // Only the pointer is kept, so the argument text must outlive every later use of
      // processor_argument.
      if (e->variable == &options().processor) options().processor_argument = argument;
      return 0;
    }
  }
  return 1;
}

int ifdef_matching_option(const char*) {
  console_text("\nWarning: -d option is not needed anymore and will be removed in a future version\n");
  set_ifdef_matching_A04(false);
  return 0;
}

int active_lines_option(const char*) {
  console_text("\nWarning: -T option is obsolete and will be removed in a future version\n");
  return 0;
}

int error_limit_option(const char* argument) {
  long long value = 0;
  bool digits = *argument != '\0';
  for (const char* p = argument; *p != '\0' && digits; ++p) {
    // Growth stops once value exceeds INT_MAX, so long digit strings cannot overflow the long
    // long: 99999999999 stops at 9999999999 and is refused below. The remaining characters are
    // still checked for being digits.
    if (*p < '0' || *p > '9')
      digits = false;
    else if (value <= INT_MAX)
      value = value * 10 + (*p - '0');
  }
  // Empty text, zero, a non-digit and a number above INT_MAX all end here. The result is still 0,
  // so the option counts as valid and the previous limit stays in force.
  if (!digits || value <= 0 || value > INT_MAX) {
    console_text("\nIllegal argument to -E option '%s' ignored\n", argument);
    return 0;
  }
  options().error_limit = static_cast<std::int32_t>(value);
  return 0;
}

int debug_output_option(const char* argument) {
  if (*argument != '\0') return 1;
  options().debug_flags |= 1;
  return 0;
}

int set_macro_quotes_A01(const char* argument) {
  static constexpr const char* kQuotes = "()[]{}<>";
  // The length test comes first because strchr also finds the terminating null, which would let an
  // empty argument pass as a bracket.
  bool valid = std::strlen(argument) == 2 && argument[0] != argument[1] &&
               std::strchr(kQuotes, argument[0]) != nullptr && std::strchr(kQuotes, argument[1]) != nullptr;
  if (!valid) {
    console_text("\nIllegal argument to -M option '%s' ignored\n", argument);
    return 1;
  }
  options().macro_quote_start = argument[0];
  options().macro_quote_end = argument[1];
  return 0;
}

int tab_option(const char* argument) {
  return toolshared::set_tab_option(argument, options().tab_spacing);
}

int page_length_option(const char* argument) {
  return toolshared::set_page_length_option(argument, options().page_length);
}

int set_xref_options_A01(const char* argument) {
  OptionState& o = options();
  o.listing_flags |= kListSymbolTables;
  for (const char* p = argument; *p != '\0'; ++p) {
    switch (*p) {
      case '2': o.xref_double_spacing = true; break;
      case 'D': o.xref_all_defines = true; break;
      case 'I': o.xref_internal_table = true; break;
      default: return 1;
    }
  }
  return 0;
}

// Serves both -D and -U. "SIZE=4" defines SIZE as 4, "SIZE" defines it as 1 and "SIZE=" gives it
// empty text; for -U anything behind the name returns 1.
int define_option_A01(const char* argument) {
  bool defining = options().define_marker != 0;
  // The -D entries toggle this marker before the handler runs. Clearing it here lets the next -D
  // toggle it to 1 again and lets a following -U find 0.
  options().define_marker = 0;
  const char* p = argument;
  if (!is_name_start(*p)) return 1;
  while (is_name_char(*p)) ++p;
  std::string name(argument, static_cast<std::size_t>(p - argument));
  if (!defining) {
    if (*p != '\0') return 1;
    return undefine_symbol(name.c_str()) != 0 ? 1 : 0;
  }
  const char* text = "1";
  if (*p == '=')
    text = p + 1;
  else if (*p != '\0')
    return 1;
  return define_symbol(name.c_str(), text, 0) ? 1 : 0;
}

int include_path_option(const char* argument) {
  add_include_path(argument);
  return 0;
}

int standard_input_option(const char*) {
  open_source_file(nullptr);
  return 0;
}

// Only a leading '-' turns sensitivity off; "+" and empty text both leave user symbols case
// sensitive.
int case_sensitivity_option(const char* argument) {
  options().case_insensitive = argument[0] == '-';
  options().case_given = true;
  return 0;
}

int silent_option(const char* argument) {
  options().silent = true;
  if (argument[0] == 'T') options().no_console_diagnostics = true;
  return 0;
}

}  // namespace assembler
