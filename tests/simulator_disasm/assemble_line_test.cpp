// assemble_M22 with an empty line: the edit field of the assembly window.
#include <cstring>
#include <memory>
#include <string>

#include "disasm_fixture.h"
#include "simulator/engine/disasm/assemble_line.h"

namespace disasm_test {
namespace {

using rimz80::disasm::assemble_line_M22;
using rimz80::disasm::kAsmLineBufferSize;

class DisasmAssembleLineTest : public DisasmTest {
 protected:
  // The disassembler was started on engine(), so it is stopped before the base fixture is taken
  // down.
  void TearDown() override {
    rimz80::disasm::stop_disassembler();
    DisasmTest::TearDown();
  }
  // The kernel's disassembler over a view of its own, with labels the test
  // adds through labels().
  void start_kernel() {
    start();
    auto view = std::make_unique<FakeView>(engine());
    // Taken before the move, which hands the view over; the pointer is usable only while the
    // disassembler keeps the view.
    labels_ = view.get();
    rimz80::disasm::start_disassembler(engine(), std::move(view));
  }
  FakeView& labels() { return *labels_; }

 private:
  // Null until start_kernel has run, so labels() must not be called earlier.
  FakeView* labels_ = nullptr;
};

TEST_F(DisasmAssembleLineTest, EmptyLineGetsTheInstructionAndTheNextAddress) {
  start_kernel();
  poke(0x40, {0x3E, 0x05, 0xED, 0x63, 0x34, 0x12});
  char line[kAsmLineBufferSize] = "";
  // 3E 05 takes two bytes, so the next address is 0x42. The second instruction takes four, up to
  // 0x46.
  EXPECT_EQ(assemble_line_M22(0x40, line, 1), 0x42u);
  EXPECT_STREQ(line, "LD      A,5");
  // Emptied again because a line with text in it is left alone.
  line[0] = '\0';
  EXPECT_EQ(assemble_line_M22(0x42, line, 1), 0x46u);
  EXPECT_STREQ(line, "LD      (1234H),HL");
}

TEST_F(DisasmAssembleLineTest, ALineToAssembleIsLeftAlone) {
  start_kernel();
  char line[kAsmLineBufferSize] = "LD A,5";
  EXPECT_EQ(assemble_line_M22(0x40, line, 1), 0x40u);
  EXPECT_STREQ(line, "LD A,5");
  EXPECT_EQ(assemble_line_M22(0x40, nullptr, 1), 0x40u);
}

TEST_F(DisasmAssembleLineTest, NoDisassemblerBeforeTheKernelStarted) {
  start();
  char line[kAsmLineBufferSize] = "";
  EXPECT_EQ(assemble_line_M22(0x40, line, 1), 0x40u);
  EXPECT_STREQ(line, "");
}

TEST_F(DisasmAssembleLineTest, TheCallersBufferGetsAtMost511Characters) {
  start_kernel();
  poke(0, {0xC3, 0x00, 0x01});
  // The jump at 0 goes to 0x0100, so this long name becomes its operand.
  labels().add_label(0x100, std::string(600, 'L'));
  char line[kAsmLineBufferSize + 16];
  std::memset(line, 'x', sizeof line);
  line[0] = '\0';
  EXPECT_EQ(assemble_line_M22(0, line, 1), 3u);
  EXPECT_EQ(std::strlen(line), kAsmLineBufferSize - 1u);
  // The first byte past the stated size must keep its fill.
  EXPECT_EQ(line[kAsmLineBufferSize], 'x');
}

TEST_F(DisasmAssembleLineTest, HostUnitsAreScaled) {
  start_kernel();
  poke(0x80, {0x3E, 0x05});
  char line[kAsmLineBufferSize] = "";
  // With two bytes per unit, 0x40 is byte address 0x80. Two bytes further is 0x82, which is unit
  // 0x41.
  EXPECT_EQ(assemble_line_M22(0x40, line, 2), 0x41u);
  EXPECT_STREQ(line, "LD      A,5");
}

}  // namespace
}  // namespace disasm_test
