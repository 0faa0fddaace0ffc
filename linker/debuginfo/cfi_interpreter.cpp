// The CFI instruction interpreter: decodes the instruction bytes of a
// COMMON or frame-data record into builder calls, keeping the rules in a
// tracker so that whole and part resources stay consistent and rules about
// the register holding the return address land on the return-address
// resource.
#include <string>

#include "linker/debuginfo/byte_reader.h"
#include "linker/debuginfo/cfi_reader.h"
#include "linker/debuginfo/cfi_rule_state.h"
#include "linker/debuginfo/location_expr_codec.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

// Sends every call to the tracker and then the target. A resource that gets
// a known rule makes its whole a resource made of its parts and its own
// parts undefined.
class ConcatFilter : public OgCallFrameInfoBuilder {
 public:
  // Inverts the part lists into owner_. If resource 10 has parts 2 and 3, owner_[2] and owner_[3]
  // become 10 and entries without a whole stay -1. A part listed under two wholes keeps the one
  // with the higher index, as the loop runs upwards. The table is built once, so the names block
  // must have all its resources and parts by now.
  ConcatFilter(OgCallFrameInfoBuilder& target, OgCfiRowData& tracker)
      : tracker_(tracker), target_(target), names_(tracker.Names()) {
    owner_.assign(names_.TotalResources(), -1);
    for (std::uint32_t w = 0; w < names_.TotalResources(); ++w) {
      const CfiResource& whole = *names_.Resource(w);
      for (std::uint32_t i = 0, n = names_.PartCount(whole); i < n; ++i) {
        const CfiResource* part = names_.Part(whole, i);
        if (part != nullptr && part->index < owner_.size()) owner_[part->index] = w;
      }
    }
  }

  void FlagOn() override { Both([](OgCallFrameInfoBuilder& b) { b.FlagOn(); }); }
  void FlagOff() override { Both([](OgCallFrameInfoBuilder& b) { b.FlagOff(); }); }
  void CfaOffset(const CfiFrame& f, const CfiResource& r, std::int32_t o) override {
    Both([&](OgCallFrameInfoBuilder& b) { b.CfaOffset(f, r, o); });
  }
  void CfaRuleKind2(const CfiFrame& f) override {
    Both([&](OgCallFrameInfoBuilder& b) { b.CfaRuleKind2(f); });
  }
  void CfaExpression(const CfiFrame& f, const LocationExprRef& e) override {
    Both([&](OgCallFrameInfoBuilder& b) { b.CfaExpression(f, e); });
  }
  void CfaRuleKind4(const CfiFrame& f) override {
    Both([&](OgCallFrameInfoBuilder& b) { b.CfaRuleKind4(f); });
  }
  void RememberState() override { Both([](OgCallFrameInfoBuilder& b) { b.RememberState(); }); }
  void RestoreState() override { Both([](OgCallFrameInfoBuilder& b) { b.RestoreState(); }); }
  void SetCodeOffset(std::uint32_t offset) override {
    Both([&](OgCallFrameInfoBuilder& b) { b.SetCodeOffset(offset); });
  }

  void RegRuleKind2(const CfiResource& r) override {
    // A repeated undefined rule is dropped for both receivers. This method and RegRuleKind5 do not
    // call Related, which keeps the calls that Related makes from spreading further through wholes
    // and parts.
    if (tracker_.Resource(r.index).kind == ResourceRule::kUndefined) return;
    Both([&](OgCallFrameInfoBuilder& b) { b.RegRuleKind2(r); });
  }
  void RegRuleKind5(const CfiResource& r) override {
    if (tracker_.Resource(r.index).kind == ResourceRule::kComposed) return;
    Both([&](OgCallFrameInfoBuilder& b) { b.RegRuleKind5(r); });
  }
  void SameValue(const CfiResource& r) override {
    Both([&](OgCallFrameInfoBuilder& b) { b.SameValue(r); });
    // The resource's own rule goes out before the changes it causes in its whole and parts, so
    // both receivers see cause and effect in this order.
    Related(r);
  }
  void RegOffsetRule(const CfiResource& r, const CfiFrame& f, std::int32_t o) override {
    Both([&](OgCallFrameInfoBuilder& b) { b.RegOffsetRule(r, f, o); });
    Related(r);
  }
  void RegisterRule(const CfiResource& r, const CfiResource& s) override {
    Both([&](OgCallFrameInfoBuilder& b) { b.RegisterRule(r, s); });
    Related(r);
  }
  void RegExpressionRule(const CfiResource& r, const LocationExprRef& e) override {
    Both([&](OgCallFrameInfoBuilder& b) { b.RegExpressionRule(r, e); });
    Related(r);
  }

