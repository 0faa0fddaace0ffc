#include "linker/driver/processor_option.h"

#include <cstdint>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/option_table.h"
#include "linker/driver/output_requests.h"
#include "linker/driver/overlap_settings.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"
#include "linker/driver/table_name_lookup.h"

namespace linker {
namespace {

struct CpuAlias {
  std::int32_t alias;
  std::int32_t row;
};

// Names that stand for another processor's row.
constexpr CpuAlias kCpuAliases[] = {
    {31, 19},  // "6811" is "68hc11"
    {32, 30},  // "6816" is "68hc16"
    {58, 40},  // "avr" is "a90"
    {66, 54},  // "mk5" is "sm6000"
    {67, 53},  // "m32c" is "mc80"
    {72, 41},  // "hcs12" is "6812"
    {77, 11},  // "cf" is "68k"
};

std::int32_t without_alias(std::int32_t row) {
  for (const CpuAlias& alias : kCpuAliases) {
    if (alias.alias == row) return alias.row;
  }
  return row;
}

}  // namespace

void handle_cpu_option(const char* argument) {
  diag_text_arg(4, argument);
  diag_text_arg(3, option_source() == OptionSource::kEnvironment ? "environment variable TOVIK_CPU"
                                                                  : "-c");
  const int found = find_table_row(kCpuTable, argument);
  if (found == kNoTableRow) {
    report_error(45);
    return;
  }
  const std::int32_t row = without_alias(found);
  select_cpu(row);
  // On these processors overlaps in bit and SFR memory are not errors
  // unless "-zo" or "-zp" say otherwise.
  if (row == kCpuRow8051 || row == kCpuRowX51) overlap_check_settings |= 0x03;
  take_processor_default_format(kCpuTable[row].default_format);
}

}  // namespace linker
