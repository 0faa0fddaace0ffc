// The diagnostic printer: the template bytes, where the position goes, the
// counts and the fatal ends.
#include <gtest/gtest.h>

#include <cstdio>

#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"
#include "compiler_test_host.h"

namespace compiler_test {
namespace {

using compiler::run;

// A source position the printer can point at while no scanner runs.
compiler::SourcePosition current{"int\tx = 08;\n", 10, "x.c", 3};
// Same line as the current token but column 5 instead of 10, so the printed column reveals which
// of the two tokens a message points at.
compiler::SourcePosition previous{"int\tx = 08;\n", 5, "x.c", 3};

void install_fake_positions() {
  compiler::PositionSeam seam;
  seam.current_token = [] { return current; };
  seam.previous_token = [] { return previous; };
  seam.unexpected_token_text = [] { return ", unexpected identifier 'x'"; };
  compiler::set_position_seam(seam);
}

// A fresh run state with a list file in a temporary file.
struct DiagnosticRun {
  std::FILE* list = nullptr;
  // Remembers that the run was handed the list file, after which the run may close it itself.
  bool given = false;

  // The scratch directory comes first so that d.lst is created inside it. The family and the
  // warning switch are set after start_new_run so that they belong to the new run's state.
  DiagnosticRun() {
    enter_scratch_directory();
    list = std::fopen("d.lst", "w");
    install_test_host();
    compiler::start_new_run();
    run().cfe.family = "Z80/64180";
    run().cfe.warnings_on = 1;
    install_fake_positions();
  }
  // The run's end closes the list file it was given.
  ~DiagnosticRun() {
    // The file is closed here if the run never had it or still holds it. If it was given and the
    // run's pointer is now null, the run has closed it, and a second fclose would be undefined
    // behaviour.
    if (!given || run().cfe.list_file == list) std::fclose(list);
    run().cfe.list_file = nullptr;
    compiler::set_position_seam(compiler::PositionSeam{});
  }
  void with_list() {
    given = true;
    run().cfe.list_file = list;
  }
  std::string list_text() {
    // Buffered text must reach the disk before the file is read by name. After a fatal end the
    // run's pointer is null and the stream already closed, so it must not be flushed.
    if (run().cfe.list_file != nullptr) std::fflush(list);
    return read_file("d.lst");
  }
  // Reports and gives the status the exit slot got, or -1.
  template <typename F>
  int ends(F report) {
    // The host's exit slot throws TestExit instead of ending the process, which lets a test go on
    // and inspect the state after a fatal message.
    try {
      report();
    } catch (const TestExit& exit) {
      return exit.status;
    }
    return -1;
  }
};

TEST(CompilerDiagnostics, TemplateBytes) {
  const struct {
    int number;
    const char* text;
    int value;
    const char* line;
  } cases[] = {
      {18, "n", 0, "\"x.c\",3  Error[18]: Macro parameter 'n' redefined\n"},
      {147, "far", 0, "\"x.c\",3  Error[147]: Extension keyword \"far\" is already defined by the user\n"},
      {70, nullptr, 12, "\"x.c\",3  Error[70]: Duplicated \"case\" label: 12\n"},
      {0, nullptr, 0, "\"x.c\",3  Error[0]: Invalid syntax, unexpected identifier 'x'\n"},
      {154, "odd", 0, "\"x.c\",3  Error[154]: Z80/64180 specific: 'odd'\n"},
  };
  for (const auto& c : cases) {
    DiagnosticRun r;
    // The printer takes the template's text and number from these two fields, so they are set
    // before the report.
    run().cfe.msg_text = c.text;
    run().cfe.msg_number = c.value;
    compiler::report_error_M00(c.number);
    std::string console = test_host().console;
    // Compares only what follows the position marker byte. Without a marker find gives npos, and
    // npos + 1 wraps to 0, so the whole console is compared.
    EXPECT_EQ(console.substr(console.find('\xC0') + 1), c.line);
  }
}

TEST(CompilerDiagnostics, OnePositionIsShownOnce) {
  DiagnosticRun r;
  r.with_list();
  run().cfe.msg_text = "q";
  compiler::report_error_M00(10);
  compiler::report_error_M00(20);
  // \001 points at the previous token: a new position.
  compiler::report_error_M00(16);
  // The marker with column 10 precedes the first message only, since the second has the same
  // position. The third moves to column 5 and gets a marker again.
  EXPECT_EQ(test_host().console,
            "\xC1" "10\n\xC0\"x.c\",3  Error[10]: Invalid digits in octal constant\n"
            "\xC0\"x.c\",3  Error[20]: No such pre-processor command: 'q'\n"
            "\xC1" "5\n\xC0\"x.c\",3  Error[16]: Identifier expected\n");
  // The list file draws the position instead: nine dashes and a caret for column 10, four and a
  // caret for column 5. The tab prints as one $, which keeps the columns in line.
  EXPECT_EQ(r.list_text(),
            "\nint$x = 08;\n---------^\n\"x.c\",3  Error[10]: Invalid digits in octal constant\n"
            "\"x.c\",3  Error[20]: No such pre-processor command: 'q'\n"
            "\nint$x = 08;\n----^\n\"x.c\",3  Error[16]: Identifier expected\n");
  EXPECT_EQ(run().diagnostics.error_count, 3);
  EXPECT_EQ(test_host().counts, (std::vector<int>{1, 2, 3}));
}

TEST(CompilerDiagnostics, ConsoleProgramEchoesTheSourceInsteadOfMarkers) {
  DiagnosticRun r;
  compiler::RunProfile console;
  console.console = true;
  compiler::set_run_profile(console);
  compiler::report_error_M00(10);
  compiler::set_run_profile(compiler::RunProfile{});
  EXPECT_EQ(test_host().console, "\nint$x = 08;\n---------^\n\"x.c\",3  Error[10]: Invalid digits in octal constant\n");
}

TEST(CompilerDiagnostics, FatalTemplateEndsTheRun) {
  DiagnosticRun r;
  r.with_list();
  EXPECT_EQ(r.ends([] { compiler::report_error_M00(4); }), 3);
  // Read after the run has ended, so it also shows that the closing message reached the file
  // before it was closed.
  EXPECT_NE(r.list_text().find("Error[4]: Unexpected end of file encountered\n\nFatal error\a, compilation aborted\n"),
            std::string::npos);
  // The fatal stop counts once more.
  EXPECT_EQ(run().diagnostics.error_count, 2);
}

TEST(CompilerDiagnostics, WarningsOffChangeNothing) {
  DiagnosticRun r;
  run().cfe.warnings_on = 0;
  compiler::report_warning_M00(7);
  EXPECT_EQ(run().diagnostics.warning_count, 0);
  EXPECT_EQ(test_host().console, "");
  EXPECT_EQ(compiler::run_exit_status(), 0);
  run().cfe.warnings_on = 1;
  compiler::report_warning_M00(7);
  EXPECT_EQ(run().diagnostics.warning_count, 1);
  EXPECT_EQ(compiler::run_exit_status(), 1);
}

TEST(CompilerDiagnostics, InternalErrors) {
  {
    // Each block has a DiagnosticRun of its own, because an error counted in one would change how
    // the next internal error is printed.
    DiagnosticRun r;
    run().cfe.current_line = 7;
    EXPECT_EQ(r.ends([] { compiler::report_internal_error_M00("compile_M03", "broken", 1, 2); }), 3);
    EXPECT_EQ(test_host().console,
              "<message 0>In function: compile_M03\nDiagnostic: broken\nLine: 7   P0: 1    P1: 2\n");
  }
  {
    // After an error, an internal error is its consequence: no banner.
    DiagnosticRun r;
    compiler::report_error_M00(10);
    // Removes the ordinary error's text, so anything found below was printed by the internal
    // error.
    test_host().console.clear();
    EXPECT_EQ(r.ends([] { compiler::report_internal_error_M00("compile_M03", "broken", 1, 2); }), 3);
    EXPECT_EQ(test_host().console, "");
  }
  {
    DiagnosticRun r;
    // Number 146 has no template although 147 and 154 do. The printer turns it into an internal
    // error of its own, with the number as P0.
    EXPECT_EQ(r.ends([] { compiler::report_error_M00(146); }), 3);
    EXPECT_NE(test_host().console.find("In function: print_problem\nDiagnostic: unknown error number\nLine: 0   P0: 146"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace compiler_test
