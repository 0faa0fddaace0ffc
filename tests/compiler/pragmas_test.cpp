// Pragmas: the settings each one changes, its "default", user segments.
#include <gtest/gtest.h>

#include <cstring>

#include "compiler/frontend/run_context.h"
#include "source_harness.h"

namespace compiler_test {
namespace {

// Settings copied out of a run. The -1 defaults differ from the values the tests expect, so a run
// that never reaches capture fails the checks.
struct Seen {
  std::string code_name;
  int opt_level = -1, opt_size = -1, opt_speed = -1;
  int warnings_on = -1;
  std::uint32_t attribute = 0;
  int user_segment = -1;
  std::string user_name;
  std::uint32_t function_flags = 0;
  int vector = -1, bank = -1;
};
// The hook passed to declare_source takes no arguments and returns nothing, so its results travel
// through this global.
Seen g_seen;

// Reads the context from inside the run; the std::string members hold their own copies of the
// names, so these remain usable after it ends.
void capture() {
  const compiler::RunContext& r = compiler::run();
  g_seen.code_name = r.module.segments[0].name;
  g_seen.opt_level = r.cfe.opt_level;
  g_seen.opt_size = r.cfe.opt_size;
  g_seen.opt_speed = r.cfe.opt_speed;
  g_seen.warnings_on = r.cfe.warnings_on;
  g_seen.attribute = r.pragmas.data_attribute;
  g_seen.user_segment = r.pragmas.user_segment;
  // Row 0 counts as no user segment here and gives an empty name instead of the name of
  // segments[0].
  g_seen.user_name = r.pragmas.user_segment != 0 ? r.module.segments[r.pragmas.user_segment].name : "";
  g_seen.function_flags = r.pragmas.function_flags;
  g_seen.vector = r.pragmas.interrupt_vector;
  g_seen.bank = r.pragmas.register_bank;
}

Seen after(const std::string& source) {
  // Cleared first, so that values from an earlier source cannot pass for this one's.
  g_seen = Seen{};
  const DeclarationRun r = declare_source(source + "\nint end_of_source;\n", {}, capture);
  // A reported error fails the test but does not stop it; the snapshot is still returned.
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << source << "\n" << r.console;
  return g_seen;
}

TEST(CompilerPragmas, SettingsAndTheirDefaults) {
  EXPECT_EQ(after("#pragma codeseg(MYCODE)").code_name, "MYCODE");
  const Seen z = after("#pragma optimize=z(4)");
  EXPECT_EQ(z.opt_level, 4);
  EXPECT_EQ(z.opt_size, 1);
  EXPECT_EQ(z.opt_speed, 0);
  const Seen back = after("#pragma optimize=s(7)\n#pragma optimize=default");
  EXPECT_EQ(back.opt_speed, 0);
  EXPECT_EQ(after("#pragma warnings=off").warnings_on, 0);
  EXPECT_EQ(after("#pragma warnings=off\n#pragma warnings=default").warnings_on, 1);
  const Seen f = after("#pragma function=interrupt[3] using[1]");
  // The three bits add up to 0x70; the bracketed 3 and 1 arrive separately as vector and bank.
  EXPECT_EQ(f.function_flags, 0x10u | 0x20u | 0x40u);
  EXPECT_EQ(f.vector, 3);
  EXPECT_EQ(f.bank, 1);
}

TEST(CompilerPragmas, UserSegments) {
  const Seen d = after("#pragma memory=dataseg(MYDATA):no_init");
  EXPECT_EQ(d.attribute, 0x1800u);
  EXPECT_EQ(d.user_segment, 36);
  EXPECT_EQ(d.user_name, "MYDATA");
  // The same name again selects the same row.
  EXPECT_EQ(after("#pragma memory=dataseg(A)\n#pragma memory=dataseg(B)\n#pragma memory=dataseg(A)").user_segment, 36);
  const DeclarationRun clash = declare_source("#pragma memory=dataseg(S)\n#pragma memory=constseg(S)\nint x;");
  EXPECT_NE(clash.console.find("Error[31]: Identifier 'S' redeclared"), std::string::npos) << clash.console;
  // An object declared after the pragma lives in the segment.
  const ExpressionRun placed = compile_segment("#pragma memory=constseg(TABLES)\nint t[2] = {1, 2};", 36);
  // Joined into one string, so a single comparison checks the text, order and number of the lines.
  std::string all;
  for (const std::string& line : placed.cvm) all += line + "\n";
  EXPECT_EQ(all, "-3 0 0 t\n-111 0 1 0\n-111 0 2 0\n");
}

}  // namespace
}  // namespace compiler_test
