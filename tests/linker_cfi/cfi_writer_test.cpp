/*
 * Checks the call-frame writer by reading its output back and by comparing exact record bytes. A
 * payload goes through the reader and build_call_frame_info to become a frame, Write turns that
 * into records, and records_of cuts the bytes into payloads. The writer remembers the NAMES and
 * COMMON blocks it has put out, so what a Write emits depends on the earlier calls on the same
 * writer_. Round trips are judged by the rules in force in each row, which leaves the writer free
 * to choose other instructions.
 */
#include "linker/debuginfo/cfi_writer.h"
#include "linker/elf/vorda_tan_out.h"
#include "linker/input/index_translators.h"
#include "tests/linker_cfi/cfi_test_support.h"

namespace {

using namespace cfi_test;
using linker::CfiNamesBlock;
using linker::OgVordaCfi;
using linker::RcPtr;

class NoSymbols : public linker::VoFromSymbolIndex {
 public:
  // No index has a symbol, which suits frames whose function field is 0.
  linker::scoped_name* SymbolIndex(std::uint32_t) override { return nullptr; }
};
class NoOutputSymbols : public linker::VoToSymbolIndex {
 public:
  // Every symbol gets output number 0, which is the 0x00 function field in the expected frame
  // records.
  std::uint32_t SymbolIndex(const linker::scoped_name*) override { return 0; }
};

// The payloads of the t_call_frame_info records in the bytes.
std::vector<Bytes> records_of(const Bytes& bytes) {
  std::vector<Bytes> records;
  std::size_t at = 0;
  // A record is the byte 0xD4, a ULEB128 length and that many payload bytes. Length bytes with the
  // top bit set add seven bits each, lowest first, so 0x80 0x01 means 128; the byte without it
  // ends the length and is added after the loop.
  while (at < bytes.size()) {
    EXPECT_EQ(bytes[at], 0xD4);
    std::uint32_t length = 0;
    unsigned shift = 0;
    for (++at; bytes[at] & 0x80; ++at, shift += 7) length |= (bytes[at] & 0x7Fu) << shift;
    length |= static_cast<std::uint32_t>(bytes[at++]) << shift;
    records.emplace_back(bytes.begin() + at, bytes.begin() + at + length);
    at += length;
  }
  return records;
}

// One row: the code offset it starts at and a copy of the rules, which later replays can't change.
struct Row {
  std::uint32_t offset;
  linker::CfiRuleState rules;
};

// The rules in force in each row of the frame, its COMMON's first.
std::vector<Row> rows_of(const linker::OgCallFrameInfo& frame) {
  linker::OgCfiRowData rules(frame.NamesRef());
  // The COMMON's rules have to be in place first, since the row iterator brings only what the
  // frame changes.
  frame.CommonBlock()->ReplayInitial(rules);
  linker::CfiRowIterator rows(frame);
  std::vector<Row> result;
  std::uint32_t offset = 0;
  for (;;) {
    // The returned offset is where the next row starts, so the rules just replayed belong to the
    // offset held from the round before. The row is stored before the end test, so a frame that
    // never advances still yields one row.
    const std::uint32_t next = linker::replay_row(rows, rules);
    result.push_back(Row{offset, rules.State()});
    if (next == linker::kCfiNoMoreRows) return result;
    offset = next;
  }
}

class CfiWriterTest : public CfiTest {
 protected:
  std::unique_ptr<linker::OgCallFrameInfo> Frame(OgVordaCfi& reader, const Bytes& payload) {
    auto data = linker::read_cfi_sub_tag(reader, payload);
    return linker::build_call_frame_info(*data, symbols_);
  }
  Bytes Write(const linker::OgCallFrameInfo& frame) {
    linker::object_format_output_buffer out;
    // Puts out the NAMES and COMMON when this writer hasn't yet and returns the COMMON's number,
    // which the frame record needs. A second Write of the same frame therefore gives only the
    // frame record.
    const std::uint32_t number = linker::cfi_writer_call(writer_, frame.CommonBlock(), out);
    linker::write_cfi_frames(output_symbols_, frame, number, out);
    return out.bytes();
  }

