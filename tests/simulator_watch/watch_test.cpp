// The watch side of the driver on cvars.d01: value formatting, type texts,
// position texts, children, stored conditions and formal parameters.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/debugger/watch/expr_info.h"
#include "simulator/debugger/watch/locals.h"
#include "simulator/debugger/watch/source_positions.h"
#include "simulator/debugger/watch/stored_expressions.h"
#include "simulator/debugger/watch/symbol_exports.h"
#include "simulator/debugger/watch/type_texts.h"
#include "simulator/debugger/watch/value_format.h"
#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/recovery_point.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/breakpoints.h"
#include "tests/simulator/kernel_start/kernel_start.h"

namespace {

// What the host was told: positions (message 1128) and line marks (1132),
// each line-marks record as "path:first+count/flag".
std::vector<std::string> g_told;

// Other messages are ignored and answered with 0, which for a poll means that the run goes on.
intptr_t recording_send(void*, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  if (msg == RIMZ80_MSG_POSITION) {
    g_told.push_back("position " + std::to_string(wparam) + "," + std::to_string(lparam));
  } else if (msg == RIMZ80_MSG_LINE_MARKS) {
    const auto* r = reinterpret_cast<const rimz80_line_marks*>(lparam);
    g_told.push_back(std::string("marks ") + (r->path ? r->path : "") + ":" +
                     std::to_string(r->first_line) + "+" + std::to_string(r->line_count) + "/" +
                     std::to_string(r->flag));
  }
  return 0;
}
void quiet_callback(int, const char*) {}
rimz80_host_window g_window{recording_send, nullptr};

using kernel_start::fixture_text;

class Watch : public ::testing::Test {
 protected:
  // Virtual so that a derived fixture can choose another program. SetUp calls it, not a
  // constructor, because during construction the call would not reach the override.
  virtual std::string program() const { return fixture_text(Z80_FIXTURES, "cvars.d01"); }
  void SetUp() override { kernel_start::start_on_d01(program(), "watch_test", g_window, quiet_callback); }
  void TearDown() override { rimz80::exitKernel_M00(); }

