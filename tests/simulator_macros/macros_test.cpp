// The macro language on a small program: reading macro files from memory,
// calls, statements, system macros with a recording command handler, and
// the setup hooks. Everything the host is told is recorded in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/expr/value_stack.h"
#include "simulator/debugger/macros/macro_language.h"
#include "simulator/debugger/macros/macro_state.h"
#include "simulator/debugger/macros/system_macro_seams.h"
#include "simulator/debugger/watch/stored_expressions.h"
#include "simulator/debugger/watch/symbol_exports.h"
#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/recovery_point.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "tests/simulator/kernel_start/kernel_start.h"

namespace {

// Also the index of the first user macro: the system macros fill 0 to 29 of the table, so index 30
// gives nullptr until a macro file registers something.
constexpr int kSystemMacros = 30;
// LD A,5 and HALT at 0.
constexpr const char* kHaltProgram = ":020000003E05BB\n:010002007687\n:00000001FF\n";

std::string g_output;                       // texts and messages, in order
std::vector<std::string> g_callbacks;       // internal and fatal errors
std::map<std::string, std::string> g_files; // macro files by name
std::vector<rimz80_command> g_commands;     // what the system macros handed over
// Copied into strings because a record in g_commands keeps only the text pointer, whose target
// need not outlive the handler call.
std::vector<std::string> g_command_texts;   // their location texts
int g_polls_before_stop = -1;               // -1: never ask to stop
int g_fail_with = 0;                        // the recording handler's error

intptr_t record(void*, unsigned msg, uintptr_t, intptr_t lparam) {
  // Both message kinds go into one string, so tests can check their order. A null lparam is passed
  // over, as appending a null pointer would be undefined.
  if ((msg == RIMZ80_MSG_TEXT || msg == RIMZ80_MSG_MESSAGE) && lparam)
    g_output += reinterpret_cast<const char*>(lparam);
  // Counts down once a test has set it: from 5, five polls answer 0, the sixth answers 1 and
  // leaves -1, and the polls after that answer 0 again.
  if (msg == RIMZ80_MSG_POLL && g_polls_before_stop >= 0) return g_polls_before_stop-- == 0 ? 1 : 0;
  return 0;
}
void record_callback(int kind, const char* text) {
  // An entry reads "kind:text", with nothing after the colon when the text is null.
  g_callbacks.push_back(std::to_string(kind) + ":" + (text ? text : ""));
}
rimz80_host_window g_window{record, nullptr};

bool from_memory(const char* name, std::string& text) {
  const auto it = g_files.find(name);
  if (it == g_files.end()) return false;
  text = it->second;
  return true;
}

void record_command(rimz80_command* record) {
  g_commands.push_back(*record);
  g_command_texts.push_back(record->text ? record->text : "");
  // Raised last, so a command that is made to fail has been recorded all the same.
  if (g_fail_with) rimz80::error_M00(g_fail_with);
}

bool every_feature(int) { return true; }

// The callbacks are plain functions, so what they share with the tests sits in the globals above.
// SetUp has to clear each of them, or one test's output would show up in the next.
class Macros : public ::testing::Test {
 protected:
  void SetUp() override {
    g_output.clear();
    g_callbacks.clear();
    g_files.clear();
    g_commands.clear();
    g_command_texts.clear();
    g_polls_before_stop = -1;
    g_fail_with = 0;
    // Set before the kernel starts, so that macro files come from g_files from the first reading
    // on.
    rimz80::macros::set_macro_text_source(from_memory);
    kernel_start::start_on_file(kHaltProgram, "macros_test", ".hex", g_window, record_callback);
    // The start may report to the host too; clearing again leaves only what the test itself
    // causes.
    g_output.clear();
  }
  // Single tests set the command sink and the capability source, and SetUp leaves both alone.
  // Without the reset here, a later test that needs real breakpoints and steps would have its
  // commands end in record_command.
  void TearDown() override {
    rimz80::exitKernel_M00();
    rimz80::macros::set_macro_text_source(nullptr);
    rimz80::macros::set_command_sink(nullptr);
    rimz80::macros::set_capability_source(nullptr);
  }

