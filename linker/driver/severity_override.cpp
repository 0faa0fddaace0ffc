/*
 * Keeps two byte tables, one for errors and one for warnings, indexed by message number. Both
 * pointers are set and cleared together, so testing the error table's pointer answers for both.
 * While it is null, message_severity falls back to the defaults.
 */
#include "linker/driver/severity_override.h"

#include <cstring>

#include "linker/driver/internal_error.h"
#include "linker/driver/message_tables.h"

namespace linker {
namespace {
std::uint8_t* error_severity = nullptr;
std::uint8_t* warning_severity = nullptr;

// Valid numbers run from 0 to one below the size of the table chosen by is_error.
bool in_range(bool is_error, std::int32_t number) {
  return number >= 0 && number < (is_error ? kErrorNumbers : kWarningNumbers);
}
}  // namespace

void make_severity_overrides() {
  // Existing tables must be kept, or entries changed by an earlier option would return to 2 and 1.
  if (error_severity != nullptr) return;
  error_severity = static_cast<std::uint8_t*>(pool_alloc(kErrorNumbers));
  warning_severity = static_cast<std::uint8_t*>(pool_alloc(kWarningNumbers));
  std::memset(error_severity, 2, kErrorNumbers);
  std::memset(warning_severity, 1, kWarningNumbers);
}

bool severity_overrides_exist() { return error_severity != nullptr; }

int message_severity(bool is_error, std::int32_t number) {
  int severity = is_error ? 2 : 1;
  if (error_severity == nullptr || !in_range(is_error, number)) return severity;
  return is_error ? error_severity[number] : warning_severity[number];
}

void set_severity(bool is_error, std::int32_t number, std::uint8_t severity) {
  if (error_severity == nullptr || !in_range(is_error, number)) {
    internal_error("set_severity", "severity entry out of range", number, is_error);
  }
  (is_error ? error_severity : warning_severity)[number] = severity;
}

void disable_all_warnings() {
  make_severity_overrides();
  std::memset(warning_severity, 0, kWarningNumbers);
}

void reset_severity_overrides() {
  error_severity = nullptr;
  warning_severity = nullptr;
}

}  // namespace linker
