/*
 * Pins down the bytes that FixtureWriter emits and the lines on which its script front end reports
 * errors. Writer calls chain and append to one buffer, which the tests compare with hand-written
 * bytes; the script test feeds each text to a new writer and checks only the reported line.
 */
#include "tests/support/fixture_writer.h"

#include <gtest/gtest.h>

#include "tests/support/fixture_script.h"

namespace {

using vorda_fixture::Bytes;
using vorda_fixture::FixtureWriter;

TEST(FixtureWriter, FieldWidthsFollowTheVersion) {
  struct Case {
    std::uint8_t version;
    Bytes bytes;
  };
  const Case cases[] = {
      {4, {0x07, 0x01, 0x2C}},
      {9, {0x00, 0x07, 0x01, 0x2C}},
      {10, {0x00, 0x07, 0xAC, 0x02}},
  };
  // 300 is 0x012C, two bytes with the high one first up to version 9. Version 10 uses 7-bit
  // groups, low group first: 300 = 2 * 128 + 44, so 0x2C with the continuation bit is AC, then 02.
  for (const Case& c : cases) {
    FixtureWriter w(c.version);
    w.ext(7).idx(300);
    EXPECT_EQ(w.bytes(), c.bytes) << int(c.version);
  }
}

TEST(FixtureWriter, StringsAndModuleFrame) {
  FixtureWriter w;
  w.s1("a").s2("b").s4("c").sv("d");
  EXPECT_EQ(w.bytes(), (Bytes{1, 'a', 0, 1, 'b', 0, 0, 0, 1, 'c', 1, 'd'}));

  FixtureWriter module;
  module.raw({0xAA});  // bytes before a module start do not count
  module.begin_module({.tag = 0x01, .version = 5, .name = ""});
  module.end_module().end_of_file();
  EXPECT_EQ(module.bytes(), (Bytes{0xAA, 0x01, 0x05, 0x03, 0x00, 0x01, 0x01, 0x64, 0x00, 0x3F,
                                   0xC3, 0x3A, 0xFF}));
  FixtureWriter broken;
  broken.begin_module({}).byte(0x3F).emit_wrong_crc();
  // The wrong checksum has its first byte inverted, so 0x3C stands where 0xC3 would be.
  EXPECT_EQ(broken.bytes()[9], 0xC3 ^ 0xFF);
  broken.truncate(5);
  EXPECT_EQ(broken.bytes().size(), 5u);
}

TEST(FixtureScript, BadTokensNameTheirLine) {
  struct Case {
    const char* script;
    std::size_t line;  // 0: accepted
  };
  // The accepted numbers are the largest of each width, and n1:256 is one too many. An unclosed
  // quote is harmless inside a comment but an error in a string.
  const Case cases[] = {
      {"01 02 # comment \"zz\n03", 0},
      {"s1\"a b\" s1\"q\\\"\" s1\"\\x41\"", 0},
      {"n1:0xFF n2:65535 n4:4294967295 var:18446744073709551615", 0},
      {"01\n\n0g", 3},
      {"n1:256", 1},
      {"s1\"open", 1},
      {"s3\"x\"", 1},
      {"01 crc\ncrc?", 2},
      {"1", 1},
      {"var:", 1},
  };
  for (const Case& c : cases) {
    FixtureWriter w;
    EXPECT_EQ(vorda_fixture::run_fixture_script(c.script, w).line, c.line) << c.script;
  }
}

}  // namespace