  // Joins status and text so that one comparison checks both: "0 5" is status 0 with the text 5.
  // The buffer starts zeroed, so a call that writes nothing gives an empty text.
  std::string value(const char* text, const char* format) {
    char out[RIMZ80_TEXT_SIZE] = {};
    const uint16_t status = rimz80::GetSymbolValue_M32(text, format, out);
    return std::to_string(status) + " " + out;
  }
  rimz80::type_rec_M01* type_of(const char* text) {
    rimz80::expr_operand_M32 op;
    // The fatal ASSERT macros cannot be used in a function that returns a value, so a failed parse
    // only marks the test as failed and the function carries on.
    EXPECT_EQ(rimz80::ParseExprValue_M32(text, &op, nullptr), 0) << text;
    return op.type;
  }
};

// The format gives way to the value: 65 under %c shows as A, but 10 is not printable and shows as
// 0xa, and the int x stays 255. The rows run in order and share memory: "col = 5" is an assignment
// that is carried out, so the plain "col" must come before it. As 5 matches no enumerator, it
// prints as a bare number.
TEST_F(Watch, FormatsFollowTheValuesType) {
  struct Case {
    const char* text;
    const char* format;
    const char* want;
  } cases[] = {
      {"(char)65", "%c", "0 A"},       {"(char)10", "%c", "0 0xa"},
      {"x", "%c", "0 255"},            {"x", "Default", "0 255"},
      {"col", nullptr, "0 RED = 0"},   {"col = 5", nullptr, "0 5"},
      {"&x", nullptr, "0 0x8000"},     {"p", "%x", "0 0x8040"},
  };
  for (const Case& c : cases) EXPECT_EQ(value(c.text, c.format), c.want) << c.text << " " << (c.format ? c.format : "null");
}

TEST_F(Watch, TypeTextsWalkTheChain) {
  EXPECT_EQ(rimz80::print_c_declaration_M30(type_of("x"), "x"), "int  x");
  EXPECT_EQ(rimz80::print_c_declaration_M30(type_of("arr"), "a"), "int  a[10]");
  char out[RIMZ80_TEXT_SIZE];
  EXPECT_EQ(rimz80::GetSymbolType_M32("col", out), 0);
  EXPECT_STREQ(out, "m\\col global enum COLOR{RED = 0, GREEN = 1}  ");
  EXPECT_EQ(rimz80::GetSymbolType_M32("st", out), 0);
  EXPECT_STREQ(out, "m\\st global struct s { a, b }  ");
  std::string words;
  rimz80::function_attribute_words(false, 0x0C5, words);
  EXPECT_EQ(words, "anonymous constructor virtual method public ");
  EXPECT_STREQ(rimz80::quote_name_M30("main"), "main");
  // Names that are not C identifiers, such as one with a blank inside or a digit in front, are put
  // in backquotes.
  EXPECT_STREQ(rimz80::quote_name_M30("a b"), "`a b`");
  EXPECT_STREQ(rimz80::quote_name_M30("9x"), "`9x`");
}

// The result has three kinds: -1 for a position that was read, 0 for a text that is not a position
// because it has no leading dot, and a positive error number for a position that is malformed or
// names an unknown file. Blanks are accepted before the dot and around the comma and ordinal.
TEST_F(Watch, PositionTextsNameFileLineAndOrdinal) {
  rimz80::source_file_M01* file = nullptr;
  uint32_t line = 0, ordinal = 0;
  EXPECT_EQ(rimz80::parse_source_position_M21(" .main.c\\12 , 2", &file, &line, &ordinal), -1);
  EXPECT_EQ(line, 12u);
  EXPECT_EQ(ordinal, 2u);
  EXPECT_EQ(rimz80::parse_source_position_M21("main", &file, &line, &ordinal), 0);
  EXPECT_EQ(rimz80::parse_source_position_M21(".", &file, &line, &ordinal), 36);
  EXPECT_EQ(rimz80::parse_source_position_M21(".\\3", &file, &line, &ordinal), 36);
  EXPECT_EQ(rimz80::parse_source_position_M21(".nofile.c\\3", &file, &line, &ordinal), 71);
  // Anything left over after the line number is an error, and so is a comma with no ordinal after
  // it.
  EXPECT_EQ(rimz80::parse_source_position_M21(".main.c\\12x", &file, &line, &ordinal), 20);
  EXPECT_EQ(rimz80::parse_source_position_M21(".main.c\\12,", &file, &line, &ordinal), 20);
  // Read once more so that file comes from a good text, whatever the failing calls above left in
  // it.
  ASSERT_EQ(rimz80::parse_source_position_M21(".main.c\\12", &file, &line, &ordinal), -1);
  const rimz80::stmt_entry_M01* st = rimz80::range_statement_by_ordinal_M21(file, 12, 1);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->address, 0x18u);
  EXPECT_EQ(rimz80::range_statement_by_ordinal_M21(file, 12, 2), nullptr);
}

TEST_F(Watch, ChildrenOfPointersAndTooLongChildTexts) {
  symbol_info_M32 r{};
  // A pointer object has one child: the aggregate it points at.
  EXPECT_EQ(rimz80::GetSymbolInfo_M32("ps", &r), 0);
  EXPECT_EQ(r.children, 1u);
  EXPECT_EQ(rimz80::GetChildInfo_M32("ps", 0, &r), 0);
  EXPECT_STREQ(r.name, "struct s");
  EXPECT_STREQ(r.text, "*(m\\ps)");
  EXPECT_EQ(r.children, 2u);
  // A pointer value stands for the members themselves.
  EXPECT_EQ(rimz80::GetChildInfo_M32("&st", 0, &r), 0);
  EXPECT_STREQ(r.name, "a");
  EXPECT_STREQ(r.text, "(*(&m\\st)).a@0001");
  // The struct has members 0 and 1, so index 2 is past the end. That is reported by an empty name
  // with status 0, not by an error, which lets a caller loop until the name is empty.
  EXPECT_EQ(rimz80::GetChildInfo_M32("st", 2, &r), 0);
  EXPECT_STREQ(r.name, "");
  // A child text that cannot fit its field is refused, not cut.
  const std::string fits = "arr" + std::string(1000, ' ');
  // The parent's text, blanks included, becomes part of the child's: 3 + 1000 = 1003 characters
  // leave room for what is added, while 3 + 1019 = 1022 do not.
  EXPECT_EQ(rimz80::GetChildInfo_M32(fits.c_str(), 0, &r), 0);
  const std::string wide = "arr" + std::string(1019, ' ');
  EXPECT_EQ(rimz80::GetChildInfo_M32(wide.c_str(), 0, &r), 144);
  EXPECT_NE(std::string(r.text).find("Error[144]"), std::string::npos) << r.text;
}

