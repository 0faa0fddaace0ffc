/*
 * Finds the driver library, loads it and fills a Driver with pointers to its exports. load_driver
 * must succeed before the struct is used, because the pointers start out null and a failed lookup
 * leaves the later ones that way. The library handle is not kept or closed, so the pointers stay
 * valid for the rest of the process.
 */
#include "hosts/rimz80-run/driver.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/output_file.h"

namespace rimz80run {

// Starts from the executable's own location, not the working directory: /opt/z/bin/rimz80-run
// gives /opt/z/bin/../lib/rimz80.vdr. If the link cannot be read, the directory becomes ".".
std::string default_driver_path() {
  std::vector<char> buffer(4096);
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  std::string self = n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : "";
  const std::size_t slash = self.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
  return dir + "/../lib/rimz80.vdr";
}

namespace {

// F is deduced from the struct field, so the cast fits the field, but dlsym cannot check that the
// export really has that signature.
template <class F>
bool look_up(void* handle, const char* name, F& f, const std::string& path) {
  f = reinterpret_cast<F>(::dlsym(handle, name));
  if (f) return true;
  std::fprintf(stderr, "rimz80-run: %s has no export %s\n", path.c_str(), name);
  return false;
}

}  // namespace

bool load_driver(const std::string& path, Driver& d) {
  // RTLD_NOW makes an unresolved function fail here, with a message, and not in the middle of a
  // run.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "rimz80-run: cannot load %s: %s\n", path.c_str(), ::dlerror());
    return false;
  }
  // Looked up without look_up because its absence is no error; main tests the pointer for null.
  d.discard_outputs = reinterpret_cast<void (*)()>(::dlsym(handle, platform::kDiscardTemporaryOutputs));
  // The chain stops at the first missing export, so just that one is reported.
  return look_up(handle, "processCommandLine_M00", d.process_command_line, path) &&
         look_up(handle, "startKernel_M00", d.start_kernel, path) &&
         look_up(handle, "exitKernel_M00", d.exit_kernel, path) &&
         look_up(handle, "SetMainWindowHandle_T00", d.set_main_window, path) &&
         look_up(handle, "SetListSelectHook_T00", d.set_list_select_hook, path) &&
         look_up(handle, "InitRegisterInfo_M23", d.register_info, path) &&
         look_up(handle, "GetReg_M23", d.get_register, path) &&
         look_up(handle, "readMemory_M51", d.read_memory, path) &&
         look_up(handle, "GetRunStatus_T00", d.run_status, path) &&
         look_up(handle, "assemble_M22", d.assemble, path) &&
         look_up(handle, "LoadAbsAddr_M22", d.load_abs_addr, path) &&
         look_up(handle, "ScrollAsmLines_M22", d.scroll_asm_lines, path) &&
         look_up(handle, "GetAsmOrigoAddress_M22", d.asm_origo, path) &&
         look_up(handle, "command_handler_M10", d.command, path) &&
         look_up(handle, "reportListLine_M40", d.list_line, path) &&
         look_up(handle, "ReportProfiling_M40", d.report_profiling, path) &&
         look_up(handle, "CkUpdateCodeCoverage_M40", d.update_coverage, path) &&
         look_up(handle, "CkGetCodeCoverageInfo_M40", d.coverage_info, path) &&
         look_up(handle, "GetSymbolInfo_M32", d.symbol_info, path) &&
         look_up(handle, "GetChildInfo_M32", d.child_info, path) &&
         look_up(handle, "GetSymbolValue_M32", d.symbol_value, path) &&
         look_up(handle, "SetSymbolValue_M32", d.set_symbol_value, path) &&
         look_up(handle, "GetSymbolType_M32", d.symbol_type, path) &&
         look_up(handle, "GetLocalInfo_M30", d.local_info, path) &&
         look_up(handle, "getAddressInfo_M21", d.address_info, path) &&
         look_up(handle, "DumpMacroInfo_M13", d.macro_info, path);
}

}  // namespace rimz80run
