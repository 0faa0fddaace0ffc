// The evaluator on cvars.d01, loaded through the kernel: constants, values,
// side effects in target memory and the numbered errors of bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/expr/scanner.h"
#include "simulator/debugger/expr/symbol_selectors.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/watch/symbol_exports.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/type_table.h"
#include "simulator/debugger/value_builders.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/list_select.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "tests/simulator/kernel_start/kernel_start.h"

namespace {

using rimz80::expr_operand_M32;

// The kernel reports to its host through these two. Here they drop what they get, and a send is
// answered with 0, so the tests judge an evaluation by its status, error text and target memory.
intptr_t quiet_send(void*, unsigned, uintptr_t, intptr_t) { return 0; }
void quiet_callback(int, const char*) {}
rimz80_host_window g_window{quiet_send, nullptr};

// SetUp starts the kernel on the named fixture and TearDown exits it, so each test begins from a
// freshly loaded program and may write target memory. A derived class picks another program by
// overriding fixture() and, where needed, fixture_dir(); SetUp runs after construction, so it
// calls the overrides.
class Cvars : public ::testing::Test {
 protected:
  virtual const char* fixture() const { return "cvars.d01"; }
  virtual std::string fixture_dir() const { return Z80_FIXTURES; }
  void SetUp() override {
    kernel_start::start_on_d01(kernel_start::fixture_text(fixture_dir(), fixture()), "expr_test",
                               g_window, quiet_callback);
  }
  void TearDown() override { rimz80::exitKernel_M00(); }

  // A failed evaluation leaves type_code at -1 and number at 0. A floating result has a type code
  // but also keeps number at 0.
  struct Result {
    uint16_t status;
    int type_code;
    int64_t number;
    std::string error;
  };
  // Runs one expression and copies out what the tests compare, so no test has to hold on to the
  // operand's value. An integer is joined from two 32-bit words, low word first. Many checks then
  // narrow number to 32 or 16 bits, the width that matters to the target type.
  Result eval(const std::string& text) {
    expr_operand_M32 op;
    std::string error;
    const uint16_t status = rimz80::ParseExprValue_M32(text.c_str(), &op, &error);
    Result r{status, -1, 0, error};
    if (status == 0 && op.value) r.type_code = debugger::type_code_of_value(*op.value);
    if (status == 0 && op.value && !op.value->type->is_floating()) {
      uint32_t low = debugger::value_word(*op.value, 0);
      const uint32_t high = debugger::value_word(*op.value, 1);
      r.number = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
    }
    return r;
  }
  // Reads n bytes of target memory, at most the 16 that buffer holds, and writes them as hex with
  // blanks between: 03 and 00 give "03 00". A piece needs exactly four characters: blank, two
  // digits and the terminator.
  std::string bytes(uint32_t address, int n) {
    uint8_t buffer[16] = {};
    rimz80::kernel_engine().read_E00(address, 1, buffer, n);
    std::string out;
    char piece[4];
    for (int i = 0; i < n; ++i) {
      std::snprintf(piece, sizeof piece, i ? " %02X" : "%02X", buffer[i]);
      out += piece;
    }
    return out;
  }
};

// One row of the value tables: the expression, its expected type code and its expected number.
struct ConstantCase {
  const char* text;
  int type_code;
  int64_t number;
};

// 32767 still fits a signed 16-bit int, 40000 needs the unsigned one and 70000 needs a long. The
// suffix L keeps 0xFFFFFFFF signed, so it reads as -1. In 'ab' the first character lands in the
// high byte, 0x61 before 0x62. The text after a semicolon is not evaluated: zz is unknown and
// would otherwise give error 112.
TEST_F(Cvars, ConstantsTakeTheirTypeFromMagnitudeAndSuffix) {
  // int and short share one type object, so int constants read as code 4
  // and unsigned int as code 3.
  const ConstantCase cases[] = {
      {"32767", 4, 32767},           {"40000", 3, 40000},
      {"70000", 8, 70000},           {"0xFFFFFFFF", 7, 0xFFFFFFFF},
      {"40000L", 8, 40000},          {"0xFFFFFFFFL", 8, -1},
      {"3000000000UL", 7, 3000000000}, {"'ab'", 4, 0x6162},
      {"x;zz", 4, 255},
  };
  for (const ConstantCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Result r = eval(c.text);
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.type_code, c.type_code);
    // A negative long is compared signed: the low word 0xFFFFFFFF becomes -1 as int32_t and widens
    // to the expected -1. The other rows compare the low 32 bits unsigned, so that 0xFFFFFFFF is
    // not taken for a negative number.
    if (c.type_code == 8 && c.number < 0)
      EXPECT_EQ(static_cast<int32_t>(r.number), c.number);
    else
      EXPECT_EQ(static_cast<uint32_t>(r.number), static_cast<uint32_t>(c.number));
  }
  // Floating results carry no number in Result, so the type code is what can be checked: 9 with
  // the suffix f, 10 without.
  EXPECT_EQ(eval("1.5f").type_code, 9);
  EXPECT_EQ(eval(".5").type_code, 10);
}

