#include "linker/debuginfo/cfi_encoder.h"

#include "linker/debuginfo/location_expr_codec.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

void put(CfiOutput& out, std::uint8_t byte) { out.bytes.Put(byte); }

void put_fixed(CfiOutput& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    const int shift = out.little_endian ? 8 * i : 8 * (size - 1 - i);
    put(out, static_cast<std::uint8_t>(value >> shift));
  }
}

void put_uleb(CfiOutput& out, std::uint32_t value) { put_varint(out.bytes, value); }

// Signed quantities go out as the LEB128 of the value sign-extended to 64
// bits: a negative one takes ten bytes.
void put_signed(CfiOutput& out, std::int32_t value) {
  put_varint(out.bytes, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

// Offsets read from records are multiples of the factor (all 0 with a factor
// of 0); the division runs in 64 bits so no quotient overflows.
std::int32_t divide(std::int32_t offset, std::int32_t factor) {
  if (factor == 0) return 0;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(offset) / factor);
}

void put_expression(CfiOutput& out, const OgLocationExpr& expression) {
  object_format_output_buffer bytes;
  write_location_expression(expression, bytes);
  put_uleb(out, static_cast<std::uint32_t>(bytes.size()));
  out.bytes.Put(bytes.bytes().data(), bytes.size());
}

std::int32_t number_of(const CfiTransition& how, std::uint32_t index) {
  return how.translator != nullptr ? how.translator->Number(index)
                                   : static_cast<std::int32_t>(index);
}

bool extensions(const CfiTransition& how) { return (how.mode & kCfiExtensions) != 0; }

std::int32_t frame_divisor(const CfiTransition& how) {
  return (how.mode & kCfiFactoredOffsets) != 0 ? how.data_alignment : 1;
}

void write_resource_rule(const ResourceRule& rule, std::int32_t n, CfiOutput& out,
                         const CfiTransition& how) {
  const auto number = static_cast<std::uint32_t>(n);
  switch (rule.kind) {
    case ResourceRule::kSaved:
      if (rule.frame->index == 0) {
        if (number < 64) {
          put(out, static_cast<std::uint8_t>(0x80 + number));
        } else {
          put(out, 0x05);
          put_uleb(out, number);
        }
        put_signed(out, -divide(rule.offset, how.data_alignment));
      } else if (extensions(how)) {
        put(out, 0x20);
        put_uleb(out, number);
        put_uleb(out, rule.frame->index);
        put_signed(out, -divide(rule.offset, how.data_alignment));
      }
      return;
    case ResourceRule::kUndefined:
      put(out, 0x07);
      put_uleb(out, number);
      return;
    case ResourceRule::kSameValue:
      put(out, 0x08);
      put_uleb(out, number);
      return;
    case ResourceRule::kInRegister: {
      const std::int32_t m = number_of(how, rule.other->index);
      if (m == n) {
        put(out, 0x08);
        put_uleb(out, number);
      } else if (m != -1) {
        put(out, 0x09);
        put_uleb(out, number);
        put_uleb(out, static_cast<std::uint32_t>(m));
      }
      return;
    }
    case ResourceRule::kExpression:
      if (!extensions(how)) return;
      put(out, 0x24);
      put_uleb(out, number);
      put_expression(out, *rule.expression);
      return;
    case ResourceRule::kComposed: case ResourceRule::kFrameValue:
      return;
    default:
      internal_error_diag("Illegal RuleInfo state");
  }
}

void write_frame_rule(const CfaRule& rule, std::uint32_t i, CfiOutput& out,
                      const CfiTransition& how) {
  switch (rule.kind) {
    case CfaRule::kOffset:
      if (i == 0) {
        put(out, 0x0C);
        put_uleb(out, static_cast<std::uint32_t>(number_of(how, rule.resource->index)));
        put_signed(out, divide(rule.offset, frame_divisor(how)));
      } else if (extensions(how)) {
        put(out, 0x1C);
        put_uleb(out, i);
        put_uleb(out, rule.resource->index);
        put_signed(out, divide(rule.offset, how.data_alignment));
      }
      return;
    case CfaRule::kExpression:
      if (!extensions(how)) return;
      put(out, 0x23);
      put_uleb(out, i);
      put_expression(out, *rule.expression);
      return;
    case CfaRule::kKind2: case CfaRule::kKind4:
      if (!extensions(how)) return;
      put(out, rule.kind == CfaRule::kKind2 ? 0x1F : 0x25);
      put_uleb(out, i);
      return;
    default:
      internal_error_diag("Illegal CFAInfo state");
  }
}

void write_frame_transition(const CfaRule& previous, const CfaRule& target, std::uint32_t i,
                            CfiOutput& out, const CfiTransition& how) {
  // A rule that is not set cannot be written; a reader comes to it by itself.
  if (target.kind == CfaRule::kNotSet || cfa_rule_equal(previous, target)) return;
  if (previous.kind == CfaRule::kOffset && target.kind == CfaRule::kOffset) {
    if (previous.offset == target.offset) {
      if (i == 0) {
        put(out, 0x0D);
        put_uleb(out, static_cast<std::uint32_t>(number_of(how, target.resource->index)));
      } else if (extensions(how)) {
        put(out, 0x1D);
        put_uleb(out, i);
        put_uleb(out, target.resource->index);
      }
      return;
    }
    if (same_cfi_resource(previous.resource, target.resource)) {
      if (i == 0) {
        put(out, 0x0E);
        put_signed(out, divide(target.offset, frame_divisor(how)));
      } else if (extensions(how)) {
        put(out, 0x1E);
        put_uleb(out, i);
        put_signed(out, divide(target.offset, how.data_alignment));
      }
      return;
    }
  }
  write_frame_rule(target, i, out, how);
}

void write_resource_transition(const ResourceRule& previous, const ResourceRule& target,
                               const ResourceRule& initial, std::int32_t n, CfiOutput& out,
                               const CfiTransition& how) {
  if (target.kind == ResourceRule::kNotSet || resource_rule_equal(target, previous)) return;
  if (n != -1 && resource_rule_equal(target, initial)) {
    const auto number = static_cast<std::uint32_t>(n);
    if (number < 64) {
      put(out, static_cast<std::uint8_t>(0xC0 + number));
    } else {
      put(out, 0x06);
      put_uleb(out, number);
    }
    return;
  }
  if (n == -1) return;
  write_resource_rule(target, n, out, how);
}

}  // namespace

