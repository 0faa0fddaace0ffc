// Initializers and data allocation: the data records in each segment's
// list, the IDATA image of initialized data, zero runs, and the frame.
#include <gtest/gtest.h>

#include "source_harness.h"

namespace compiler_test {
namespace {

constexpr int kZvect = 3, kConst = 4, kUdata0 = 10, kIdata0 = 11, kCdata0 = 12;

std::string segment_of(const std::string& source, int segment) {
  const ExpressionRun r = compile_segment(source, segment);
  EXPECT_EQ(r.console.find("Error["), std::string::npos) << source << "\n" << r.console;
  return joined(r.cvm);
}

TEST(CompilerInitializers, DataRecordsByType) {
  const struct {
    const char* source;
    int segment;
    std::vector<std::string> cvm;
  } cases[] = {
      // The value goes to CDATA, the object to IDATA, at the same offset.
      {"int x; int y = 5;", kCdata0, {"-111 0 5 0"}},
      {"int x; int y = 5;", kIdata0, {"-3 0 0 y", "-105 11 2 2"}},
      {"int x; int y = 5;", kUdata0, {"-3 0 0 x", "-105 10 2 2"}},
      // A const object of the const data memory is stored in CONST.
      {"const int k = 1;", kConst, {"-3 0 0 k", "-111 0 1 0"}},
      {"const int k = 1;", kIdata0, {}},
      {"char s[3] = \"abc\";", kCdata0, {"-104 3 0 abc"}},
      {"char s[] = \"ab\";", kCdata0, {std::string("-104 3 0 ab") + '\0'}},
      {"int a[5] = {1, 2};", kCdata0, {"-111 0 1 0", "-111 0 2 0", "-106 0 6 0"}},
      {"char c = 'a'; long l = 70000; short h = -1;", kCdata0, {"-110 0 97 0", "-113 0 70000 0", "-112 0 65535 0"}},
      {"struct {int a:3; int b:5;} s = {1, 2};", kCdata0, {"-112 0 17 0"}},
      // A unit of fields followed by a member of its own: the comma after
      // the unit's last field is read once.
      {"struct {unsigned a:3; unsigned b:14;} s = {1, 2};", kCdata0, {"-112 0 1 0", "-112 0 2 0"}},
      {"struct {unsigned a:3; int c; unsigned b:4;} s = {1, 2, 3};", kCdata0,
       {"-112 0 1 0", "-111 0 2 0", "-112 0 3 0"}},
      {"struct {char c; int i;} s = {1, 2};", kCdata0, {"-110 0 1 0", "-111 0 2 0"}},
      {"union {int i; char c;} u = {7};", kCdata0, {"-111 0 7 0"}},
      {"int x; int *p = &x; char *q = 0;", kCdata0, {"-107 2 0 x", "-108 2 0 0"}},
      {"struct {int a[2]; char b;} s = {{1}, 3};", kCdata0, {"-111 0 1 0", "-106 0 2 0", "-110 0 3 0"}},
      // Without braces an inner aggregate takes its elements from the list.
      {"int m[2][2] = {1, 2, 3};", kCdata0, {"-111 0 1 0", "-111 0 2 0", "-111 0 3 0", "-106 0 2 0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(segment_of(c.source, c.segment), joined(c.cvm)) << c.source;
}

TEST(CompilerInitializers, LongZeroRunsOfStoredDataAreListedInZvect) {
  // In CDATA the zero run is stored; the uninitialized array is reserved.
  EXPECT_EQ(segment_of("static char b[300] = {1};", kCdata0), "-110 0 1 0\n-106 0 299 0\n");
  EXPECT_EQ(segment_of("static char b[300] = {1};", kIdata0), "-3 0 0 b\n-105 11 300 300\n");
  // CONST stores its data, so its zero runs are stored as well.
  EXPECT_EQ(segment_of("void f(void){ char v[300] = {1}; }", kZvect), "");
}

TEST(CompilerInitializers, AutoAggregatesAreCopiedFromAConstImage) {
  EXPECT_EQ(segment_of("int f(void){ int v[2] = {1, 2}; return v[0]; }", kConst),
            "-3 0 0 L1\n-111 0 1 0\n-111 0 2 0\n");
  const ExpressionRun r = compile_functions("int f(void){ int v[2] = {1, 2}; return v[0]; }");
  std::string copy;
  for (const std::string& line : r.cvm)
    if (line.rfind("-199 ", 0) == 0) copy = line;
  EXPECT_EQ(copy, "-199 4112 4 0");
}

TEST(CompilerInitializers, SizesAndDiagnostics) {
  const struct {
    const char* source;
    const char* text;
  } cases[] = {
      {"char s[2] = \"abc\";", "Error[104]: Initializer \"string\" exceeds array dimension"},
      {"struct {int a:3;} s = {8};", "Error[93]: Initializer to field of width 3 (bits) out of range"},
      {"int x = {{1}};", "Error[0]: Invalid syntax"},
      {"int a[2] = {1, 2, 3};", "Error[51]"},
      {"struct {int a;} s = 1;", "Error[50]"},
      {"typedef int t = 1;", "Error[43]"},
  };
  for (const auto& c : cases) {
    const ExpressionRun r = compile_segment(c.source, kCdata0);
    EXPECT_NE(r.console.find(c.text), std::string::npos) << c.source << "\n" << r.console;
  }
}

}  // namespace
}  // namespace compiler_test