  NoSymbols symbols_;
  NoOutputSymbols output_symbols_;
  linker::OgVordaCfiWriter writer_;
};

TEST_F(CfiWriterTest, WrittenFramesReadBackWithEqualRows) {
  // The first frame starts with advances of 1, 2, 3 and 4, giving offsets 1, 3, 6 and 10, with a
  // remembered state restored at 6. In the second, A becomes undefined at 1 and goes back at 3 to
  // the same-value rule of its COMMON.
  const struct {
    const char* augmentation;
    std::uint8_t flags;
    Bytes common;
    Bytes frame;
  } cases[] = {
      {"VYR 2", 2, {0x0C, SP, 0x02, 0x09, PC, LR},
       {0x0C, SP, 0x02, 0x41, 0x80 + LR, 0x02, 0x0A, 0x42, 0x0E, 0x06, 0x80 + HL, 0x04, 0x43,
        0x0B, 0x08, H, 0x44, 0x22, 0x45, 0x21, 0x1F, 0x00}},
      {"VYR 2", 0, {0x0C, SP, 0x02, 0x08, A}, {0x41, 0x07, A, 0x42, 0xC0 + A, 0x25, 0x00}},
  };
  for (const auto& c : cases) {
    OgVordaCfi reader(nullptr);
    linker::read_cfi_sub_tag(reader, names_payload());
    linker::read_cfi_sub_tag(reader, common_payload(0, c.augmentation, c.flags, 0, c.common));
    const auto original = Frame(reader, frame_payload(0, c.frame));
    // Starts the numbering afresh. With the writer of the pass before, the equal NAMES block would
    // count as written and the three records expected below would not come.
    writer_ = linker::OgVordaCfiWriter{};
    const std::vector<Bytes> records = records_of(Write(*original));
    ASSERT_EQ(records.size(), 3u);
    OgVordaCfi again(nullptr);
    linker::read_cfi_sub_tag(again, records[0]);
    linker::read_cfi_sub_tag(again, records[1]);
    const auto copy = Frame(again, records[2]);
    const auto want = rows_of(*original), got = rows_of(*copy);
    // Stops the test on a mismatch, because the loop indexes both vectors by the size of the
    // first.
    ASSERT_EQ(want.size(), got.size()) << c.augmentation;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(want[i].offset, got[i].offset);
      EXPECT_TRUE(linker::cfi_rule_state_equal(want[i].rules, got[i].rules))
          << c.augmentation << " row " << i;
    }
  }
}

TEST_F(CfiWriterTest, EqualCommonsShareOneRecordAndNumber) {
  OgVordaCfi one(nullptr), two(nullptr);
  for (OgVordaCfi* reader : {&one, &two}) {
    linker::read_cfi_sub_tag(*reader, names_payload());
    linker::read_cfi_sub_tag(*reader, common_payload(0, "VYR 2", 2, 0, {0x0C, SP, 0x02}));
  }
  const auto first = Frame(one, frame_payload(0, {}));
  const auto second = Frame(two, frame_payload(0, {}));
  // Without a store each reader builds its own COMMON, so the shared number has to come from
  // comparing contents and not addresses.
  ASSERT_NE(first->CommonBlock().get(), second->CommonBlock().get());
  linker::object_format_output_buffer out;
  EXPECT_EQ(linker::cfi_writer_call(writer_, first->CommonBlock(), out), 0u);
  EXPECT_EQ(linker::cfi_writer_call(writer_, second->CommonBlock(), out), 0u);
  EXPECT_EQ(records_of(out.bytes()).size(), 2u);  // NAMES and COMMON once
}

