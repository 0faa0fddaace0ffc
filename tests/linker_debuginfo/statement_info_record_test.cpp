/*
 * Checks the binary records that hold statement information by encoding an OgStatementInfo,
 * cutting the bytes into payloads and decoding them again. Encode uses a fresh writer context for
 * each call, so its output starts with a COMMON record and the data record is payload 1. Decode
 * feeds the payloads in that order through one registry, because a data record refers to its
 * COMMON record by id. Some tests compare exact bytes, others compare fields after the round trip,
 * and the table of failures feeds hand-made payloads straight to the decoder.
 */
#include <vector>

#include "linker/debuginfo/statement_info_record.h"
#include "tests/linker_debuginfo/debuginfo_test_support.h"

namespace {

using namespace linker;
using debuginfo_test::Bytes;
using debuginfo_test::DebugInfoTest;
using debuginfo_test::hex;
using debuginfo_test::internal_error_of;
using debuginfo_test::TestIndices;
using debuginfo_test::TestOutputIndices;
using debuginfo_test::written;

// Tag D5, then length 0x19 = 25 for the payload. The payload starts with sub tag 1, id 0, version
// 1 and address unit 1. After them come the ranges 5, 0x11 = 17 and 0x29 = 41 and the opcode base
// 0x0E = 14, which the special opcode arithmetic further down uses.
const char kCommonRecord[] =
    "D5 19 01 00 01 01 00 05 78 11 6C 29 0E 00 00 01 01 01 01 01 00 01 00 01 01 01 01";

// The records of a buffer: each tag's payload (after its length).
std::vector<Bytes> payloads(const Bytes& records) {
  std::vector<Bytes> result;
  std::size_t at = 0;
  while (at < records.size()) {
    EXPECT_EQ(records[at], 0xD5);
    ++at;
    std::size_t length = 0;
    // The length is a base-128 number, lowest seven bits first, with the top bit set on each byte
    // but the last. 19 gives 25 at once, while 80 01 would give 0 + (1 << 7) = 128.
    for (unsigned shift = 0;; shift += 7) {
      const std::uint8_t byte = records[at++];
      length |= std::size_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) break;
    }
    result.emplace_back(records.begin() + static_cast<std::ptrdiff_t>(at),
                        records.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  return result;
}

class StatementInfoRecordTest : public DebugInfoTest {
 protected:
  StatementInfoRecordTest() {
    OgSourceLineSequence::Builder builder(sequence_);
    builder.Enter(0, 0, file_.get());
    builder.Leave();
  }

  // An end_line of 0 means that the range ends on its start line: LineStep(1, 1, 5) covers 1:1 to
  // 1:5, and LineStep(3, 2, 9, 5) covers 3:2 to 5:9.
  OgStatementInfo::Step LineStep(std::uint32_t line, std::uint32_t column, std::uint32_t end_column,
                                 std::uint32_t end_line = 0) {
    OgStatementInfo::Step step;
    step.range = {line, column, end_line == 0 ? line : end_line, end_column, &sequence_};
    return step;
  }

  Bytes Encode(const OgStatementInfo& info) {
    StatementInfoWriterContext context(output_, &types_);
    return written([&](auto& b) { write_statement_info_record(info, context, b); });
  }

  // Decodes records as the output phase does: COMMON, then data.
  StatementInfoHolder Decode(const Bytes& records) {
    StatementInfoRegistry registry = new_statement_info_registry();
    StatementInfoHolder holder;
    for (const Bytes& payload : payloads(records)) {
      // The decoder gets the same sequence_ that LineStep puts into the ranges, so that decoded
      // steps can compare equal to the encoded ones.
      read_statement_info_record(payload, registry, input_, &sequence_, holder);
    }
    return holder;
  }

  void ExpectRoundTrip(const OgStatementInfo& info) {
    StatementInfoHolder back = Decode(Encode(info));
    // A failed ASSERT leaves only this helper, not the calling test. It keeps the lines below from
    // reading through a null holder.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->steps, info.steps);
    EXPECT_EQ(back->successor_edges, info.successor_edges);
    EXPECT_EQ(back->exits, info.exits);
    EXPECT_EQ(back->code_size, info.code_size);
    EXPECT_EQ(back->address_unit, info.address_unit);
    EXPECT_EQ(back->function, info.function);
    EXPECT_EQ(back->flag1, info.flag1);
    EXPECT_EQ(back->flag2, info.flag2);
    EXPECT_EQ(back->block_value, info.block_value);
    EXPECT_EQ(back->covering_start, info.covering_start);
    EXPECT_EQ(back->covering_end, info.covering_end);
  }

  RcPtr<DiFile> file_ = make_rc<DiFile>("dummy.c", 0, DiFile::kMadeUpLineCount);
  OgSourceLineSequence sequence_;
  TestIndices input_;
  // Must stay declared after input_, which its initializer uses.
  TestOutputIndices output_{input_};
  debuginfo_test::TestOutputTypes types_;
};

TEST_F(StatementInfoRecordTest, CommonRecordAndFirstSpecial) {
  OgStatementInfo info = statement_info_init(1, 1, nullptr, 0, 0, 0);
  add_statement_step(info, LineStep(1, 1, 5), 0);
  // The edge leads from the only step to the index just past it, which means that control runs off
  // the end. Without the edge the step would not fall through, and a 09 byte would come before its
  // row.
  info.successor_edges.insert({0, 1});
  const Bytes records = Encode(info);
  // The special 16 7B is 5755. Less 14 * 256 it is 2171 = 1 + 5 * (9 + 17 * 25): line digit 1,
  // column digit 9, end column digit 25, no address advance. As digits 0, 8 and 20 mean no change,
  // line, column and end column go from 0 to 1, 1 and 5.
  EXPECT_EQ(hex(records), std::string(kCommonRecord) + " D5 0C 02 00 01 00 00 00 01 01 00 05 16 7B");
  ExpectRoundTrip(info);
}

TEST_F(StatementInfoRecordTest, OneCommonRecordPerAddressUnit) {
  OgStatementInfo info = statement_info_init(4, 1, nullptr, 0, 0, 0);
  OgStatementInfo wide = statement_info_init(4, 2, nullptr, 0, 0, 0);
  // One context serves all three writes, as it remembers which address units already have a COMMON
  // record. The buffer then holds COMMON 0, data, data, COMMON 1, data.
  StatementInfoWriterContext context(output_);
  const Bytes records = written([&](auto& b) {
    write_statement_info_record(info, context, b);
    write_statement_info_record(info, context, b);
    write_statement_info_record(wide, context, b);
  });
  const std::vector<Bytes> parts = payloads(records);
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[0][0], 1);  // COMMON id 0, unit 1
  EXPECT_EQ(parts[3][0], 1);  // COMMON id 1, unit 2
  EXPECT_EQ(parts[3][1], 1);
  EXPECT_EQ(parts[3][3], 2);
  EXPECT_EQ(parts[4][1], 1);  // the wide block uses id 1
  EXPECT_EQ(parts[4][2], 2);  // code size 4 in units of 2
}

TEST_F(StatementInfoRecordTest, LongAddressAdvanceGoesBeforeTheSpecial) {
  OgStatementInfo info = statement_info_init(64, 1, nullptr, 0, 0, 0);
  add_statement_step(info, LineStep(1, 1, 5), 0);
  add_statement_step(info, LineStep(2, 1, 5), 40);
  info.successor_edges = {{0, 1}, {1, 2}};
  const Bytes data = payloads(Encode(info)).at(1);
  // The second step: start line +1 (digit 1), columns unchanged (digits 8 and 20),
  // advance 40 = 23 by opcode 2 + 17 in the special.
  const unsigned special = 14 * 256 + 1 + 5 * (8 + 17 * (20 + 41 * 17));
  // The sum is 64570 = FC 3A, written high byte first. An advance of 18 would add another 5 * 17 *
  // 41 = 3485 and pass 65535, the most that two bytes hold, so the other 23 have to go into opcode
  // 2.
  const Bytes tail = {0x02, 0x17, static_cast<std::uint8_t>(special >> 8),
                      static_cast<std::uint8_t>(special)};
  EXPECT_EQ(hex(Bytes(data.end() - 4, data.end())), hex(tail));
  ExpectRoundTrip(info);
}

TEST_F(StatementInfoRecordTest, FlowEdgesExitsAndKinds) {
  OgStatementInfo info = statement_info_init(20, 1, input_.Name(2), 1, 1, 77);
  add_statement_step(info, LineStep(1, 1, 5), 0);        // 0: no fall-through
  OgStatementInfo::Step call = LineStep(3, 2, 9, 5);     // 1: kind 5 (symbol), end line 5
  call.kind = 5;
  call.symbol = input_.Name(1);
  add_statement_step(info, call, 3);
  OgStatementInfo::Step typed = LineStep(2, 1, 1);       // 2: kind 6 (type), lines go back
  typed.kind = 6;
  typed.type = 1005;
  typed.extra_ranges.push_back({40, 3, 41, 7, &sequence_});
  add_statement_step(info, typed, 3);
  OgStatementInfo::Step pair;                            // 3: kind 12
  pair.kind = 12;
  pair.pair = {0x2A, 5, 300};
  add_statement_step(info, pair, 9);
  OgStatementInfo::Step symbol4 = LineStep(100, 60, 100);  // 4: kind 4 (SI_SK 10), far columns
  symbol4.kind = 10;
  add_statement_step(info, symbol4, 10);
  OgStatementInfo::Step other = LineStep(101, 1, 2);     // 5: kind 7 with a symbol
  other.kind = 7;
  other.symbol = input_.Name(3);
  add_statement_step(info, other, 11);
  // Steps 1 to 4 each have an edge to the next step, which is their fall-through. {1, 4} jumps
  // ahead and {4, 0} jumps back. Step 0 has no outgoing edge and is an exit, as is step 5.
  info.successor_edges = {{1, 2}, {1, 4}, {2, 3}, {3, 4}, {4, 5}, {4, 0}};
  info.exits = {0, 5};

  // Kind 12 steps decode with the previous row's positions.
  OgStatementInfo expected = info;
  // The pair step was built without a range, so it comes back with the one of step 2, which is 2:1
  // to 2:1.
  expected.steps[3].range = {2, 1, 2, 1, &sequence_};
  StatementInfoHolder back = Decode(Encode(info));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->steps, expected.steps);
  EXPECT_EQ(back->successor_edges, info.successor_edges);
  EXPECT_EQ(back->exits, info.exits);
  EXPECT_EQ(back->function, input_.Name(2));
  EXPECT_EQ(back->flag1, 1);
  EXPECT_EQ(back->flag2, 1);
  EXPECT_EQ(back->block_value, 77u);
  EXPECT_EQ(back->has_flow, 1);
  EXPECT_EQ(back->covering_start, info.covering_start);
  EXPECT_EQ(back->covering_end, info.covering_end);

