// The exports through which the IDE runs the assembler. The bodies are the
// shared host layer's; the assembler brings its main routine and its
// product texts.
#include "assembler/product.h"
#include "assembler/run.h"
#include "platform/export.h"
#include "runtime/tool_host.h"
#include "runtime/tool_library.h"

Z80_EXPORT int VyrInitDll(int version, const host_callbacks* host) {
  return runtime::init_dll(version, host);
}

Z80_EXPORT int VyrRunDll(int argc, char** argv) {
  return runtime::run_compiler_dll(assembler::run_under_trap_A01, argc, argv);
}

Z80_EXPORT int ProcAFile_DLL(int argc, char** argv, const tool_host_table* table) {
  return runtime::proc_a_file_dll(assembler::run_under_trap_A01, argc, argv, table);
}

Z80_EXPORT int GetProdInfo_DLL(int selector, char* buffer) {
  return runtime::get_prod_info(selector, buffer, assembler::product_line_A01().c_str(),
                                assembler::notice_text_A01().c_str());
}

Z80_EXPORT int LibMain() { return runtime::lib_main(); }

Z80_EXPORT int WEP() { return runtime::wep(); }
