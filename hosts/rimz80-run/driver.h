// The driver's exports that rimz80-run calls, looked up after dlopen.
#pragma once

#include <string>

#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80run {

struct Driver {
  processCommandLine_M00_fn process_command_line = nullptr;
  startKernel_M00_fn start_kernel = nullptr;
  exitKernel_M00_fn exit_kernel = nullptr;
  SetMainWindowHandle_T00_fn set_main_window = nullptr;
  SetListSelectHook_T00_fn set_list_select_hook = nullptr;
  InitRegisterInfo_M23_fn register_info = nullptr;
  GetReg_M23_fn get_register = nullptr;
  readMemory_M51_fn read_memory = nullptr;
  GetRunStatus_T00_fn run_status = nullptr;
  uint32_t (*assemble)(uint32_t address, char* line) = nullptr;
  LoadAbsAddr_M22_fn load_abs_addr = nullptr;
  ScrollAsmLines_M22_fn scroll_asm_lines = nullptr;
  GetAsmOrigoAddress_M22_fn asm_origo = nullptr;
  command_handler_M10_fn command = nullptr;
  reportListLine_M40_fn list_line = nullptr;
  ReportProfiling_M40_fn report_profiling = nullptr;
  CkUpdateCodeCoverage_M40_fn update_coverage = nullptr;
  CkGetCodeCoverageInfo_M40_fn coverage_info = nullptr;
  GetSymbolInfo_M32_fn symbol_info = nullptr;
  GetChildInfo_M32_fn child_info = nullptr;
  GetSymbolValue_M32_fn symbol_value = nullptr;
  SetSymbolValue_M32_fn set_symbol_value = nullptr;
  GetSymbolType_M32_fn symbol_type = nullptr;
  GetLocalInfo_M30_fn local_info = nullptr;
  getAddressInfo_M21_fn address_info = nullptr;
  DumpMacroInfo_M13_fn macro_info = nullptr;
  // Removes the driver's temporary outputs; safe in a signal handler. Null
  // for a driver without it.
  void (*discard_outputs)() = nullptr;
};

// ../lib/rimz80.vdr from the directory of the running program.
std::string default_driver_path();
bool load_driver(const std::string& path, Driver& driver);

}  // namespace rimz80run