  // The first step does not fall through: 09 before its row, and no edge (0, 1).
  const Bytes data = payloads(Encode(info)).at(1);
  // The header takes ten bytes because its fields are small here, so data[10] is the first opcode.
  // Test values that need a second byte would move it.
  const std::size_t header = 1 + 1 + 1 + 1 + 1 + 1 + 4;
  EXPECT_EQ(data[header], 0x09);
  EXPECT_FALSE(back->successor_edges.contains({0, 1}));
}

TEST_F(StatementInfoRecordTest, PackedPairIsWrittenAsNibbleAndRest) {
  OgStatementInfo info = statement_info_init(2, 1, nullptr, 0, 0, 0);
  OgStatementInfo::Step pair;
  pair.kind = 12;
  pair.pair = {0x2A, 5, 3};
  add_statement_step(info, pair, 0);
  info.successor_edges.insert({0, 1});
  const Bytes data = payloads(Encode(info)).at(1);
  // ... 00 05 04 0A 02 05 03 08 0B special
  const Bytes expected_tail = {0x00, 0x05, 0x04, 0x0A, 0x02, 0x05, 0x03, 0x08, 0x0B};
  ASSERT_GE(data.size(), 11u);
  EXPECT_EQ(hex(Bytes(data.end() - 11, data.end() - 2)), hex(expected_tail));
}

