// assemble_M22 with an empty line: the edit field of the assembly window.
#include <cstring>
#include <string>

#include "disasm_fixture.h"
#include "simulator/engine/disasm/assemble_line.h"

namespace disasm_test {
namespace {

using rimz80::disasm::assemble_line_M22;
using rimz80::disasm::kAsmLineBufferSize;

class AssembleLineTest : public DisasmTest {
 protected:
  void TearDown() override {
    rimz80::disasm::stop_disassembler();
    DisasmTest::TearDown();
  }
  void start_kernel() {
    start();
    rimz80::disasm::start_disassembler(engine(), view());
  }
};

TEST_F(AssembleLineTest, EmptyLineGetsTheInstructionAndTheNextAddress) {
  start_kernel();
  poke(0x40, {0x3E, 0x05, 0xED, 0x63, 0x34, 0x12});
  char line[kAsmLineBufferSize] = "";
  EXPECT_EQ(assemble_line_M22(0x40, line, 1), 0x42u);
  EXPECT_STREQ(line, "LD      A,5");
  line[0] = '\0';
  EXPECT_EQ(assemble_line_M22(0x42, line, 1), 0x46u);
  EXPECT_STREQ(line, "LD      (1234H),HL");
}

TEST_F(AssembleLineTest, ALineToAssembleIsLeftAlone) {
  start_kernel();
  char line[kAsmLineBufferSize] = "LD A,5";
  EXPECT_EQ(assemble_line_M22(0x40, line, 1), 0x40u);
  EXPECT_STREQ(line, "LD A,5");
  EXPECT_EQ(assemble_line_M22(0x40, nullptr, 1), 0x40u);
}

TEST_F(AssembleLineTest, NoDisassemblerBeforeTheKernelStarted) {
  start();
  char line[kAsmLineBufferSize] = "";
  EXPECT_EQ(assemble_line_M22(0x40, line, 1), 0x40u);
  EXPECT_STREQ(line, "");
}

TEST_F(AssembleLineTest, TheCallersBufferGetsAtMost511Characters) {
  start_kernel();
  poke(0, {0xC3, 0x00, 0x01});
  view().add_label(0x100, std::string(600, 'L'));
  char line[kAsmLineBufferSize + 16];
  std::memset(line, 'x', sizeof line);
  line[0] = '\0';
  EXPECT_EQ(assemble_line_M22(0, line, 1), 3u);
  EXPECT_EQ(std::strlen(line), kAsmLineBufferSize - 1u);
  EXPECT_EQ(line[kAsmLineBufferSize], 'x');
}

TEST_F(AssembleLineTest, HostUnitsAreScaled) {
  start_kernel();
  poke(0x80, {0x3E, 0x05});
  char line[kAsmLineBufferSize] = "";
  EXPECT_EQ(assemble_line_M22(0x40, line, 2), 0x41u);
  EXPECT_STREQ(line, "LD      A,5");
}

}  // namespace
}  // namespace disasm_test