TEST_F(Cvars, ScannerSplitsOperatorsByLongestMatch) {
  // prepare_expression leaves the first token current, so the loop records a token before it
  // advances. The end token is recorded too, which is why both expected lists finish with 59.
  auto kinds = [](const char* text) {
    std::vector<int> out;
    rimz80::prepare_expression(text);
    for (;;) {
      out.push_back(rimz80::current_token());
      if (out.back() == rimz80::tk_end) break;
      rimz80::next_token();
    }
    return out;
  };
  // Without a blank "!=" is the single token 28. A blank between the characters splits it into 15
  // and 33, so the second list is one longer.
  EXPECT_EQ(kinds("a!=b"), (std::vector<int>{0, 28, 0, 59}));
  EXPECT_EQ(kinds("a! =b"), (std::vector<int>{0, 15, 33, 0, 59}));
}

// x holds 255 in this fixture, so x+1 is 256. (char)300 keeps the low byte, 300 - 256 = 44. The
// cast in (long)1<<20 matters because 1048576 does not fit 16 bits. The rows with 10/0 show that
// an operand which is not needed raises no error 117, and 0 || 5 gives 1, not 5.
TEST_F(Cvars, ValuesFollowTheTargetWidths) {
  const ConstantCase cases[] = {
      {"x+1", 4, 256},       {"sizeof(long)", 8, 4}, {"sizeof(st)", 8, 3},
      {"sizeof arr", 8, 20}, {"*p", 2, 104},         {"p[1]", 2, 105},
      {"(long)1<<20", 8, 1048576}, {"(char)300", 2, 44}, {"0 ? 10/0 : 5", 4, 5},
      {"0 && 10/0", 4, 0},   {"0 || 5", 4, 1},
  };
  for (const ConstantCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Result r = eval(c.text);
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.type_code, c.type_code);
    EXPECT_EQ(static_cast<uint32_t>(r.number), static_cast<uint32_t>(c.number));
  }
  // The unsigned char is promoted to int before the minus is applied, so the result is a signed -1
  // with code 4. It is compared at 16 bits, the width of the target's int.
  const Result negated = eval("-(unsigned char)1");
  EXPECT_EQ(negated.type_code, 4);
  EXPECT_EQ(static_cast<int16_t>(negated.number), -1);
}

// arr starts at 0x8010 with two-byte elements, so arr[2] lies at 0x8010 + 2 * 2 = 0x8014. Words
// are stored low byte first: 0x2211 appears as 11 22. Checking raw memory as well as reading back
// through the evaluator catches a wrong address that both directions would share.
TEST_F(Cvars, ElementsAndMembersReadTheirOwnAddresses) {
  ASSERT_EQ(eval("arr[2] = 0x2211").status, 0);
  EXPECT_EQ(bytes(0x8014, 2), "11 22");
  EXPECT_EQ(static_cast<uint32_t>(eval("arr[2]").number), 0x2211u);
  ASSERT_EQ(eval("st.b = 0x1234").status, 0);
  EXPECT_EQ(bytes(0x8007, 2), "34 12");
  EXPECT_EQ(static_cast<uint32_t>(eval("st.b").number), 0x1234u);
}