  // Reads a macro file given as text; returns what the host was told.
  std::string read(const std::string& name, const std::string& text) {
    g_files[name] = text;
    g_output.clear();
    // An error raised while reading ends at this recovery point. The result is not looked at,
    // since the message is in g_output by then.
    rimz80::under_recovery_point([&] { rimz80::read_macro_file_M13(name.c_str()); });
    return g_output;
  }
  // Gives the status, a space and the result text: a value reads "0 5", an error has its number in
  // front of its message. One string comparison then covers both.
  std::string eval(const char* text) {
    char out[RIMZ80_TEXT_SIZE] = {};
    const uint16_t status = rimz80::GetSymbolValue_M32(text, nullptr, out);
    return std::to_string(status) + " " + out;
  }
  std::vector<std::string> macro_names() {
    std::vector<std::string> names;
    rimz80_macro_info info{};
    // The loop ends at the first index that gives nullptr, so the table's size need not be known.
    for (int i = 0; rimz80::dump_macro_info_M13(i, &info); ++i) names.push_back(info.name);
    return names;
  }
};

TEST_F(Macros, SystemMacrosComeFirstWithTheirSignatures) {
  rimz80_macro_info info{};
  ASSERT_NE(rimz80::dump_macro_info_M13(0, &info), nullptr);
  EXPECT_STREQ(info.name, "__printLastMacroError");
  EXPECT_STREQ(info.signature, "()");
  EXPECT_EQ(info.file, nullptr);
  ASSERT_NE(rimz80::dump_macro_info_M13(11, &info), nullptr);
  EXPECT_STREQ(info.name, "__openFile");
  EXPECT_STREQ(info.signature, "(lokar variable, string, predef string)");
  EXPECT_EQ(rimz80::dump_macro_info_M13(kSystemMacros, &info), nullptr);
  EXPECT_EQ(rimz80::dump_macro_info_M13(-1, &info), nullptr);
}

TEST_F(Macros, ReadingRegistersVariablesAndMacrosAndReadingAgainRedefines) {
  const std::string text = "var x, y;\n// a comment\nadd(a, b) { return a + b; }\n";
  EXPECT_EQ(read("a.mac", text),
            "Processing file: a.mac\n   LOKAR variable x registered\n   LOKAR variable y registered\n"
            "   macro add registered\n");
  // The reported column is one past the last character taken: x stands at column 5 and is reported
  // at 6, and the closing brace of add at 27 is reported at 28. The comment line counts as a row,
  // which puts add in row 3.
  EXPECT_EQ(read("a.mac", text),
            "Processing file: a.mac\n   macro variable x redefined; file a.mac, row 1, col 6\n"
            "   macro variable y redefined; file a.mac, row 1, col 9\n"
            "   macro add redefined; file a.mac, row 3, col 28\n");
  const std::vector<std::string> names = macro_names();
  // Reading add twice leaves one entry, so there are 31 macros and not 32.
  ASSERT_EQ(names.size(), kSystemMacros + 1u);
  EXPECT_EQ(names.back(), "add");
  rimz80_macro_info info{};
  rimz80::dump_macro_info_M13(kSystemMacros, &info);
  EXPECT_STREQ(info.signature, "(expr, expr)");
  EXPECT_STREQ(info.file, "a.mac");
  char name[16];
  read("0.mac", "var z;");
  // The result counts the terminating zero: five characters give 6. The file read last comes first
  // here, so the index does not follow the order of reading. Past the end the result is 0 and the
  // name is emptied.
  EXPECT_EQ(rimz80::nth_macro_file_M13(0, name, sizeof name), 6);
  EXPECT_STREQ(name, "0.mac");
  EXPECT_EQ(rimz80::nth_macro_file_M13(2, name, sizeof name), 6);
  EXPECT_STREQ(name, "a.mac");
  EXPECT_EQ(rimz80::nth_macro_file_M13(3, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
}

TEST_F(Macros, ARedefinedMacroKeepsItsPlace) {
  read("f.mac", "f() { }\ng() { }\n");
  // The text starts with a line break, hence row 2. The closing brace is at column 13 and is
  // reported one further.
  const std::string out = read("h.mac", "\n  f(x) { x; }");
  EXPECT_EQ(out, "Processing file: h.mac\n   macro f redefined; file h.mac, row 2, col 14\n");
  const std::vector<std::string> names = macro_names();
  ASSERT_EQ(names.size(), kSystemMacros + 2u);
  EXPECT_EQ(names[kSystemMacros], "f");
  EXPECT_EQ(names[kSystemMacros + 1], "g");
  rimz80_macro_info info{};
  rimz80::dump_macro_info_M13(kSystemMacros, &info);
  // Only the position is kept; file and signature now come from the new definition, although f was
  // first read from another file.
  EXPECT_STREQ(info.file, "h.mac");
  EXPECT_STREQ(info.signature, "(expr)");
}

TEST_F(Macros, ReadingErrorsNameThePlaceAndDropTheMacro) {
  struct Case {
    std::string text;
    // A prefix of the expected message. The loop compares only as many characters as are given
    // here, so most cases can leave out the row and column.
    const char* error;
  } cases[] = {
      {"f() { /* old */ }", "Error[160]: \"/*...*/\" comments not supported in macro; use \"// ...\" instead\nin file e.mac, row 1, col 9\n"},
      {"f() {\n  break;\n}", "Error[122]: 'break' unexpected\nin file e.mac, row 2, col 8\n"},
      {"f() { continue; }", "Error[122]: 'continue' unexpected\n"},
      {"f(a, a) { }", "Error[140]: Macro variable \"a\" redefined\n"},
      {"f(a) { var b, a; }", "Error[140]: Macro variable \"a\" redefined\n"},
      {"f() { x = (1;2); }", "Error[122]: ; unexpected\n"},
      {"f() { if 1 { } }", "Error[121]: '(' expected\n"},
      {"f() { if () ; }", "Error[121]: Expression expected\n"},
      {"f() { else; }", "Error[122]: 'else' unexpected\n"},
      {"f() { do ; x; }", "Error[121]: 'while' expected\n"},
      {"f() { x }", "Error[122]: } unexpected\n"},
      {"f( { }", "Error[121]: Macro formal expected\n"},
      {"f(a b) { }", "Error[121]: ',' or ')' expected\n"},
      {"f() x;", "Error[121]: '{' expected\n"},
      {"message 1;", "Error[122]: Keyword unexpected\n"},
      {"f() { message \"abc", "Error[143]: Unexpected end of macro encountered\n"},
      {"f() { message \"" + std::string(1100, 'a') + "\"; }", "Error[95]: String too long\n"},
      {"f() { " + std::string(1100, 'v') + "; }", "Error[142]: Identifier too long\n"},
      {"f() { x = " + std::string(1100, '1') + "; }", "Error[144]: Expression too long\n"},
      {"f() { \x01; }", "Error[97]: Illegal character encountered\n"},
  };
  for (const Case& c : cases) {
    const std::string out = read("e.mac", c.text);
    const std::size_t at = out.find("Error[");
    // Has to stop the test when no error was reported, because substr with npos would throw.
    ASSERT_NE(at, std::string::npos) << c.text;
    EXPECT_EQ(out.substr(at, std::string(c.error).size()), c.error) << c.text;
    EXPECT_NE(out.find("\nin file e.mac, row "), std::string::npos) << c.text;
    // The cases share the name f, so a macro registered in spite of its error would be found here,
    // and would disturb the cases after it.
    EXPECT_EQ(rimz80::find_macro_M13("f"), nullptr) << c.text;
  }
  // read() stores an empty text under this name, so from_memory does find the file. It is the
  // empty text that is reported as a failed reading.
  EXPECT_EQ(read("missing.mac", ""),
            "Processing file: missing.mac\nError[145]: Failed to read in macro file \"missing.mac\"\n");
  // Mistakes in a macro file are ordinary errors and do not reach the callback for internal and
  // fatal ones.
  EXPECT_TRUE(g_callbacks.empty());
}

TEST_F(Macros, AFullValueTableAbandonsTheDeclaration) {
  std::string text = "var v0";
  // Makes v0 to v1099. The table has 1024 slots, of which the system macros take 30, so these 1100
  // names cannot fit in the 994 left.
  for (int i = 1; i < 1100; ++i) text += ", v" + std::to_string(i);
  text += ";\nlate() { }\n";
  read("big.mac", text);
  ASSERT_EQ(g_callbacks.size(), 1u);
  EXPECT_NE(g_callbacks[0].find("get_meaning_M13"), std::string::npos);
  // The reading stops at the declaration, so late, which follows it in the same file, is not
  // registered.
  EXPECT_EQ(rimz80::find_macro_M13("late"), nullptr);
  // Dropping the user's macros gives every slot back.
  rimz80::load_macro_file_M13(nullptr, 0);
  EXPECT_EQ(macro_names().size(), static_cast<std::size_t>(kSystemMacros));
  EXPECT_EQ(rimz80::nth_macro_entry_M13(0), "");
  // w and the result of late each need a slot, so finding late afterwards proves that slots were
  // freed.
  g_files["small.mac"] = "var w;\nlate() { }\n";
  const char* names[] = {"small.mac"};
  rimz80::load_macro_file_M13(names, 1);
  EXPECT_NE(rimz80::find_macro_M13("late"), nullptr);
}

TEST_F(Macros, CallsBindArgumentsNestAndRefuseRunawayRecursion) {
  read("add.mac", "add(a, b) { return a + b; }\ntwice(a) { return add(a, a); }\n"
                  "r(n) { return r(n + 1); }\n");
  EXPECT_EQ(eval("add(2,3)"), "0 5");
  EXPECT_EQ(eval("twice(add(1,2))"), "0 6");
  // The operands 1 and 10 belong to the outer expression and must survive the call: 1 + 4 * 10 =
  // 41.
  EXPECT_EQ(eval("1 + twice(2) * 10"), "0 41");
  EXPECT_EQ(eval("add(2)"), "153 Error[153]: Parameter number mismatch calling macro \"add\" ");
  EXPECT_EQ(eval("add(1,2,3)"), "153 Error[153]: Parameter number mismatch calling macro \"add\" ");
  EXPECT_EQ(eval("nosuch(1)").substr(0, 4), "119 ");
  // Recursion without an end is cut off with an error. The call after it and the null top show
  // that the open calls were unwound and macros can run again.
  EXPECT_EQ(eval("r(1)").substr(0, 45), "154 Error[154]: Illegal use of macro \"r\" in f");
  EXPECT_EQ(eval("add(1,1)"), "0 2");
  EXPECT_EQ(rimz80::macros::state().top, nullptr);
}

TEST_F(Macros, ACallFindingTheValueTableFullIsAbandoned) {
  // 30 slots belong to the system macros' results, one to three's.
  std::string text = "var v0";
  // Fills the table exactly: v0 to v992 are 993 variables, and with the 30 system results and the
  // one of three that makes 1024.
  for (int i = 1; i < 1024 - kSystemMacros - 1; ++i) text += ", v" + std::to_string(i);
  text += ";\nthree(a, b, c) { return a; }\n";
  read("full.mac", text);
  // A table that is just full is no error yet; the failure must come from the call, which needs
  // slots for its three arguments.
  ASSERT_TRUE(g_callbacks.empty());
  ASSERT_NE(rimz80::find_macro_M13("three"), nullptr);
  eval("three(1, 2, 3)");
  ASSERT_EQ(g_callbacks.size(), 1u);
  EXPECT_NE(g_callbacks[0].find("Local value buffer full"), std::string::npos);
  EXPECT_EQ(rimz80::macros::state().top, nullptr);
  // No slot was free before the call and none is after it, so abandoning the call gives back
  // nothing that belongs to the variables.
  EXPECT_EQ(rimz80::macros::state().free_slots.size(), 0u);
}

TEST_F(Macros, StatementsRunFromTheirText) {
  read("s.mac",
       "count(n) {\n"
       "  var i, s;\n"
       "  i = 0; s = 0;\n"
       "  WHILE (i < n) { i++; if (i == 2) continue; s += i; }\n"
       "  for (i = 0; ; i++) { if (i >= 3) break; s = s + 100; }\n"
       "  do { s = s + 1000; var t; t = 5; } while (0);\n"
       "  return s;\n"
       "}\n"
       "pick(a) { if (a) return 1; else { return 2; } }\n"
       "noisy() { message \"a\", 1+1:%x, \"\\t\", 7, \"\\n\"; }\n"
       "loop(k) { var j; j = 0; while (j < k) { var t; t = t + 1; j++; } return t; }\n"
       "spin() { for (;;) { } return 7; }\n");
  // The first loop skips i == 2 and adds 1 + 3 + 4 = 8, the second adds 100 three times before the
  // break, and the do body runs once for 1000: 1308. WHILE in capitals is accepted as the keyword.
  EXPECT_EQ(eval("count(4)"), "0 1308");
  EXPECT_EQ(eval("pick(0) * 10 + pick(5)"), "0 21");
  g_output.clear();
  // A macro that ends without a return gives 0.
  EXPECT_EQ(eval("noisy()"), "0 0");
  EXPECT_EQ(g_output, "a0x2\t7\n");
  // The declaration of t runs again on each pass and sets it back to 0, so the result is 1 and not
  // 3. The variable can still be read after the loop's block.
  EXPECT_EQ(eval("loop(3)"), "0 1");
  // The loop in spin has no end of its own. The sixth poll answers 1, which ends the loop but not
  // the macro, so the return after it still gives 7.
  g_polls_before_stop = 5;
  EXPECT_EQ(eval("spin()"), "0 7");
}

TEST_F(Macros, SystemMacrosHandTheEngineTheirCommandRecords) {
  rimz80::macros::set_command_sink(record_command);
  rimz80::macros::set_capability_source(every_feature);
  EXPECT_EQ(eval("__step(\"INTO\")"), "0 0");
  EXPECT_EQ(eval("__multiStep(\"OVER\", 3)"), "0 0");
  EXPECT_EQ(eval("__go()"), "0 0");
  EXPECT_EQ(eval("__reset()"), "0 0");
  EXPECT_EQ(eval("__calls(\"OFF\")"), "0 0");
  EXPECT_EQ(eval("__autoStep(25)"), "0 0");
  EXPECT_EQ(eval("__setBreak(\"0x10\", \"Memory\", 2, 3, \"x > 1\", \"CHANGED\", \"go()\", \"FW\")"), "0 0");
  EXPECT_EQ(eval("__setBreak(\"0x11\", \"Memory\", 1, 1, \"\", \"bogus\", \"\", \"R\")"), "0 0");
  EXPECT_EQ(eval("__setMap(0x100, \"Memory\", 16, \"GP\")"), "0 0");
  EXPECT_EQ(eval("__orderInterrupt(\"IRQ0\", 10, 20, 3, 4, 50)"), "0 0");
  struct Want {
    uint8_t code;
    // The fields are shared between commands with different meanings. __autoStep puts its 25 in
    // space, and __orderInterrupt spreads 10, 20, 3, 4 and 50 over space to skip_count. For a
    // breakpoint, access adds up the letters: "FW" is 4 + 2 = 6.
    uint32_t action, number, address, space, length, access, condition_kind, skip_count;
  } want[] = {
      {3, 15, 1, 0, 0, 0, 0, 0, 0},   {3, 14, 3, 0, 0, 0, 0, 0, 0},  {2, 11, 0, 0, 0, 0, 0, 0, 0},
      {6, 27, 0, 0, 0, 0, 0, 0, 0},   {4, 2, 0, 0, 0, 0, 0, 0, 0},   {3, 15, 0, 0, 25, 0, 0, 0, 0},
      {1, 4, 0, 0, 1, 2, 6, 22, 3},   {1, 4, 0, 0, 1, 1, 1, 21, 1},  {7, 4, 0, 0x100, 1, 16, 192, 0, 0},
      {9, 4, 17, 0, 10, 20, 3, 4, 50},
  };
  // Checked first, so the loop below cannot index past the recorded commands.
  ASSERT_EQ(g_commands.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const rimz80_command& c = g_commands[i];
    const Want& w = want[i];
    EXPECT_EQ(c.code, w.code) << i;
    EXPECT_EQ(c.action, w.action) << i;
    EXPECT_EQ(c.number, w.number) << i;
    EXPECT_EQ(c.address, w.address) << i;
    EXPECT_EQ(c.space, w.space) << i;
    EXPECT_EQ(c.length, w.length) << i;
    EXPECT_EQ(c.access, w.access) << i;
    EXPECT_EQ(c.condition_kind, w.condition_kind) << i;
    EXPECT_EQ(c.skip_count, w.skip_count) << i;
  }
  // The location of a breakpoint travels as text, which is why its address field is 0 in the table
  // above. The unknown type "bogus" passes there because its condition is empty; with a condition
  // it is error 151.
  EXPECT_EQ(g_command_texts[6], "0x10");
  EXPECT_EQ(g_command_texts[9], "IRQ0");
}

TEST_F(Macros, SystemMacroArgumentsAreChecked) {
  // f has to exist as a plain variable, so that the file cases fail on its use and not on an
  // unknown name.
  read("v.mac", "var f, g;\n");
  rimz80::macros::set_command_sink(record_command);
  struct Case {
    const char* call;
    const char* want;
  } cases[] = {
      {"__step(\"into\")", "159 Error[159]: Illegal value of argument no 1 in macro \"__step()\" "},
      {"__multiStep(\"INTO\", 0)", "159 Error[159]: Illegal value of argument no 2 in macro \"__multiStep()\" "},
      {"__calls(\"on\")", "159 Error[159]: Illegal value of argument no 1 in macro \"__calls()\" "},
      {"__setBreak(\"1\", \"Memory\", 1, 0, \"\", \"TRUE\", \"\", \"F\")",
       "159 Error[159]: Illegal value of argument no 4 in macro \"__setBreak()\" "},
      {"__setBreak(\"1\", \"Memory\", 1, 1, \"x\", \"SOMETIMES\", \"\", \"F\")",
       "151 Error[151]: \"SOMETIMES\" is not a valid condition type string "},
      {"__clearBreak(\"1\", \"Nowhere\", \"F\")", "156 Error[156]: Illegal segment name \"Nowhere\" "},
      {"__step(5)", "121 Error[121]: String expected "},
      {"__autoStep(\"5\")", "101 Error[101]: Strings not implemented "},
      {"__openFile(5, \"x\", \"r\")", "121 Error[121]: Lokar variable expected "},
      {"__closeFile(f)", "121 Error[121]: Filehandle expected "},
      {"__openFile(f, \"/tmp/never\", \"a\")", "150 Error[150]: \"a\" is not a valid access string "},
      {"__processorOption(\"-uu\")", "154 Error[154]: Illegal use of macro \"__processorOption\" "},
      {"__go(1)", "153 Error[153]: Parameter number mismatch calling macro \"__go\" "},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.call), c.want) << c.call;
  // Each call was refused before a command record was handed over.
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(Macros, GuardedCallsKeepTheLastMacroError) {
  rimz80::macros::set_command_sink(record_command);
  g_fail_with = 32;
  g_output.clear();
  // The raised error becomes the value of the call: the status stays 0, the result is 32 and the
  // host is told nothing.
  EXPECT_EQ(eval("__clearBreak(\"6\", \"Memory\", \"F\")"), "0 32");
  EXPECT_EQ(g_output, "");
  EXPECT_EQ(eval("__getLastMacroError()"), "0 32");
  // Asking for the number did not clear the error, as its message can still be printed.
  EXPECT_EQ(eval("__printLastMacroError()"), "0 0");
  EXPECT_EQ(g_output, "Error[32]: Break point not found; ignored\n\n");
  g_fail_with = 0;
  EXPECT_EQ(eval("__clearAllBreaks()"), "0 0");
  g_output.clear();
  eval("__printLastMacroError()");
  EXPECT_EQ(g_output, "*** No error message available ***\n");
}

TEST_F(Macros, FilesOpenIntoPlainVariablesOnly) {
  read("v.mac", "var f, n, err;\n");
  // The process id keeps test runs at the same time from using one file.
  const std::string path = "/tmp/macros_test_" + std::to_string(getpid()) + ".txt";
  const std::string open = "__openFile(f, \"" + path + "\", \"w\")";
  EXPECT_EQ(eval(open.c_str()), "0 0");
  // While f holds an open handle a second open is refused, which would otherwise lose the first
  // handle. After __closeFile the variable can be opened into again.
  EXPECT_EQ(eval(open.c_str()), "147 Error[147]: Variable \"f\" is already used as file handle ");
  EXPECT_EQ(eval("__writeFile(f, 0xAB)"), "0 0");
  EXPECT_EQ(eval("__closeFile(f)"), "0 0");
  const std::string reopen = "__openFile(f, \"" + path + "\", \"r\")";
  EXPECT_EQ(eval(reopen.c_str()), "0 0");
  EXPECT_EQ(eval("__readFile(f)"), "0 171");
  // The file holds a single byte, 0xAB or 171, so this read is at the end. The guarded form
  // returns 0xFFFFFFFF and puts the error number in err, while the expression itself succeeds.
  EXPECT_EQ(eval("__readFileGuarded(f, err) == 0xFFFFFFFF"), "0 1");
  EXPECT_EQ(eval("err"), "0 7");
  EXPECT_EQ(eval("__closeFile(f)"), "0 0");
  std::remove(path.c_str());
}

TEST_F(Macros, ResumeOnlyWhileABreakExpressionRuns) {
  read("r.mac", "go_on() {\n  resume;\n}\nlost() { nosuch; }\n");
  EXPECT_EQ(eval("go_on()").substr(0, 68),
            "146 Error[146]: Execution of 'resume' not allowed in this context in");
  // A result other than nullptr means that a resume was executed, and names its place, one column
  // past the semicolon.
  const char* where = rimz80::run_break_expression_M30("go_on()");
  ASSERT_NE(where, nullptr);
  EXPECT_STREQ(where, "file r.mac, row 2, col 10");
  g_output.clear();
  // A failing expression returns nullptr as well; the error goes to the host as text and does not
  // leave the call.
  EXPECT_EQ(rimz80::run_break_expression_M30("lost()"), nullptr);
  EXPECT_EQ(g_output, "Error[112]: Unknown symbol referenced\nin file r.mac, row 4, col 17\n");
  EXPECT_EQ(rimz80::macros::state().top, nullptr);
}

TEST_F(Macros, HooksRunAtTheirCallPoints) {
  read("h.mac", "execUserReset() { message \"hook\\n\"; }\n");
  // Comes after the file that defines the hook is read. The redefinition from h2.mac further down
  // needs no second call.
  rimz80::exec_user_hook_M13(0);
  g_output.clear();
  // The same code and action that __reset() hands over, given straight to the handler here.
  rimz80_command reset{};
  reset.code = 6;
  reset.action = 27;
  rimz80::command_handler_M10(&reset);
  EXPECT_EQ(g_output, "hook\nCPU reset executed\n");
  // The table holds call texts: a redefinition keeps the hook working, and a
  // file read from a macro takes effect at once.
  g_files["h2.mac"] = "execUserReset() { message \"again\\n\"; }\n";
  read("reg.mac", "reg() { __registerMacroFile(\"h2.mac\"); }\nself() { __registerMacroFile(\"reg.mac\"); }\n"
                  "me() { __registerMacroFile(\"me.mac\"); }\n");
  g_files["me.mac"] = "me() { }\n";
  EXPECT_EQ(eval("reg()"), "0 0");
  g_output.clear();
  rimz80::command_handler_M10(&reset);
  EXPECT_EQ(g_output, "again\nCPU reset executed\n");
  // A macro cannot be replaced while it runs. The refusal leaves the old definition in the table.
  EXPECT_EQ(eval("me()"), "155 Error[155]: Attempt to redefine active macro \"me\" in file me.mac, row 1, col 9 ");
  EXPECT_NE(rimz80::find_macro_M13("me"), nullptr);
}

// A location read by the break command, a condition checked when it is
// set, and the trace hook run by a step are evaluations of their own,
// started while the expression around the call still holds its values.
TEST_F(Macros, EvaluationsInsideACallKeepTheOuterExpressionsValues) {
  // There is no breakpoint yet, so the guarded call yields error number 32, and 1 + 32 = 33. The
  // next line sets the breakpoint that the one after it clears with result 0, so the order of the
  // three matters.
  EXPECT_EQ(eval("1 + __clearBreak(\"0x10\", \"Memory\", \"F\")"), "0 33");
  EXPECT_EQ(eval("2 + __setBreak(\"0x10\", \"Memory\", 1, 1, \"1 > 0\", \"TRUE\", \"\", \"F\") + 3"), "0 5");
  EXPECT_EQ(eval("(char)4 + __clearBreak(\"0x10\", \"Memory\", \"F\")"), "0 4");
  read("t.mac", "var traced;\nexecUserTrace() { traced = traced + 40 + 2; }\n");
  rimz80::exec_user_hook_M13(0);
  rimz80::set_trace_flag_M40(true);
  EXPECT_EQ(eval("7 + __step(\"INTO\") * 2"), "0 7");
  // The step ran the hook once: 0 + 40 + 2 = 42, where a second run would give 84.
  EXPECT_EQ(eval("traced"), "0 42");
  EXPECT_EQ(rimz80::macros::state().top, nullptr);
}

// A breakpoint's macro that fails while a macro runs the program ends only
// its own evaluation: the calls around it go on.
TEST_F(Macros, AFailingBreakMacroLeavesTheCallsAroundIt) {
  read("c.mac", "run() { __go(); return 5; }\nlost() { nosuch; }\n");
  // Address 2 holds the HALT after the two bytes of LD A,5, so the __go() inside run() reaches it
  // and lost() is evaluated there. Its error is told to the host, and run() still returns 5.
  EXPECT_EQ(eval("__setBreak(\"2\", \"Memory\", 1, 1, \"\", \"TRUE\", \"lost()\", \"F\")"), "0 0");
  g_output.clear();
  EXPECT_EQ(eval("1 + run()"), "0 6");
  EXPECT_NE(g_output.find("Error[112]: Unknown symbol referenced\nin file c.mac"), std::string::npos) << g_output;
  EXPECT_EQ(rimz80::macros::state().top, nullptr);
}

// A pointer cast takes its type records from the temporary pool. A call's
// body, a later evaluation, or a later statement reuse the pool; the outer
// operand, a macro variable and a register symbol keep their types.
TEST_F(Macros, PoolTypesSurviveTheEvaluationsThatReuseThePool) {
  read("p.mac", "var p;\ng() { (long*)0x10; return 1; }\n"
                "h() { var q; q = (char*)0x40; (long*)0; g(); return q + 1; }\n");
  const std::string next = eval("(char*)0x41");
  // Makes sure the reference is a value; otherwise two equal error texts would pass the
  // comparisons below.
  ASSERT_EQ(next.substr(0, 2), "0 ");
  EXPECT_EQ(eval("(char*)0x40 + g()"), next);
  EXPECT_EQ(eval("h()"), next);
  EXPECT_EQ(eval("p = (char*)0x40"), eval("(char*)0x40"));
  // Reuses the pool between the assignment and the use of p, so a type that p merely borrowed
  // would now read as long*.
  eval("(long*)0x10");
  EXPECT_EQ(eval("p + 1"), next);
  const std::string pc = eval("#PC + 1");
  eval("(long*)0x10");
  EXPECT_EQ(eval("#PC + 1"), pc);
}

// Each statement frees the values of the one before, so a loop's values do
// not pile up on the value stack with its iterations.
TEST_F(Macros, LoopsFreeTheValuesOfEachStatement) {
  read("l.mac", "var total;\n"
                "sum(n) { var i; total = 0L; for (i = 0L; i < n; i++) { total += add(1, 0); } return total; }\n"
                "add(a, b) { return a + b; }\n");
  EXPECT_EQ(eval("sum(10L)"), "0 10");
  // The size after ten passes is the measure: if each pass left a value behind, 2000 passes would
  // end with a larger stack.
  const std::size_t after_ten = rimz80::value_stack_size();
  EXPECT_EQ(eval("sum(2000L)"), "0 2000");
  EXPECT_EQ(rimz80::value_stack_size(), after_ten);
}

TEST_F(Macros, TargetMemoryBytesThroughTheirSpace) {
  // Only the low byte is stored: 0x15A becomes 0x5A, which reads back as 90.
  EXPECT_EQ(eval("__writeMemoryByte(0x15A, 0x40, \"Memory\")"), "0 0");
  EXPECT_EQ(eval("__readMemoryByte(0x40, \"Memory\")"), "0 90");
  EXPECT_EQ(eval("__readMemoryByte(0x10000, \"Memory\")"),
            "21 Error[21]: Address 10000H is out of range ");
  EXPECT_EQ(eval("__readMemoryByte(0, \"Elsewhere\")"),
            "156 Error[156]: Illegal segment name \"Elsewhere\" ");
}

}  // namespace
