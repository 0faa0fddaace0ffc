// Stand-ins for the neighbours of run control that are not written yet:
// simulated interrupts, profiling and coverage, and the assembly window's
// statement view. Each leaves the program as it is.
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

void init_interrupt_list_M70() {}
void HandleInterrupt_M70(rimz80_command*) {}
void rearm_interrupts_M70() {}
rimz80_command* interrupt_order_description_M70(int) { return nullptr; }
rimz80_command* returnInterruptDescription_M70(int) { return nullptr; }
const char* GetInterruptName_M70(int) { return nullptr; }
void interrupt_tick_M70(uint32_t, uint32_t) {}
void interrupt_done_M70(uint32_t) {}

void profiling_control_M40(rimz80_command*) {}
bool profiling_on_M40() { return false; }
int ReportProfiling_M40(void (*)(const rimz80_profile_line*), uint32_t* now) {
  if (now) *now = 0;
  return 0;
}
void CkUpdateCodeCoverage_M40() {}
int CkGetCodeCoverageInfo_M40(int, int, rimz80_coverage*) { return 0; }

void show_statement_M22(rimz80_command*) {}

}  // namespace rimz80
