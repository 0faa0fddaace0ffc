// The listing's code column decoded from machine records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/listing_code_column.h"
#include "writer_services.h"

using namespace assembler;

namespace {

struct Decoded {
  std::vector<std::string> pieces;  // what each decoder call produced
  std::string all;
};

// Builds one machine record from the bytes and calls the decoder until it returns 0. size is the
// number of code bytes in the statement, which can end the decoding before the record does.
Decoded decode(const std::vector<std::uint8_t>& bytes, std::int32_t size) {
  const auto count = static_cast<std::int32_t>(bytes.size());
  static std::vector<std::uint64_t> room;
  // 64-bit elements give the record suitable alignment; the extra element makes up for the
  // division rounding down.
  room.assign(machine_record_size(count) / sizeof(std::uint64_t) + 1, 0);
  auto* record = reinterpret_cast<MachineRecord*>(room.data());
  std::vector<std::uint8_t> source(bytes);  // the writer's source is never shorter than a header
  source.resize(bytes.size() + MachineRecord::kHeaderBytes);
  // count leaves out the padding added to the source, so the decoder never sees it as record
  // bytes.
  record->set_bytes(source.data(), count);
  CodeColumn column{record, 0, size, {}, false, 0, 0};
  Decoded d;
  // The limit ends the test even if the decoder never returns 0.
  for (int guard = 0; guard < 1000; ++guard) {
    const std::size_t before = column.pending.size();
    if (write_ABS_VORDA(column) == 0) break;
    // Nothing takes text out of pending between calls, so whatever lies behind the old length is
    // this call's part.
    d.pieces.push_back(std::string(column.pending.view().substr(before)));
  }
  d.all = std::string(column.pending.view());
  return d;
}

struct ColumnCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::int32_t size;
  const char* shown;
};

TEST(CodeColumn, DecodesValueBytesAndLinkerFields) {
  // A known byte shows as two hex digits and a byte left to the linker as two dots. In the JP case
  // C3 comes from its value record, the expression records show nothing, and the final 16-bit pop
  // gives four dots. The block case has count 9, but size 3 stops it after three bytes. A record
  // cut short shows nothing and reports no error.
  const ColumnCase cases[] = {
      {"two t_abs_8", {0x36, 0x3E, 0x36, 0x05}, 2, "3E05"},
      {"t_abs_16 in stored order", {0x37, 0x34, 0x12}, 2, "3412"},
      {"t_abs_32", {0x38, 1, 2, 3, 4}, 4, "01020304"},
      {"t_abs_24 shows three bytes", {0xA3, 0x44, 0x33, 0x22, 0x11}, 3, "443322"},
      {"JP to an external",
       {0x36, 0xC3, 0x5D, 0, 0, 0, 0, 0, 0, 0x73, 0, 0, 0x80, 0, 0, 0, 0xFF, 0xFF, 0x5B}, 3, "C3...."},
      {"PC-relative byte",
       {0x36, 0x18, 0x5D, 0, 0, 0, 0, 0, 0, 0x61, 0, 0, 0, 2, 0x64, 0x73, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0x7F,
        0x5A},
       2, "18.."},
      {"pops of 24 and 32 bits", {0xA4, 0x5C}, 7, ".............."},
      {"a counted text is stepped over", {0x9D, 2, 'h', 'i', 0x36, 7}, 1, "07"},
      {"t_abs_block repeats while the statement has bytes", {0x74, 1, 0, 0, 1, 0xAB, 0, 0, 0, 9}, 3, "ABABAB"},
      {"decoding stops at the statement's size", {0x36, 1, 0x36, 2}, 1, "01"},
      {"a record cut short ends the decoding", {0x38, 1, 2}, 4, ""},
  };
  for (const ColumnCase& c : cases) {
    object_test::start_writer_test();
    EXPECT_EQ(decode(c.bytes, c.size).all, c.shown) << c.name;
    EXPECT_TRUE(object_test::recorded().internal_errors.empty()) << c.name;
  }
}

TEST(CodeColumn, AtMostTenCharactersPerCall) {
  object_test::start_writer_test();
  // Size 4 times count 4 makes 16 bytes, or 32 characters, so at least four calls are needed. The
  // low value byte 0x11 is shown for every one of them.
  const Decoded d = decode({0x74, 4, 0, 0, 0, 0x11, 0, 0, 0, 4}, 16);
  ASSERT_FALSE(d.pieces.empty());
  for (const std::string& piece : d.pieces) EXPECT_LE(piece.size(), 10u);
  EXPECT_EQ(d.all, std::string(32, '1'));
}

TEST(CodeColumn, UnknownTagIsAnInternalError) {
  object_test::start_writer_test();
  EXPECT_EQ(decode({0x3C}, 1).all, "");
  // A single error shows that decoding ends at the unknown tag instead of meeting it again on a
  // further call.
  ASSERT_EQ(object_test::recorded().internal_errors.size(), 1u);
  EXPECT_EQ(object_test::recorded().internal_errors[0], "write_ABS_VORDA A01 / Illegal tag");
}

}  // namespace

#include "assembler/listing_generated_text.h"

namespace {

TEST(GeneratedLineText, PendingTextFollowsTheCurrentOne) {
  // The texts are kept between calls and tests, so both places must be empty first.
  assembler::clear_generated_line_text_A40();
  assembler::set_generated_line_text_A40("A\n", 1);
  assembler::set_generated_line_text_A40("B\n", 2);
  EXPECT_STREQ(assembler::generated_line_text_A40(), "A\n");
  // A null text drops the current line and moves the pending one up; with nothing pending, the
  // current text becomes null.
  assembler::set_generated_line_text_A40(nullptr, 0);
  EXPECT_STREQ(assembler::generated_line_text_A40(), "B\n");
  // B was handed over with options 2, but after moving up it reads 0: the options don't come along
  // with a pending text.
  EXPECT_EQ(assembler::generated_line_options_A40(), 0);
  assembler::set_generated_line_text_A40(nullptr, 0);
  EXPECT_EQ(assembler::generated_line_text_A40(), nullptr);
}

}  // namespace
