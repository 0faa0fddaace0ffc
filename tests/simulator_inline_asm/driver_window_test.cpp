// The assembly window and the line assembler inside the driver, on
// cmain.d01: the level command shows a statement at assembler level before
// the host ever asked for a window, the line assembler's labels end with
// their kernel start, and a statement's function record decides whether the
// host is asked for its line count (message 1127).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simulator/debugger/asm_cache/asm_window.h"
#include "simulator/engine/inline_asm/asm_window_binding.h"
#include "simulator/engine/inline_asm/line_assembler.h"
#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "tests/simulator/kernel_start/kernel_start.h"

namespace {

// What the host was told: positions (message 1128) and messages (1126).
std::vector<std::string> g_told;

intptr_t recording_send(void*, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  if (msg == RIMZ80_MSG_POSITION)
    g_told.push_back("position " + std::to_string(wparam) + "," + std::to_string(lparam));
  else if (msg == RIMZ80_MSG_MESSAGE)
    g_told.push_back(std::string("message ") + reinterpret_cast<const char*>(lparam));
  return 0;
}
void quiet_callback(int, const char*) {}
rimz80_host_window g_window{recording_send, nullptr};

class DriverWindow : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { rimz80::exitKernel_M00(); }

  static void start() {
    kernel_start::start_on_d01(kernel_start::fixture_text(Z80_FIXTURES, "cmain.d01"),
                               "inline_asm_driver_test", g_window, quiet_callback);
    g_told.clear();
  }

  // An error text, or "next=AAAA".
  static std::string assemble(uint32_t address, const char* line) {
    const auto error = rimz80::inline_asm::assemble_line(address, line);
    if (error) return *error;
    char text[16];
    std::snprintf(text, sizeof text, "next=%04X", address);
    return text;
  }
};

TEST_F(DriverWindow, TheLevelCommandShowsTheStatementInTheAssemblyWindow) {
  ASSERT_TRUE(rimz80::in_kernel_state(rimz80::kStateSourceLevel));
  rimz80_command level{};
  level.code = 5;
  level.location_kind = 4;
  level.space = 2;    // the assembly view
  level.action = 8;   // cmain.c line 9 (0-based 8): LD HL,0 at 0103
  level.text = "cmain.c";
  level.length = 6;
  rimz80::command_handler_M10(&level);
  EXPECT_TRUE(rimz80::in_kernel_state(rimz80::kStateAssemblerLevel));
  EXPECT_EQ(g_told, std::vector<std::string>{"position 2,259"});
  // The driver's disassembler filled the window, with no window export
  // called before.
  ASSERT_GE(rimz80::window_line_of_M22(0x103, 6), 1);
  const rimz80::AsmCacheNode* line = rimz80::find_cache_line_M22(0x103);
  ASSERT_NE(line, nullptr);
  EXPECT_NE(std::string(line->text).find("LD      HL,0"), std::string::npos) << line->text;
}

TEST_F(DriverWindow, LabelsOfTheLinesEndWithTheirKernelStart) {
  EXPECT_EQ(assemble(0x200, "X: NOP"), "next=0201");
  EXPECT_EQ(assemble(0x201, "JP X"), "next=0204");
  EXPECT_EQ(assemble(0x204, "X: NOP").rfind("Assembler Error[42]: Duplicate label:", 0), 0u);
  rimz80::exitKernel_M00();
  start();
  EXPECT_EQ(assemble(0x201, "JP X").rfind("Assembler Error[54]: Expression can not be forward", 0), 0u);
  EXPECT_EQ(assemble(0x200, "X: NOP"), "next=0201");
}

// A statement in a function with its own line information, in one without
// (an assembler function, or one whose lines were dropped), and outside any
// function.
TEST(SourceStatement, TheFunctionRecordDecidesWhetherTheHostIsAsked) {
  rimz80::module_file_node_M01 file{};
  rimz80::function_entry_M01 entry{};
  entry.start_line = 18;
  rimz80::function_body_M01 body{};
  body.kind = rimz80::kTypeFunctionBody;
  body.entry = &entry;
  rimz80::symbol_rec_M01 function{};
  function.type = &body;
  rimz80::stmt_entry_M01 statement{};
  statement.payload = &function;
  statement.file_node = &file;
  statement.lines_from = 20;
  statement.line_count = 2;

  struct Case {
    uint8_t line_information;
    uint32_t start_line;
    bool has_function;
    bool want_has_lines;
    uint32_t want_first_line;
  } cases[] = {
      {1, 18, true, true, 18},
      {0, 18, true, false, 18},
      {0, 0xFFFFFFFF, true, false, 0},
      {0, 18, false, true, 0},
  };
  for (const Case& c : cases) {
    body.line_information = c.line_information;
    entry.start_line = c.start_line;
    statement.payload = c.has_function ? &function : nullptr;
    rimz80::AsmSourceStatement out;
    ASSERT_TRUE(rimz80::source_statement_M22(&statement, &out));
    EXPECT_EQ(out.first_line, 20u);
    EXPECT_EQ(out.line_count, 2u);
    EXPECT_EQ(out.source_item, &file);
    EXPECT_EQ(out.function_has_lines, c.want_has_lines) << int{c.line_information} << " " << c.has_function;
    EXPECT_EQ(out.function_first_line, c.want_first_line);
  }
  statement.line_count = 0;
  rimz80::AsmSourceStatement out;
  EXPECT_FALSE(rimz80::source_statement_M22(&statement, &out));
  EXPECT_FALSE(rimz80::source_statement_M22(nullptr, &out));
}

}  // namespace
