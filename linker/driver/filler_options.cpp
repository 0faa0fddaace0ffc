#include "linker/driver/filler_options.h"

#include <cctype>
#include <cstring>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/memory_types.h"
#include "linker/driver/option_values.h"

namespace linker {
namespace {

filler_settings settings;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = std::tolower(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

}  // namespace

void handle_filler_bytes_option(const char* argument) {
  const std::size_t length = std::strlen(argument);
  if (length == 0) {
    report_error(39);
    return;
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (hex_value(argument[i]) < 0) {
      report_error(39);
      return;
    }
  }
  std::vector<std::uint8_t> bytes;
  std::size_t i = 0;
  // With an odd number of digits the first digit is a byte of its own.
  if (length % 2 != 0) bytes.push_back(static_cast<std::uint8_t>(hex_value(argument[i++])));
  for (; i < length; i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(hex_value(argument[i]) * 16 + hex_value(argument[i + 1])));
  }
  settings.bytes = std::move(bytes);
  settings.given = true;
}

void handle_filler_ranges_option(const char* argument) {
  if (std::strcmp(argument, "c") == 0) {
    settings.code_fill = true;
    return;
  }
  const std::string word = diag_text(3) != nullptr ? diag_text(3) : "-h";
  diag_text_arg(3, "-h");
  diag_text_arg(4, argument);
  const char* cursor = argument;
  VoArea area;
  if (!read_memory_type_prefix(cursor, area)) return;
  if (area.Kind() == 0 && !area.IsNamed()) area = VoArea::FromKind(1);
  fill_range_record record{area.Kind(), {}};
  if (!read_range_list(nullptr, cursor, record.ranges, kRangeUpward, area)) {
    diag_text_arg(3, word);
    report_error(39);
    return;
  }
  for (const AreaRange& range : record.ranges) {
    if (range.flag == 0) continue;
    report_error(103);
    return;
  }
  settings.fill_ranges.push_back(std::move(record));
}

const filler_settings& filler() { return settings; }

std::uint8_t filler_byte_at(const CheckedInt64& address) {
  const std::uint32_t offset = address.ToUnsigned32();
  if (settings.bytes.empty()) return 0;
  return settings.bytes[offset % settings.bytes.size()];
}

void reset_filler_options() { settings = filler_settings{}; }

}  // namespace linker
