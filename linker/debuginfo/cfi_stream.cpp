#include "linker/debuginfo/cfi_stream.h"

#include <algorithm>

#include "linker/debuginfo/cfi_rule_state.h"
#include "linker/debuginfo/malformed.h"
#include "linker/driver/internal_error.h"

namespace linker {

OgCallFrameInfoData::OgCallFrameInfoData(RcPtr<const CfiNamesBlock> names)
    : names_(std::move(names)) {}

void OgCallFrameInfoData::Op(CfiStreamOp op) { bytes_.push_back(op); }

void OgCallFrameInfoData::Operand(std::uint32_t value) {
  do {
    std::uint8_t group = value & 0x7F;
    value >>= 7;
    if (value != 0) group |= 0x80;
    bytes_.push_back(group);
  } while (value != 0);
}

void OgCallFrameInfoData::FlagOn() { Op(kOpFlagOn); }
void OgCallFrameInfoData::FlagOff() { Op(kOpFlagOff); }

void OgCallFrameInfoData::CfaOffset(const CfiFrame& frame, const CfiResource& resource,
                                    std::int32_t offset) {
  Op(kOpCfaOffset);
  Operand(frame.index);
  Operand(resource.index);
  Operand(static_cast<std::uint32_t>(offset));
}

void OgCallFrameInfoData::CfaRuleKind2(const CfiFrame& frame) {
  Op(kOpCfaRuleKind2);
  Operand(frame.index);
}

void OgCallFrameInfoData::CfaExpression(const CfiFrame& frame, const LocationExprRef& expression) {
  Op(kOpCfaExpression);
  Operand(frame.index);
  expressions_.push_back(expression);
}

void OgCallFrameInfoData::CfaRuleKind4(const CfiFrame& frame) {
  Op(kOpCfaRuleKind4);
  Operand(frame.index);
}

void OgCallFrameInfoData::RegRuleKind2(const CfiResource& resource) {
  Op(kOpRegRuleKind2);
  Operand(resource.index);
}

void OgCallFrameInfoData::SameValue(const CfiResource& resource) {
  Op(kOpSameValue);
  Operand(resource.index);
}

void OgCallFrameInfoData::RegOffsetRule(const CfiResource& resource, const CfiFrame& frame,
                                        std::int32_t offset) {
  Op(kOpRegOffsetRule);
  Operand(resource.index);
  Operand(frame.index);
  Operand(static_cast<std::uint32_t>(offset));
}

void OgCallFrameInfoData::RegisterRule(const CfiResource& resource, const CfiResource& other) {
  if (same_cfi_resource(&resource, &other)) {
    SameValue(resource);
    return;
  }
  Op(kOpRegisterRule);
  Operand(resource.index);
  Operand(other.index);
}

void OgCallFrameInfoData::RegRuleKind5(const CfiResource& resource) {
  Op(kOpRegRuleKind5);
  Operand(resource.index);
}

void OgCallFrameInfoData::RegExpressionRule(const CfiResource& resource,
                                            const LocationExprRef& expression) {
  Op(kOpRegExpressionRule);
  Operand(resource.index);
  expressions_.push_back(expression);
}

void OgCallFrameInfoData::RememberState() {
  Op(kOpRememberState);
  ++depth_;
}

void OgCallFrameInfoData::RestoreState() {
  Op(kOpRestoreState);
  --depth_;
}

void OgCallFrameInfoData::SetCodeOffset(std::uint32_t offset) {
  Op(kOpSetCodeOffset);
  Operand(offset - last_code_offset_);
  last_code_offset_ = offset;
}

namespace {

int compare_expressions(const std::vector<LocationExprRef>& a,
                        const std::vector<LocationExprRef>& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (location_expr_less(a[i].get(), b[i].get())) return -1;
    if (location_expr_less(b[i].get(), a[i].get())) return 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int compare_streams(const OgCallFrameInfoData& a, const OgCallFrameInfoData& b) {
  if (a.Bytes() != b.Bytes()) return a.Bytes() < b.Bytes() ? -1 : 1;
  if (a.LastCodeOffset() != b.LastCodeOffset()) return a.LastCodeOffset() < b.LastCodeOffset() ? -1 : 1;
  if (a.Depth() != b.Depth()) return a.Depth() < b.Depth() ? -1 : 1;
  return compare_expressions(a.Expressions(), b.Expressions());
}

}  // namespace

bool cfi_stream_equal(const OgCallFrameInfoData& a, const OgCallFrameInfoData& b) {
  return compare_streams(a, b) == 0;
}

bool cfi_stream_less(const OgCallFrameInfoData& a, const OgCallFrameInfoData& b) {
  return compare_streams(a, b) < 0;
}

CfiRowIterator::CfiRowIterator(const OgCallFrameInfoData& stream)
    : bytes_(&stream.Bytes()), expressions_(&stream.Expressions()), names_(stream.NamesRef()) {}

namespace {

// The stream is written by this program only, yet a bad index or a cut
// number must still never read out of range.
[[noreturn]] void bad_stream() { report_malformed(MalformedRecord::kCallFrameInfo, 0); }

struct StreamCursor {
  const std::vector<std::uint8_t>& bytes;
  std::size_t& position;

