// The byte writers of the object records: the bytes each one stages and
// the code bytes it counts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "assembler/object_buffer.h"
#include "writer_services.h"

using namespace assembler;
using object_test::hex;
using object_test::staged;

namespace {

// One writer call with the bytes it must stage, in hex, and the code bytes it must count. The two
// differ because tags, operands and names take room in the record without being code.
struct WriterCase {
  const char* name;
  std::function<void()> write;
  const char* bytes;
  std::int32_t counted;
};

TEST(ByteWriters, StageTheirRecordsAndCountCodeBytes) {
  // Operands of the plain value records run low byte first, but block and expression operands run
  // high byte first. The block 74 02 00 00 00 FF 00 00 00 03 holds size 2, value 0xFF and count 3,
  // so it counts 2 * 3 = 6. A fill is split into the largest pieces: 7 bytes become a 4-byte and a
  // 3-byte record, and only the low byte of the fill value is used, so 0x105 fills with 05.
  const WriterCase cases[] = {
      {"abs_8", [] { dump_abs_8_A23(0x1F); }, "36 1F", 1},
      {"abs_16 little-endian", [] { dump_abs_16_A23(0x1234); }, "37 34 12", 2},
      {"abs_16 swapped", [] { dump_abs_16_swapped_A23(0x1234); }, "37 12 34", 2},
      {"abs_24 keeps a fourth byte", [] { dump_abs_24_A23(0x11223344); }, "A3 44 33 22 11", 3},
      {"abs_32", [] { dump_abs_32_A23(0x01020304); }, "38 04 03 02 01", 4},
      {"const 3: bits 16-23, then 16 bits", [] { dump_const(3, 0x123456); }, "36 12 37 56 34", 3},
      {"abs_block", [] { dump_abs_block_A23(2, 0xFF, 3); }, "74 02 00 00 00 FF 00 00 00 03", 6},
      {"pop_8", [] { object::dump_pop_8(); }, "5A", 1},
      {"pop_24", [] { dump_pop_24_A23(); }, "A4", 3},
      {"pop_32", [] { dump_pop_32_A23(); }, "5C", 4},
      {"pop_16 swapped", [] { dump_pop_16_swapped_A23(); },
       "70 6D 00 00 00 08 6F 6E 00 00 00 08 69 5B", 2},
      {"fill of 7 bytes: copies of the byte", [] { dump_fill_A23(0xAB, 7); }, "38 AB AB AB AB A3 AB AB AB AB", 7},
      {"fill of 2 bytes", [] { dump_fill_A23(0x105, 2); }, "37 05 05", 2},
      {"add constant", [] { dump_add_constant_A23(-1); }, "61 FF FF FF FF 63", 0},
      {"name", [] { dump_name_A23("XT"); }, "02 58 54", 0},
      {"long name", [] { dump_long_name_A23("AB"); }, "00 02 41 42", 0},
      {"raw words high byte first", [] { object::put_word(0x1234); object::put_long(0x56789ABC); },
       "12 34 56 78 9A BC", 0},
  };
  for (const WriterCase& c : cases) {
    // Starts every case afresh, since the code byte count is compared as an absolute number.
    object_test::start_writer_test();
    EXPECT_EQ(hex(staged(c.write)), c.bytes) << c.name;
    EXPECT_EQ(code_bytes_A23(), c.counted) << c.name;
    EXPECT_TRUE(object_test::recorded().internal_errors.empty()) << c.name;
  }
}

TEST(ByteWriters, BigEndianTargetsReverseTheValueBytes) {
  object_test::start_writer_test();
  set_target_big_endian_A23(true);
  EXPECT_EQ(hex(staged([] {
              dump_abs_16_A23(0x1234);
              dump_abs_24_A23(0x112233);
              // The 24-bit record has four operand bytes on either kind of target. Here the three
              // value bytes are reversed among themselves and the unused fourth stays at the end:
              // 11 22 33 00, not 00 11 22 33.
              dump_abs_32_A23(0x01020304);
            })),
            "37 12 34 A3 11 22 33 00 38 01 02 03 04");
}

TEST(ByteWriters, NameLongerThan255IsCutAtTheLengthByte) {
  object_test::start_writer_test();
  const std::string name(300, 'N');
  // The length byte must agree with the bytes that follow, so both stop at 255 and a reader of the
  // record stays in step. dump_long_name_A23 writes a two-byte length instead.
  const auto bytes = staged([&] { dump_name_A23(name.c_str()); });
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[0], 255);
}