 private:
  template <class Call>
  void Both(Call call) {
    // Both receivers get the same sequence of calls. That is why the duplicate tests can ask the
    // tracker alone, and why a call sent to only one of them would break the filter.
    call(tracker_);
    call(target_);
  }

  void Related(const CfiResource& r) {
    // With whole 10 made of parts 2 and 3, a rule for 2 marks 10 as composed and leaves 3 alone,
    // while a rule for 10 marks 2 and 3 as undefined. Only direct neighbours are touched: a whole
    // that contains 10 keeps its rule.
    if (r.index < owner_.size() && owner_[r.index] >= 0)
      RegRuleKind5(*names_.Resource(static_cast<std::uint32_t>(owner_[r.index])));
    for (std::uint32_t i = 0, n = names_.PartCount(r); i < n; ++i) {
      if (const CfiResource* part = names_.Part(r, i)) RegRuleKind2(*part);
    }
  }

  OgCfiRowData& tracker_;
  OgCallFrameInfoBuilder& target_;
  const CfiNamesBlock& names_;
  // Index of the whole for each resource index, or -1. The 64-bit type leaves room for -1 beside
  // the full range of 32-bit indices.
  std::vector<std::int64_t> owner_;
};

// Runs one instruction stream. tracker_ follows the rules as they change, initial_ keeps the
// COMMON's rules for restores and for finding the return-address register, and cfa_ mirrors the
// current rule of each frame so that an instruction can change just half of it.
class Interpreter {
 public:
  Interpreter(CfiFrameData& data, OgCallFrameInfoBuilder& target,
              const RcPtr<const CfiNamesBlock>& names, std::uint32_t code_alignment,
              std::int32_t data_alignment)
      : data_(data),
        names_(*names),
        tracker_(names),
        initial_(names),
        filter_(target, tracker_),
        in_(data.instructions, MalformedRecord::kCallFrameInfo),
        ca_(code_alignment),
        da_(static_cast<std::uint32_t>(data_alignment)) {
    cfa_.resize(names_.TotalFrames());
    if (!data.common) return;
    // The COMMON's rules fill initial_ and tracker_ but are not sent to the caller's target. The
    // target therefore gets only what the record's own instructions produce, filtered against the
    // state the COMMON left behind.
    ConcatFilter both(initial_, tracker_);
    data.common->ReplayInitial(both);
    for (std::size_t i = 0; i < cfa_.size(); ++i) cfa_[i] = initial_.Frame(static_cast<std::uint32_t>(i));
  }

  void Run() {
    while (!in_.AtEnd()) Instruction(in_.Byte());
  }

 private:
  std::uint32_t Uleb() { return static_cast<std::uint32_t>(in_.Uleb()); }
  std::uint32_t Sleb() { return static_cast<std::uint32_t>(in_.Sleb()); }
  // n × DA and −(n × DA), in the 32 bits of the rules.
  std::int32_t Scaled(std::uint32_t n) { return static_cast<std::int32_t>(n * da_); }
  // With data alignment -8, n = 2 gives -16 from Scaled and 16 from Negated. The arithmetic is
  // unsigned so that it wraps instead of overflowing, and a signed operand cast to unsigned still
  // works: n = -1 gives -8 here.
  std::int32_t Negated(std::uint32_t n) { return static_cast<std::int32_t>(0u - n * da_); }

  const CfiFrame& FrameAt(std::uint32_t index) {
    const CfiFrame* frame = names_.Frame(index);
    // An index from the stream can lie outside the names block. The dereference below relies on
    // Fail not returning.
    if (frame == nullptr) in_.Fail();
    return *frame;
  }
  const CfiResource& ResourceAt(std::uint32_t index) {
    const CfiResource* resource = names_.Resource(index);
    if (resource == nullptr) in_.Fail();
    return *resource;
  }
  CfaRule& Entry(const CfiFrame& frame) {
    if (frame.index >= cfa_.size()) in_.Fail();
    return cfa_[frame.index];
  }

  // Rules about the register that holds the return address at function
  // entry are recorded for the return-address resource.
  const CfiResource& Substituted(std::uint32_t index) {
    const CfiResource& looked_up = ResourceAt(index);
    // Without a COMMON there is no return-address resource to substitute, so the index is taken as
    // written.
    if (!data_.common) return looked_up;
    const CfiResource& return_address = data_.common->ReturnAddress();
    // The carrier is found on first use and then kept in data_, where it outlives this
    // interpreter. Say the COMMON puts return address 20 in register 14 and has no rule for 14
    // itself: the first instruction about 14 makes it the carrier, and from then on its rules are
    // recorded for 20.
    if (data_.return_address_carrier == nullptr &&
        initial_.Resource(looked_up.index).kind == ResourceRule::kNotSet) {
      const ResourceRule& rule = initial_.Resource(return_address.index);
      if (rule.kind == ResourceRule::kInRegister && same_cfi_resource(rule.other, &looked_up))
        data_.return_address_carrier = &looked_up;
    }
    if (data_.return_address_carrier != nullptr &&
        same_cfi_resource(&looked_up, data_.return_address_carrier)) {
      return return_address;
    }
    return looked_up;
  }

