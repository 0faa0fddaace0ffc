// The driver's exports of the kernel frame. Each one is a guard around the
// kernel routine of the same name: nothing thrown inside leaves the driver.
#include <cstring>

#include "platform/export.h"
#include "platform/output_file.h"
#include "simulator/engine/kernel/allocation.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/list_select.h"
#include "simulator/engine/kernel/rimz80_host.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace {
constexpr int kKernelVersion = 5;
}  // namespace

Z80_EXPORT uint16_t processCommandLine_M00(const char* command, char* program_name) {
  uint16_t count = 0;
  rimz80::export_guard("processCommandLine_M00",
                       [&] { count = rimz80::processCommandLine_M00(command, program_name); });
  return count;
}

Z80_EXPORT uint16_t startKernel_M00(const char* program, uint8_t notify, uint32_t* flags) {
  rimz80::export_guard("startKernel_M00",
                       [&] { rimz80::startKernel_M00(program, notify, flags); });
  return 0;
}

Z80_EXPORT void exitKernel_M00() {
  rimz80::export_guard("exitKernel_M00", [] { rimz80::exitKernel_M00(); });
}

Z80_EXPORT int GetKernelVersion_M00() { return kKernelVersion; }

// For the console host's signal handler: the driver's temporary outputs go,
// their targets keep their old contents. Only unlinks, so it is signal-safe.
Z80_EXPORT void z80_discard_temporary_outputs() { platform::unlink_temporary_outputs(); }

Z80_EXPORT int CkGetHelpInfo_M00(char* buffer, uint16_t* help_id) {
  const rimz80::engine_description& r = rimz80::engine_record();
  const char* name = r.help_file ? r.help_file : "";
  const std::size_t n = std::strlen(name) + 1;
  if (buffer) std::memcpy(buffer, name, n);
  if (help_id) *help_id = r.help_context;
  return static_cast<int>(n);
}

Z80_EXPORT void* SetHeapHandle_F00(void* heap) { return rimz80::set_heap_handle_F00(heap); }

Z80_EXPORT int SetMainWindowHandle_T00(const rimz80_host_window* window,
                                       rimz80_diagnostics_callback callback) {
  return rimz80::set_main_window_T00(window, callback);
}

Z80_EXPORT void SetListSelectHook_T00(rimz80_list_select_hook hook) {
  rimz80::set_list_select_hook_T00(hook);
}

Z80_EXPORT int GetRunStatus_T00() {
  return rimz80::error_flag_M00() ? RIMZ80_RUN_ERROR : rimz80::run_status_M40();
}
