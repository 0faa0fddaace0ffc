// The fifteen operations through which every producer of call-frame
// information (the instruction interpreter, the recorded instruction
// streams, the encoders) describes its rules, row by row.
#pragma once

#include <cstdint>

#include "linker/debuginfo/cfi_names_block.h"
#include "linker/debuginfo/location_expr.h"

namespace linker {

class OgCallFrameInfoRowBuilder {
 public:
  virtual ~OgCallFrameInfoRowBuilder() = default;
  // The information is valid (FlagOn) or not valid (FlagOff) from here on.
  virtual void FlagOn() = 0;
  virtual void FlagOff() = 0;
  // The frame address is the resource's value plus the offset.
  virtual void CfaOffset(const CfiFrame& frame, const CfiResource& resource,
                         std::int32_t offset) = 0;
  virtual void CfaRuleKind2(const CfiFrame& frame) = 0;
  virtual void CfaExpression(const CfiFrame& frame, const LocationExprRef& expression) = 0;
  virtual void CfaRuleKind4(const CfiFrame& frame) = 0;
  // The caller's value is undefined.
  virtual void RegRuleKind2(const CfiResource& resource) = 0;
  virtual void SameValue(const CfiResource& resource) = 0;
  // Saved in memory at the frame address plus the offset.
  virtual void RegOffsetRule(const CfiResource& resource, const CfiFrame& frame,
                             std::int32_t offset) = 0;
  // Saved in the other resource.
  virtual void RegisterRule(const CfiResource& resource, const CfiResource& other) = 0;
  // Made of the values of its parts.
  virtual void RegRuleKind5(const CfiResource& resource) = 0;
  virtual void RegExpressionRule(const CfiResource& resource,
                                 const LocationExprRef& expression) = 0;
  virtual void RememberState() = 0;
  virtual void RestoreState() = 0;
};

class OgCallFrameInfoBuilder : public OgCallFrameInfoRowBuilder {
 public:
  // A new row starts at this offset from the start of the function.
  virtual void SetCodeOffset(std::uint32_t offset) = 0;
};

}  // namespace linker
