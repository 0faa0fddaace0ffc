/*
 * Compares call-frame rules and keeps the row of rules in force while instructions are applied. A
 * row has one rule per frame and one per resource, in arrays sized from the names block and
 * indexed by each entry's own index. Setting a stack frame's address also sets the rule of its
 * stack pointer, so the two arrays change together. Remember and restore work on copies of the
 * whole row, kept as a stack.
 */
#include "linker/debuginfo/cfi_rule_state.h"

#include "linker/debuginfo/malformed.h"
#include "linker/driver/internal_error.h"

namespace linker {

// Null equals only null. Entries from different blocks can still be equal, as they are compared by
// content when the pointers differ.
bool same_cfi_resource(const CfiResource* a, const CfiResource* b) {
  return a == b || (a != nullptr && b != nullptr && cfi_resource_equal(*a, *b));
}

bool same_cfi_frame(const CfiFrame* a, const CfiFrame* b) {
  return a == b || (a != nullptr && b != nullptr && cfi_frame_equal(*a, *b));
}

namespace {

bool same_expression(const LocationExprRef& a, const LocationExprRef& b) {
  if (!a || !b) return !a && !b;
  return a.get() == b.get() || a->Equals(*b);
}

}  // namespace

// Only the fields that the kind uses are compared. Two kOffset rules with offsets 8 and 16 differ,
// while for kKind2 the kind alone decides.
bool cfa_rule_equal(const CfaRule& a, const CfaRule& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case CfaRule::kNotSet: case CfaRule::kKind2: case CfaRule::kKind4:
      return true;
    case CfaRule::kOffset:
      return same_cfi_resource(a.resource, b.resource) && a.offset == b.offset;
    case CfaRule::kExpression:
      return same_expression(a.expression, b.expression);
    default:
      internal_error_diag("Unknown operator (2)");
  }
}

bool resource_rule_equal(const ResourceRule& a, const ResourceRule& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ResourceRule::kNotSet: case ResourceRule::kUndefined: case ResourceRule::kSameValue:
    // kFrameValue also compares by kind alone, so the frame stored with the rule plays no part
    // here.
    case ResourceRule::kComposed: case ResourceRule::kFrameValue:
      return true;
    case ResourceRule::kSaved:
      return same_cfi_frame(a.frame, b.frame) && a.offset == b.offset;
    case ResourceRule::kInRegister:
      return same_cfi_resource(a.other, b.other);
    case ResourceRule::kExpression:
      return same_expression(a.expression, b.expression);
    default:
      internal_error_diag("Unknown operator (1)");
  }
}

// The sizes must match before the loops, which index both states with the same counter. Remembered
// states belong to the row, not to this state, and are not compared.
bool cfi_rule_state_equal(const CfiRuleState& a, const CfiRuleState& b) {
  if (a.valid != b.valid || a.frames.size() != b.frames.size() ||
      a.resources.size() != b.resources.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.frames.size(); ++i) {
    if (!cfa_rule_equal(a.frames[i], b.frames[i])) return false;
  }
  for (std::size_t i = 0; i < a.resources.size(); ++i) {
    if (!resource_rule_equal(a.resources[i], b.resources[i])) return false;
  }
  return true;
}

CfiRuleState empty_rule_state(const CfiNamesBlock& names) {
  CfiRuleState state;
  state.frames.resize(names.TotalFrames());
  state.resources.resize(names.TotalResources());
  return state;
}

// The state is sized through names_, because the parameter has already been moved from.
OgCfiRowData::OgCfiRowData(RcPtr<const CfiNamesBlock> names)
    : names_(std::move(names)), state_(empty_rule_state(*names_)) {}

const CfaRule& OgCfiRowData::Frame(std::uint32_t index) const {
  if (index >= state_.frames.size()) report_malformed(MalformedRecord::kCallFrameInfo, 0);
  return state_.frames[index];
}

const ResourceRule& OgCfiRowData::Resource(std::uint32_t index) const {
  if (index >= state_.resources.size()) report_malformed(MalformedRecord::kCallFrameInfo, 0);
  return state_.resources[index];
}

// Entries of another, larger block chain have no rule here.
CfaRule& OgCfiRowData::FrameRule(const CfiFrame& frame) {
  if (frame.index >= state_.frames.size()) report_malformed(MalformedRecord::kCallFrameInfo, 0);
  return state_.frames[frame.index];
}