// The steps build on each other: x++ yields the old 3 and leaves 4 in memory. 70000 is 0x00011170,
// stored as 70 11 01 00 in the four bytes of l, and -2 is 0xFFFE, stored as FE FF.
TEST_F(Cvars, AssignmentsWriteTargetMemory) {
  ASSERT_EQ(eval("x = 3").status, 0);
  EXPECT_EQ(bytes(0x8000, 2), "03 00");
  EXPECT_EQ(eval("x").number, 3);
  const Result post = eval("x++");
  EXPECT_EQ(post.number, 3);
  EXPECT_EQ(bytes(0x8000, 2), "04 00");
  ASSERT_EQ(eval("l = 70000").status, 0);
  EXPECT_EQ(bytes(0x8002, 4), "70 11 01 00");
  ASSERT_EQ(eval("arr[1] = -2").status, 0);
  EXPECT_EQ(bytes(0x8012, 2), "FE FF");
}

struct ErrorCase {
  const char* text;
  int status;
};

// The status is the number that the message shows in brackets. 3000000000L is refused with 100,
// although the UL form and the hexadecimal 0xFFFFFFFFL are accepted as constants. A missing right
// side and an assignment to a constant share 110.
TEST_F(Cvars, BadInputGivesItsNumberedError) {
  const ErrorCase cases[] = {
      {"0x", 93},   {"0b102", 90}, {"09", 92},   {"1e", 91},   {"3000000000L", 100},
      {"'abcde'", 96}, {"x @", 97}, {"(x", 121}, {"x =", 110}, {"10/0", 117},
      {"p == 0", 115}, {"st.zz", 126}, {"zz", 112}, {"5 = 1", 110}, {"&p & p", 115},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(eval(c.text).status, c.status);
  }
  EXPECT_EQ(eval("(x").error, "Error[121]: ')' expected\n");
  EXPECT_EQ(eval("st.zz").error, "Error[126]: Unknown member \"zz\"\n");
  // The 1100 digits give 144 and not the 100 of a constant that is too large.
  EXPECT_EQ(eval(std::string(1100, '1')).status, 144);
}

// The division fails before the store takes place, so x still reads FF 00, its loaded value 255.
TEST_F(Cvars, FailedEvaluationWritesNothingAndLeavesNoValues) {
  EXPECT_EQ(eval("x = 10/0").status, 117);
  EXPECT_EQ(bytes(0x8000, 2), "FF 00");
  EXPECT_EQ(eval("(char)300").status, 0);
  rimz80::clear_value_stack();
  EXPECT_EQ(rimz80::value_stack_size(), 0u);
}

// The type records evaluations make (decayed arrays, the pointers behind
// '&', pointer cells) are shared by the evaluations after: repeating
// expressions makes none.
TEST_F(Cvars, TemporaryTypesDoNotGrowFromOneEvaluationToTheNext) {
  // The first pass over the texts creates the records they need. The next 50 passes, 200
  // evaluations, must then leave the count unchanged. The check for more than 0 keeps the
  // comparison from passing just because nothing was counted.
  const char* texts[] = {"*(&arr[1] + 1) - *(&st.b) + sizeof(&x)", "arr + 2", "&p[1]", "*&st"};
  for (const char* text : texts) ASSERT_EQ(eval(text).status, 0) << text;
  const std::size_t made = rimz80::temporary_type_count_M32();
  EXPECT_GT(made, 0u);
  for (int i = 0; i < 50; ++i)
    for (const char* text : texts) ASSERT_EQ(eval(text).status, 0) << text;
  EXPECT_EQ(rimz80::temporary_type_count_M32(), made);
  // Two pointers to one type are one record.
  expr_operand_M32 a, b;
  ASSERT_EQ(rimz80::ParseExprValue_M32("&x", &a, nullptr), 0);
  // The record's address is compared, not its contents, so an equal but separate pointer type
  // would fail here. The error argument may be null.
  const rimz80::type_rec_M01* first = a.type;
  ASSERT_EQ(rimz80::ParseExprValue_M32("&x", &b, nullptr), 0);
  EXPECT_EQ(b.type, first);
}

