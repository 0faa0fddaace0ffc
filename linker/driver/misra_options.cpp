/*
 * Keeps the enabled rules of the two MISRA C editions in one shared state and answers which rules
 * are on. Option arguments are parsed into the sets, where repeated options build on what earlier
 * ones left. The table of checked rules uses 1998 numbers, so a checked rule is mapped to its
 * chapter and rule before the 2004 set is asked.
 */
#include "linker/driver/misra_options.h"

#include <memory>
#include <stdexcept>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/misra_rule_sets.h"
#include "linker/driver/misra_rule_tables.h"

namespace linker {
namespace {

struct MisraState {
  ClNumberRange rules_1998{std::make_unique<ClMisrac1998Helper>()};
  ClNumberPairRange rules_2004{std::make_unique<ClMisrac2004Helper>()};
  bool given_1998 = false;
  bool given_2004 = false;
};

MisraState& state() {
  static MisraState misra;
  return misra;
}

const MisraRuleMapping& mapping_of(std::uint32_t rule) {
  for (const MisraRuleMapping& m : kMisrac1998To2004) {
    if (m.rule_1998 == rule) return m;
  }
  internal_error_diag("Unexpected misra 1998 rule");
}

// Items take effect as they are read, so an error does not undo those before the faulty one.
template <class Parse>
void parse_rules(const char* argument, Parse parse) {
  try {
    parse(argument);
  } catch (const std::invalid_argument& e) {
    diag_text_arg(4, "");
    report_error_text(106, (std::string("   ") + e.what()).c_str());
  }
}

}  // namespace

void handle_misrac1998_option(const char* argument) {
  // Set before parsing, so an option with a faulty argument still counts as given.
  state().given_1998 = true;
  parse_rules(argument, [](const char* text) { state().rules_1998.Parse(text); });
}

void handle_misrac2004_option(const char* argument) {
  state().given_2004 = true;
  parse_rules(argument, [](const char* text) { state().rules_2004.Parse(text); });
}

bool misrac1998_given() { return state().given_1998; }
bool misrac2004_given() { return state().given_2004; }

std::string misrac1998_enabled_text() { return state().rules_1998.Text(); }
std::string misrac2004_enabled_text() { return state().rules_2004.Text(); }

std::string misrac1998_checked_text() {
  // A set of its own lets Text() form runs from the checked rules alone: if 1 to 5 are enabled and
  // 1, 2 and 5 are checked, the result is "1 2 5".
  ClNumberRange checked(std::make_unique<ClMisrac1998Helper>());
  for (std::uint32_t rule : kMisraCheckedRules) {
    if (state().rules_1998.IsEnabled(rule)) checked.Enable(rule);
  }
  return checked.Text();
}

std::string misrac2004_checked_text() {
  ClNumberPairRange checked(std::make_unique<ClMisrac2004Helper>());
  for (std::uint32_t rule : kMisraCheckedRules) {
    const MisraRuleMapping& m = mapping_of(rule);
    if (state().rules_2004.IsEnabled(m.chapter_2004, m.rule_2004)) {
      checked.EnableRule(m.chapter_2004, m.rule_2004);
    }
  }
  return checked.Text();
}

void print_misra_summary() {
  if (state().given_1998) {
    const std::string text = "  Enabled MISRA C 1998 rules: " + misrac1998_enabled_text() +
                             "\n  Checked MISRA C 1998 rules: " + misrac1998_checked_text() +
                             "\n\n";
    print_raw_message(text.c_str());
  }
  if (state().given_2004) {
    const std::string text = "  Enabled MISRA C 2004 rules: " + misrac2004_enabled_text() +
                             "\n  Checked MISRA C 2004 rules: " + misrac2004_checked_text() +
                             "\n\n";
    print_raw_message(text.c_str());
  }
}

bool misrac_rule_enabled(std::uint32_t rule_1998) {
  if (state().rules_1998.IsEnabled(rule_1998)) return true;
  // The mapping is needed when the 1998 set does not have the rule; a rule without a table row
  // then ends in the internal error.
  const MisraRuleMapping& m = mapping_of(rule_1998);
  return state().rules_2004.IsEnabled(m.chapter_2004, m.rule_2004);
}

// The assignment replaces both sets, their helpers and the given flags, while references from
// state() stay valid.
void reset_misra_rule_sets() { state() = MisraState{}; }

}  // namespace linker
