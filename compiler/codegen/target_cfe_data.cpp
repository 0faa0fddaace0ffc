#include "compiler/codegen/target_cfe_data.h"

#include "compiler/codegen/driver.h"
#include "compiler/codegen/target_option.h"
#include "compiler/encoder/encoder_state.h"

namespace compiler {
namespace {

constexpr const char* kRevision = "4.06A";
constexpr const char* kNoticeYear = "2001";
constexpr const char* kExtensionsUsage =
    "-u{aru}       Use Z80 specific extensions\n"
    "\t\t a: Use alternate register set\n"
    "\t\t r: Use RST-functions\n"
    "\t\t u: Use undocumented instructions";

// "-u" with letters: each letter sets its bit of the code generator's
// option word; another letter, or no letter at all, is an invalid argument.
int extensions_option(const char* argument) { return codegen::target_option_P00(argument != nullptr ? argument : ""); }

}  // namespace

CfeData* target_cfe_data_P00(CfeData* record, CfeBehaviour* behaviour, int) {
  // A new run: the code generator drops what the last one left, the
  // letters of "-u" included.
  codegen::begin_codegen_run();
  record->GENERIC_u_OPTION = kExtensionsUsage;
  behaviour->generic_u_option = extensions_option;
  record->notice_year = kNoticeYear;
  record->revision = kRevision;
  return record;
}

std::uint32_t z80_option_word_P00() { return codegen::encoder_state().z80_ext_flags; }

}  // namespace compiler