// The doubled backslashes are C++ escapes: m\f\i is the local i of function f in module m. With #
// the symbol stands for its address, so #m\arr is 0x8010, while *(int*)#x reads the 255 stored at
// x.
TEST_F(Cvars, QualifiedNamesFindModuleSymbolsAndLocals) {
  const ConstantCase cases[] = {
      {"m\\x", 4, 255},          {"sizeof m\\f\\i", 8, 2}, {"m\\p[1] + 1", 4, 106},
      {"*(int*)#x", 4, 255},      {"#m\\arr", -1, 0x8010},
  };
  for (const ConstantCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Result r = eval(c.text);
    ASSERT_EQ(r.status, 0) << r.error;
    // A type code of -1 marks a row whose type is left unchecked; its number is still compared.
    if (c.type_code >= 0) {
      EXPECT_EQ(r.type_code, c.type_code);
    }
    EXPECT_EQ(static_cast<uint32_t>(r.number), static_cast<uint32_t>(c.number));
  }
  const ErrorCase errors[] = {
      {"m\\\\x", 73}, {"m\\g\\i", 76}, {"m\\f\\\\i", 112}, {"#zz", 112}, {"#m\\zz", 112},
  };
  for (const ErrorCase& c : errors) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(eval(c.text).status, c.status);
  }
  EXPECT_EQ(eval("zz\\x").error, "Error[71]: No such module \"zz\"\n");
}

class Hello : public Cvars {
 protected:
  const char* fixture() const override { return "hello.d01"; }
};

// A # name without a module gets one added: the text ?C_PUTCHAR is prepared as HELLO\?C_PUTCHAR. A
// label can take part in arithmetic, so loop at 6 gives 7 with + 1, and * reads the character at
// the label's address. Backquotes around the module name are accepted.
TEST_F(Hello, HashNamesEvaluateToAssemblerLabels) {
  const Result putchar = eval("#?C_PUTCHAR");
  ASSERT_EQ(putchar.status, 0) << putchar.error;
  EXPECT_EQ(putchar.number, 0x14);
  // prepared belongs to the latest evaluation, so it has to be read before the next eval replaces
  // it.
  EXPECT_EQ(rimz80::scanner().prepared, "#HELLO\\?C_PUTCHAR");
  EXPECT_EQ(eval("#HELLO\\loop + 1").number, 7);
  EXPECT_EQ(eval("*#message").number, 'H');
  EXPECT_EQ(eval("#`HELLO`\\?C_EXIT").number, 0x15);
  EXPECT_EQ(eval("#NOPE\\main").status, 71);
}

// A class with a static member, a pointer to one of its members, a method
// and two overloads of one name.
class Classes : public Cvars {
 protected:
  const char* fixture() const override { return "classes.d01"; }
  std::string fixture_dir() const override { return Z80_EXPR_FIXTURES; }
  // The list hook is set through a global function, so it is cleared here; otherwise a later test
  // could still call choose.
  void TearDown() override {
    rimz80::set_list_select_hook_T00(nullptr);
    Cvars::TearDown();
  }
};

// A static member is reached through the class or an object, while K::b needs an object and gives
// 125. An unknown member gives 126, an unknown class 112. The last assignment goes through both
// pointers and must land on b itself, at 0x8001.
TEST_F(Classes, MembersStaticMembersAndPointersToMembers) {
  const ConstantCase cases[] = {
      {"k.b", 6, 0x1234},     {"k.*pm", 6, 0x1234}, {"pk->*pm", 6, 0x1234},
      {"K::count", 6, 7},     {"k.count", 6, 7},    {"sizeof(pm)", 8, 2},
  };
  for (const ConstantCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Result r = eval(c.text);
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.number, c.number);
  }
  EXPECT_EQ(eval("K::b").error, "Error[125]: Illegal reference to \"b\"\n");
  EXPECT_EQ(eval("K::zz").status, 126);
  EXPECT_EQ(eval("K::").error, "Error[121]: 'K::' identifier expected\n");
  EXPECT_EQ(eval("k.*k").status, 115);
  EXPECT_EQ(eval("zz::b").status, 112);
  ASSERT_EQ(eval("pk->*pm = 5").status, 0);
  EXPECT_EQ(bytes(0x8001, 2), "05 00");
}

// A special register is described by the target, not as an enumeration
// constant.
TEST_F(Classes, SpecialRegistersAreDescribedByTheTarget) {
  char out[RIMZ80_TEXT_SIZE] = {};
  ASSERT_EQ(rimz80::GetSymbolType_M32("PORTA", out), 0);
  EXPECT_STREQ(out, "m\\PORTA SFR variable at SFR address 0080H treated as unsigned char  ");
  ASSERT_EQ(rimz80::GetSymbolType_M32("pm", out), 0);
  EXPECT_STREQ(out, "m\\pm global member pointer to int  ");
}

