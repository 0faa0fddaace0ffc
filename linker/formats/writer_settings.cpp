/*
 * Gathers what an image writer needs to know about one output request into a WriterSettings.
 * writer_settings starts from the struct's defaults and overwrites them from the format tables,
 * the sort flag and the request itself. The variant passes through chosen_variant, where -1 stands
 * for none, and that value is resolved to a usable number before it is stored. program_entry is
 * not set here and stays empty.
 */
#include <string>

#include "linker/driver/option_flags.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"
#include "linker/formats/writers.h"
#include "linker/output/format_tables.h"

namespace linker {
namespace {

// A character that is no hex digit gives -1, which chosen_variant passes on as "none given".
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The row is checked against the table's bounds before it is used as an index; a row outside them
// counts as no wish for linear addresses.
bool processor_wants_linear_hex() {
  const std::int32_t row = selected_cpu_row();
  return row >= 0 && row < kCpuRowCount && kCpuTable[row].flag_b != 0;
}

// The header names the output by its file name, without directories.
std::string header_name(const OutputRequest& request) {
  const std::string& name = request.file_name ? *request.file_name : default_output_name();
  // The last slash, backslash or colon ends the directory part, so "C:out.hex" gives "out.hex".
  const std::size_t slash = name.find_last_of("/\\:");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int chosen_variant(const VariantRecord& record) {
  if (!variant_given(record)) return -1;
  // A character takes precedence over the number: '1' gives 1 whatever the number holds.
  if (record.character != 0) return digit_value(record.character);
  return record.number;
}

int intel_extended_variant_default(const VariantRecord& record) {
  const int variant = chosen_variant(record);
  if (variant >= 0) return variant;
  return processor_wants_linear_hex() ? 1 : 0;
}

WriterSettings writer_settings(const OutputRequest& request) {
  WriterSettings settings;
  settings.format_name = format_name(request.format_code);
  // A format without a capability row keeps address_limit at 0, which leaves the writer its own
  // reach.
  if (const FormatCapabilityRow* row = format_capabilities(request.format_code)) {
    settings.address_limit = row->address_limit;
  }
  settings.sorted = sorted_output_flag != 0;
  if (request.format_code == kIntelExtendedFormat) {
    settings.variant = intel_extended_variant_default(request.variant);
  } else {
    const int variant = chosen_variant(request.variant);
    settings.variant = variant >= 0 ? variant : 0;
  }
  settings.header = header_name(request);
  return settings;
}

}  // namespace linker