  LocationExprRef Expression() {
    const std::uint32_t length = in_.Count();
    const auto bytes = in_.Bytes().subspan(in_.Offset(), length);
    // The position moves on by the stated length, not by what the decoder consumes, so the next
    // instruction is read from the right place.
    in_.Seek(in_.Offset() + length);
    return read_location_expression(bytes, names_);
  }

  // With code alignment 4, a delta of 3 moves offset 8 to 20.
  void Advance(std::uint32_t delta) { SetOffset(code_offset_ + delta * ca_); }
  void SetOffset(std::uint32_t offset) {
    code_offset_ = offset;
    filter_.SetCodeOffset(offset);
  }

  void Restore(const CfiResource& r) {
    if (!data_.common) internal_error_f("Need common to use restore");
    // The COMMON's rule is issued again through the filter, so the tracker, the target and any
    // related whole or parts follow. For a substituted return address this puts it back in its
    // register. A resource for which the COMMON set no rule has kind kNotSet and ends in the
    // default case as an internal error.
    const ResourceRule& rule = initial_.Resource(r.index);
    switch (rule.kind) {
      case ResourceRule::kSaved: filter_.RegOffsetRule(r, *rule.frame, rule.offset); return;
      case ResourceRule::kUndefined: filter_.RegRuleKind2(r); return;
      case ResourceRule::kSameValue: filter_.SameValue(r); return;
      case ResourceRule::kInRegister: filter_.RegisterRule(r, *rule.other); return;
      case ResourceRule::kComposed: filter_.RegRuleKind5(r); return;
      case ResourceRule::kExpression: filter_.RegExpressionRule(r, rule.expression); return;
      case ResourceRule::kFrameValue: return;
      default: internal_error_diag("Illegal rule info kind");
    }
  }

  void SetCfa(const CfiFrame& frame, const CfiResource& resource, std::int32_t offset) {
    filter_.CfaOffset(frame, resource, offset);
    // cfa_ has to change together with the filter's state, because later instructions take the
    // half they do not name from here.
    Entry(frame) = CfaRule{CfaRule::kOffset, &resource, offset, nullptr};
  }
  // The resource the frame's rule has now: only a resource-plus-offset
  // rule has one.
  const CfiResource& CurrentResource(const CfiFrame& frame) {
    const CfaRule& entry = Entry(frame);
    if (entry.kind != CfaRule::kOffset || entry.resource == nullptr) in_.Fail();
    return *entry.resource;
  }

