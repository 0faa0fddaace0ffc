// A recorded sequence of builder calls: a compact byte code (an op byte and
// LEB128 operands of 32-bit values) with the location expressions kept in a
// side list, replayable into any other builder. The instructions before the
// first op 0 form row 0; each op 0 starts a new row.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/debuginfo/cfi_builder.h"

namespace linker {

// Ops of the recorded stream.
enum CfiStreamOp : std::uint8_t {
  kOpSetCodeOffset = 0, kOpFlagOn, kOpFlagOff, kOpRegOffsetRule, kOpRegRuleKind2, kOpSameValue,
  kOpRegisterRule, kOpRegRuleKind5, kOpRegExpressionRule, kOpCfaOffset, kOpCfaRuleKind2,
  kOpCfaExpression, kOpCfaRuleKind4, kOpRememberState, kOpRestoreState,
};

inline constexpr std::uint32_t kCfiNoMoreRows = 0xFFFFFFFFu;

class CfiRowIterator;

class OgCallFrameInfoData : public OgCallFrameInfoBuilder {
 public:
  explicit OgCallFrameInfoData(RcPtr<const CfiNamesBlock> names);
  OgCallFrameInfoData(const OgCallFrameInfoData&) = default;
  OgCallFrameInfoData& operator=(const OgCallFrameInfoData&) = default;

  void FlagOn() override;
  void FlagOff() override;
  void CfaOffset(const CfiFrame& frame, const CfiResource& resource, std::int32_t offset) override;
  void CfaRuleKind2(const CfiFrame& frame) override;
  void CfaExpression(const CfiFrame& frame, const LocationExprRef& expression) override;
  void CfaRuleKind4(const CfiFrame& frame) override;
  void RegRuleKind2(const CfiResource& resource) override;
  void SameValue(const CfiResource& resource) override;
  void RegOffsetRule(const CfiResource& resource, const CfiFrame& frame,
                     std::int32_t offset) override;
  // A resource saved in itself keeps its value: recorded as SameValue.
  void RegisterRule(const CfiResource& resource, const CfiResource& other) override;
  void RegRuleKind5(const CfiResource& resource) override;
  void RegExpressionRule(const CfiResource& resource, const LocationExprRef& expression) override;
  void RememberState() override;
  void RestoreState() override;
  void SetCodeOffset(std::uint32_t offset) override;

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  const std::vector<LocationExprRef>& Expressions() const { return expressions_; }
  std::uint32_t LastCodeOffset() const { return last_code_offset_; }
  std::int32_t Depth() const { return depth_; }
  const CfiNamesBlock& Names() const { return *names_; }
  const RcPtr<const CfiNamesBlock>& NamesRef() const { return names_; }

 private:
  void Op(CfiStreamOp op);
  void Operand(std::uint32_t value);

  std::vector<std::uint8_t> bytes_;
  std::vector<LocationExprRef> expressions_;
  std::uint32_t last_code_offset_ = 0;
  std::int32_t depth_ = 0;
  RcPtr<const CfiNamesBlock> names_;
};

// Bytes, then last code offset, then depth, then the expressions (equal by
// structure, ordered by the expression order), so blocks whose rules differ
// only in an expression stay apart.
bool cfi_stream_equal(const OgCallFrameInfoData& a, const OgCallFrameInfoData& b);
bool cfi_stream_less(const OgCallFrameInfoData& a, const OgCallFrameInfoData& b);

class CfiRowIterator {
 public:
  explicit CfiRowIterator(const OgCallFrameInfoData& stream);
  std::uint32_t CodeOffset() const { return code_offset_; }

 private:
  friend std::uint32_t replay_row(CfiRowIterator& rows, OgCallFrameInfoBuilder& builder);
  const std::vector<std::uint8_t>* bytes_;
  const std::vector<LocationExprRef>* expressions_;
  std::size_t position_ = 0;
  std::size_t next_expression_ = 0;
  RcPtr<const CfiNamesBlock> names_;
  std::uint32_t code_offset_ = 0;
};

// Replays one row; returns the code offset of the next row, or
// kCfiNoMoreRows at the end of the stream.
std::uint32_t replay_row(CfiRowIterator& rows, OgCallFrameInfoBuilder& builder);
// Every row, with SetCodeOffset before each row after the first.
void replay_all(const OgCallFrameInfoData& stream, OgCallFrameInfoBuilder& builder);
// The one row of an initial-instructions stream.
void replay_single_row(const OgCallFrameInfoData& stream, OgCallFrameInfoRowBuilder& builder);

}  // namespace linker
