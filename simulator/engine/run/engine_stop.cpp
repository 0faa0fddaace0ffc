// Stops that come from the engine in the middle of a run (HALT, SLP,
// illegal instructions, interrupt errors) and the immediate-break handler.
#include <string>

#include "simulator/debugger/run_services/symbol_lookup.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/run_control.h"

namespace rimz80 {

namespace {

constexpr int kIllegalInstruction = 131;
constexpr int kEngineError = 130;

}  // namespace

void engine_stop_M50(const char* text, int error_number) {
  BreakLayerState& b = break_layer();
  b.stopping = true;
  update_position_M50();
  std::string printed;
  if (text) {
    printed = std::string(text) + address_description_M60(b.position.stop_address);
    print_to_host((printed + "\n").c_str());
  }
  align_call_stack_M40();
  b.stopping = false;
  report_position_M21();
  if (error_number != 0) {
    set_run_status_M40(error_number == kIllegalInstruction ? RIMZ80_RUN_ILLEGAL : RIMZ80_RUN_STOPPED);
    error_M00(error_number);
  }
  if (in_kernel_state(kStateAssemblerLevel | kStateSourceLevel)) {
    set_run_status_M40(RIMZ80_RUN_HALT);
    set_message_text_M00(MessageTable::error, printed.c_str());
    error_M00(kEngineError);
  }
  silent_abort_M00();
}

void user_error_handler(int error_number) {
  if (break_layer().stopping)
    internal_error_M00("user_error_handler - M50", "illegal call", error_number, 0);
  error_M00(error_number);
}

// A READ Imm or WRITE Imm access: the event joins the run's list, so the
// run stops after the instruction and the hit is evaluated with the others.
void immediate_break_M40(const BreakEvent& event) {
  kernel_engine().record_access_event_S00(event.address, event.memory_kind, event.type);
}

}  // namespace rimz80
