// Runs of one process give the same object and list files as a first run:
// later runs enter the back end's vocabulary from the image that an
// earlier run with the same settings left, and must not differ from a run
// that registered it word by word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/assembler/test_host.h"

namespace {

using assembler_test::enter_scratch_directory;
using assembler_test::install_test_host;
using assembler_test::run_assembler;
using assembler_test::write_file;

struct Outputs {
  int status;
  std::string object, listing, console;
};

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Outputs assemble(const std::vector<std::string>& options, const std::string& source) {
  install_test_host();
  write_file("t.s01", source);
  std::vector<std::string> words = options;
  words.insert(words.end(), {"-L", "-x", "t.s01"});
  Outputs out;
  out.status = run_assembler(words);
  out.object = read_file("t.r01");
  out.listing = read_file("t.lst");
  out.console = assembler_test::test_host().console;
  return out;
}

struct Case {
  std::vector<std::string> options;
  const char* source;
  int status;
};

const Case kCases[] = {
    {{}, " LD A,5\n AND 3\n LD B,1 AND 3\nL1 DJNZ L1\n IF A == 5\n NOP\n ENDIF\n END\n", 0},
    {{"-v1"}, " MLT BC\n TST 4\n SLP\n RSEG CODE\n DEFW $\n END\n", 0},
    {{"-uu"}, " LD IXH,3\n .IF 1\n ADD A,IYL\n .ENDIF\n END\n", 0},
    {{"-DNOP=7", "-DBIT=1"}, " DEFB NOP\n BIT 1,A\n DEFB BIT\n END\n", 2},
    {{}, "M MACRO P\n LOCAL X\nX DEFB P\n JP X\n ENDM\n M 1\n M 2\n REPT 2\n CP 3\n ENDR\n FOO\n END\n", 2},
};

TEST(RepeatedRuns, LaterRunsMatchTheFirstWithEachSetting) {
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  enter_scratch_directory();
  for (const Case& c : kCases) {
    const Outputs first = assemble(c.options, c.source);
    EXPECT_EQ(first.status, c.status) << c.source;
    EXPECT_FALSE(first.listing.empty()) << c.source;
    for (int run = 0; run < 2; ++run) {
      // Another setting's run in between must not leak into this one.
      assemble({"-v1", "-uu"}, " NOP\n END\n");
      const Outputs again = assemble(c.options, c.source);
      EXPECT_EQ(again.status, first.status) << c.source;
      EXPECT_EQ(again.object, first.object) << c.source;
      EXPECT_EQ(again.listing, first.listing) << c.source;
      EXPECT_EQ(again.console, first.console) << c.source;
    }
  }
}

// A run may redefine the vocabulary's own words: a #define of a mnemonic,
// labels spelt like mnemonics and registers, a SET on a register name. The
// next run with the same setting starts from the words as they were.
TEST(RepeatedRuns, WordsARunRedefinedAreFreshInTheNext) {
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  enter_scratch_directory();
  const char* clean = " NOP\n LD A,B\n DJNZ $\n DEFB HIGH 1234H\n END\n";
  const Outputs first = assemble({}, clean);
  EXPECT_EQ(first.status, 0);
  const char* dirty[] = {
      "#define NOP 7\n DEFB NOP\n END\n",
      "LD DEFB 1\nNOP DEFB 2\nDJNZ: DEFB 3\n JP LD\n END\n",
      "A SET 3\nB EQU 4\nHIGH DEFB 5\n DEFB A+B\n END\n",
      "#define LD NOP\n#undef LD\n#define DJNZ 1\n LD A,B\n END\n",
  };
  for (const char* source : dirty) {
    assemble({}, source);
    const Outputs again = assemble({}, clean);
    EXPECT_EQ(again.status, first.status) << source;
    EXPECT_EQ(again.object, first.object) << source;
    EXPECT_EQ(again.listing, first.listing) << source;
    EXPECT_EQ(again.console, first.console) << source;
  }
}

}  // namespace
