// rimz80-run: loads the simulator driver, starts its kernel on a program
// file and runs the requested actions. Without --host it runs the driver the
// way a batch run does (no window); with --host it plays the debugger host's
// part of the window messages. The exit status tells how the session ended.
#include <cstdio>
#include <string>

#include "hosts/rimz80-run/actions.h"
#include "hosts/rimz80-run/analysis.h"
#include "hosts/rimz80-run/driver.h"
#include "hosts/rimz80-run/host_window.h"
#include "hosts/rimz80-run/list_selection.h"
#include "hosts/rimz80-run/options.h"
#include "hosts/rimz80-run/queries.h"
#include "platform/output_file.h"

namespace {

constexpr int kStatusError = 1;
constexpr int kStatusTimeout = 3;

int session_status(rimz80run::Driver& driver, const rimz80run::HostWindowState& state, bool actions_done) {
  if (state.error_reported) return kStatusError;
  if (!actions_done) return rimz80run::kUsageStatus;
  if (state.timed_out) return kStatusTimeout;
  return driver.run_status();
}

}  // namespace

int main(int argc, char** argv) {
  rimz80run::Options options;
  if (!rimz80run::parse_options(argc, argv, options)) return rimz80run::kUsageStatus;
  if (options.usage_only) {
    rimz80run::print_usage();
    return platform::check_standard_output("rimz80-run", 0, kStatusError);
  }
  rimz80run::Driver driver;
  const std::string path =
      options.driver.empty() ? rimz80run::default_driver_path() : options.driver;
  if (!rimz80run::load_driver(path, driver)) return kStatusError;
  // SIGINT, SIGTERM and SIGHUP: the driver's temporary outputs go (an older
  // batch log stays as it was), the program's output so far reaches its
  // pipe, and the run ends as a failed one. With --host, SIGINT asks the
  // driver to stop instead.
  platform::install_interrupt_cleanup(kStatusError, true);
  if (driver.discard_outputs != nullptr) platform::add_interrupt_hook(driver.discard_outputs);

  rimz80run::HostWindowState state;
  state.timeout_seconds = options.timeout_seconds;
  rimz80_host_window window{};
  if (options.host) {
    rimz80run::install_interrupt_handler();
    window = rimz80run::make_host_window(state);
    driver.set_main_window(&window, rimz80run::host_callback);
    driver.set_list_select_hook(rimz80run::list_selection_hook(options.selections));
  }
  char program[RIMZ80_PROGRAM_NAME_SIZE] = {};
  driver.process_command_line(options.command.c_str(), program);
  uint32_t flags[8] = {};
  driver.start_kernel(program, options.host ? 1 : 0, flags);
  constexpr int kTerminalFlag = 1;
  if (options.host && !state.error_reported) {
    if (flags[kTerminalFlag]) rimz80run::terminal_on(driver);
    for (const std::string& location : options.breaks) rimz80run::set_breakpoint(driver, location);
    rimz80run::before_go(driver, options);
    if (options.go) rimz80run::go(driver);
    rimz80run::after_go(driver, options);
  }
  bool actions_done = true;
  for (const rimz80run::Action& action : options.actions) {
    std::fflush(stdout);
    if (!rimz80run::run_action(driver, action, flags)) {
      actions_done = false;
      break;
    }
  }
  if (actions_done)
    for (const rimz80run::Query& query : options.queries) rimz80run::run_query(driver, query);
  std::fflush(stdout);
  driver.exit_kernel();
  return platform::check_standard_output("rimz80-run", session_status(driver, state, actions_done),
                                         kStatusError);
}
