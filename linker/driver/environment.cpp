#include "linker/driver/environment.h"

#include <cstdlib>
#include <string_view>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/number_reader.h"
#include "linker/driver/option_handlers.h"
#include "linker/driver/option_table.h"
#include "linker/driver/option_table_data.h"

namespace linker {
namespace {

constexpr std::uint32_t kMinPage = 10;
constexpr std::uint32_t kMaxPage = 150;
constexpr std::uint32_t kMinWidth = 80;
constexpr std::uint32_t kMaxWidth = 300;
constexpr std::uint32_t kDefaultWidth = 80;

std::uint32_t page_length = 0;
std::uint32_t width = kDefaultWidth;

// A decimal number from a variable; the text after the digits is ignored.
std::uint32_t read_variable_number(const char* name, const char* value) {
  diag_text_arg(4, value);
  diag_text_arg(3, std::string("in environment variable ") + name + ": ");
  const char* cursor = value;
  return read_option_number(true, cursor);
}

// Calls the handlers of an option's row as the parser would, with the
// option source saying "environment" so the handler words its messages so.
void apply_as_option(std::string_view option, const char* value) {
  for (const OptionSpec& spec : kOptionTable) {
    if (option_name(spec.help) != option) continue;
    set_option_source(OptionSource::kEnvironment);
    if (spec.positioned_handler != nullptr) spec.positioned_handler(value, 0);
    if (spec.handler != nullptr) spec.handler(value);
    set_option_source(OptionSource::kCommandLine);
    return;
  }
}

}  // namespace

void read_environment() {
  if (const char* value = std::getenv("TOVIK_PAGE")) {
    std::uint32_t number = read_variable_number("TOVIK_PAGE", value);
    if (number < kMinPage || number > kMaxPage) report_error(33);
    page_length = number;
  }
  if (const char* value = std::getenv("TOVIK_CPU")) apply_as_option("-c", value);
  if (const char* value = std::getenv("TOVIK_FORMAT")) apply_as_option("-F", value);
  width = kDefaultWidth;
  if (const char* value = std::getenv("TOVIK_COLUMNS")) {
    std::uint32_t number = read_variable_number("TOVIK_COLUMNS", value);
    if (number < kMinWidth || number > kMaxWidth) report_error(44);
    width = number;
  }
}

// "-p": decimal digits only, 10 to 150.
void handle_page_option(const char* argument) {
  diag_text_arg(3, "-p");
  diag_text_arg(4, argument);
  std::uint32_t number = 0;
  bool digits_only = argument[0] != '\0';
  for (const char* p = argument; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') digits_only = false;
    // Saturates: a long number is out of range all the same.
    if (number <= kMaxPage) number = number * 10 + static_cast<std::uint32_t>(*p - '0');
  }
  if (!digits_only || number < kMinPage || number > kMaxPage) report_error(33);
  page_length = number;
}

std::uint32_t list_page_length() { return page_length; }
std::uint32_t list_width() { return width; }

void reset_environment_settings() {
  page_length = 0;
  width = kDefaultWidth;
}

}  // namespace linker
