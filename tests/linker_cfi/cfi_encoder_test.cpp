#include "linker/debuginfo/cfi_encoder.h"
#include "tests/linker_cfi/cfi_test_support.h"

namespace {

using namespace cfi_test;
using linker::CfiCommon;
using linker::CfiNamesBlock;
using linker::OgCallFrameInfo;
using linker::OgCallFrameInfoData;
using linker::RcPtr;

// Resources R0 .. R(n-1); frame 0 the stack frame of R1, frame 1 a named one
// unless left out.
// The COMMON (CA 1, DA 1, return address R0) gives every resource SameValue
// and frame 0 the rule R1 + 2.
struct Fixture {
  explicit Fixture(std::uint32_t resources = 8, bool named_frame = true) {
    for (std::uint32_t i = 0; i < resources; ++i)
      block->AddNamedResource("R" + std::to_string(i), 0, false);
    block->AddStackFrame(R(1), 0);
    if (named_frame) block->AddNamedFrame("X");
    OgCallFrameInfoData rules(block);
    rules.CfaOffset(F(0), R(1), 2);
    for (std::uint32_t i = 0; i < resources; ++i) {
      if (i != 1) rules.SameValue(R(i));
    }
    common = CfiCommon::MakeBase(block, 1, 1, R(0), 0, rules);
  }
  const linker::CfiResource& R(std::uint32_t i) const { return *block->Resource(i); }
  const linker::CfiFrame& F(std::uint32_t i) const { return *block->Frame(i); }

  RcPtr<CfiNamesBlock> block = CfiNamesBlock::Create();
  linker::CfiCommonRef common;
};

// The bytes that walk_cfi_frames writes for the frame that `fill` records.
template <class Fill>
Bytes walked(const Fixture& s, Fill fill, std::uint32_t code_size = 0x100000) {
  OgCallFrameInfo frame(s.common, code_size, {});
  fill(frame);
  linker::object_format_output_buffer buffer;
  linker::CfiOutput out{buffer};
  linker::walk_cfi_frames(frame, nullptr, linker::kCfiVordaMode, out);
  return buffer.bytes();
}

TEST_F(CfiTest, AdvancesTakeTheShortestForm) {
  const Fixture s;
  const struct {
    std::uint32_t delta;
    Bytes advance;
  } cases[] = {
      {63, {0x7F}},
      {64, {0x02, 0x40}},
      {255, {0x02, 0xFF}},
      {256, {0x03, 0x01, 0x00}},
      {65535, {0x03, 0xFF, 0xFF}},
      {65536, {0x04, 0x00, 0x01, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    Bytes expected = c.advance;
    expected.insert(expected.end(), {0x07, 0x02});
    EXPECT_EQ(walked(s, [&](OgCallFrameInfo& f) {
                f.SetCodeOffset(c.delta);
                f.RegRuleKind2(s.R(2));
              }),
              expected)
        << c.delta;
  }
}

TEST_F(CfiTest, UnchangedRowsAreSpannedAndRulesReturnToTheirInitialForm) {
  const Fixture s(71);
  // Rows at 0, 4 and 10; row 1 changes nothing.
  EXPECT_EQ(walked(s, [&](OgCallFrameInfo& f) {
              f.CfaOffset(s.F(0), s.R(1), 4);
              f.SetCodeOffset(4);
              f.SetCodeOffset(10);
              f.RegOffsetRule(s.R(3), s.F(0), -2);
              f.SetCodeOffset(12);
              f.SameValue(s.R(3));
              f.RegOffsetRule(s.R(70), s.F(0), -2);
              f.SetCodeOffset(14);
              f.SameValue(s.R(70));
            }),
            (Bytes{0x0E, 0x04, 0x4A, 0x83, 0x02, 0x42, 0xC3, 0x05, 70, 0x02, 0x42, 0x06, 70}));
}

TEST_F(CfiTest, RegisterRulesFrameRulesAndNegativeSaves) {
  const Fixture s;
  linker::object_format_output_buffer buffer;
  linker::CfiOutput out{buffer};
  {
    linker::OgVordaCfiInstructions encoder(s.common, nullptr, linker::kCfiVordaMode, out);
    encoder.RegisterRule(s.R(2), s.R(3));
    encoder.EndRow();
    encoder.RegisterRule(s.R(2), s.R(2));
    encoder.EndRow();
  }
  EXPECT_EQ(buffer.bytes(), (Bytes{0x09, 2, 3, 0x08, 2}));

  const auto frame_one = [&](unsigned mode) {
    linker::object_format_output_buffer bytes;
    linker::CfiOutput to{bytes};
    linker::OgVordaCfiInstructions encoder(s.common, nullptr, mode, to);
    encoder.CfaOffset(s.F(1), s.R(2), 4);
    encoder.EndRow();
    return bytes.bytes();
  };
  EXPECT_EQ(frame_one(linker::kCfiFactoredOffsets), Bytes{});
  EXPECT_EQ(frame_one(linker::kCfiVordaMode), (Bytes{0x1C, 1, 2, 4}));

  // A save above the frame address: uleb -2 in ten bytes, read back as the
  // same rule.
  const Bytes save = walked(s, [&](OgCallFrameInfo& f) { f.RegOffsetRule(s.R(2), s.F(0), 2); });
  EXPECT_EQ(save, (Bytes{0x82, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
  linker::CfiFrameData data;
  data.common = s.common;
  data.instructions = save;
  RecordingBuilder recorder;
  linker::interpret_cfi_instructions(data, recorder, s.common->NamesRef(), 1, 1);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"RegOffsetRule(R2,CFA_R1,2)"});
}

TEST_F(CfiTest, TranslatedNumbersAndFullInitialRows) {
  const Fixture s(4, false);
  linker::CfiNumberTranslator translator;
  translator.numbers = {-1, 7, 8, 9};
  linker::object_format_output_buffer buffer;
  linker::CfiOutput out{buffer};
  linker::build_cfi_rows(*s.common, &translator, linker::kCfiFactoredOffsets, out);
  EXPECT_EQ(buffer.bytes(), (Bytes{0x0C, 7, 2, 0x08, 8, 0x08, 9}));

  const Fixture bare(2);
  OgCallFrameInfoData nothing(bare.block);
  const auto empty = CfiCommon::MakeBase(bare.block, 1, 1, bare.R(0), 0, nothing);
  EXPECT_EQ(internal_error_of([&] { linker::build_cfi_rows(*empty, nullptr, 0, out); }),
            "Illegal CFAInfo state");
}

}  // namespace
