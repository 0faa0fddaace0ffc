// The run's files: composed names, the overwrite guard, removal of outputs
// that cannot be complete, and write errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "compiler/frontend/files.h"
#include "compiler/frontend/run_context.h"
#include "compiler_test_host.h"

namespace compiler_test {
namespace {

using compiler::run;

TEST(CompilerFiles, ComposedNames) {
  enter_scratch_directory();
  // Both prog and prog.c exist so that the first two cases can differ: a name without an extension
  // gets ".c", while a trailing dot stands for an empty extension and selects prog itself.
  write_file("prog", "");
  write_file("prog.c", "");
  // The dot in the directory name must not count as an extension: dir.x/prog still becomes
  // dir.x/prog.c. The backslash case has no file of its own here, yet its run must succeed.
  write_file("dir.x/prog.c", "");
  const struct {
    std::vector<std::string> words;
    const char* source;
    // The object drops the source's directory unless -O gives a prefix. With -o, ".r01" is added
    // only when the name has no extension, so Out.obj stays as typed.
    const char* object;
  } cases[] = {
      {{"prog"}, "prog.c", "prog.r01"},
      {{"prog."}, "prog", "prog.r01"},
      {{"dir.x/prog"}, "dir.x/prog.c", "prog.r01"},
      {{"dir.x\\prog"}, "dir.x\\prog.c", "prog.r01"},
      {{"-o", "out", "prog.c"}, "prog.c", "out.r01"},
      {{"-o", "Out.obj", "prog.c"}, "prog.c", "Out.obj"},
      {{"-Odir.x/", "dir.x/prog.c"}, "dir.x/prog.c", "dir.x/prog.r01"},
  };
  for (const auto& c : cases) {
    install_test_host();
    EXPECT_EQ(run_compiler(c.words), 0) << test_host().console;
    EXPECT_STREQ(run().cfe.source_file_name, c.source);
    EXPECT_STREQ(run().files.object_name, c.object);
    EXPECT_TRUE(file_exists(c.object));
  }
  install_test_host();
  EXPECT_EQ(run_compiler({"-L", "-Idir.x/", "-Iinc", "dir.x/prog.c"}), 0);
  EXPECT_TRUE(file_exists("prog.lst"));
  std::vector<std::string> prefixes;
  for (auto* p = run().files.prefixes_first; p != nullptr; p = p->next) prefixes.push_back(p->prefix);
  // One dir.x/ comes from -I and the other from the source's own directory. Duplicates are kept,
  // and inc gets no slash added.
  EXPECT_EQ(prefixes, (std::vector<std::string>{"dir.x/", "dir.x/", "inc"}));
}

TEST(CompilerFiles, RefusedAndFailedOpens) {
  enter_scratch_directory();
  write_file("x.c", "");
  ::link("x.c", "y.c");
  const std::string long_name(187, 'n');  // with ".r01", 191 characters
  const struct {
    std::vector<std::string> words;
    // Names are compared without regard to case, so OUT.r01 collides with the object out.r01 even
    // where the file system keeps the two apart. The message shows the name as typed.
    std::string message;
  } cases[] = {
      {{"-o", "out", "-l", "OUT.r01", "x.c"}, "Try to overwrite file: 'OUT.r01'\n"},
      {{"-l", "X.C", "x.c"}, "Try to overwrite file: 'X.C'\n"},
      // Another name of the source is the source all the same.
      {{"-n", "y.c", "x.c"}, "Try to overwrite file: 'y.c'\n"},
      {{"-o", long_name, "x.c"}, "Could not open file: '" + long_name + ".r01'\n"},
      {{"-o", "nodir/out", "x.c"}, "Could not open file: 'nodir/out.r01'\n"},
  };
  for (const auto& c : cases) {
    TestHost& host = install_test_host();
    EXPECT_EQ(run_compiler(c.words), 3);
    EXPECT_EQ(host.console, "\n\xC8" + c.message);
  }
  EXPECT_EQ(read_file("y.c"), "");
  EXPECT_FALSE(file_exists("out.r01"));
}

TEST(CompilerFiles, FailedRunsKeepOnlyListAndPreprocessorOutput) {
  enter_scratch_directory();
  write_file("x.c", "");
  install_test_host();
  // "-N" is refused after every other output was opened.
  EXPECT_EQ(run_compiler({"-o", "x", "-l", "x.lst", "-a", "x", "-n", "x", "-N", "x.c"}), 3);
  // The object and the assembler output go, because a failed run leaves them incomplete.
  EXPECT_FALSE(file_exists("x.r01"));
  EXPECT_FALSE(file_exists("x.s01"));
  EXPECT_TRUE(file_exists("x.lst"));
  EXPECT_TRUE(file_exists("x.i"));
}

TEST(CompilerFiles, WriteErrors) {
  enter_scratch_directory();
  write_file("x.c", "");
  {
    TestHost& host = install_test_host();
    // Buffered output may reach the disk only at fclose, so a failure there must fail a run that
    // went well until then.
    host.fail_fclose = true;
    EXPECT_EQ(run_compiler({"-S", "x.c"}), 3);
    // The literal is split after \xC8 because E is a hex digit and would otherwise become part of
    // the escape.
    EXPECT_EQ(host.console, "\n\xC8" "Error writing object file\n");
    EXPECT_FALSE(file_exists("x.r01"));
  }
  {
    TestHost& host = install_test_host();
    host.fail_fclose = true;
    // The trailing dot keeps ".r01" off, so the object is the device itself.
    EXPECT_EQ(run_compiler({"-S", "-o", "/dev/null.", "-l", "x", "x.c"}), 3);
    EXPECT_EQ(host.console, "\n\xC8" "Could not write file: 'x.lst'\n\n\xC8" "Error writing object file\n");
    EXPECT_FALSE(file_exists("x.lst"));
    // A device is never removed.
    EXPECT_TRUE(file_exists("/dev/null"));
    // This shows that removal of the device was not even tried. Its continued existence could also
    // mean that the attempt was denied.
    EXPECT_EQ(host.removed, (std::vector<std::string>{"x.lst"}));
  }
}

TEST(CompilerFiles, ChecksumTestModeFixesTimesAndDropsTheObject) {
  enter_scratch_directory();
  write_file("x.c", "");
  install_test_host();
  EXPECT_EQ(run_compiler({"-g#7", "x.c"}), 0);
  const unsigned char fixed[6] = {80, 8, 17, 7, 20, 0};
  for (auto* f = run().files.opened_first; f != nullptr; f = f->next)
    EXPECT_EQ(std::memcmp(f->time, fixed, 6), 0) << f->name;
  // The run returns 0 and still leaves no object.
  EXPECT_FALSE(file_exists("x.r01"));
  install_test_host();
  EXPECT_EQ(run_compiler({"x.c"}), 0);
  // A run without the option must not inherit the fixed time from the run before; 80 is the first
  // fixed byte.
  EXPECT_NE(run().files.opened_first->time[0], 80);
}

}  // namespace
}  // namespace compiler_test
