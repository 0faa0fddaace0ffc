#include "linker/debuginfo/cfi_writer.h"

#include <set>
#include <string>

#include "linker/debuginfo/cfi_encoder.h"
#include "linker/driver/internal_error.h"
#include "linker/elf/vorda_tan_out.h"
#include "linker/input/segment_types.h"

namespace linker {
namespace {

constexpr std::uint8_t kSubNames = 0x05, kSubCommon = 0x02, kSubExtendedCommon = 0x07,
                       kSubData = 0x03, kSubExtendedData = 0x06;

// A length byte and the text; a name above 255 bytes is refused.
void put_counted(object_format_output_buffer& out, const std::string& text) {
  vorda_out_byte(out, static_cast<std::uint32_t>(text.size()));
  out.Put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void put_memory_kind(object_format_output_buffer& out, std::int32_t memory_kind) {
  vorda_out_byte(out, static_cast<std::uint32_t>(segment_type_code_from_index(memory_kind)));
}

// The most frequent tag of the own resources, the smallest among equals.
std::uint8_t default_tag(const CfiNamesBlock& block) {
  std::uint32_t counts[256] = {};
  for (const CfiResource& resource : block.OwnResources()) ++counts[resource.tag];
  std::uint8_t best = 0;
  for (int tag = 1; tag < 256; ++tag) {
    if (counts[tag] > counts[best]) best = static_cast<std::uint8_t>(tag);
  }
  return best;
}

void put_frames(const CfiNamesBlock& block, object_format_output_buffer& out) {
  put_varint(out, block.OwnFrameCount());
  for (const CfiFrame& frame : block.OwnFrames()) {
    switch (frame.kind) {
      case CfiFrame::kStackFrame:
        put_varint(out, 0);
        put_varint(out, frame.stack_pointer->index);
        put_memory_kind(out, frame.memory_kind);
        break;
      case CfiFrame::kNamedFrame:
        put_varint(out, 1);
        put_counted(out, frame.name);
        break;
      case CfiFrame::kMemoryFrame:
        put_varint(out, 2);
        put_memory_kind(out, frame.memory_kind);
        break;
      default:
        internal_error_diag(
            ("OgVordaCfiWriter::Write - unknown frame kind: " + frame.DisplayName()).c_str());
    }
  }
}

void put_default_bits(const CfiNamesBlock& block, std::uint8_t tag,
                      object_format_output_buffer& out) {
  std::vector<std::uint32_t> words((block.OwnResourceCount() + 31) / 32);
  std::uint32_t i = 0;
  for (const CfiResource& resource : block.OwnResources()) {
    if (resource.tag == tag) words[i / 32] |= 1u << (i % 32);
    ++i;
  }
  vorda_out_bit_set(words, block.OwnResourceCount(), out);
}

}  // namespace

void OgVordaCfiWriter::Write(const CfiNamesBlock& block, std::uint32_t number,
                             std::optional<std::uint32_t> parent_number,
                             object_format_output_buffer& out) {
  object_format_output_buffer payload;
  payload.Put(kSubNames);
  put_varint(payload, number);
  put_varint(payload, 1);
  put_varint(payload, parent_number ? *parent_number + 1 : 0);
  const std::uint8_t tag = default_tag(block);
  put_varint(payload, tag);
  put_frames(block, payload);
  put_varint(payload, block.OwnResourceCount());
  put_default_bits(block, tag, payload);
  if (block.Parent() == nullptr) {
    std::vector<std::uint32_t> flagged;
    std::uint32_t position = 0;
    for (const CfiResource& resource : block.OwnResources()) {
      if (resource.flag) flagged.push_back(position);
      ++position;
    }
    put_varint(payload, flagged.size());
    for (const std::uint32_t p : flagged) put_varint(payload, p);
    for (const CfiResource& resource : block.OwnResources()) {
      put_counted(payload, resource.name);
      if (resource.tag != tag) put_varint(payload, resource.tag);
    }
    for (const auto& [whole, parts] : block.Parts()) {
      if (parts.empty()) continue;
      put_varint(payload, parts.size());
      put_varint(payload, whole);
      for (const std::uint32_t part : parts) put_varint(payload, part);
    }
    put_varint(payload, 0);
  } else {
    for (const CfiResource& resource : block.OwnResources()) {
      put_varint(payload, resource.frame != nullptr ? resource.frame->index : 0);
      vorda_out_varint(payload, resource.offset);
      if (resource.tag != tag) put_varint(payload, resource.tag);
    }
  }
  put_call_frame_info_record(out, payload);
}

OgVordaCfiWriter* create_cfi_writer_state() { return new OgVordaCfiWriter(); }
void destroy_cfi_writer_state(OgVordaCfiWriter* writer) { delete writer; }

std::uint32_t call_with_shared_object(OgVordaCfiWriter& writer,
                                      const RcPtr<const CfiNamesBlock>& block,
                                      object_format_output_buffer& out) {
  if (const auto found = writer.names.find(block); found != writer.names.end())
    return found->second;
  std::optional<std::uint32_t> parent;
  if (block->Parent() != nullptr)
    parent = call_with_shared_object(writer, RcPtr<const CfiNamesBlock>(block->Parent()), out);
  const auto number = static_cast<std::uint32_t>(writer.names.size());
  writer.names.emplace(block, number);
  OgVordaCfiWriter::Write(*block, number, parent, out);
  return number;
}

std::uint32_t cfi_writer_call(OgVordaCfiWriter& writer, const CfiCommonRef& common,
                              object_format_output_buffer& out) {
  if (const auto found = writer.commons.find(common); found != writer.commons.end())
    return found->second;
  const std::uint32_t names = call_with_shared_object(writer, common->NamesRef(), out);
  std::optional<std::uint32_t> base;
  if (common->Base() != nullptr) base = cfi_writer_call(writer, common->BaseRef(), out);
  const auto number = static_cast<std::uint32_t>(writer.commons.size());
  writer.commons.emplace(common, number);
  write_cfi_common(*common, number, names, base, out);
  return number;
}

void write_cfi_common(const CfiCommon& common, std::uint32_t number, std::uint32_t names_number,
                      std::optional<std::uint32_t> base_number, object_format_output_buffer& out) {
  const CfiNamesBlock& names = common.Names();
  const CfiCommon* base = common.Base();
  const std::uint32_t default_start = base != nullptr ? base->Names().TotalResources() : 0;
  std::set<std::uint32_t> parts;
  for (std::uint32_t w = 0; w < names.TotalResources(); ++w) {
    const CfiResource& whole = *names.Resource(w);
    for (std::uint32_t i = 0, n = names.PartCount(whole); i < n; ++i) {
      if (const CfiResource* part = names.Part(whole, i)) parts.insert(part->index);
    }
  }
  auto defaulted = [&](std::uint32_t i) { return i >= default_start && parts.count(i) == 0; };

  OgCfiRowData target(common.NamesRef());
  common.ReplayInitial(target);
  CfiRuleState wanted = target.State();
  // A resource without any rule is written as undefined: a restore would
  // have nothing to go back to in a COMMON.
  std::uint32_t same = 0, undefined = 0;
  for (std::uint32_t i = 0; i < wanted.resources.size(); ++i) {
    if (!defaulted(i)) continue;
    ResourceRule& rule = wanted.resources[i];
    if (rule.kind == ResourceRule::kNotSet) rule = resource_rule_of(ResourceRule::kUndefined);
    if (rule.kind == ResourceRule::kSameValue) ++same;
    if (rule.kind == ResourceRule::kUndefined) ++undefined;
  }
  const std::uint32_t flags = undefined < same ? 2 : 0;

  object_format_output_buffer payload;
  if (base != nullptr) {
    payload.Put(kSubExtendedCommon);
    put_varint(payload, number);
    put_varint(payload, base_number.value_or(0));
  } else {
    payload.Put(kSubCommon);
    put_varint(payload, number);
    payload.Put(std::uint8_t{1});
    put_counted(payload, "VYR 2");
    put_varint(payload, common.CodeAlignment());
    vorda_out_varint(payload, common.DataAlignment());
    put_varint(payload, common.ReturnAddress().index);
    put_memory_kind(payload, common.MemoryKind());
  }
  put_varint(payload, flags);
  put_varint(payload, names_number);

  // A reader gives the default to every resource the instructions leave
  // without a rule, parts included: a part that has the default needs no
  // instruction (one would make its whole a composed resource).
  OgCfiRowData assumed(common.NamesRef());
  if (base != nullptr) base->ReplayInitial(assumed);
  for (std::uint32_t i = default_start; i < names.TotalResources(); ++i) {
    if (flags == 2) {
      assumed.SameValue(*names.Resource(i));
    } else {
      assumed.RegRuleKind2(*names.Resource(i));
    }
  }
  CfiOutput instructions{payload};
  CfiTransition how;
  how.data_alignment = common.DataAlignment();
  how.mode = kCfiVordaMode;
  write_cfi_row_transition(wanted, assumed.State(), empty_rule_state(names), instructions, how);
  put_call_frame_info_record(out, payload);
}

void write_cfi_frames(VoToSymbolIndex& symbols, const OgCallFrameInfo& frame,
                      std::uint32_t common_number, object_format_output_buffer& out) {
  const bool extended = frame.Whole() || !frame.Labels().empty();
  std::uint32_t function = 0;
  if (frame.Function().symbol != nullptr) {
    function = symbols.SymbolIndex(frame.Function().symbol) + 1;
  } else if (!frame.Function().name.empty()) {
    // The Vorda output numbers symbols only.
    internal_error_diag("VoToSymbolIndex::SymbolIndex(std::string const &) called");
  }
  object_format_output_buffer payload;
  payload.Put(extended ? kSubExtendedData : kSubData);
  put_varint(payload, common_number);
  put_varint(payload, frame.CodeSize());
  put_varint(payload, function);
  if (extended) {
    if (frame.Whole()) {
      put_varint(payload, 2);
    } else {
      put_varint(payload, 3);
      put_varint(payload, frame.Labels().size());
      for (const VoLabel& label : frame.Labels())
        vorda_out_packed_pair(PackedPair{label.first, label.second}, payload);
    }
  }
  CfiOutput instructions{payload};
  walk_cfi_frames(frame, nullptr, kCfiVordaMode, instructions);
  put_call_frame_info_record(out, payload);
}

void put_call_frame_info_record(object_format_output_buffer& out,
                                const object_format_output_buffer& payload) {
  out.Put(std::uint8_t{0xD4});
  put_varint(out, payload.size());
  out.Put(payload.bytes().data(), payload.size());
}

}  // namespace linker
