// Closing every kernel file at shut-down and forgetting them at a new start.
#include "platform/output_file.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_files.h"

namespace rimz80 {

void close_log_files_M02();
void close_open_slots_M02();
void reset_file_slots_M02();
void reset_log_files_M02();
void reset_program_file_M02();
void reset_tmp_dirs_M02();
void reset_source_extract_M02();

void close_all_files_M02() {
  close_in_file_M02();
  close_log_files_M02();
  close_open_slots_M02();
  remove_tmp_dirs_M02();
}

// Files a previous session left open are closed and its temporary
// directories removed, silently.
void reset_kernel_files_M02() {
  const bool output = output_switch_M00();
  set_output_switch_M00(false);
  under_recovery_point([] { remove_tmp_dirs_M02(); });
  set_output_switch_M00(output);
  reset_program_file_M02();
  reset_log_files_M02();
  reset_file_slots_M02();
  // A session the host abandoned leaves no temporary output behind.
  platform::discard_outputs();
  reset_tmp_dirs_M02();
  reset_source_extract_M02();
}

}  // namespace rimz80