TEST(ByteWriters, BadSizesAreInternalErrors) {
  object_test::start_writer_test();
  // Both calls sit in one record: the error report returns here, so the second call shows that the
  // writers go on after a refusal and stage nothing for it.
  const auto bytes = staged([] {
    dump_const(5, 1);
    dump_abs_block_A23(5, 0, 1);
  });
  EXPECT_TRUE(bytes.empty());
  ASSERT_EQ(object_test::recorded().internal_errors.size(), 2u);
  EXPECT_EQ(object_test::recorded().internal_errors[0], "dump_const / no such size");
  EXPECT_EQ(object_test::recorded().internal_errors[1], "dump_abs_block_A23 / Size not within 0-4");
}

// ---- Machine records -------------------------------------------------------

std::vector<std::int32_t> record_sizes() {
  std::vector<std::int32_t> sizes;
  // A machine record's tag is its byte count. The walk ends at the first record of another kind,
  // at the latest the chain's closing marker.
  for (ChainRecord* r = object_test::anchor()->next; is_machine_record(r); r = r->next) sizes.push_back(r->tag);
  return sizes;
}

TEST(MachineRecords, RoomIsMadeInContinuationRecordsInOrder) {
  object_test::start_writer_test();
  const auto bytes = staged([] {
    for (int i = 0; i < 1000; ++i) {
      // Room is asked for the whole record, tag and value, so a record is never split. At 819 * 5
      // = 4095 bytes one byte is free, too few for five, and a continuation is opened; the other
      // 181 values take 905 bytes.
      ensure_room_A23(5);
      dump_abs_32_A23(i);
    }
  });
  // 819 records of 5 bytes fit in 4,096; the rest goes on behind.
  EXPECT_EQ(record_sizes(), (std::vector<std::int32_t>{4095, 905}));
  ASSERT_EQ(bytes.size(), 5000u);
  EXPECT_EQ(bytes[4095], 0x38);
  // The second machine record starts at offset 4095 with the tag for i = 819, so the next byte is
  // the low byte of that value, 0x33.
  EXPECT_EQ(bytes[4096], 819 & 0xFF);
  // 1000 values of 4 bytes each; the tags aren't counted, and the count runs on across the
  // continuation.
  EXPECT_EQ(code_bytes_A23(), 4000);
  EXPECT_TRUE(object_test::recorded().internal_errors.empty());
}

TEST(MachineRecords, ContinueAsksForTwentyBytesOfRoom) {
  object_test::start_writer_test();
  staged([] {
    for (int i = 0; i < 2040; ++i) object::dump_byte(0);
    object::continue_machine_rec();  // 2,056 free: stays
    for (int i = 0; i < 2040; ++i) object::dump_byte(0);
    object::continue_machine_rec();  // 16 free: a continuation record
    object::dump_byte(1);
  });
  // The first call changes nothing, so both runs of 2040 bytes share one record of 4080, and only
  // the last byte lands in the next.
  EXPECT_EQ(record_sizes(), (std::vector<std::int32_t>{4080, 1}));
}

