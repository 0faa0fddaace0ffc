// Per-number severities that "-w" changes: 0 switched off, 1 warning,
// 2 error. The tables do not exist until the first "-w".
#pragma once

#include <cstdint>

namespace linker {

// Creates both tables (errors at 2, warnings at 1) unless they exist.
void make_severity_overrides();
bool severity_overrides_exist();

// The severity of a message number, with the override when one exists.
int message_severity(bool is_error, std::int32_t number);

// Sets one entry; the tables must exist and the number be in range.
void set_severity(bool is_error, std::int32_t number, std::uint8_t severity);
// Switches every warning off.
void disable_all_warnings();

void reset_severity_overrides();

}  // namespace linker
