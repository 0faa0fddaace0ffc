// The driver's exports of commands, idle time and the host's list views.
#include <string>

#include "platform/export.h"
#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/rimz80_host.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace {
constexpr int kMacroFileList = 5;
}  // namespace

Z80_EXPORT void command_handler_M10(rimz80_command* record) {
  rimz80::export_guard("command_handler_M10", [&] { rimz80::command_handler_M10(record); });
}

Z80_EXPORT void IdleTime_M10() {
  rimz80::export_guard("IdleTime_M10", [] { rimz80::IdleTime_M10(); });
}

Z80_EXPORT rimz80_command* returnBreakDescription_M40(int index) {
  rimz80_command* record = nullptr;
  rimz80::export_guard("returnBreakDescription_M40",
                       [&] { record = rimz80::returnBreakDescription_M40(index); });
  return record;
}

Z80_EXPORT const char* reportListLine_M40(int ident, int index) {
  static std::string line;
  const char* result = nullptr;
  rimz80::export_guard("reportListLine_M40", [&] {
    if (ident == kMacroFileList) {
      line = rimz80::nth_macro_entry_M13(index);
      result = line.c_str();
      return;
    }
    if (ident < 1 || ident > 6) {
      rimz80::internal_error_M00("reportListLine_M40", "Illegal list ident", ident, index);
      return;
    }
    result = rimz80::list_line_M40(ident, index);
  });
  return result;
}

Z80_EXPORT int ReportProfiling_M40(void (*callback)(const rimz80_profile_line*), uint32_t* now) {
  int result = 0;
  rimz80::export_guard("ReportProfiling_M40",
                       [&] { result = rimz80::ReportProfiling_M40(callback, now); });
  return result;
}

Z80_EXPORT void CkUpdateCodeCoverage_M40() {
  rimz80::export_guard("CkUpdateCodeCoverage_M40", [] { rimz80::CkUpdateCodeCoverage_M40(); });
}

Z80_EXPORT int CkGetCodeCoverageInfo_M40(int level, int index, rimz80_coverage* record) {
  int filled = 0;
  rimz80::export_guard("CkGetCodeCoverageInfo_M40",
                       [&] { filled = rimz80::CkGetCodeCoverageInfo_M40(level, index, record); });
  return filled;
}

Z80_EXPORT rimz80_command* returnInterruptDescription_M70(int index) {
  rimz80_command* record = nullptr;
  rimz80::export_guard("returnInterruptDescription_M70",
                       [&] { record = rimz80::returnInterruptDescription_M70(index); });
  return record;
}

Z80_EXPORT const char* GetInterruptName_M70(int source) {
  const char* name = nullptr;
  rimz80::export_guard("GetInterruptName_M70",
                       [&] { name = rimz80::GetInterruptName_M70(source); });
  return name;
}