TEST(MachineRecords, OverflowIsReportedAndNothingIsWrittenPastTheBuffer) {
  object_test::start_writer_test();
  const auto bytes = staged([] {
    // dump_byte makes no room by itself; without ensure_room_A23 the bytes beyond the buffer are
    // dropped.
    for (int i = 0; i < 5000; ++i) object::dump_byte(0x77);
  });
  EXPECT_EQ(bytes.size(), kStagingBufferSize);
  // The report comes when the record is closed, so 904 lost bytes give one error, not one each.
  ASSERT_EQ(object_test::recorded().internal_errors.size(), 1u);
  EXPECT_EQ(object_test::recorded().internal_errors[0], "end_machine_rec_A23 / Overflow in VORDA");
}

// A record is made as long as its bytes: short ones fit in the chain
// header's gap, longer ones run on behind it, and each keeps every byte.
TEST(MachineRecords, KeepTheirBytesWhateverTheirLength) {
  // 4 and 5 lie on either side of the gap in the chain header, and 4095 nearly fills the staging
  // buffer.
  for (int count : {1, 2, 4, 5, 8, 9, 40, 4095}) {
    object_test::start_writer_test();
    const auto bytes = staged([count] {
      for (int i = 0; i < count; ++i) object::dump_byte(i * 7 + 1);
    });
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(count)) << count;
    // The values exceed a byte from i = 37 on (260 is stored as 4), so the expected value is cut
    // the same way.
    for (int i = 0; i < count; ++i) EXPECT_EQ(bytes[static_cast<std::size_t>(i)], static_cast<std::uint8_t>(i * 7 + 1)) << count;
    EXPECT_EQ(record_sizes(), (std::vector<std::int32_t>{count}));
  }
  // Up to 4 bytes cost nothing beyond the chain header. For 5 only a lower bound is checked, which
  // leaves room for padding.
  EXPECT_EQ(machine_record_size(0), sizeof(ChainRecord));
  EXPECT_EQ(machine_record_size(4), sizeof(ChainRecord));
  EXPECT_GE(machine_record_size(5), MachineRecord::kBytesOffset + 5);
}

// A record goes where it was opened, also when a position was set before it
// closed; the position then stays the last record.
TEST(MachineRecords, AreLinkedWhereTheyWereOpened) {
  object_test::start_writer_test();
  set_object_position_A23(object_test::anchor());
  begin_machine_rec_A23();
  object::dump_byte(0x11);
  // The first record is still open here. Moving the position must not move that record: it is
  // linked behind the anchor, and the second then goes between the two, giving 22 before 11.
  set_object_position_A23(object_test::anchor());
  begin_machine_rec_A23();  // closes the first record behind the anchor
  object::dump_byte(0x22);
  object::end_machine_rec();
  EXPECT_EQ(hex(object_test::machine_bytes_after(object_test::anchor())), "22 11");
  // "Last" means last written, not last in the chain: the record with 22 has the one with 11
  // behind it.
  EXPECT_EQ(last_object_record_A23(), object_test::anchor()->next);
  EXPECT_TRUE(object_test::recorded().internal_errors.empty());
}

TEST(MachineRecords, AnEmptyRecordIsLinkedWithNoBytes) {
  object_test::start_writer_test();
  staged([] {});
  const ChainRecord* r = object_test::anchor()->next;
  ASSERT_TRUE(is_machine_record(r));
  // Zero is a valid length, so code that walks the chain must not take tag 0 for the end.
  EXPECT_EQ(r->tag, 0);
  EXPECT_EQ(r->next->tag, kChainEnd);
}

TEST(MachineRecords, OpeningBehindALastRecordIsAnInternalError) {
  object_test::start_writer_test();
  set_object_position_A23(object_test::anchor()->next);  // the closing marker: no successor
  begin_machine_rec_A23();
  // The count is taken before end_machine_rec, so it covers the failed opening alone.
  ASSERT_EQ(object_test::recorded().internal_errors.size(), 1u);
  EXPECT_EQ(object_test::recorded().internal_errors[0], "begin_machine_rec_A23 / p_A23->next not valid");
  object::end_machine_rec();
}

}  // namespace
