// The one-statement entry of the assembler core as the simulator's line
// assembler uses it: names the line does not define are asked of a symbol
// service (here a fake one), labels come back to the caller.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/z80/line_assembler.h"

namespace {

using assembler::z80::LineOptions;
using assembler::z80::LineResult;
using assembler::z80::LineSymbol;

struct Fake {
  std::map<std::string, LineSymbol> symbols;
  std::vector<std::string> asked;
  std::vector<std::string> internal_errors;
  std::vector<void*> blocks;
};
Fake fake;

LineSymbol look_up(const char* name) {
  fake.asked.push_back(name);
  const auto it = fake.symbols.find(name);
  return it == fake.symbols.end() ? LineSymbol{} : it->second;
}

void* allocate(std::size_t bytes) {
  void* block = std::calloc(1, bytes ? bytes : 1);
  fake.blocks.push_back(block);
  return block;
}
void internal_error(const char* function, const char* diagnostic, int, int) {
  fake.internal_errors.push_back(std::string(function) + " / " + diagnostic);
}
void ignore(int, const char*) {}
struct Stop {};
void stop() { throw Stop{}; }

class LineSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.symbols = {{"?C_EXIT", {LineSymbol::program_symbol, 0x15}},
                    {"X", {LineSymbol::line_label, 0x100}},
                    {"R5", {LineSymbol::register_variable, 0}}};
    assembler::bind_core_services({allocate, internal_error, ignore, ignore, stop});
  }
  void TearDown() override {
    for (void* b : fake.blocks) std::free(b);
    fake = Fake{};
    assembler::bind_core_services(assembler::assembler_services());
  }

  static LineResult line(const char* text, std::int32_t address = 0x200) {
    LineOptions options;
    options.symbols = look_up;
    return assembler::z80::assemble_statement(text, address, options);
  }

  static std::string bytes(const LineResult& r) {
    std::string text;
    for (std::uint8_t b : r.code) text += (text.empty() ? "" : " ") + hex(b);
    return text;
  }
  static std::string hex(std::uint8_t b) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 15]};
  }
};

TEST_F(LineSymbolsTest, OperandsTakeTheValuesOfEarlierLabelsAndProgramSymbols) {
  EXPECT_EQ(bytes(line("JP ?C_EXIT")), "C3 15 00");
  EXPECT_EQ(bytes(line("LD HL,X+2")), "21 02 01");
  EXPECT_EQ(bytes(line("JR X", 0x100)), "18 FE");
  EXPECT_EQ(line("JR X", 0x200).errors(), 1);  // too far
  EXPECT_TRUE(fake.internal_errors.empty());
}

TEST_F(LineSymbolsTest, TheLabelFieldDefinesANewLabelAtTheAddress) {
  LineResult r = line("NEW: JP NEW");
  EXPECT_EQ(r.errors(), 0);
  EXPECT_EQ(bytes(r), "C3 00 02");
  EXPECT_EQ(r.label, "NEW");
  EXPECT_EQ(r.label_value, 0x200);
  // A label alone is a statement without code.
  r = line("ONLY:");
  EXPECT_EQ(r.errors(), 0);
  EXPECT_TRUE(r.code.empty());
  EXPECT_EQ(r.label, "ONLY");
  // A program symbol keeps its program value.
  r = line("?C_EXIT: NOP");
  EXPECT_EQ(r.errors(), 0);
  EXPECT_EQ(r.label_value, 0x15);
}

TEST_F(LineSymbolsTest, ALabelOfAnEarlierLineInTheLabelFieldIsADuplicate) {
  const LineResult r = line("X: NOP");
  ASSERT_TRUE(r.has_error(42));
  EXPECT_EQ(r.diagnostics[0].text, "X");
}

TEST_F(LineSymbolsTest, ANameNobodyDefinesCanNotBeForward) {
  LineResult r = line("JP nosuch");
  EXPECT_TRUE(r.has_error(54));
  EXPECT_FALSE(r.has_error(50));
  EXPECT_EQ(fake.asked, std::vector<std::string>{"nosuch"});
  r = line("LD A,R5");
  EXPECT_TRUE(r.has_error(54));
  EXPECT_EQ(fake.internal_errors, std::vector<std::string>{"lokar_label- A05 / Uninitialized register"});
}

}  // namespace
