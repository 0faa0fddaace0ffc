#include "linker/output/format_tables.h"

#include <string>
#include <string_view>
#include <vector>

#include "linker/driver/available_lists.h"
#include "linker/driver/column_list.h"
#include "linker/driver/table_name_lookup.h"
#include "linker/elf/vorda_output_writer.h"
#include "linker/formats/format_variant_parsers.h"

namespace linker {
namespace {

// Every format here has an order key of 2: none has to come before or after
// the others.
constexpr FormatCapabilityRow kFormatCapabilityTable[] = {
    {kIntelStandardFormat, kTextOutput, write_intel_standard, true, 0x10000, intel_standard_variants, 2},
    {kIntelExtendedFormat, kTextOutput, write_intel_extended, true, 0, intel_extended_variants, 2},
    {kMotorolaFormat, kTextOutput, write_motorola, true, 0x1000000, nullptr, 2},
    {kRawBinaryFormat, kBinaryOutput, write_raw_binary, true, 0, nullptr, 2},
    {kDebugOutputFormat, kBinaryOutput, nullptr, false, 0, vorda_variants, 2, write_vorda_output},
    {31, kBinaryOutput, nullptr, false, 0, vorda_variants, 2, write_vorda_output},
    {32, kBinaryOutput, nullptr, false, 0, vorda_variants, 2, write_vorda_output},
    {38, kBinaryOutput, nullptr, false, 0, vorda_variants, 2, write_vorda_output},
    {39, kBinaryOutput, nullptr, false, 0, vorda_variants, 2, write_vorda_output},
    {41, kBinaryOutput, nullptr, false, 0, vorda_variants, 2, write_vorda_output},
    {48, kBinaryOutput, nullptr, false, 0, vorda_variants, 2, write_vorda_output},
    {kNoFileFormat, 0, nullptr, false, 0, nullptr, 2},
};

}  // namespace

const FormatCapabilityRow* format_capabilities(std::int32_t code) {
  for (const FormatCapabilityRow& row : kFormatCapabilityTable) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

const FormatNameRow* format_row_by_code(std::int32_t code) {
  for (const FormatNameRow& row : kFormatNameTable) {
    if (row.code == code && row.second_code == 0) return &row;
  }
  return nullptr;
}

const char* format_name(std::int32_t code) {
  const FormatNameRow* row = format_row_by_code(code);
  return row != nullptr && row->name != nullptr ? row->name : "unknown";
}

int find_format_name_row(const char* name, std::size_t length) {
  return find_table_row(kFormatNameTable, std::string_view(name, length));
}

std::string list_available_formats() {
  std::vector<std::string> names;
  for (const FormatNameRow& row : kFormatNameTable) {
    if (row.name != nullptr) names.emplace_back(row.name);
  }
  return "\nAvailable formats:" + list_in_columns(std::move(names));
}

}  // namespace linker
