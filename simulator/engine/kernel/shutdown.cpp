// Kernel shut-down: the exit hook, the state the host keeps for the next
// session, and the release of the engine, the files and the databases.
#include "simulator/engine/disasm/disassembler.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80 {

namespace {

constexpr uint8_t kCommandCalls = 4;
constexpr uint8_t kCommandRealtime = 11;
constexpr uint32_t kActionOn = 1;
constexpr uint32_t kActionOff = 2;

bool g_shut_down = false;

void send_descriptions(rimz80_command* (*describe)(int)) {
  for (int i = 0; rimz80_command* record = describe(i); ++i) send_exit_item_T00(record);
}

void send_switch(uint8_t command, uint32_t action) {
  rimz80_command record{};
  record.code = command;
  record.action = action;
  send_exit_item_T00(&record);
}

void hand_state_to_host() {
  send_descriptions(map_description_M40);
  send_descriptions(returnBreakDescription_M40);
  rearm_interrupts_M70();
  if (rimz80_command* onoff = returnInterruptDescription_M70(-1)) send_exit_item_T00(onoff);
  send_descriptions(interrupt_order_description_M70);
  send_switch(kCommandCalls, kActionOn);
  if (engine_record().realtime_supported) send_switch(kCommandRealtime, kActionOff);
}

}  // namespace

void exitKernel_M00() {
  if (g_shut_down) return;
  g_shut_down = true;
  if (!error_flag_M00()) {
    under_recovery_point([] { exec_user_hook_M13(6); });
    if (!command_line_results_M00().batch) under_recovery_point(hand_state_to_host);
  }
  under_recovery_point([] { set_kernel_state(kStateExit); });
  rimz80::disasm::stop_disassembler();
  under_recovery_point([] { release_kernel_engine(); });
  under_recovery_point([] { close_all_files_M02(); });
  under_recovery_point([] {
    clear_value_stack();
    free_name_table_M01();
  });
}

void reset_shutdown_M00() { g_shut_down = false; }

}  // namespace rimz80
