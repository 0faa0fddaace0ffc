// The compile run as a whole: the exports, the run without arguments, the
// fatal ends that are not diagnostics, and runs that follow each other.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"
#include "compiler_test_host.h"
#include "runtime/tool_library.h"

namespace compiler_test {
namespace {

// Holds the loaded library for the length of one test. Function pointers taken through get()
// dangle once the destructor has closed the handle, so they must not outlive this object. RTLD_NOW
// makes an unresolved function symbol fail at load instead of at its first call.
struct Library {
  void* handle = dlopen(UCXZ80_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ~Library() {
    if (handle != nullptr) dlclose(handle);
  }
  template <typename F>
  F get(const char* name) {
    // A missing name gives null, which the caller checks before calling. The handle has to be
    // checked first, because glibc takes a null handle as RTLD_DEFAULT and searches the whole
    // process.
    return reinterpret_cast<F>(dlsym(handle, name));
  }
};

TEST(CompilerRun, ProductInformationAndInterfaceVersion) {
  Library library;
  ASSERT_NE(library.handle, nullptr) << dlerror();
  auto prod_info = library.get<GetProdInfo_DLL_fn>("GetProdInfo_DLL");
  auto init = library.get<VyrInitDll_fn>("VyrInitDll");
  ASSERT_NE(prod_info, nullptr);
  ASSERT_NE(init, nullptr);

  char buffer[128];
  // The fill makes any write visible: size 99 must return 100 and leave every byte alone, while
  // size 100 returns 0 and fills two strings, one at the start and one at PROD_INFO_FIELD.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(prod_info(99, buffer), 100);
  for (char c : buffer) ASSERT_EQ(c, 'x');
  EXPECT_EQ(prod_info(100, buffer), 0);
  EXPECT_STREQ(buffer, " ");
  EXPECT_LT(std::strlen(buffer + PROD_INFO_FIELD), 64u);
  EXPECT_NE(std::strstr(buffer + PROD_INFO_FIELD, "2001"), nullptr);

  EXPECT_EQ(init(2, nullptr), -1);
}

TEST(CompilerRun, NoArgumentsPrintsSignOnAndUsageOnly) {
  enter_scratch_directory();
  TestHost& host = install_test_host();
  EXPECT_EQ(run_compiler({}), 0);
  // rfind with position 0 can match at index 0 alone, so this is a prefix test.
  EXPECT_EQ(host.console.rfind("\n    Vyr Z80/64180 C-Compiler V4.06A/WIN\n", 0), 0u);
  EXPECT_NE(host.console.find("\nUsage:        ucxz80 {<options>} <sourcefile> {<options>}\n"), std::string::npos);
  EXPECT_NE(host.console.find("-u{aru}       Use Z80 specific extensions\n"), std::string::npos);
  // The library has no console to wait on and no "-G".
  EXPECT_NE(host.console.find("Press <ENTER> for more"), std::string::npos);
  EXPECT_EQ(host.console_reads, 0);
  EXPECT_EQ(host.console.find("\n-G "), std::string::npos);
  // Holds because the test began in a fresh scratch directory and no file was written there.
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(CompilerRun, ConsoleUsagePauseEndsAtEndOfInput) {
  install_test_host();
  compiler::RunProfile console;
  console.console = true;
  compiler::set_run_profile(console);
  EXPECT_EQ(run_compiler({}), 0);
  // Three pauses, each ended by the end of the console input.
  EXPECT_EQ(test_host().console_reads, 3);
  EXPECT_NE(test_host().console.find("\n-G            Open standard input as source\n"), std::string::npos);
}

TEST(CompilerRun, ExhaustedMemoryReportsWhatWasAskedFor) {
  enter_scratch_directory();
  TestHost& host = install_test_host();
  // With 0 the first request already fails, so the 32700 bytes in the message cannot be memory
  // that was obtained.
  host.fail_allocations_after = 0;
  EXPECT_EQ(run_compiler({"x.c"}), 3);
  EXPECT_EQ(host.console, "<message 3>Dynamic memory used: 32700 bytes\n");
  EXPECT_EQ(host.allocations, 2);  // asked once more before giving up
}

TEST(CompilerRun, AHostExitThatReturnsStillEndsTheRun) {
  enter_scratch_directory();
  install_test_host();
  runtime::tool_host.exit = [](int) {};
  try {
    compiler::gp_handler(1, nullptr);
    // Reached if gp_handler returns. The hook above comes back to its caller, so the handler
    // itself has to throw.
    FAIL() << "the run went on";
  } catch (const runtime::KeExitExceptionDll& exit) {
    EXPECT_EQ(exit.status(), 3);
  }
}

TEST(CompilerRun, AFaultIsAnInternalError) {
  install_test_host();
  compiler::RunProfile trapped;
  // Never calls the guarded main and answers 6, as if it had trapped. The 6 comes back as P0 in
  // the message, and x.c need not exist.
  trapped.guarded_call = [](compiler::GuardedMain, int, char**) { return 6; };
  compiler::set_run_profile(trapped);
  EXPECT_EQ(run_compiler({"x.c"}), 3);
  EXPECT_EQ(test_host().console,
            "<message 0>In function: gp_handler - M00\nDiagnostic: general protection fault\nLine: 0   P0: 6    P1: 0\n");
  // Puts the default profile back so that the fake trap does not reach later runs.
  compiler::set_run_profile(compiler::RunProfile{});
}

TEST(CompilerRun, EveryRunStartsFromScratch) {
  enter_scratch_directory();
  write_file("x.c", "int x;\n");
  for (int i = 0; i < 2; ++i) {
    TestHost& host = install_test_host();
    EXPECT_EQ(run_compiler({"-DX", "-s9", "x.c"}), 0) << host.console;
    EXPECT_EQ(compiler::run().cfe.opt_level, 9);
  }
  // The two runs before this one set level 9 and defined X. Without options the level must read 3
  // and X must be unknown, which fails if anything was carried over.
  install_test_host();
  EXPECT_EQ(run_compiler({"x.c"}), 0);
  EXPECT_EQ(compiler::run().cfe.opt_level, 3);
  EXPECT_EQ(compiler::find_symbol("X"), nullptr);
}

}  // namespace
}  // namespace compiler_test
