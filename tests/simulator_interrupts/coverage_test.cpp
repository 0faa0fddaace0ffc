// Code coverage over cmain.d01 and the bounded names of its records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "session.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace {

rimz80_coverage query(int level, int index, bool expect = true) {
  rimz80_coverage r{};
  EXPECT_EQ(rimz80::CkGetCodeCoverageInfo_M40(level, index, &r) != 0, expect)
      << "level " << level << " index " << index;
  return r;
}

TEST(Coverage, CountsProgramModuleFunctionAndStatement) {
  irqtest::Session s(irqtest::fixture("cmain.d01"), "cmain");
  rimz80_coverage none{};
  EXPECT_FALSE(rimz80::CkGetCodeCoverageInfo_M40(0, 0, &none)) << "no update yet";
  s.go();
  rimz80::CkUpdateCodeCoverage_M40();
  const rimz80_coverage program = query(0, 0);
  EXPECT_STREQ(program.name, "cmain");
  EXPECT_EQ(program.count, 1);
  EXPECT_EQ(program.executed, 1);
  EXPECT_EQ(program.second_count, 5) << "three statements in main, two in f";
  EXPECT_EQ(program.second_executed, 5);
  EXPECT_EQ(program.position[0], -1);
  query(0, 1, false);
  const rimz80_coverage module = query(1, 0);
  EXPECT_STREQ(module.name, "cmain");
  EXPECT_EQ(module.count, 2);
  EXPECT_EQ(module.executed, 2);
  const rimz80_coverage f = query(2, 1);
  EXPECT_STREQ(f.name, "f");
  EXPECT_EQ(f.count, 2);
  EXPECT_EQ(f.second_executed, 2);
  const rimz80_coverage statement = query(3, 1);
  EXPECT_STREQ(statement.name, "cmain.c");
  EXPECT_EQ(statement.count, 1);
  EXPECT_EQ(statement.executed, 1);
  EXPECT_EQ(statement.position[0], 4);
  EXPECT_EQ(statement.position[1], 3);
  EXPECT_EQ(statement.position[2], 4);
  EXPECT_EQ(statement.position[3], 11);
  EXPECT_EQ(statement.address, 0x107);
  query(3, 2, false);
  query(4, 0, false);
}

TEST(Coverage, AModulePastTheLastForgetsTheChoice) {
  irqtest::Session s(irqtest::fixture("cmain.d01"));
  rimz80::CkUpdateCodeCoverage_M40();
  const rimz80_coverage program = query(0, 0);
  EXPECT_EQ(program.second_executed, 0) << "nothing ran yet";
  query(1, 0);
  query(2, 0);
  query(1, 1, false);
  query(2, 0, false);
  query(3, 0, false);
}

// f is named through three scoped names, 1,000 + 999 + 1 characters
// joined with "::": a qualified name of 2,004 characters.
TEST(Coverage, ALongQualifiedFunctionNameIsCutToTheRecord) {
  std::string text = irqtest::fixture("cmain.d01");
  const std::string a(1000, 'a'), b(999, 'b');
  const std::string def = "t_symbol_def b:1 w:1 l:0x0107 s1:f w:0x101 b:0";
  const std::string header = "header 17 5 124 12 0 0\n";
  ASSERT_NE(text.find(def), std::string::npos);
  ASSERT_NE(text.find(header), std::string::npos);
  text.replace(text.find(def), def.size(), "t_symbol_def2 l:0 b:1 w:1 l:0x0107 l:2 w:0x101 w:0 b:0");
  text.replace(text.find(header), header.size(),
               header + "t_scoped_name l:0 b:1 s4:" + a + " l:0xFFFFFFFF\n" +
                   "t_scoped_name l:0 b:1 s4:" + b + " l:0\nt_scoped_name l:0 b:1 s4:f l:1\n");
  irqtest::Session s(text);
  rimz80::CkUpdateCodeCoverage_M40();
  query(1, 0);
  struct Guarded {
    rimz80_coverage record;
    char after[64];
  } g;
  std::memset(&g, 0x5A, sizeof g);
  ASSERT_TRUE(rimz80::CkGetCodeCoverageInfo_M40(2, 1, &g.record));
  const std::string full = a + "::" + b + "::f";
  EXPECT_EQ(std::strlen(g.record.name), 1023u);
  EXPECT_EQ(std::string(g.record.name), full.substr(0, 1023));
  for (char c : g.after) EXPECT_EQ(c, 0x5A) << "nothing written past the record";
  EXPECT_EQ(g.record.count, 2);
}

}  // namespace
