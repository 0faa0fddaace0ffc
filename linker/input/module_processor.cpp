/*
 * Compares a module's processor with the selected one, which the first known module sets if there
 * is none yet. Messages borrow the text slots that hold the file and module names, so these are
 * put back after reporting.
 */
#include "linker/input/module_processor.h"

#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"
#include "linker/input/module_reading.h"
#include "linker/input/name_trees.h"

namespace linker {
namespace {

const char* current_module_name_text() {
  const module_record* module = loader_state().current_module;
  return module != nullptr && module->name_node != nullptr ? module->name_node->name : "";
}

// Slots 3 and 4 name the file and the module in every other message of
// the reader.
void restore_file_slot() {
  const input_file_record* file = loader_state().current_file;
  diag_text_arg(3, file != nullptr ? file->path : nullptr);
  diag_text_arg(4, current_module_name_text());
}

// Both arguments index the table directly, so a negative row must have been turned away before.
bool same_family(std::int32_t a, std::int32_t b) {
  return kCpuTable[a].family_row == kCpuTable[b].family_row;
}

}  // namespace

void check_module_processor(std::int32_t target_identifier) {
  const std::int32_t row = cpu_table_index(target_identifier);
  const std::int32_t selected = selected_cpu_row();
  if (selected == kNoCpuSelected) {
    if (row < 0) {
      report_error(57);
      return;
    }
    select_cpu(row);
    return;
  }
  // A 78000s module moves the selection from 78000 to 78000s. The reverse pair does not change it
  // and goes on to the family test.
  if (selected == kCpuRow78000 && row == kCpuRow78000s) {
    select_cpu(row);
    return;
  }
  LoaderState& state = loader_state();
  if (row < 0) {
    // The flag is run-wide, so further modules with an unknown processor pass silently, whatever
    // their identifier.
    if (state.unknown_cpu_reported) return;
    state.unknown_cpu_reported = true;
    diag_text_arg(3, current_module_name_text());
    diag_number_arg(6, target_identifier);
    report_error(112);
    restore_file_slot();
    return;
  }
  if (same_family(row, selected)) return;
  // Tested before the slots are overwritten, so a disabled warning leaves them as they were.
  if (!warning_enabled(30)) return;
  diag_text_arg(3, current_module_name_text());
  diag_text_arg(4, cpu_display_name(row));
  diag_text_arg(5, cpu_display_name(selected));
  report_warning(30);
  restore_file_slot();
}

}  // namespace linker
