/*
 * Feeds hand-built sub tag payloads to the call-frame reader and checks the frame data, shared
 * blocks, builder calls and error texts that come out. A COMMON refers to its NAMES block by
 * number and a frame refers to its COMMON the same way, so tests that expect success read the
 * records in that order. Rules are compared as text, by replaying or interpreting them into a
 * RecordingBuilder. Internal errors arrive as exceptions, so one that a test doesn't catch fails
 * it.
 */
#include "linker/debuginfo/cfi_block_store.h"
#include "linker/placement/block_collection.h"
#include "tests/linker_cfi/cfi_test_support.h"

namespace {

using namespace cfi_test;
using linker::CfiBlockStore;
using linker::OgVordaCfi;

using Calls = std::vector<std::string>;

class CfiReaderTest : public CfiTest {
 protected:
  // Reads NAMES 0 and the records; returns the last frame data.
  std::unique_ptr<linker::CfiFrameData> Read(const std::vector<Bytes>& records) {
    std::unique_ptr<linker::CfiFrameData> data;
    // Each result replaces the one before, so only the last record's is returned and an empty list
    // gives null. The earlier records count for what they leave behind in reader_.
    for (const Bytes& record : records) data = linker::read_cfi_sub_tag(reader_, record);
    return data;
  }
  // Gets at a COMMON through an empty frame over it. common_ holds the COMMON once the frame data
  // is gone, but the next call reassigns it, so a returned reference must not be used across
  // calls.
  const linker::CfiCommon& Common(std::uint8_t number) {
    auto data = Read({frame_payload(number, {})});
    common_ = data->common;
    return *common_;
  }
  // The calls the interpreter makes for a frame's instructions.
  Calls Interpret(linker::CfiFrameData& data) {
    RecordingBuilder recorder;
    // Plays the frame's own instructions only. The initial rules of the COMMON don't show up here;
    // initial_calls gives those.
    linker::interpret_cfi_instructions(data, recorder, data.common->NamesRef(),
                                       data.common->CodeAlignment(), data.common->DataAlignment());
    return recorder.calls;
  }