TEST_F(Watch, ChangedConditionsCompareWithTheValueBefore) {
  rimz80::StoredCondition* c = rimz80::make_stored_condition_M30("x", rimz80::kConditionChangedType);
  ASSERT_NE(c, nullptr);
  // The stored text is qualified with its module, here m, so it no longer depends on how the name
  // was typed.
  EXPECT_EQ(c->text, "m\\x");
  // The value at creation is the first one compared with, so an untouched x is no change even on
  // the first evaluation.
  EXPECT_FALSE(rimz80::eval_condition_M30(c));
  EXPECT_FALSE(rimz80::eval_condition_M30(c));
  EXPECT_EQ(value("x = 7", nullptr), "0 7");
  // Evaluating also stores the value seen: the change to 7 is reported once, and the next
  // evaluation compares 7 with 7.
  EXPECT_TRUE(rimz80::eval_condition_M30(c));
  EXPECT_FALSE(rimz80::eval_condition_M30(c));
  rimz80::StoredCondition* t = rimz80::make_stored_condition_M30("x - 7", rimz80::kConditionTrueType);
  ASSERT_NE(t, nullptr);
  // x is 7 by now, so the expression is 0 and the condition is false.
  EXPECT_FALSE(rimz80::eval_condition_M30(t));
  EXPECT_EQ(rimz80::make_stored_condition_M30("zz", rimz80::kConditionTrueType), nullptr);
  // No condition at all counts as met.
  EXPECT_TRUE(rimz80::eval_condition_M30(static_cast<rimz80::StoredCondition*>(nullptr)));
}

// Run control keeps a breakpoint's "CHANGED" condition as the value, not
// its truth: 3 becoming 4 stops the run, an unchanged 4 does not.
TEST_F(Watch, ChangedBreakpointConditionSeesEveryNewValue) {
  uint32_t pc = 0, size = 0;
  ASSERT_TRUE(rimz80::find_register_M23("PC", &pc, &size));
  // Must come before the breakpoint is set, so that 3 is the value the condition starts from.
  EXPECT_EQ(value("x = 3", nullptr), "0 3");
  rimz80_command c{};
  c.code = 1;
  c.action = 4;
  c.space = 1;
  c.length = 1;
  c.access = 4;
  c.skip_count = 1;
  c.condition_kind = rimz80::kConditionChangedType;
  c.text = ".main.c\\21";
  c.condition = "x";
  rimz80::command_handler_M10(&c);
  ASSERT_NE(rimz80::returnBreakDescription_M40(0), nullptr);
  // Both 3 and 4 are non-zero, so a comparison of truth values would miss this change.
  EXPECT_EQ(value("x = 4", nullptr), "0 4");
  rimz80_command go{};
  go.code = 2;
  go.action = 11;
  rimz80::command_handler_M10(&go);
  EXPECT_EQ(rimz80::GetReg_M23(static_cast<int>(pc)), 0x20u);
  // Nothing has changed x since the stop, so this run must not end at the breakpoint's address
  // 0x20 again.
  rimz80::command_handler_M10(&go);
  EXPECT_NE(rimz80::GetReg_M23(static_cast<int>(pc)), 0x20u);
}

// A condition that does not check sets no breakpoint, rather than one that
// would stop every time.
TEST_F(Watch, BreakpointWithABadConditionIsNotSet) {
  rimz80_command c{};
  c.code = 1;
  c.action = 4;
  c.space = 1;
  c.length = 1;
  c.access = 4;
  c.skip_count = 1;
  c.condition_kind = rimz80::kConditionTrueType;
  // The previous test sets a breakpoint at this same location, so only the condition can be the
  // cause of the refusal.
  c.text = ".main.c\\21";
  c.condition = "zz";
  rimz80::command_handler_M10(&c);
  // A null description at index 0 means that the breakpoint list is empty.
  EXPECT_EQ(rimz80::returnBreakDescription_M40(0), nullptr);
}

TEST_F(Watch, FormalsWithoutParametersOrValues) {
  const rimz80::name_node_M01* node = rimz80::find_name_node_M01("main");
  ASSERT_TRUE(node && node->symbols);
  const std::string with = rimz80::read_formals_M30(node->symbols, true);
  const std::string without = rimz80::read_formals_M30(node->symbols, false);
  EXPECT_EQ(with, "m\\main(void)");
  EXPECT_EQ(with.substr(with.size() - 6), "(void)");
  // The question marks are escaped because two of them before a closing parenthesis form a
  // trigraph, which older C++ standards turn into a closing square bracket.
  EXPECT_EQ(without.substr(without.size() - 5), "(\?\?\?)");
}

