// The run frame: memory, the fault trap, the fatal end and the library
// exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assembler/memory.h"
#include "assembler/run.h"
#include "assembler/run_profile.h"
#include "runtime/tool_host.h"
#include "runtime/tool_library.h"
#include "test_host.h"

namespace {

using assembler_test::install_test_host;
using assembler_test::test_host;

TEST(Memory, RequestsAreAlignedAndBlocksCounted) {
  install_test_host();
  // The totals below are exact, so blocks counted by an earlier run in this process must be gone
  // before the first request.
  assembler::reset_run_A01();
  auto* a = static_cast<unsigned char*>(assembler::get_memory_A01(3));
  auto* b = static_cast<unsigned char*>(assembler::get_memory_A01(1));
  // The request for 3 bytes is rounded up to one full alignment unit, which is why the next
  // address lies exactly that far on.
  EXPECT_EQ(b - a, static_cast<std::ptrdiff_t>(assembler::kMemoryAlignment));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(void*), 0u);
  // The total counts whole blocks, not requested bytes: 3 + 1 bytes already read as 20480. A
  // second block makes it 2 * 20480 = 40960.
  EXPECT_EQ(assembler::memory_total_A01(), 20480);
  EXPECT_EQ(test_host().allocations, 1);
  // A request that no longer fits takes a fresh block.
  assembler::get_memory_A01(20460);
  EXPECT_EQ(assembler::memory_total_A01(), 40960);
  EXPECT_EQ(test_host().allocations, 2);
}

TEST(Memory, ExhaustedMemoryEndsTheLibraryRunWithThree) {
  install_test_host();
  // With no allocation granted, the message still reports 20480 bytes, so the total includes the
  // block that was asked for and refused.
  test_host().fail_allocations_after = 0;
  char arg0[] = "qelz80", arg1[] = "t.s01";
  char* argv[] = {arg0, arg1, nullptr};
  tool_host_table table = assembler_test::test_host_table();
  runtime::proc_a_file_dll(assembler::run_under_trap_A01, 2, argv, &table);
  EXPECT_NE(test_host().console.find(
                "\n            * * *   A S S E M B L E R   O U T   O F   M E M O R Y   * * *\n"
                "\n                    Dynamic memory used: 20480 bytes\n"),
            std::string::npos);
  EXPECT_EQ(test_host().exits, std::vector<int>{3});
  EXPECT_EQ(test_host().allocations, 2);  // asked once more before giving up
}

TEST(Run, TrappedFaultIsAnInternalErrorWithStatusThree) {
  install_test_host();
  assembler::RunProfile profile;
  profile.guarded_call = [](assembler::TrappedMain, int, char**) { return 1; };
  // This must come after install_test_host, which puts the default profile back.
  assembler::set_run_profile(profile);
  char arg0[] = "qelz80";
  char* argv[] = {arg0, nullptr};
  // No run is expected to end with -1, so a run that returns without TestExit fails the check for
  // 3.
  int status = -1;
  try {
    assembler::run_under_trap_A01(1, argv);
  } catch (const assembler_test::TestExit& exit) {
    status = exit.status;
  }
  // The profile is shared by the whole process; left in place, it would make later trapped runs
  // fail too.
  assembler::set_run_profile(assembler::RunProfile{});
  EXPECT_EQ(status, 3);
  EXPECT_NE(test_host().console.find("<message 0>In function: Assembler\nDiagnostic: non-initialized parameter\n"
                                     "Line: 0   P0: 0    P1: 0\n"),
            std::string::npos);
}

TEST(Run, LostOutputDataIsFatalAndTheFileGoes) {
  assembler_test::enter_scratch_directory();
  install_test_host();
  assembler_test::write_file("t.s01", " NOP\n END\n");
  test_host().fail_fclose = true;
  EXPECT_EQ(assembler_test::run_assembler({"t.s01"}), 3);
  // The literal is split after \xC8 because a hex escape takes every hex digit that follows, and
  // the C of "Could" is one.
  EXPECT_NE(test_host().console.find("\n\xC8" "Could not write file: 't.r01'\n"), std::string::npos);
  EXPECT_FALSE(assembler_test::file_exists("t.r01"));
  EXPECT_TRUE(assembler_test::file_exists("t.s01"));
}

TEST(Run, FatalStopRemovesTheObjectButNotOtherFiles) {
  assembler_test::enter_scratch_directory();
  install_test_host();
  assembler_test::write_file("t.s01", " NOP\n END\n");
  // Defining A twice stops the run with 3. The object file goes, while the listing stays for the
  // user to read.
  EXPECT_EQ(assembler_test::run_assembler({"-o", "a.r01", "-l", "t.lst", "-DA", "-DA", "t.s01"}), 3);
  EXPECT_FALSE(assembler_test::file_exists("a.r01"));
  EXPECT_TRUE(assembler_test::file_exists("t.lst"));
  // A device given as object file is left alone (the final point keeps
  // the extension off).
  install_test_host();
  EXPECT_EQ(assembler_test::run_assembler({"-o", "/dev/null.", "-DA", "-DA", "t.s01"}), 3);
  // Checking that /dev/null still exists would prove little, since removing it normally fails for
  // an ordinary user. The host's list shows that no removal was even asked for.
  EXPECT_TRUE(test_host().removed.empty());
  EXPECT_TRUE(assembler_test::file_exists("/dev/null"));
}

class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves the library's functions at load time, so an unresolved one fails here with
    // dlerror's text rather than in the middle of a test. RTLD_LOCAL keeps its symbols out of the
    // process-wide lookup.
    handle_ = dlopen(QELZ80_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, so the handle may still be
    // null.
    if (handle_ != nullptr) dlclose(handle_);
  }
  template <class F>
  F symbol(const char* name) {
    // A name that isn't exported gives a null pointer; callers must check it before calling
    // through it.
    return reinterpret_cast<F>(dlsym(handle_, name));
  }
  void* handle_ = nullptr;
};

TEST_F(Library, ProductInformationAndInitialisation) {
  auto prod_info = symbol<GetProdInfo_DLL_fn>("GetProdInfo_DLL");
  auto init = symbol<VyrInitDll_fn>("VyrInitDll");
  ASSERT_NE(prod_info, nullptr);
  ASSERT_NE(init, nullptr);
  char buffer[2 * PROD_INFO_FIELD];
  // The fill shows that a refused request writes nothing at the start of the buffer: 99 is
  // answered with 100, the number that is accepted, and buffer[0] stays 'x'.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(prod_info(99, buffer), 100);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(prod_info(100, buffer), 0);
  EXPECT_STREQ(buffer, "Vyr Z80/64180 Assembler V4.06A/WIN");
  EXPECT_STREQ(buffer + PROD_INFO_FIELD, "Copyright 1987-1999 Vyr Systems");
  host_callbacks callbacks{};
  EXPECT_EQ(init(2, &callbacks), -1);
  EXPECT_EQ(init(1, &callbacks), 1);
  for (const char* name : {"VyrRunDll", "ProcAFile_DLL", "LibMain", "WEP"})
    EXPECT_NE(dlsym(handle_, name), nullptr) << name;
  // Nothing but the exports is visible.
  EXPECT_EQ(dlsym(handle_, "_ZN9assembler18assembler_main_A01EiPPc"), nullptr);
}

}  // namespace