// choose plays the user's part in the selection dialog. It records the offered texts with the
// title after them, so two candidates make three entries and the title is at index 2. It returns
// g_answer, the index of the pick, where -1 cancels.
std::vector<std::string> g_offered;
int g_answer = 0;
int choose(const char* const* texts, int count, const char* title) {
  g_offered.assign(texts, texts + count);
  g_offered.push_back(title);
  return g_answer;
}

// Two functions of one name: without the host's dialog the name is not
// found; with it the user picks one or cancels; a selector picks at once.
TEST_F(Classes, OverloadsAreChosenByTheUserOrTheSelector) {
  EXPECT_EQ(eval("g").status, 112);
  rimz80::set_list_select_hook_T00(choose);
  g_offered.clear();
  g_answer = 1;
  const Result second = eval("g");
  ASSERT_EQ(second.status, 0) << second.error;
  ASSERT_EQ(g_offered.size(), 3u);
  EXPECT_EQ(g_offered[2], "Resolve ambiguity");
  g_answer = 0;
  const Result first = eval("g");
  ASSERT_EQ(first.status, 0);
  EXPECT_NE(first.number, second.number);
  g_answer = -1;
  EXPECT_EQ(eval("g").error, "Error[123]: Operation aborted by user\n");
  // Each symbol on the name's chain is evaluated as g@ with its name index in four hex digits.
  // Every one must resolve to one of the two functions, at 0x40 or 0x50, and g_offered staying
  // empty proves that choose was not called.
  const rimz80::name_node_M01* node = rimz80::find_name_node_M01("g");
  ASSERT_TRUE(node && node->symbols);
  for (const rimz80::symbol_rec_M01* s = node->symbols; s; s = s->next) {
    char text[16];
    std::snprintf(text, sizeof text, "g@%04X", static_cast<unsigned>(s->name_index));
    g_offered.clear();
    const Result r = eval(text);
    ASSERT_EQ(r.status, 0) << text << " " << r.error;
    EXPECT_TRUE(r.number == 0x40 || r.number == 0x50) << text;
    EXPECT_TRUE(g_offered.empty()) << text;
  }
}

// Inside a method a member of the object is written "this->member"; the
// backslash form asks for a plain name only.
TEST_F(Classes, MembersOfTheCurrentObjectGoThroughThis) {
  // PC decides the context. At 0x33, inside a method, b is rewritten to this->b; at 0x40, the
  // address of one of the g functions, it stays as written. The prepared text is checked and not
  // the status, since the rewriting is the subject here. The \b case has to run while PC is still
  // 0x33.
  uint32_t pc = 0, size = 0;
  ASSERT_TRUE(rimz80::find_register_M23("PC", &pc, &size));
  rimz80::SetReg_M23(static_cast<int>(pc), 0x33);
  expr_operand_M32 op;
  rimz80::ParseExprValue_M32("b + 1", &op, nullptr);
  EXPECT_NE(rimz80::scanner().prepared.find("this->b + 1"), std::string::npos)
      << rimz80::scanner().prepared;
  EXPECT_EQ(eval("\\b").status, 112);
  rimz80::SetReg_M23(static_cast<int>(pc), 0x40);
  rimz80::ParseExprValue_M32("b", &op, nullptr);
  EXPECT_EQ(rimz80::scanner().prepared.find("this"), std::string::npos) << rimz80::scanner().prepared;
}

// This works on text alone and needs no kernel, hence no fixture class. A selector is the @ with
// the hex digits after it, so stripping stops at the dot or the plus and keeps the rest. Fewer
// than four digits, or none, are removed as well.
TEST(SymbolSelectors, StripSelectorsWithinTheText) {
  EXPECT_EQ(rimz80::strip_symbol_selectors_M32("x@00A3"), "x");
  EXPECT_EQ(rimz80::strip_symbol_selectors_M32("(st).b@0012.c@0001+1"), "(st).b.c+1");
  EXPECT_EQ(rimz80::strip_symbol_selectors_M32("x@0"), "x");
  EXPECT_EQ(rimz80::strip_symbol_selectors_M32("x@"), "x");
}

}  // namespace
