// Batch mode: without a host window the kernel's own callback reports a
// fatal or internal error and ends the process; after start-up the batch run
// executes the program and writes its outcome to the batch log.
#include "simulator/engine/kernel/batch_mode.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/output_file.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

namespace {

constexpr char kNoTermio[] = "\n*** NO TERMIO LOADED !!! ***\n\n  PROGRAM ABORTED\n";
constexpr char kTimeOut[] = "\n\n*** TIME OUT !!! ***\n\n  PROGRAM ABORTED\n";

void write_output(const std::string& text) {
  for (const char c : text) write_batch_log_char_M02(c);
  std::fflush(stdout);
}

// One run; true when it was abandoned without a text.
bool run_once(std::string& output) {
  int number = 0;
  if (under_recovery_point([] { go_M40(); }, &number)) {
    // A run that returns leaves a text only when it stopped at the stack check.
    output = stop_text_M40();
    return false;
  }
  const std::string& stop = stop_text_M40();
  if (!stop.empty()) {
    output = stop;
    return false;
  }
  if (number > 0 && !last_error_text_M00().empty()) {
    output = last_error_text_M00();
    return false;
  }
  return true;
}

std::string run_program() {
  std::string output;
  under_recovery_point([&] {
    stop_text_M40().clear();
    set_calls_flag_M40(false);
    set_realtime_flag_M40(true);
    set_termio_M50(3);
    if (exit_label_known_M40()) place_exit_break_M40();
    if (run_once(output)) run_once(output);
  });
  return output;
}

}  // namespace

void default_callback_M00(int kind, const char* text) {
  static bool ending = false;
  if (!ending) {
    ending = true;
    write_output("\n" + std::string(text ? text : "") + "\n\n");
    exitKernel_M00();
  }
  std::exit(platform::check_standard_output(program_invocation_short_name, RIMZ80_RUN_ERROR,
                                            RIMZ80_RUN_ERROR));
}

void batch_run_M00() {
  if (!error_flag_M00()) {
    if (terminal_io_loaded_M50()) {
      write_output(run_program());
    } else {
      set_run_status_M40(RIMZ80_RUN_STOPPED);
      write_output(kNoTermio);
    }
  }
  exitKernel_M00();
  const int status = error_flag_M00() ? RIMZ80_RUN_ERROR : run_status_M40();
  if (status != RIMZ80_RUN_EXIT)
    std::exit(platform::check_standard_output(program_invocation_short_name, status, RIMZ80_RUN_ERROR));
}

bool batch_time_out_M00() {
  const CommandLineResults& cl = command_line_results_M00();
  const CycleCounter cycles = engine_record().cycle_counter;
  if (!cl.max_cc_given || cl.max_cc == 0 || !cycles || cycles() <= cl.max_cc) return false;
  stop_text_M40() = kTimeOut;
  set_run_status_M40(RIMZ80_RUN_TIMEOUT);
  return true;
}

}  // namespace rimz80
