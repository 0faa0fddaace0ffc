// The contracts the library is run against are the code generator's own:
// every routine's name, code, read registers and changed registers here
// agree with the compiler's run-time library table, so that a register the
// library writes and the compiler's table leaves out fails a contract run.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "compiler/codegen/library_table.h"
#include "compiler/encoder/instr_rec.h"
#include "routines.h"

namespace c_runtime {
namespace {

using namespace codegen;

struct MaskWord {
  const char* name;
  int reg;
};
constexpr MaskWord kMaskWords[] = {
    {"HL", R_HL},        {"BC", R_BC},        {"DE", R_DE},        {"B", R_B},   {"C", R_C},
    {"D", R_D},          {"E", R_E},          {"H", R_H},          {"L", R_L},   {"IY", R_IY},
    {"IX", R_IX},        {"A", R_A},          {"CY", R_CY},        {"SZ", R_SZ}, {"HL'", R_HL_ALT},
    {"BC'", R_BC_ALT},   {"DE'", R_DE_ALT},
};

// The mask of a contract's register words; an unknown word is reported.
std::uint32_t mask_of(const char* words, std::string& unknown) {
  std::uint32_t mask = 0;
  std::istringstream in(words);
  for (std::string w; in >> w;) {
    bool known = false;
    for (const MaskWord& m : kMaskWords)
      if (w == m.name) {
        mask |= 1u << m.reg;
        known = true;
      }
    if (!known) unknown += " " + w;
  }
  return mask;
}

TEST(RoutineTable, ContractsAreTheCodeGeneratorsMasks) {
  for (const RoutineContract& r : kRoutines) {
    ASSERT_GE(r.code, 1);
    ASSERT_LE(r.code, kLastLibraryCode);
    const LibraryRow& row = kLibraryTable[r.code];
    ASSERT_NE(row.name, nullptr) << r.code;
    EXPECT_EQ(std::string(row.name), r.name) << r.code;
    std::string unknown;
    EXPECT_EQ(row.in_mask, mask_of(r.reads, unknown)) << r.name << " reads";
    EXPECT_EQ(row.out_mask, mask_of(r.changes, unknown)) << r.name << " changes";
    EXPECT_EQ(unknown, "") << r.name;
  }
}

}  // namespace
}  // namespace c_runtime
