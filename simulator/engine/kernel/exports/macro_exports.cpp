// The driver's export of the macro list for the host's macro window.
#include "platform/export.h"
#include "simulator/debugger/macros/macro_language.h"
#include "simulator/engine/kernel/recovery_point.h"
#include "simulator/engine/kernel/rimz80_host.h"

Z80_EXPORT rimz80_macro_info* DumpMacroInfo_M13(int index, rimz80_macro_info* record) {
  rimz80_macro_info* result = nullptr;
  rimz80::export_guard("DumpMacroInfo_M13",
                       [&] { result = rimz80::dump_macro_info_M13(index, record); });
  return result;
}
