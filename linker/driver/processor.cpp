#include "linker/driver/processor.h"

#include "linker/driver/diagnostics.h"
#include "linker/driver/files.h"
#include "linker/driver/processor_tables.h"
#include "linker/formats/module_core_variant.h"
#include "linker/placement/segment_space.h"

namespace linker {
namespace {

std::int32_t selected_row = kNoCpuSelected;
std::string output_extension;

bool valid_row(std::int32_t row) { return row >= 0 && row < kCpuRowCount; }

const FamilyRow& family_of(std::int32_t row) { return kFamilyTable[kCpuTable[row].family_row]; }

std::int32_t remapped_family_number(std::int32_t number) {
  bool changed = true;
  // Each pair moves a number to a later family row, so the search ends.
  while (changed) {
    changed = false;
    for (const FamilyRemap& pair : kFamilyRemaps) {
      if (kFamilyTable[pair.from_row].family_number == number &&
          kFamilyTable[pair.to_row].family_number != number) {
        number = kFamilyTable[pair.to_row].family_number;
        changed = true;
        break;
      }
    }
  }
  return number;
}

std::int32_t selected_row_for_spaces() { return selected_row; }

}  // namespace

std::int32_t selected_cpu_row() { return selected_row; }

void select_cpu(std::int32_t row) {
  if (!valid_row(row)) return;
  selected_row = row;
  const char* suffix = family_of(row).suffix;
  set_object_file_extension(std::string("r").append(suffix));
  output_extension = std::string("a").append(suffix);
  // The address spaces of the segment types follow the processor.
  set_selected_cpu_row_source(&selected_row_for_spaces);
}

const std::string& default_output_extension() { return output_extension; }

std::string selected_family_suffix() {
  if (!valid_row(selected_row)) return std::string();
  return family_of(selected_row).suffix;
}

std::int32_t cpu_table_index(std::int32_t family_number) {
  const std::int32_t number = remapped_family_number(family_number);
  if (number == -1) return -1;
  for (std::int32_t row = 0; row < kCpuRowCount; ++row) {
    if (family_of(row).family_number == number) return row;
  }
  return -1;
}

void select_cpu_from_module(std::int32_t family_number) {
  const std::int32_t row = cpu_table_index(family_number);
  if (row < 0) {
    report_error(57);
    return;
  }
  select_cpu(row);
}

std::string cpu_display_name(std::int32_t row) {
  if (!valid_row(row)) return std::string();
  if (row == kCpuRow68k) return "ColdFire";
  if (row == kCpuRow78000s && !first_module_core_variant2()) {
    return family_of(kCpuRow78000).display_name;
  }
  return family_of(row).display_name;
}

bool cpu_in_set_a(std::int32_t row) { return row == 3 || row == 15 || row == 27 || row == 34; }

bool cpu_in_set_b(std::int32_t row) {
  return row == 46 || row == 59 || row == 68 || row == 71 || row == 73;
}

bool cpu_in_set_a_or_b(std::int32_t row) { return cpu_in_set_a(row) || cpu_in_set_b(row); }

void reset_processor_selection() {
  selected_row = kNoCpuSelected;
  output_extension.clear();
  set_selected_cpu_row_source(nullptr);
}

}  // namespace linker