  // Declared before reader_, which takes its address, so the store is built first and destroyed
  // last.
  CfiBlockStore store_;
  OgVordaCfi reader_{&store_};
  linker::CfiCommonRef common_;
};

TEST_F(CfiReaderTest, DefaultsOfTheCommonFollowAugmentationAndFlags) {
  const Bytes sets_a = {0x08, A};  // only A gets a rule
  // The rule for A comes first, then the defaults for resources without a rule, in index order.
  // Under "VYR 2" flags 2 make those SameValue and flags 0 make them RegRuleKind2, while "VYR 1"
  // adds none. With flags 3 the whole list shrinks to FlagOff, and even the rule for A is gone.
  const struct {
    const char* augmentation;
    std::uint8_t flags;
    Calls expected;
  } cases[] = {
      {"VYR 2", 2, {"SameValue(A)", "SameValue(PC)", "SameValue(SP)", "SameValue(HL)",
                    "SameValue(H)", "SameValue(L)", "SameValue(LR)"}},
      {"VYR 2", 0, {"SameValue(A)", "RegRuleKind2(PC)", "RegRuleKind2(SP)", "RegRuleKind2(HL)",
                    "RegRuleKind2(H)", "RegRuleKind2(L)", "RegRuleKind2(LR)"}},
      {"VYR 1", 2, {"SameValue(A)"}},
      {"VYR 2", 3, {"FlagOff"}},
  };
  for (const auto& c : cases) {
    // All passes reuse numbers 0 on the same reader_, so the differing expectations also need a
    // later record to take the place of an earlier one with its number.
    Read({names_payload(), common_payload(0, c.augmentation, c.flags, 0, sets_a)});
    EXPECT_EQ(initial_calls(Common(0)), c.expected) << c.augmentation << " flags " << int(c.flags);
  }
}

TEST_F(CfiReaderTest, EqualRecordsOfTwoReadersShareOneCommon) {
  // Record numbers belong to a reader but the blocks go to the common store, so equal bytes read
  // through either reader must end at one object and leave the counts at 1.
  OgVordaCfi other(&store_);
  const Bytes common = common_payload(0, "VYR 2", 2, 0, {0x0C, SP, 0x02});
  Read({names_payload(), common});
  linker::read_cfi_sub_tag(other, names_payload());
  linker::read_cfi_sub_tag(other, common);
  const auto mine = Read({frame_payload(0, {})});
  const auto theirs = linker::read_cfi_sub_tag(other, frame_payload(0, {}));
  EXPECT_EQ(mine->common.get(), theirs->common.get());
  EXPECT_EQ(store_.CommonCount(), 1u);
  EXPECT_EQ(store_.NamesCount(), 1u);
}

TEST_F(CfiReaderTest, FrameInstructionsBecomeBuilderCalls) {
  Read({names_payload(), common_payload(0, "VYR 1", 0, 0, {0x0C, SP, 0x02})});
  // In the first case 0x0E changes only the offset and keeps SP. In the last, the code offset goes
  // to 2, is set to 256, then advances by 0x40 to 320 and by the big-endian 0x012C, which is 300,
  // to 620.
  const struct {
    Bytes instructions;
    Calls expected;
  } cases[] = {
      {{0x0C, SP, 0x02, 0x0E, 0x04}, {"CfaOffset(CFA,SP,2)", "CfaOffset(CFA,SP,4)"}},
      // The restore brings back the frame rule from before the 0x0C.
      {{0x0A, 0x0C, HL, 0x06, 0x0B, 0x0E, 0x08},
       {"RememberState", "CfaOffset(CFA,HL,6)", "RestoreState", "CfaOffset(CFA,SP,8)"}},
      // A whole resource with a rule makes its parts undefined, a part
      // with a rule makes its whole composed.
      {{0x80 + HL, 0x02, 0x08, H},
       {"RegOffsetRule(HL,CFA,-2)", "RegRuleKind2(H)", "RegRuleKind2(L)", "SameValue(H)",
        "RegRuleKind5(HL)"}},
      {{0x42, 0x01, 0, 0, 1, 0, 0x02, 0x40, 0x03, 0x01, 0x2C},
       {"SetCodeOffset(2)", "SetCodeOffset(256)", "SetCodeOffset(320)", "SetCodeOffset(620)"}},
  };
  for (const auto& c : cases) {
    // A new frame over COMMON 0 in each pass, so no code offset or remembered state carries over
    // from the case before.
    auto data = Read({frame_payload(0, c.instructions)});
    EXPECT_EQ(Interpret(*data), c.expected);
  }
}

TEST_F(CfiReaderTest, RulesAboutTheReturnAddressCarrierGoToTheReturnAddress) {
  // At entry the return address PC is held in LR.
  Read({names_payload(), common_payload(0, "VYR 1", 0, 0, {0x0C, SP, 0x00, 0x09, PC, LR})});
  // The frame gives its offset rule to LR, yet the expected call names PC, because the COMMON's
  // 0x09 put PC in LR. The rule for A shows that other resources keep their own name.
  auto data = Read({frame_payload(0, {0x80 + LR, 0x02, 0x08, A})});
  EXPECT_EQ(Interpret(*data), (Calls{"RegOffsetRule(PC,CFA,-2)", "SameValue(A)"}));
}

TEST_F(CfiReaderTest, ExtendedRecordsAndChildNames) {
  // NAMES 1 extends NAMES 0 by a place two bytes above the frame address.
  const Bytes child = {0x05, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x80, 0x00, 0x02};
  const Bytes extended = {0x07, 0x01, 0x00, 0x02, 0x01, 0x08, LR};
  Read({names_payload(), common_payload(0, "VYR 1", 0, 0, {0x08, A}), child, extended});
  // The seven parent resources keep indexes 0 to 6, so the child's place gets index 7 and, having
  // no name, prints as #7. It has a SameValue call although no instruction mentions it.
  const linker::CfiCommon& common = Common(1);
  EXPECT_EQ(common.Names().TotalResources(), 8u);
  EXPECT_EQ(common.Names().Resource(7)->offset, 2);
  EXPECT_EQ(initial_calls(common), (Calls{"SameValue(A)", "SameValue(LR)", "SameValue(#7)"}));
  EXPECT_EQ(linker::get_cfi_names_block(reader_, 1)->RootOrNull(), nullptr);
  EXPECT_NE(linker::get_cfi_names_block(reader_, 0)->RootOrNull(), nullptr);
  EXPECT_EQ(linker::get_cfi_names_block(reader_, 9), nullptr);
}

TEST_F(CfiReaderTest, RecordErrorsAreInternalErrors) {
  const Bytes names = names_payload();
  const struct {
    std::vector<Bytes> records;
    const char* diagnostic;
  } cases[] = {
      {{{0x04}}, "Unknown cfi sub tag: 4"},
      {{frame_payload(3, {})}, "No Common block defined for id 3"},
      {{common_payload(0, "VYR 2", 0, 5, {})}, "No NAMES block defined for id 5"},
      {{names, common_payload(0, "VYR 3", 0, 0, {})},
       "Unsupported call frame info common augmentation"},
      {{names, common_payload(0, "VYR 2", 0, 0, {0x17})}, "illegal CFI instruction"},
      {{names, common_payload(0, "VYR 2", 0, 0, {0x3F})}, "illegal CFI instruction"},
      {{names, common_payload(0, "VYR 2", 0, 0, {0xC0 + A})}, "Need common to use restore"},
      {{names, common_payload(0, "VYR 2", 0, 0, {0x0B})}, "Malformed call frame info record"},
      {{names, common_payload(0, "VYR 2", 0, 0, {0x0E, 0x02})}, "Malformed call frame info record"},
      {{names, common_payload(0, "VYR 2", 0, 0, {0x08, 0x09})}, "Malformed call frame info record"},
      {{names, common_payload(0, "VYR 2", 0, 0, {0x1F, 0x01})}, "Malformed call frame info record"},
      {{{0x05, 0x00, 0x02}}, "OgVordaCfi - Unknown CFI Names record version: 2"},
      {{{0x05, 0x00, 0x01, 0x00, 0x00, 0x01, 0x03}},
       "OgVordaCfi:ReadFrames - Unknown frame kind: 3"},
      {{{0x05, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00}},
       "Malformed call frame info record"},
      {{{0x05, 0x80, 0x80, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
       "Malformed call frame info record"},
      {{names, common_payload(0, "VYR 2", 0, 0, {}), {0x06, 0x00, 0x00, 0x00, 0x04}},
       "OgVordaCfi::Impl::ReadData - unknown data kind: 4"},
  };
  // A new reader for each case keeps NAMES 0 of one case from satisfying the next, which the cases
  // about an undefined id depend on. The resource case uses index 9 where only 0 to 6 exist.
  for (const auto& c : cases) {
    OgVordaCfi reader(&store_);
    EXPECT_EQ(internal_error_of([&] {
                for (const Bytes& record : c.records) linker::read_cfi_sub_tag(reader, record);
              }),
              c.diagnostic);
  }
}

TEST_F(CfiReaderTest, CollectedNamesAreReadInOrder) {
  linker::BlockCollection kept;
  for (const Bytes& record : {names_payload(0), names_payload(1)}) {
    // The records are joined without separators, so the lengths, in the same order, are what
    // splits them again. The two differ only in their number, which is why both numbers lead to
    // one block of the store.
    kept.block_lengths.push_back(static_cast<std::uint32_t>(record.size()));
    kept.bytes.insert(kept.bytes.end(), record.begin(), record.end());
  }
  auto reader = linker::read_collected_cfi(kept, &store_);
  EXPECT_EQ(linker::get_cfi_names_block(*reader, 0), linker::get_cfi_names_block(*reader, 1));
  EXPECT_EQ(linker::get_cfi_names_block(*reader, 1)->Resource(HL)->name, "HL");
}

}  // namespace
