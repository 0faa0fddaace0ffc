// The probe's exports, forwarding to the host layer with the probe's main.
#include <type_traits>

#include "platform/export.h"
#include "runtime/tool_library.h"
#include "tests/toolprobe/toolprobe_main.h"

Z80_EXPORT int VyrInitDll(int version, const host_callbacks* host) {
  return runtime::init_dll(version, host);
}

Z80_EXPORT int VyrRunDll(int argc, char** argv) {
  return runtime::run_compiler_dll(toolprobe::probe_main, argc, argv);
}

Z80_EXPORT int ProcAFile_DLL(int argc, char** argv, const tool_host_table* table) {
  return runtime::proc_a_file_dll(toolprobe::probe_main, argc, argv, table);
}

Z80_EXPORT int GetProdInfo_DLL(int selector, char* buffer) {
  return runtime::get_prod_info(selector, buffer, "Tool probe", "Test library of the host layer");
}

Z80_EXPORT int LibMain() { return runtime::lib_main(); }
Z80_EXPORT int WEP() { return runtime::wep(); }

static_assert(std::is_same_v<decltype(&VyrInitDll), VyrInitDll_fn>);
static_assert(std::is_same_v<decltype(&VyrRunDll), VyrRunDll_fn>);
static_assert(std::is_same_v<decltype(&ProcAFile_DLL), ProcAFile_DLL_fn>);
static_assert(std::is_same_v<decltype(&GetProdInfo_DLL), GetProdInfo_DLL_fn>);
