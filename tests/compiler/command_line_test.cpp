// What the options do to the run, and how command files become words.
#include <gtest/gtest.h>

#include <functional>

#include "compiler/codegen/target_cfe_data.h"
#include "compiler/frontend/run_context.h"
#include "compiler_test_host.h"

namespace compiler_test {
namespace {

using compiler::run;

// One row of the option table. A status of 0 means the compiler took the words and 3 that it
// refused them. Refused rows carry no check, since there are no settings to look at.
struct OptionCase {
  std::vector<std::string> words;  // before the source name
  int status;
  // A row that gives nullptr here gets an empty function, which the loop has to test for before
  // calling it.
  std::function<bool()> holds;     // checked after an accepted run
};

// Reads the symbol table the last run left behind, so it must be called before another run starts.
// The macro text is compared as a string: -DX alone has to give "1".
bool defined(const char* name, const char* value) {
  const compiler::SymbolNode* node = compiler::find_symbol(name);
  return node != nullptr && node->macro != nullptr && std::string(node->macro->text) == value;
}

TEST(CompilerCommandLine, OptionEffects) {
  enter_scratch_directory();
  // The source is empty, so a status other than 0 comes from the options and not from the program
  // text.
  write_file("x.c", "");
  // Both references are taken once and read by the checks after every run. This works only while
  // run() returns the same object for the whole test.
  auto& cfe = run().cfe;
  auto& vars = run().options;
  // Many rows sit on either side of a limit: -p150 is taken and -p151 refused. For -g#123 the top
  // bit marks the number as given, 0x80000000 | 123 = 0x8000007B, which leaves 31 bits for the
  // value, so 2147483648 is refused. The row without words follows -mb and -v1 to show that their
  // settings do not carry over into the next run.
  const OptionCase cases[] = {
      {{"-s"}, 0, [&] { return cfe.opt_level == 3 && cfe.opt_digit_a == 1 && cfe.opt_digit_c == 1; }},
      {{"-s0"}, 0, [&] { return cfe.opt_level == 0 && cfe.opt_digit_a == 0 && cfe.opt_digit_c == 0; }},
      {{"-s12"}, 3, nullptr},
      {{"-zA"}, 0, [&] { return (cfe.opt_upper_mask & 1) && cfe.opt_digit_a == 1 && cfe.opt_size == 1; }},
      {{"-s9", "-z"}, 3, nullptr},
      {{"-p10", "-l", "a"}, 0, [&] { return vars.page_lines == 10; }},
      {{"-p150", "-l", "a"}, 0, [&] { return vars.page_lines == 150; }},
      {{"-p151", "-l", "a"}, 3, nullptr},
      {{"-t2"}, 0, [&] { return vars.tab_size == 2; }},
      {{"-t1"}, 3, nullptr},
      {{"-t10"}, 3, nullptr},
      {{"-r"}, 0, [&] { return cfe.debug_flags == 1; }},
      {{"-r2i"}, 0, [&] { return cfe.debug_flags == (3 | 0x8); }},
      {{"-r01"}, 3, nullptr},
      {{"-r1=3"}, 0, [&] { return vars.debug_level == 3 && cfe.debug_flags == 2; }},
      {{"-DX"}, 0, [] { return defined("X", "1"); }},
      {{"-DX=Y"}, 0, [] { return defined("X", "Y"); }},
      {{"-DX#a b"}, 0, [] { return defined("X", "a b"); }},
      {{"-DA", "-DB=2"}, 0, [] { return defined("A", "1") && defined("B", "2"); }},
      {{"-D=1"}, 3, nullptr},
      {{"-D1X"}, 3, nullptr},
      {{"-UX=1"}, 3, nullptr},
      {{"-UX"}, 3, nullptr},
      {{"-DX", "-DX"}, 3, nullptr},
      {{"-mb"}, 0, [&] { return cfe.memory_model == 1 && cfe.cpu_model_code == 1; }},
      {{"-v1"}, 0, [&] { return cfe.processor_option == 1 && cfe.cpu_model_code == 16; }},
      {{}, 0, [&] { return cfe.memory_model == 0 && cfe.cpu_model_code == 0; }},
      {{"-mx"}, 3, nullptr},
      {{"-mbb"}, 3, nullptr},
      {{"-uar"}, 0, [] { return compiler::z80_option_word_P00() == 0x3; }},
      {{"-u"}, 3, nullptr},
      {{"-ux"}, 3, nullptr},
      {{"-w"}, 0, [&] { return cfe.warnings_on == 0; }},
      {{"-ws"}, 0, [&] { return cfe.warnings_on == 1 && cfe.warnings_status == 1; }},
      {{"-g"}, 0, [&] { return cfe.global_typecheck == 1 && cfe.type_info == 1; }},
      {{"-gOA"}, 0, [&] { return cfe.type_info == 0 && cfe.kr_depreciate == 1; }},
      {{"-g#123"}, 0, [&] { return static_cast<std::uint32_t>(vars.expected_module_crc) == (0x80000000u | 123); }},
      {{"-g#12a"}, 3, nullptr},
      {{"-g#2147483648"}, 3, nullptr},
      {{"-W77"}, 0, [&] { return cfe.stack_opt_size == 77; }},
      {{"-W7x"}, 3, nullptr},
      {{"-W99999999999"}, 3, nullptr},
      {{"-HMOD", "-Rcode"}, 0, [&] { return std::string(vars.module_name) == "MOD" &&
                                             std::string(vars.code_segment_name) == "code"; }},
      {{"-b", "-S", "-C", "-K"}, 0, [&] { return vars.program_module == 0 && vars.statistics_on_console == 0 &&
                                                  cfe.nested_comments == 1 && cfe.cpp_comments == 1; }},
      // Not registered for this target.
      {{"-j"}, 3, nullptr},
      {{"-h"}, 3, nullptr},
      {{"-2"}, 3, nullptr},
      {{"-G"}, 3, nullptr},
  };
  for (const OptionCase& c : cases) {
    std::vector<std::string> words = c.words;
    words.push_back("x.c");
    // A new host for each row keeps the console text of earlier rows out of this one's failure
    // message.
    TestHost& host = install_test_host();
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    EXPECT_EQ(run_compiler(words), c.status) << shown << host.console;
    // Calling an empty std::function would throw, so rows without a check stop at the status.
    if (c.holds) {
      EXPECT_TRUE(c.holds()) << shown;
    }
  }
}

// Lists the words of the last run as text/flags, starting behind the first word, which is the
// program's own.
std::vector<std::string> words_after_program() {
  std::vector<std::string> words;
  for (auto* w = run().command_line.arguments.first->next; w != nullptr; w = w->next)
    words.push_back(std::string(w->text) + "/" + std::to_string(w->flags));
  return words;
}

TEST(CompilerCommandLine, CommandFileWords) {
  enter_scratch_directory();
  write_file("x.c", "");
  // Inside a quoted word a doubled quote stands for one quote, so the third word becomes -DQ=say
  // "hi". Blanks, a tab and both line-end characters separate words.
  write_file("a.xcl", "-b \"\" \"-DQ=say \"\"hi\"\"\"\r\n\t-S\n");
  install_test_host();
  EXPECT_EQ(run_compiler({"-f", "a", "x.c"}), 0) << test_host().console;
  // The quoted empty word gives no word; the file's first and last words
  // are framed.
  EXPECT_EQ(words_after_program(),
            (std::vector<std::string>{"-f/0", "a/0", "-b/4", "-DQ=say \"hi\"/0", "-S/8", "x.c/0"}));
}

TEST(CompilerCommandLine, CommandFileErrors) {
  enter_scratch_directory();
  write_file("x.c", "");
  const struct {
    std::string text;
    // The whole console output. The literals are split after \xC8 because a following C, B or E
    // would be read as another hex digit of the escape.
    std::string message;
  } cases[] = {
      {"   \n\t ", "\n\xC8" "Command file empty\n"},
      {"ab\"c", "\n\xC8" "Bad argument (xyz\") in command file\n"},
      {"\"ab", "\n\xC8" "Bad argument (\"xyz) in command file\n"},
      {"\"ab\"c", "\n\xC8" "Bad argument (\"xyz\"xyz) in command file\n"},
      {std::string(1025, 'w'), "\n\xC8" "Parameter exceeded 1024 characters\n"},
      {"-f c", "\n\xC8" "Error in command line option '-f': Too many command files (max is 64)\n"},
  };
  // Each text goes into the same c.xcl. That is why the last case, whose text is "-f c", makes the
  // file name itself again until the limit of 64 is reached.
  for (const auto& c : cases) {
    write_file("c.xcl", c.text);
    TestHost& host = install_test_host();
    EXPECT_EQ(run_compiler({"-f", "c", "x.c"}), 3);
    EXPECT_EQ(host.console, c.message) << c.text.substr(0, 20);
  }
  // 2 + 1022 = 1024 characters, the longest word accepted; the table above has 1025 refused.
  write_file("c.xcl", "-I" + std::string(1022, 'i'));
  install_test_host();
  EXPECT_EQ(run_compiler({"-f", "c", "x.c"}), 0) << test_host().console;
}

}  // namespace
}  // namespace compiler_test