  std::uint32_t Number() {
    std::uint32_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
      if (position >= bytes.size() || shift > 28) bad_stream();
      const std::uint8_t byte = bytes[position++];
      value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
    }
  }
};

}  // namespace

std::uint32_t replay_row(CfiRowIterator& rows, OgCallFrameInfoBuilder& builder) {
  const std::vector<std::uint8_t>& bytes = *rows.bytes_;
  StreamCursor in{bytes, rows.position_};
  const CfiNamesBlock& names = *rows.names_;
  auto frame = [&]() -> const CfiFrame& {
    const CfiFrame* f = names.Frame(in.Number());
    if (f == nullptr) bad_stream();
    return *f;
  };
  auto resource = [&]() -> const CfiResource& {
    const CfiResource* r = names.Resource(in.Number());
    if (r == nullptr) bad_stream();
    return *r;
  };
  auto expression = [&]() -> const LocationExprRef& {
    if (rows.next_expression_ >= rows.expressions_->size()) bad_stream();
    return (*rows.expressions_)[rows.next_expression_++];
  };
  while (rows.position_ < bytes.size()) {
    const std::uint8_t op = bytes[rows.position_++];
    switch (op) {
      case kOpSetCodeOffset:
        rows.code_offset_ += in.Number();
        return rows.code_offset_;
      case kOpFlagOn: builder.FlagOn(); break;
      case kOpFlagOff: builder.FlagOff(); break;
      case kOpRegOffsetRule: {
        const CfiResource& r = resource();
        const CfiFrame& f = frame();
        builder.RegOffsetRule(r, f, static_cast<std::int32_t>(in.Number()));
        break;
      }
      case kOpRegRuleKind2: builder.RegRuleKind2(resource()); break;
      case kOpSameValue: builder.SameValue(resource()); break;
      case kOpRegisterRule: {
        const CfiResource& r = resource();
        builder.RegisterRule(r, resource());
        break;
      }
      case kOpRegRuleKind5: builder.RegRuleKind5(resource()); break;
      case kOpRegExpressionRule: {
        const CfiResource& r = resource();
        builder.RegExpressionRule(r, expression());
        break;
      }
      case kOpCfaOffset: {
        const CfiFrame& f = frame();
        const CfiResource& r = resource();
        builder.CfaOffset(f, r, static_cast<std::int32_t>(in.Number()));
        break;
      }
      case kOpCfaRuleKind2: builder.CfaRuleKind2(frame()); break;
      case kOpCfaExpression: {
        const CfiFrame& f = frame();
        builder.CfaExpression(f, expression());
        break;
      }
      case kOpCfaRuleKind4: builder.CfaRuleKind4(frame()); break;
      case kOpRememberState: builder.RememberState(); break;
      case kOpRestoreState: builder.RestoreState(); break;
      default:
        internal_error_diag("Unknown operator");
    }
  }
  return kCfiNoMoreRows;
}

void replay_all(const OgCallFrameInfoData& stream, OgCallFrameInfoBuilder& builder) {
  CfiRowIterator rows(stream);
  for (std::uint32_t next = replay_row(rows, builder); next != kCfiNoMoreRows;
       next = replay_row(rows, builder)) {
    builder.SetCodeOffset(next);
  }
}

namespace {

// Row builders take no code offsets: a second row is refused before it
// could be replayed.
class RowOnly : public OgCallFrameInfoBuilder {
 public:
  explicit RowOnly(OgCallFrameInfoRowBuilder& target) : target_(target) {}
  void FlagOn() override { target_.FlagOn(); }
  void FlagOff() override { target_.FlagOff(); }
  void CfaOffset(const CfiFrame& f, const CfiResource& r, std::int32_t o) override {
    target_.CfaOffset(f, r, o);
  }
  void CfaRuleKind2(const CfiFrame& f) override { target_.CfaRuleKind2(f); }
  void CfaExpression(const CfiFrame& f, const LocationExprRef& e) override {
    target_.CfaExpression(f, e);
  }
  void CfaRuleKind4(const CfiFrame& f) override { target_.CfaRuleKind4(f); }
  void RegRuleKind2(const CfiResource& r) override { target_.RegRuleKind2(r); }
  void SameValue(const CfiResource& r) override { target_.SameValue(r); }
  void RegOffsetRule(const CfiResource& r, const CfiFrame& f, std::int32_t o) override {
    target_.RegOffsetRule(r, f, o);
  }
  void RegisterRule(const CfiResource& r, const CfiResource& s) override {
    target_.RegisterRule(r, s);
  }
  void RegRuleKind5(const CfiResource& r) override { target_.RegRuleKind5(r); }
  void RegExpressionRule(const CfiResource& r, const LocationExprRef& e) override {
    target_.RegExpressionRule(r, e);
  }
  void RememberState() override { target_.RememberState(); }
  void RestoreState() override { target_.RestoreState(); }
  void SetCodeOffset(std::uint32_t) override {}

 private:
  OgCallFrameInfoRowBuilder& target_;
};

}  // namespace

void replay_single_row(const OgCallFrameInfoData& stream, OgCallFrameInfoRowBuilder& builder) {
  CfiRowIterator rows(stream);
  RowOnly target(builder);
  if (replay_row(rows, target) != kCfiNoMoreRows)
    internal_error_f("More than one row in call frame info data");
}

}  // namespace linker
