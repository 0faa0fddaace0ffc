// The rules in force at one point of a function: one rule per frame
// address, one per resource, and whether the information is valid at all.
// OgCfiRowData keeps such a state as builder calls arrive.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/debuginfo/cfi_builder.h"

namespace linker {

struct CfaRule {
  enum Kind : std::int32_t { kNotSet = 0, kOffset = 1, kKind2 = 2, kExpression = 3, kKind4 = 4 };
  std::int32_t kind = kNotSet;
  const CfiResource* resource = nullptr;  // kOffset
  std::int32_t offset = 0;                // kOffset
  LocationExprRef expression;             // kExpression
};

struct ResourceRule {
  enum Kind : std::int32_t {
    kNotSet = 0,
    kSaved = 1,       // at frame + offset
    kUndefined = 2,
    kSameValue = 3,
    kInRegister = 4,  // in the other resource
    kComposed = 5,    // made of its parts
    kExpression = 6,
    kFrameValue = 7,  // the value is the frame address (implicit, stack pointers)
  };
  std::int32_t kind = kNotSet;
  const CfiFrame* frame = nullptr;        // kSaved, kFrameValue
  const CfiResource* other = nullptr;     // kInRegister
  std::int32_t offset = 0;                // kSaved
  LocationExprRef expression;             // kExpression
};

// A rule of the kind with no data.
inline CfaRule cfa_rule_of(std::int32_t kind) {
  CfaRule rule;
  rule.kind = kind;
  return rule;
}
inline ResourceRule resource_rule_of(std::int32_t kind) {
  ResourceRule rule;
  rule.kind = kind;
  return rule;
}

struct CfiRuleState {
  std::vector<CfaRule> frames;         // by frame index
  std::vector<ResourceRule> resources; // by resource index
  bool valid = true;
};

// Entries given by reference are the same entry or equal by value.
bool same_cfi_resource(const CfiResource* a, const CfiResource* b);
bool same_cfi_frame(const CfiFrame* a, const CfiFrame* b);

bool cfa_rule_equal(const CfaRule& a, const CfaRule& b);
bool resource_rule_equal(const ResourceRule& a, const ResourceRule& b);
bool cfi_rule_state_equal(const CfiRuleState& a, const CfiRuleState& b);

// Every rule not set, valid, sized to the block's totals.
CfiRuleState empty_rule_state(const CfiNamesBlock& names);

class OgCfiRowData : public OgCallFrameInfoBuilder {
 public:
  explicit OgCfiRowData(RcPtr<const CfiNamesBlock> names);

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
  void RegisterRule(const CfiResource& resource, const CfiResource& other) override;
  void RegRuleKind5(const CfiResource& resource) override;
  void RegExpressionRule(const CfiResource& resource, const LocationExprRef& expression) override;
  void RememberState() override;
  // With nothing remembered the information is malformed.
  void RestoreState() override;
  // The rule state has no notion of addresses.
  void SetCodeOffset(std::uint32_t) override {}

  const CfiNamesBlock& Names() const { return *names_; }
  const RcPtr<const CfiNamesBlock>& NamesRef() const { return names_; }
  const CfiRuleState& State() const { return state_; }
  void SetState(const CfiRuleState& state) { state_ = state; }
  const CfaRule& Frame(std::uint32_t index) const;
  const ResourceRule& Resource(std::uint32_t index) const;
  std::size_t Remembered() const { return saved_.size(); }

 protected:
  CfaRule& FrameRule(const CfiFrame& frame);
  ResourceRule& ResourceRuleOf(const CfiResource& resource);
  void SetResource(const CfiResource& resource, ResourceRule rule);

  RcPtr<const CfiNamesBlock> names_;
  CfiRuleState state_;
  std::vector<CfiRuleState> saved_;
};

}  // namespace linker
