#include "compiler/codegen/target_cfe_data.h"

namespace compiler {
namespace {

constexpr const char* kRevision = "4.06A";
constexpr const char* kNoticeYear = "2001";
constexpr const char* kExtensionsUsage =
    "-u{aru}       Use Z80 specific extensions\n"
    "\t\t a: Use alternate register set\n"
    "\t\t r: Use RST-functions\n"
    "\t\t u: Use undocumented instructions";

std::uint32_t option_word = 0;

// "-u" with letters: each letter sets its bit; another letter, or no letter
// at all, is an invalid argument.
int extensions_option(const char* argument) {
  for (const char* p = argument != nullptr ? argument : ""; *p != '\0'; ++p) {
    switch (*p) {
      case 'a': option_word |= kAlternateRegisters; break;
      case 'r': option_word |= kRstFunctions; break;
      case 'u': option_word |= kUndocumentedInstructions; break;
      default: return 1;
    }
  }
  return option_word == 0 ? 1 : 0;
}

}  // namespace

CfeData* target_cfe_data_P00(CfeData* record, CfeBehaviour* behaviour, int) {
  option_word = 0;
  record->GENERIC_u_OPTION = kExtensionsUsage;
  behaviour->generic_u_option = extensions_option;
  record->notice_year = kNoticeYear;
  record->revision = kRevision;
  return record;
}

std::uint32_t z80_option_word_P00() { return option_word; }

}  // namespace compiler
