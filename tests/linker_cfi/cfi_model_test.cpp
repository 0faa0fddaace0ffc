#include "linker/debuginfo/cfi_block_store.h"
#include "tests/linker_cfi/cfi_test_support.h"

namespace {

using namespace cfi_test;
using linker::CfiCommon;
using linker::CfiNamesBlock;
using linker::OgCallFrameInfoData;
using linker::OgCfiRowData;
using linker::ResourceRule;
using linker::RcPtr;

using Calls = std::vector<std::string>;

// SP, A, B and the stack frame of SP.
struct Registers {
  RcPtr<CfiNamesBlock> block = CfiNamesBlock::Create();
  const linker::CfiResource& sp = block->AddNamedResource("SP", 0, false);
  const linker::CfiResource& a = block->AddNamedResource("A", 0, false);
  const linker::CfiResource& b = block->AddNamedResource("B", 0, false);
  const linker::CfiFrame& cfa = block->AddStackFrame(sp, 0);
  RcPtr<const CfiNamesBlock> names() const { return block; }
};

class CfiModelTest : public CfiTest {
 protected:
  Registers r_;
};

TEST_F(CfiModelTest, StreamsRecordOpsAndReplayToEqualBytes) {
  OgCallFrameInfoData stream(r_.names());
  stream.CfaOffset(r_.cfa, r_.sp, 2);
  stream.SetCodeOffset(4);
  stream.RegOffsetRule(r_.a, r_.cfa, -1);
  stream.SetCodeOffset(9);
  stream.RegisterRule(r_.b, r_.b);
  EXPECT_EQ(stream.Bytes(), (Bytes{9, 0, 0, 2, 0, 4, 3, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0, 5,
                                   5, 2}));
  OgCallFrameInfoData copy(r_.names());
  linker::replay_all(stream, copy);
  EXPECT_TRUE(linker::cfi_stream_equal(stream, copy));
  EXPECT_EQ(calls_of(stream), (Calls{"CfaOffset(CFA,SP,2)", "SetCodeOffset(4)",
                                     "RegOffsetRule(A,CFA,-1)", "SetCodeOffset(9)",
                                     "SameValue(B)"}));
  const OgCallFrameInfoData empty(r_.names());
  linker::CfiRowIterator rows(empty);
  RecordingBuilder none;
  EXPECT_EQ(linker::replay_row(rows, none), linker::kCfiNoMoreRows);
}

TEST_F(CfiModelTest, InitialRulesHaveOneRowAndExtendedCommonsReplayTheirBaseFirst) {
  OgCallFrameInfoData base_rules(r_.names());
  base_rules.SameValue(r_.a);
  auto base = CfiCommon::MakeBase(r_.names(), 1, 1, r_.sp, 0, base_rules);
  OgCallFrameInfoData own(r_.names());
  own.RegRuleKind2(r_.a);
  auto extended = CfiCommon::MakeExtended(base, r_.names(), own);
  EXPECT_EQ(initial_calls(*extended), (Calls{"SameValue(A)", "RegRuleKind2(A)"}));
  EXPECT_EQ(extended->DataAlignment(), 1);

  OgCallFrameInfoData two_rows(r_.names());
  two_rows.SetCodeOffset(2);
  auto broken = CfiCommon::MakeBase(r_.names(), 1, 1, r_.sp, 0, two_rows);
  EXPECT_EQ(internal_error_of([&] { initial_calls(*broken); }),
            "More than one row in call frame info data");
}

TEST_F(CfiModelTest, FrameRulesSetAndClearTheImplicitStackPointerRule) {
  OgCfiRowData rows(r_.names());
  rows.CfaOffset(r_.cfa, r_.sp, 2);
  EXPECT_EQ(rows.Resource(r_.sp.index).kind, ResourceRule::kFrameValue);
  rows.CfaRuleKind2(r_.cfa);
  EXPECT_EQ(rows.Resource(r_.sp.index).kind, ResourceRule::kFrameValue);
  rows.CfaRuleKind4(r_.cfa);
  EXPECT_EQ(rows.Resource(r_.sp.index).kind, ResourceRule::kNotSet);
}

TEST_F(CfiModelTest, RestoreGivesBackTheRememberedRules) {
  OgCfiRowData rows(r_.names());
  rows.SameValue(r_.a);
  rows.CfaOffset(r_.cfa, r_.sp, 2);
  const linker::CfiRuleState remembered = rows.State();
  rows.RememberState();
  rows.RegOffsetRule(r_.a, r_.cfa, -2);
  rows.CfaOffset(r_.cfa, r_.sp, 4);
  rows.FlagOff();
  EXPECT_FALSE(linker::cfi_rule_state_equal(rows.State(), remembered));
  rows.RestoreState();
  EXPECT_TRUE(linker::cfi_rule_state_equal(rows.State(), remembered));
  EXPECT_TRUE(rows.State().valid);
  EXPECT_EQ(internal_error_of([&] { rows.RestoreState(); }), "Malformed call frame info record");
}

TEST_F(CfiModelTest, BlockStoreKeepsCommonsApartByTheirExpressions) {
  linker::CfiBlockStore store;
  auto make = [&](std::uint32_t literal) {
    OgCallFrameInfoData rules(r_.names());
    rules.CfaExpression(r_.cfa, linker::make_location_literal_unsigned(literal, 0));
    return linker::CfiCommonRef(CfiCommon::MakeBase(r_.names(), 1, 1, r_.sp, 0, rules));
  };
  const auto first = store.Intern(make(1));
  const auto second = store.Intern(make(2));
  const auto again = store.Intern(make(1));
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first.get(), again.get());
  EXPECT_EQ(store.CommonCount(), 2u);

  Registers other;  // equal by value, another object
  EXPECT_EQ(store.Intern(other.names()).get(), store.Intern(r_.names()).get());
  EXPECT_EQ(store.NamesCount(), 1u);
}

}  // namespace