TEST_F(StatementInfoRecordTest, EmptyInformationRoundTrips) {
  // With no steps, the covering range still has its initial start and end, and these must survive
  // the round trip too.
  OgStatementInfo info = statement_info_init(0, 1, nullptr, 0, 0, 5);
  ExpectRoundTrip(info);
}

TEST_F(StatementInfoRecordTest, DecoderFailures) {
  // The same bytes as kCommonRecord without tag and length. Byte 2 is the version, byte 3 the
  // address unit and byte 5 the first range; the copies below spoil one each.
  const Bytes common = {0x01, 0x00, 0x01, 0x01, 0x00, 0x05, 0x78, 0x11, 0x6C, 0x29, 0x0E,
                        0, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1};
  struct Case {
    std::vector<Bytes> payloads;
    const char* diagnostic;
  };
  Bytes version2 = common;
  version2[2] = 2;
  Bytes unit0 = common;
  unit0[3] = 0;
  Bytes range0 = common;
  range0[5] = 0;
  // The four data payloads that go on after a ten-byte header for id 0 have a valid header, so
  // their error comes from the bytes behind it. In the case with the large id, 80 80 04 is 4 << 14
  // = 65536, one more than the greatest id.
  const Case cases[] = {
      {{common, {0x02, 0x03, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x05}},
       "No Common block defined for id 3"},
      {{version2}, "Cannot read statement info in format version other than 1"},
      {{common, common}, "Multiple statement info COMMON blocks with id 0"},
      {{{0x07, 0x00}}, "Unknown statement info sub tag"},
      {{common, {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x05, 0x00, 0x01, 0x07}},
       "Unknown statement info extended instruction"},
      {{common, {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x05, 0x08, 0x0D, 0x01}},
       "Unknown step kind"},
      {{common, {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x05, 0x09, 0x09}},
       "Malformed statement info record"},
      {{common, {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x05, 0x0A, 0x7E}},
       "Malformed statement info record"},
      {{{0x01, 0x80, 0x80, 0x04, 0x01}}, "Malformed statement info record"},  // id above 65535
      {{unit0}, "Malformed statement info record"},
      {{range0}, "Malformed statement info record"},
      {{{0x02}}, "Malformed statement info record"},
      {{{}}, "Malformed statement info record"},
  };
  for (const Case& c : cases) {
    // Each case needs its own registry, or id 0 from an earlier case would be reported as a
    // duplicate.
    StatementInfoRegistry registry = new_statement_info_registry();
    StatementInfoHolder holder;
    EXPECT_EQ(internal_error_of([&] {
                for (const Bytes& payload : c.payloads) {
                  read_statement_info_record(payload, registry, input_, &sequence_, holder);
                }
              }),
              c.diagnostic)
        << hex(c.payloads.back());
  }
}

TEST_F(StatementInfoRecordTest, LoaderCheckUsesAMadeUpFile) {
  StatementInfoRegistry registry = new_statement_info_registry();
  const Bytes records = Encode([&] {
    OgStatementInfo info = statement_info_init(1, 1, nullptr, 0, 0, 0);
    add_statement_step(info, LineStep(1, 1, 5), 0);
    return info;
  }());
  // Unlike the reader, the check gets neither a line sequence nor a holder. It still registers the
  // COMMON block, the one entry counted below.
  for (const Bytes& payload : payloads(records)) check_statement_info_record(payload, registry, input_);
  EXPECT_EQ(registry.blocks.size(), 1u);
}

}  // namespace