TEST_F(Watch, EvalTextLeavesThroughTheErrorExit) {
  char out[RIMZ80_TEXT_SIZE] = {};
  // The result is the truth of the value: 255 gives true, and below 255 - 255 = 0 gives false,
  // there without any output buffer.
  EXPECT_TRUE(rimz80::eval_text_M30("x", out, sizeof out, "%x"));
  EXPECT_STREQ(out, "0xff");
  EXPECT_FALSE(rimz80::eval_text_M30("x - 255", nullptr, 0, nullptr));
  int number = 0;
  // An unknown name does not come back as a false result: the call is abandoned, and
  // under_recovery_point returns false with the error number stored.
  EXPECT_FALSE(rimz80::under_recovery_point([&] { rimz80::eval_text_M30("zz", out, sizeof out, nullptr); },
                                            &number));
  EXPECT_EQ(number, 112);
  EXPECT_EQ(rimz80::run_break_expression_M30("x = 3"), nullptr);
  // Shows that the break expression was really carried out: x was 255 before and reads 3 now.
  EXPECT_EQ(value("x", nullptr), "0 3");
  EXPECT_EQ(rimz80::resume_buffer_M30(), nullptr);
}

}  // namespace

// The breakpoint query reads its location as a C expression and empties
// the text of one that does not read; it sets nothing.
TEST_F(Watch, BreakpointQueryReadsCExpressions) {
  struct Case {
    const char* text;
    bool readable;
  } cases[] = {{"&arr[2]", true}, {"(1 << 3) + 2", true}, {"main", true}, {"zz", false}, {"x +", false}};
  for (const Case& q : cases) {
    rimz80_command c{};
    c.code = 1;
    c.action = 16;
    c.space = 1;
    c.length = 1;
    c.text = q.text;
    rimz80::command_handler_M10(&c);
    // The answer is read back from the record, so its text must be non-null before it is
    // dereferenced. An unreadable location leaves an empty string there, not a null pointer.
    ASSERT_NE(c.text, nullptr);
    EXPECT_EQ(*c.text != 0, q.readable) << q.text;
  }
  EXPECT_EQ(rimz80::returnBreakDescription_M40(0), nullptr);
}

// One source line inlined into two functions: its range holds a statement
// in each, and a position names the copy of the function the PC is in.
class WatchTwice : public Watch {
 protected:
  std::string program() const override { return fixture_text(Z80_WATCH_FIXTURES, "twice.d01"); }
};

TEST_F(WatchTwice, RangeStatementFollowsThePcsFunction) {
  rimz80::source_file_M01* file = rimz80::find_source_file_M01("main.c");
  ASSERT_NE(file, nullptr);
  struct Case {
    uint32_t pc;
    // A PC inside one of the functions selects that function's copy, even when it is not on the
    // statement itself: 0x15 gives 0x13 and 0x20 gives 0x23. PC 0x00 gives 0x23.
    uint32_t want;
  } cases[] = {{0x13, 0x13}, {0x15, 0x13}, {0x23, 0x23}, {0x20, 0x23}, {0x00, 0x23}};
  for (const Case& c : cases) {
    // The stop address is set by hand, so the lookup is tested without running the program.
    rimz80::break_layer().position.stop_address = c.pc;
    const rimz80::stmt_entry_M01* st = rimz80::range_statement_by_ordinal_M21(file, 30, 1);
    ASSERT_NE(st, nullptr) << c.pc;
    EXPECT_EQ(st->address, c.want) << "PC " << c.pc;
  }
}

TEST_F(WatchTwice, ShowPositionSendsThePcAndTheShownStatement) {
  rimz80::break_layer().position.stop_address = 0x13;
  rimz80_command level{};
  level.code = 5;
  level.location_kind = 4;
  level.space = 1;
  level.action = 10;  // 0-based: line 11
  level.text = "main.c";
  // Forgets what the host was told during start-up, since the whole list is compared below.
  g_told.clear();
  rimz80::show_position_M21(&level);
  const std::vector<std::string> want = {"position 1,0", "marks main.c:29+1/1", "marks main.c:10+1/1"};
  EXPECT_EQ(g_told, want);
  // Without a position the assembly window's origin is shown.
  level.location_kind = 0;
  g_told.clear();
  rimz80::show_position_M21(&level);
  ASSERT_FALSE(g_told.empty());
  EXPECT_EQ(g_told.front(), "position 0,1");
}
