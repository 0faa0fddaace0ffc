// A new session starts from the state the driver has when it is loaded;
// only the host window and callback stay.
#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/program_loader.h"
#include "simulator/engine/interrupts/interrupts.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

// Declared here directly, so a parameter list that no longer matches its definition shows up only
// at link time.
void reset_command_line_M00();
void reset_shutdown_M00();
void reset_start_flags_M00();
void reset_program_database_M01();
void reset_expression_state_M32();

void reset_kernel_M00() {
  reset_kernel_files_M02();
  reset_diagnostics_M00();
  reset_command_line_M00();
  reset_shutdown_M00();
  reset_start_flags_M00();
  reset_kernel_state();
  reset_terminal_input_T00();
  reset_command_table_M10();
  reset_load_state_M01();
  reset_memory_access_M51();
  reset_run_control_M40();
  reset_interrupts_M70();
  reset_profiling_M40();
  reset_coverage_M40();
  reset_program_database_M01();
  reset_expression_state_M32();
  // Comes last, so a reset above that calls kernel_engine() reaches the old engine and leaves
  // nothing behind in the new one. It also clears both description records and sets the default
  // code memory type to 0, so start-up has to supply them again.
  reset_kernel_engine();
}

}  // namespace rimz80
