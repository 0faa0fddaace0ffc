// Which warnings are reported: a switch per number 0 to 499, and a switch
// for all of them (a bare "-w" turns warnings off entirely).
#pragma once

namespace assembler {

inline constexpr int kWarningSwitches = 500;

bool warnings_on();
// Numbers outside the table cannot be switched off.
bool warning_enabled(int number);
void reset_warning_switches_A01();

}  // namespace assembler
