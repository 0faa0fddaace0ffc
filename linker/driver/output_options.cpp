#include "linker/driver/output_options.h"

#include <cctype>
#include <cstring>
#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/option_flags.h"
#include "linker/driver/option_table.h"
#include "linker/driver/output_requests.h"
#include "linker/elf/vorda_output_formats.h"
#include "linker/output/format_tables.h"
#include "linker/output/path_copy.h"

namespace linker {
namespace {

// Longer "-O" names are never looked up.
constexpr std::size_t kMaxFormatNameLength = 100;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void take_format_row(OutputRequest& request, const FormatNameRow& row, bool second) {
  request.format_code = second ? row.second_code : row.code;
  const char* extension = second ? row.second_extension : row.extension;
  request.extension.reset();
  if (extension != nullptr) request.extension = extension;
}

// The variant after "," in "-O" and "-y": none or empty is "0", one
// hexadecimal digit is that character, anything else a text.
void take_variant_text(VariantRecord& variant, const std::string& text) {
  if (text.empty()) {
    variant.character = '0';
  } else if (text.size() == 1 && hex_digit(text[0]) >= 0) {
    variant.character = text[0];
  } else {
    variant.text = text;
  }
}

// The "=" part of "-O": a file name, or after a single "." the extension
// alone. "./" and ".\" begin a relative file name.
void take_output_name(OutputRequest& request, const std::string& name) {
  if (name.empty()) return;
  const bool relative = name.size() >= 2 && (name[1] == '.' || name[1] == '/' || name[1] == '\\');
  if (name[0] == '.' && !relative) {
    request.extension_override = name.substr(1);
    return;
  }
  request.file_name = name;
}

}  // namespace

void handle_format_option(const char* argument) {
  OutputRequestSettings& settings = output_request_settings();
  const bool environment = option_source() == OptionSource::kEnvironment;
  if (settings.format_set) settings.format_set_twice = true;
  const int row = find_format_name_row(argument, std::strlen(argument));
  if (row == kNoTableRow) {
    diag_text_arg(4, argument);
    diag_text_arg(5, "");
    diag_text_arg(3, environment ? "environment variable TOVIK_FORMAT" : "-F");
    report_error(47);
    return;
  }
  take_format_row(main_output_request(), kFormatNameTable[row], false);
  take_format_row(debug_output_request(), kFormatNameTable[row], true);
  settings.format_row = row;
  settings.format_set = true;
  if (!environment) format_option_flag = 1;
}

void handle_extra_output_option(const char* argument) {
  OutputRequestSettings& settings = output_request_settings();
  settings.output_option_seen = true;
  const std::string text = argument;
  const std::size_t name_end = text.find_first_of(",=");
  const std::string name = text.substr(0, name_end);
  int row = kNoTableRow;
  if (name.size() < kMaxFormatNameLength) row = find_format_name_row(name.c_str(), name.size());
  if (row == kNoTableRow || format_capabilities(kFormatNameTable[row].code) == nullptr) {
    diag_text_arg(3, "-O");
    diag_text_arg(4, name);
    diag_text_arg(5, text);
    report_error(47);
    return;
  }
  const FormatNameRow& format = kFormatNameTable[row];
  if (format.second_code != 0) {
    diag_text_arg(3, text);
    report_error(125);
  }
  OutputRequest& request = append_output_request();
  take_format_row(request, format, false);
  std::size_t rest = name_end;
  if (rest != std::string::npos && text[rest] == ',') {
    const std::size_t variant_end = text.find('=', rest + 1);
    take_variant_text(request.variant, text.substr(rest + 1, variant_end - (rest + 1)));
    rest = variant_end;
  }
  request.variant.option = "-O";
  request.variant.argument = text;
  if (rest != std::string::npos) take_output_name(request, text.substr(rest + 1));
}

void handle_output_file_option(const char* argument) {
  main_output_request().file_name = argument;
  const std::string normalized = normalize_path_copy(argument);
  debug_output_request().file_name = normalized;
  output_request_settings().default_name = normalized;
}

void handle_format_variant_option(const char* argument) {
  VariantRecord& variant = main_output_request().variant;
  variant.option = "-Y";
  variant.argument = argument;
  variant.number = -1;
  const std::size_t length = std::strlen(argument);
  if (length == 0) {
    variant.character = '0';
    return;
  }
  if (length == 1) {
    variant.character = argument[0];
    if (hex_digit(argument[0]) >= 0) variant.number = hex_digit(argument[0]);
    return;
  }
  std::uint64_t number = 0;
  for (const char* p = argument; *p != '\0'; ++p) {
    const int digit = hex_digit(*p);
    number = number * 16 + static_cast<std::uint64_t>(digit < 0 ? 0 : digit);
    if (digit < 0 || number > 0x7FFFFFFF) {
      diag_text_arg(3, "-Y");
      diag_text_arg(4, argument);
      report_error(81);
      return;
    }
  }
  variant.number = static_cast<std::int32_t>(number);
}

void handle_format_flags_option(const char* argument) {
  OutputRequest& main_request = main_output_request();
  OutputRequest& debug_request = debug_output_request();
  for (VariantRecord* variant : {&main_request.variant, &debug_request.variant}) {
    variant->option = "-y";
    variant->argument = argument;
  }
  const std::string text = argument;
  const std::size_t comma = text.find(',');
  const std::string main_text = text.substr(0, comma);
  if (!main_text.empty()) main_request.variant.text = main_text;
  // Only a "," gives the second file of a format its own variant.
  if (comma != std::string::npos) take_variant_text(debug_request.variant, text.substr(comma + 1));
}

void handle_debug_output_option(const char* argument) {
  OutputRequestSettings& settings = output_request_settings();
  settings.debug_format_code = kVordaDebugFormat;
  const char* p = argument;
  if (std::isalpha(static_cast<unsigned char>(*p)) != 0) {
    settings.debug_character = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    ++p;
  }
  if (*p == '\0') return;
  std::int32_t code = 0;
  if (*p == ',') {
    for (const VordaOutputFormat& format : kVordaOutputFormats) {
      if (std::to_string(format.version) == p + 1) code = format.format_code;
    }
  }
  if (code == 0) {
    report_error(39);
    return;
  }
  settings.debug_format_code = code;
}

}  // namespace linker