void write_cfi_row_transition(const CfiRuleState& target, const CfiRuleState& previous,
                              const CfiRuleState& initial, CfiOutput& out,
                              const CfiTransition& how) {
  if (target.valid != previous.valid && extensions(how)) put(out, target.valid ? 0x21 : 0x22);
  const CfaRule none_frame;
  for (std::uint32_t i = 0; i < target.frames.size(); ++i) {
    const CfaRule& before = i < previous.frames.size() ? previous.frames[i] : none_frame;
    write_frame_transition(before, target.frames[i], i, out, how);
  }
  const ResourceRule none;
  std::int32_t column = how.return_address_column;
  for (std::uint32_t i = 0; i < target.resources.size(); ++i) {
    std::int32_t n = number_of(how, i);
    if (column != -1 && static_cast<std::int64_t>(i) == how.return_address_index) {
      n = column;
      column = -1;
    } else if (column != -1 && n == column) {
      continue;  // the column is the return address's
    }
    const ResourceRule& before = i < previous.resources.size() ? previous.resources[i] : none;
    const ResourceRule& start = i < initial.resources.size() ? initial.resources[i] : none;
    write_resource_transition(before, target.resources[i], start, n, out, how);
  }
}

OgVordaCfiInstructions::OgVordaCfiInstructions(CfiCommonRef common,
                                               const CfiNumberTranslator* translator,
                                               unsigned mode, CfiOutput& out)
    : OgCfiRowData(common->NamesRef()),
      common_(std::move(common)),
      translator_(translator),
      mode_(mode),
      out_(out) {
  OgCfiRowData start(common_->NamesRef());
  common_->ReplayInitial(start);
  state_ = start.State();
  initial_ = state_;
  previous_ = state_;
  if (translator_ != nullptr && common_->ReturnAddress().flag)
    return_address_column_ = translator_->return_address_column;
}

OgVordaCfiInstructions::~OgVordaCfiInstructions() = default;

