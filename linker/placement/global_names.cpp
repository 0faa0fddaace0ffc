/*
 * Fetches the special symbols, marks and numbers the types the loaded modules use, then runs the
 * identifier check if its rule is on. The table special_symbols is the only state:
 * finish_global_names fills it, special_linker_symbol reads it and reset_global_names empties it.
 * signed_hex_text stands apart and touches no state.
 */
#include "linker/placement/global_names.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/misra_options.h"
#include "linker/driver/symbol_options.h"
#include "linker/input/load_all_files.h"
#include "linker/input/object_model.h"
#include "linker/input/plain_names.h"
#include "linker/input/type_checks.h"
#include "linker/input/type_model.h"
#include "linker/placement/checked_int64.h"

namespace linker {
namespace {

constexpr const char* kRomImageSizeHolder = "???___ROM IMAGE SIZE PLACE HOLDER___???";
constexpr std::size_t kSignificantCharacters = 31;

std::vector<scoped_name*> special_symbols;

template <class Visit>
void for_each_program_module(Visit visit) {
  for (input_file_record* file = input_file_list(); file != nullptr; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr; m = m->next) {
      if (m->load_state == 1) visit(*m);
    }
  }
}

// MISRA C identifier significance: the plain global names in the order of
// their texts; a long name that agrees in its first 31 characters with the
// one before it is reported. Equal texts (one name in two anonymous scopes)
// do not differ beyond position 31 and are passed over.
void check_identifier_significance() {
  std::vector<const char*> names;
  for_each_global_name([&](const scoped_name* name) { collect_identifier_name(name, names); });
  // Sorting puts names with a common beginning side by side, so comparing each name with its
  // predecessor is enough. Three names that differ only after character 31 give two reports.
  std::stable_sort(names.begin(), names.end(), identifier_text_less);
  const char* rule = misrac2004_given() ? "5.1" : "11";
  for (std::size_t i = 1; i < names.size(); ++i) {
    const std::string_view before = names[i - 1];
    const std::string_view name = names[i];
    if (before.size() < kSignificantCharacters || name.size() < kSignificantCharacters) continue;
    if (before.substr(0, kSignificantCharacters) != name.substr(0, kSignificantCharacters)) {
      continue;
    }
    if (before == name) continue;
    diag_text_arg(3, before);
    diag_text_arg(4, name);
    diag_text_arg(12, rule);
    report_error(148);
  }
}

}  // namespace

void finish_global_names() {
  // Slot 0 stays null, so a symbol's number is also its index.
  special_symbols.assign(2, nullptr);
  special_symbols[1] = get_plain_name(kRomImageSizeHolder);
  for_each_program_module([](module_record& module) { mark_module_types_referenced(module); });
  // Called for its effect on the name table alone; the result is dropped.
  for (const char* name : required_symbols()) get_plain_name(name);
  // Must follow the marking above, since types marked later would get no number.
  number_marked_types();
  if (misrac_rule_enabled(11)) check_identifier_significance();
}

scoped_name* special_linker_symbol(int number) {
  if (number < 0 || static_cast<std::size_t>(number) >= special_symbols.size()) return nullptr;
  return special_symbols[number];
}

std::string signed_hex_text(const CheckedInt64& value) {
  // The longest text is a sign, 16 digits and the terminator, 18 characters. Minus 26 gives "-1a".
  char text[24];
  std::snprintf(text, sizeof text, "%s%" PRIx64, value.IsNegative() ? "-" : "", value.Magnitude());
  return text;
}

void reset_global_names() { special_symbols.clear(); }

}  // namespace linker