TEST_F(CfiWriterTest, NamesRecords) {
  // A parent comes first and its child names it by number + 1.
  RcPtr<CfiNamesBlock> root = CfiNamesBlock::Create();
  const auto& sp = root->AddNamedResource("SP", 2, true);
  root->AddStackFrame(sp, 0);
  RcPtr<CfiNamesBlock> child = CfiNamesBlock::Create(RcPtr<const CfiNamesBlock>(root));
  child->AddFrameResource(*root->Frame(0), -3, 2);
  linker::object_format_output_buffer out;
  // Only the child is passed in, but its parent is written first and takes number 0, which leaves
  // 1 for the child. Its offset -3 ends the second record as the signed LEB128 byte 0x7D, that is
  // 125 - 128.
  EXPECT_EQ(linker::call_with_shared_object(writer_, child, out), 1u);
  const auto records = records_of(out.bytes());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (Bytes{0x05, 0, 1, 0, 2, 1, 0, 0, 0x00, 1, 0x80, 1, 0, 2, 'S', 'P', 0}));
  EXPECT_EQ(records[1], (Bytes{0x05, 1, 1, 1, 2, 0, 1, 0x80, 0, 0x7D}));

  // The default tag is the most frequent one, here 2 also in the tie. A set bit, from the top
  // down, marks a resource that has it: 1100 gives 0xC0, and nine ones and a zero give 0xFF 0x80.
  const struct {
    std::vector<std::uint8_t> tags;
    Bytes head;  // default tag .. default bits
  } cases[] = {
      {{2, 2, 4, 4}, {0x02, 0x00, 0x04, 0xC0}},
      {{2, 2, 2, 2, 2, 2, 2, 2, 2, 4}, {0x02, 0x00, 0x0A, 0xFF, 0x80}},
  };
  for (const auto& c : cases) {
    RcPtr<CfiNamesBlock> block = CfiNamesBlock::Create();
    for (const std::uint8_t tag : c.tags) block->AddNamedResource("r", tag, false);
    linker::object_format_output_buffer bytes;
    // Writes the block directly, with number 0 and no parent, so the writer's memory plays no
    // part.
    linker::OgVordaCfiWriter::Write(*block, 0, std::nullopt, bytes);
    const Bytes payload = records_of(bytes.bytes()).at(0);
    EXPECT_EQ(Bytes(payload.begin() + 4, payload.begin() + 4 + c.head.size()), c.head);
    std::size_t tag_fields = 0;  // each name is 01 'r', a tag field follows when not default
    // Starts past the number, version and parent fields, the head and the count of flagged
    // resources.
    for (std::size_t i = 4 + c.head.size() + 1; i + 1 < payload.size(); ++i)
      if (payload[i] == 1 && payload[i + 1] == 'r' && i + 2 < payload.size() && payload[i + 2] == 4)
        ++tag_fields;
    EXPECT_EQ(tag_fields, c.tags.size() == 4 ? 2u : 1u);
  }
}

TEST_F(CfiWriterTest, FrameSubTagsAndCommonWithoutRules) {
  OgVordaCfi reader(nullptr);
  linker::read_cfi_sub_tag(reader, names_payload());
  // "VYR 1": only SP (through the frame rule) and A have rules.
  linker::read_cfi_sub_tag(reader, common_payload(0, "VYR 1", 0, 0, {0x0C, SP, 0x02, 0x08, A}));
  auto frame = Frame(reader, frame_payload(0, {}));
  auto records = records_of(Write(*frame));
  // The COMMON's fixed part is 4 bytes, 5 of augmentation and 6 single-byte fields, so its
  // instructions start at 15.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2], (Bytes{0x03, 0x00, 0x10, 0x00}));
  // Flags 0: the ones without rules are assumed undefined; A is same-value.
  EXPECT_EQ(Bytes(records[1].begin() + 15, records[1].end()), (Bytes{0x0C, SP, 0x02, 0x08, A}));
  OgVordaCfi again(nullptr);
  for (const Bytes& record : records) EXPECT_EQ(internal_error_of([&] {
    linker::read_cfi_sub_tag(again, record);
  }), "");

  // Extra data moves the frame from sub tag 3 to sub tag 6, where items follow the function field.
  frame->SetWhole(true);
  EXPECT_EQ(records_of(Write(*frame)).back(), (Bytes{0x06, 0x00, 0x10, 0x00, 0x02}));
  frame->SetWhole(false);
  frame->SetLabels({linker::VoLabel{0x35, 7}});
  // The label's 0x35 is written as its low half 5, then its high half 3, and the 7 follows.
  EXPECT_EQ(records_of(Write(*frame)).back(), (Bytes{0x06, 0x00, 0x10, 0x00, 0x03, 1, 5, 3, 7}));
}

}  // namespace