void OgVordaCfiInstructions::WriteAdvance() {
  const std::uint32_t distance = current_ - last_written_;
  const std::uint32_t factor = common_->CodeAlignment();
  last_written_ = current_;
  if (distance == 0) return;
  if (factor == 0) {
    // No advance can be factored by 0: the offset goes out in full.
    put(out_, 0x01);
    put_fixed(out_, current_, 4);
    return;
  }
  const std::uint32_t delta = distance / factor;
  if (delta == 0) return;
  if (delta < 64) {
    put(out_, static_cast<std::uint8_t>(0x40 + delta));
  } else if (delta <= 0xFF) {
    put(out_, 0x02);
    put_fixed(out_, delta, 1);
  } else if (delta <= 0xFFFF) {
    put(out_, 0x03);
    put_fixed(out_, delta, 2);
  } else {
    put(out_, 0x04);
    put_fixed(out_, delta, 4);
  }
}

void OgVordaCfiInstructions::EndRow() {
  if (cfi_rule_state_equal(state_, previous_)) return;
  WriteAdvance();
  // Parts of a resource with a rule are implied undefined: a reader
  // recreates that by itself.
  CfiRuleState adjusted = previous_;
  const CfiNamesBlock& names = Names();
  for (std::uint32_t w = 0; w < adjusted.resources.size(); ++w) {
    if (adjusted.resources[w].kind == ResourceRule::kComposed) continue;
    const CfiResource* whole = names.Resource(w);
    if (whole == nullptr) continue;
    for (std::uint32_t i = 0, n = names.PartCount(*whole); i < n; ++i) {
      const CfiResource* part = names.Part(*whole, i);
      if (part != nullptr && part->index < adjusted.resources.size())
        adjusted.resources[part->index] = resource_rule_of(ResourceRule::kUndefined);
    }
  }
  CfiTransition how;
  how.data_alignment = common_->DataAlignment();
  how.translator = translator_;
  how.mode = mode_;
  how.return_address_index = common_->ReturnAddress().index;
  how.return_address_column = return_address_column_;
  write_cfi_row_transition(state_, adjusted, initial_, out_, how);
  previous_ = state_;
}

void OgVordaCfiInstructions::SetCodeOffset(std::uint32_t offset) {
  EndRow();
  current_ = offset;
}

void OgVordaCfiInstructions::RememberState() {
  EndRow();
  OgCfiRowData::RememberState();
  put(out_, 0x0A);
}

void OgVordaCfiInstructions::RestoreState() {
  OgCfiRowData::RestoreState();
  previous_ = state_;
  WriteAdvance();
  put(out_, 0x0B);
}

void walk_cfi_frames(const OgCallFrameInfo& frame, const CfiNumberTranslator* translator,
                     unsigned mode, CfiOutput& out) {
  OgVordaCfiInstructions encoder(frame.CommonBlock(), translator, mode, out);
  CfiRowIterator rows(frame);
  std::uint32_t next = replay_row(rows, encoder);
  while (next != kCfiNoMoreRows && next != frame.CodeSize()) {
    encoder.SetCodeOffset(next);
    next = replay_row(rows, encoder);
  }
  encoder.EndRow();
}

void build_cfi_rows(const CfiCommon& common, const CfiNumberTranslator* translator, unsigned mode,
                    CfiOutput& out) {
  OgCfiRowData rows(common.NamesRef());
  common.ReplayInitial(rows);
  const CfiRuleState& state = rows.State();
  CfiTransition how;
  how.data_alignment = common.DataAlignment();
  how.translator = translator;
  how.mode = mode;
  if (!state.valid) {
    if (extensions(how)) put(out, 0x22);
    return;
  }
  for (std::uint32_t i = 0; i < state.frames.size(); ++i) write_frame_rule(state.frames[i], i, out, how);
  std::int32_t column =
      translator != nullptr && common.ReturnAddress().flag ? translator->return_address_column : -1;
  for (std::uint32_t i = 0; i < state.resources.size(); ++i) {
    std::int32_t n = number_of(how, i);
    if (column != -1 && i == common.ReturnAddress().index) {
      n = column;
      column = -1;
    } else if (column != -1 && n == column) {
      continue;
    }
    if (n == -1) continue;
    write_resource_rule(state.resources[i], n, out, how);
  }
}

}  // namespace linker