  void Instruction(std::uint8_t code) {
    // The top two bits select a short form with its operand in the low six bits; when they are 0,
    // the whole byte is the opcode. Byte 0x8E gives 2 and resource 14, and a following operand of
    // 2 with data alignment -8 records offset 16.
    switch (code >> 6) {
      case 1: Advance(code & 0x3F); return;
      case 2: {
        const CfiResource& r = Substituted(code & 0x3F);
        filter_.RegOffsetRule(r, FrameAt(0), Negated(Uleb()));
        return;
      }
      case 3: Restore(Substituted(code & 0x3F)); return;
      default: break;
    }
    switch (code) {
      case 0x00: return;
      // This operand is an absolute offset, so the code alignment is not applied.
      case 0x01: SetOffset(static_cast<std::uint32_t>(in_.Fixed(4))); return;
      case 0x02: Advance(static_cast<std::uint32_t>(in_.Fixed(1))); return;
      case 0x03: Advance(static_cast<std::uint32_t>(in_.Fixed(2))); return;
      case 0x04: Advance(static_cast<std::uint32_t>(in_.Fixed(4))); return;
      case 0x05: {
        const CfiResource& r = Substituted(Uleb());
        filter_.RegOffsetRule(r, FrameAt(0), Negated(Uleb()));
        return;
      }
      case 0x11: {
        const CfiResource& r = Substituted(Uleb());
        filter_.RegOffsetRule(r, FrameAt(0), Negated(Sleb()));
        return;
      }
      case 0x20: {
        // Operands are read in separate statements because C++ does not fix the order in which
        // arguments are evaluated. No call here has more than one argument that reads from the
        // stream.
        const CfiResource& r = ResourceAt(Uleb());
        const CfiFrame& f = FrameAt(Uleb());
        filter_.RegOffsetRule(r, f, Negated(Uleb()));
        return;
      }
      case 0x06: Restore(Substituted(Uleb())); return;
      case 0x07: filter_.RegRuleKind2(Substituted(Uleb())); return;
      case 0x08: filter_.SameValue(Substituted(Uleb())); return;
      case 0x09: {
        const CfiResource& r = Substituted(Uleb());
        // Only the resource that receives the rule is substituted; the source register is looked
        // up as written.
        filter_.RegisterRule(r, ResourceAt(Uleb()));
        return;
      }
      case 0x24: {
        const CfiResource& r = Substituted(Uleb());
        filter_.RegExpressionRule(r, Expression());
        return;
      }
      case 0x0A:
        filter_.RememberState();
        // The frame rules are saved beside the remembered state and must be pushed and popped in
        // step with it. The code offset is not part of what is saved.
        saved_.push_back(cfa_);
        return;
      case 0x0B:
        // A restore without a remember in this same stream fails before anything is popped.
        if (saved_.empty() || tracker_.Remembered() == 0) in_.Fail();
        filter_.RestoreState();
        cfa_ = std::move(saved_.back());
        saved_.pop_back();
        return;
      case 0x0C: {
        const CfiResource& r = ResourceAt(Uleb());
        SetCfa(FrameAt(0), r, Scaled(Uleb()));
        return;
      }
      case 0x12: {
        const CfiResource& r = ResourceAt(Uleb());
        SetCfa(FrameAt(0), r, Negated(Sleb()));
        return;
      }
      case 0x1C: {
        const CfiFrame& f = FrameAt(Uleb());
        const CfiResource& r = ResourceAt(Uleb());
        SetCfa(f, r, Scaled(Uleb()));
        return;
      }
      case 0x0D: {
        const CfiFrame& f = FrameAt(0);
        // The old offset is read as an argument, before SetCfa overwrites the entry. The current
        // rule may be of another kind here; after an expression rule the offset taken is 0.
        SetCfa(f, ResourceAt(Uleb()), Entry(f).offset);
        return;
      }
      case 0x1D: {
        const CfiFrame& f = FrameAt(Uleb());
        SetCfa(f, ResourceAt(Uleb()), Entry(f).offset);
        return;
      }
      case 0x0E: {
        const CfiFrame& f = FrameAt(0);
        // The operand replaces the offset and is not added to it. CurrentResource fails unless the
        // frame already has a resource-plus-offset rule, as there would be no resource to keep.
        SetCfa(f, CurrentResource(f), Scaled(Uleb()));
        return;
      }
      case 0x13: {
        const CfiFrame& f = FrameAt(0);
        SetCfa(f, CurrentResource(f), Negated(Sleb()));
        return;
      }
      case 0x1E: {
        const CfiFrame& f = FrameAt(Uleb());
        SetCfa(f, CurrentResource(f), Scaled(Uleb()));
        return;
      }
      case 0x1F: {
        const CfiFrame& f = FrameAt(Uleb());
        filter_.CfaRuleKind2(f);
        // From here on, an instruction that changes only the offset of this frame fails until a
        // new resource is set.
        Entry(f) = cfa_rule_of(CfaRule::kKind2);
        return;
      }
      case 0x25: {
        const CfiFrame& f = FrameAt(Uleb());
        filter_.CfaRuleKind4(f);
        Entry(f) = cfa_rule_of(CfaRule::kKind4);
        return;
      }
      case 0x23: {
        const CfiFrame& f = FrameAt(Uleb());
        LocationExprRef expression = Expression();
        filter_.CfaExpression(f, expression);
        Entry(f) = CfaRule{CfaRule::kExpression, nullptr, 0, expression};
        return;
      }
      case 0x21: filter_.FlagOn(); return;
      case 0x0F: case 0x10: case 0x14: case 0x15: case 0x16: case 0x22:
        filter_.FlagOff();
        return;
      default:
        internal_error_diag("illegal CFI instruction");
    }
  }

  CfiFrameData& data_;
  const CfiNamesBlock& names_;
  // Must be declared before filter_, whose constructor reads the tracker's names block.
  OgCfiRowData tracker_;
  OgCfiRowData initial_;
  ConcatFilter filter_;
  ByteReader in_;
  std::uint32_t ca_;
  std::uint32_t da_;
  std::vector<CfaRule> cfa_;
  std::vector<std::vector<CfaRule>> saved_;
  std::uint32_t code_offset_ = 0;
};

}  // namespace

void interpret_cfi_instructions(CfiFrameData& data, OgCallFrameInfoBuilder& target,
                                const RcPtr<const CfiNamesBlock>& names,
                                std::uint32_t code_alignment, std::int32_t data_alignment) {
  // The constructor replays the COMMON's rules, so they are in place before the first instruction
  // is decoded. Besides calling the target, a run may set the return-address carrier in data.
  Interpreter interpreter(data, target, names, code_alignment, data_alignment);
  interpreter.Run();
}

}  // namespace linker
