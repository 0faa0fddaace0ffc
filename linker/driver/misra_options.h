// "--misrac", "--misrac1998" and "--misrac2004": which MISRA C rules the
// linker checks, the summaries "--misrac_verbose" prints, and the question
// the link phase asks.
#pragma once

#include <cstdint>
#include <string>

namespace linker {

void handle_misrac1998_option(const char* argument);  // also "--misrac"
void handle_misrac2004_option(const char* argument);

bool misrac1998_given();
bool misrac2004_given();
// The rules enabled in each set, and those of them the linker checks.
std::string misrac1998_enabled_text();
std::string misrac1998_checked_text();
std::string misrac2004_enabled_text();
std::string misrac2004_checked_text();

// After the sign-on with "--misrac_verbose": the summary of each set given.
void print_misra_summary();

// True when the 1998 rule is enabled, in the 1998 set or through its 2004
// counterpart.
bool misrac_rule_enabled(std::uint32_t rule_1998);

// Empty sets (start of a run).
void reset_misra_rule_sets();

}  // namespace linker
