// Code coverage over cmain.d01 and the bounded names of its records.
#include <gtest/gtest.h>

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

}  // namespace
