// The exports through which the IDE runs the compiler. The bodies are the
// shared host layer's; the compiler brings its compile run and its
// product texts.
#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/product.h"
#include "platform/export.h"
#include "runtime/tool_host.h"
#include "runtime/tool_library.h"

Z80_EXPORT int VyrInitDll(int version, const host_callbacks* host) {
  return runtime::init_dll(version, host);
}

Z80_EXPORT int VyrRunDll(int argc, char** argv) {
  return runtime::run_compiler_dll(compiler::gp_handler, argc, argv);
}

Z80_EXPORT int ProcAFile_DLL(int argc, char** argv, const tool_host_table* table) {
  return runtime::proc_a_file_dll(compiler::gp_handler, argc, argv, table);
}

Z80_EXPORT int GetProdInfo_DLL(int selector, char* buffer) {
  return runtime::get_prod_info(selector, buffer, compiler::kProductText, compiler::product_notice().c_str());
}

Z80_EXPORT int LibMain() { return runtime::lib_main(); }

Z80_EXPORT int WEP() { return runtime::wep(); }
