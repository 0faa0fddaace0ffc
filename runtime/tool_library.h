// The host layer a tool library (compiler, assembler) runs its core under.
// Each library has a small export file that forwards its exports
// (VyrInitDll, VyrRunDll, ProcAFile_DLL, GetProdInfo_DLL, LibMain, WEP) to
// the bodies below, passing its own main routine.
#pragma once

#include "runtime/tool_host.h"

namespace runtime {

// The tool's main routine: the compiler's gp_handler, the assembler's
// run_under_trap_A01. Its return value is the run status.
using ToolMain = int (*)(int argc, char** argv);

// The table every core calls through; filled at the start of each run.
extern tool_host_table tool_host;

// Maps a tool's run status to the status the host sees:
// 0→0, 1→1, 3→3, 4→9, 6→4, 2 and 5→2, above 6→8.
int map_exit_status(int status);

// Thrown by the default exit slot with the mapped status; caught by run_compiler_dll.
class KeExitExceptionDll {
 public:
  explicit KeExitExceptionDll(int status) : status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

int get_exit_code(const KeExitExceptionDll& e);

// Export bodies. None of them lets an exception out.
int init_dll(int version, const host_callbacks* host);                  // VyrInitDll
int run_compiler_dll(ToolMain main, int argc, char** argv);            // VyrRunDll
int proc_a_file_dll(ToolMain main, int argc, char** argv,
                    const tool_host_table* table);                     // ProcAFile_DLL

// GetProdInfo_DLL: selector 100 writes the product text at buffer and the
// notice at buffer + PROD_INFO_FIELD (each cut to 63 characters and
// terminated) and returns 0; any other selector writes nothing and returns 100.
int get_prod_info(int selector, char* buffer, const char* product, const char* notice);

// LibMain and WEP: the library's entry and exit procedures do nothing.
int lib_main();
int wep();

// The library form of the fault guard: a library never installs signal
// handlers in its host's process, so this only calls main and returns 0.
int protected_call(ToolMain main, int argc, char** argv);

}  // namespace runtime
