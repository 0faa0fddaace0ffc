// The registry of component versions: each part of the compiler registers
// its version text, and the compile checks the ones it needs.
#include <cctype>
#include <cstring>

#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/optimizer/optimizer_init.h"

namespace compiler {
namespace {

// " CO1.13B": a blank, two digits or capitals, a digit, a period, two
// digits, a digit or capital.
bool version_form(const char* t) {
  auto code = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z'); };
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  return t != nullptr && std::strlen(t) == 8 && t[0] == ' ' && code(t[1]) && code(t[2]) && digit(t[3]) &&
         t[4] == '.' && digit(t[5]) && digit(t[6]) && code(t[7]);
}

}  // namespace

int insert_module_version_M30(const char* text) {
  if (!version_form(text)) report_internal_error_M00("insert_module_version_M30", "Not a suitable string", 0, 0);
  ModuleState& m = run().module;
  for (int i = 0; i < kVersionSlots; ++i) {
    if (m.versions[i] == nullptr) {
      m.versions[i] = text;
      return i;
    }
  }
  report_internal_error_M00("insert_module_version_M30", "To many of em", 0, 0);
}

int query_module_version_M30(const char* text) {
  if (!version_form(text)) report_internal_error_M00("query_module_version_M30", "Not a suitable string", 0, 0);
  for (const char* v : run().module.versions) {
    if (v == nullptr || v[1] != text[1] || v[2] != text[2]) continue;
    return std::strcmp(v, text) < 0 ? 1 : 0;
  }
  return -1;
}

void check_component_versions() {
  // The front end's own slot and the common part's are filled from the start.
  ModuleState& m = run().module;
  m.versions[0] = " FEx.xxx";
  m.versions[1] = " CO1.13B";
  optimizer::optimizer_init_X00();
  if (query_module_version_M30(" CO1.10F") != 0)
    report_internal_error_M00("compile_M03", "Version on common to old, or doesn't exist", 0, 0);
  if (query_module_version_M30(" GL1.06B") != 0)
    report_internal_error_M00("compile_M03", "Version on Global optimizer to old, or doesn't exist", 0, 0);
  if (query_module_version_M30(" CD1.03B") == 1) report_internal_error_M00("compile_M03", "Version on CGDRIVER to old", 0, 0);
  if (query_module_version_M30(" EB1.20A") == 1) report_internal_error_M00("compile_M03", "Version on EBK to old", 0, 0);
}

}  // namespace compiler