ResourceRule& OgCfiRowData::ResourceRuleOf(const CfiResource& resource) {
  if (resource.index >= state_.resources.size())
    report_malformed(MalformedRecord::kCallFrameInfo, 0);
  return state_.resources[resource.index];
}

void OgCfiRowData::SetResource(const CfiResource& resource, ResourceRule rule) {
  ResourceRuleOf(resource) = std::move(rule);
}

void OgCfiRowData::FlagOn() { state_.valid = true; }
void OgCfiRowData::FlagOff() { state_.valid = false; }

// The caller's stack pointer is the frame address of a stack frame.
void OgCfiRowData::CfaOffset(const CfiFrame& frame, const CfiResource& resource,
                             std::int32_t offset) {
  // The rule holds a plain pointer to the resource, so the block that owns it must outlive the
  // row.
  FrameRule(frame) = CfaRule{CfaRule::kOffset, &resource, offset, nullptr};
  // This replaces whatever rule the stack pointer had. An instruction that gives it another rule
  // has to come later to take effect.
  if (frame.kind == CfiFrame::kStackFrame && frame.stack_pointer != nullptr)
    SetResource(*frame.stack_pointer, ResourceRule{ResourceRule::kFrameValue, &frame, nullptr, 0, nullptr});
}

void OgCfiRowData::CfaExpression(const CfiFrame& frame, const LocationExprRef& expression) {
  FrameRule(frame) = CfaRule{CfaRule::kExpression, nullptr, 0, expression};
  if (frame.kind == CfiFrame::kStackFrame && frame.stack_pointer != nullptr)
    SetResource(*frame.stack_pointer, ResourceRule{ResourceRule::kFrameValue, &frame, nullptr, 0, nullptr});
}

// Unlike the offset and expression forms, this leaves the stack pointer's rule as it was.
void OgCfiRowData::CfaRuleKind2(const CfiFrame& frame) { FrameRule(frame) = cfa_rule_of(CfaRule::kKind2); }

void OgCfiRowData::CfaRuleKind4(const CfiFrame& frame) {
  FrameRule(frame) = cfa_rule_of(CfaRule::kKind4);
  if (frame.kind != CfiFrame::kStackFrame || frame.stack_pointer == nullptr) return;
  ResourceRule& pointer = ResourceRuleOf(*frame.stack_pointer);
  // Only the rule that came with a frame address is taken back. If the stack pointer has since
  // been given, say, kSameValue, that rule stays.
  if (pointer.kind == ResourceRule::kFrameValue) pointer = ResourceRule{};
}

// The number in the name is not the rule's name: this one records kUndefined, and RegRuleKind5
// below records kComposed.
void OgCfiRowData::RegRuleKind2(const CfiResource& r) { SetResource(r, resource_rule_of(ResourceRule::kUndefined)); }
void OgCfiRowData::SameValue(const CfiResource& r) { SetResource(r, resource_rule_of(ResourceRule::kSameValue)); }
void OgCfiRowData::RegRuleKind5(const CfiResource& r) { SetResource(r, resource_rule_of(ResourceRule::kComposed)); }

void OgCfiRowData::RegOffsetRule(const CfiResource& resource, const CfiFrame& frame,
                                 std::int32_t offset) {
  SetResource(resource, ResourceRule{ResourceRule::kSaved, &frame, nullptr, offset, nullptr});
}

void OgCfiRowData::RegisterRule(const CfiResource& resource, const CfiResource& other) {
  SetResource(resource, ResourceRule{ResourceRule::kInRegister, nullptr, &other, 0, nullptr});
}

void OgCfiRowData::RegExpressionRule(const CfiResource& resource,
                                     const LocationExprRef& expression) {
  SetResource(resource, ResourceRule{ResourceRule::kExpression, nullptr, nullptr, 0, expression});
}

// Copies the complete state, including the valid flag, so that pairs of remember and restore can
// nest.
void OgCfiRowData::RememberState() { saved_.push_back(state_); }

void OgCfiRowData::RestoreState() {
  // A restore without a matching remember is refused here, since back() on an empty vector is
  // undefined.
  if (saved_.empty()) report_malformed(MalformedRecord::kCallFrameInfo, 0);
  // Takes the latest copy and drops every change made since it was saved. It is then removed, so a
  // second restore reaches the one before it.
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

}  // namespace linker
