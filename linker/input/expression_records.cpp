// The relocation-expression tags as the object reader sees them: the parts,
// segment bounds and externals they refer to, the loader's count of stack
// entries, and the operand bytes collected for the relay placement.
#include <bit>

#include "linker/input/expression_end.h"
#include "linker/input/location.h"
#include "linker/input/module_load_data.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_loop.h"

namespace linker {

void ExpressionState::SetRelayPart(std::uint32_t part, bool on) {
  if (part >= relay_parts.size()) {
    if (!on) return;
    relay_parts.resize(std::size_t{part} + 1, false);
  }
  relay_parts[part] = on;
}

void end_expression(ModuleReading& r) {
  ExpressionState& e = r.expression;
  ByteVector& buffer = r.module->expression_buffer;
  if (e.refers_to_relay) {
    buffer.push_back(0xFF);
    const auto length = static_cast<std::uint32_t>(buffer.size() - e.expression_start);
    const auto vars_at = static_cast<std::uint32_t>(buffer.size());
    append_varint64(length, buffer);
    append_varint64(static_cast<std::uint64_t>(e.referred_part), buffer);
    std::vector<ReferenceItem>& items = r.data->reference_items;
    for (std::size_t i = 0; i < e.relay_parts_referred.size(); ++i) {
      ReferenceItem item;
      item.location = static_cast<std::uint32_t>(r.read.location);
      item.buffer_offset = vars_at;
      item.part_and_parity = (r.read.current_part_number & 0x7FFFFFFFu) |
                             (static_cast<std::uint32_t>(items.size() & 1) << 31);
      items.push_back(item);
    }
    e.expression_start = static_cast<std::uint32_t>(buffer.size());
  } else if (buffer.size() > e.expression_start) {
    buffer.resize(e.expression_start);
  }
  e.refers_to_relay = false;
  e.relay_parts_referred.clear();
  e.referred_part = -1;
}

void handle_push_ext(ModuleReading& r, std::uint8_t) {
  add_external_reference(r, collect_idx(r));
  collect_n4(r);
}

void handle_push_rel(ModuleReading& r, std::uint8_t) {
  // The relay search runs the kept expression again, so the index goes
  // with it; it also becomes the referred part, which follows the kept
  // expression.
  const std::uint32_t part = collect_idx(r);
  add_part_reference(r, part);
  ExpressionState& e = r.expression;
  if (e.IsRelayPart(part)) {
    e.relay_parts_referred.push_back(part);
    e.refers_to_relay = true;
  }
  collect_n4(r);
  if (e.collect) e.referred_part = part;
}

void handle_push_bound(ModuleReading& r, std::uint8_t) {
  add_bound_reference(r, collect_idx(r));
  read_n4(r);
}

void handle_operand4(ModuleReading& r, std::uint8_t) { collect_n4(r); }

void handle_operand8(ModuleReading& r, std::uint8_t) {
  collect_n4(r);
  collect_n4(r);
}

void handle_no_operand(ModuleReading&, std::uint8_t) {}

void handle_stack_error(ModuleReading& r, std::uint8_t) { skip_s1(r); }

// Drops as many stack entries as the mask has bits set.
void handle_drop_mask(ModuleReading& r, std::uint8_t) {
  const std::uint32_t mask = collect_var(r);
  r.expression.depth -= std::popcount(mask);
}

}  // namespace linker

namespace linker {
namespace {

// A VAR from a byte block; false when the block ends inside it.
bool block_var(const std::vector<std::uint8_t>& block, std::size_t& at, std::uint32_t& value) {
  value = 0;
  for (int group = 0; group < 5; ++group) {
    if (at >= block.size()) return false;
    const std::uint8_t b = block[at++];
    value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * group);
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

// The alternatives of a t_try payload, after its data size: a count and
// that many length-prefixed encodings, all inside the payload.
bool alternatives_fit(const std::vector<std::uint8_t>& rest) {
  std::size_t at = 0;
  std::uint32_t count = 0;
  if (!block_var(rest, at, count)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    if (!block_var(rest, at, length) || length > rest.size() - at) return false;
    at += length;
  }
  return true;
}

}  // namespace

// One item with alternative encodings: its size is what the location
// advances by; the encodings themselves are the output phase's.
void handle_try(ModuleReading& r, std::uint8_t tag) {
  r.expression.depth = 0;
  const std::uint32_t payload = collect_var(r);
  std::vector<std::uint8_t> size_bytes;
  const std::uint32_t size = stream_read_varint_copy(size_bytes, *r.stream, nullptr);
  if (r.expression.collect) {
    ByteVector& buffer = r.module->expression_buffer;
    buffer.insert(buffer.end(), size_bytes.begin(), size_bytes.end());
  }
  if (payload < size_bytes.size()) misplaced_tag(tag);
  std::vector<std::uint8_t> rest;
  read_block(r, payload - static_cast<std::uint32_t>(size_bytes.size()), rest);
  if (at_end_of_data(r)) unexpected_end_of_file();
  if (!alternatives_fit(rest)) misplaced_tag(tag);
  if (r.expression.collect) {
    ByteVector& buffer = r.module->expression_buffer;
    buffer.insert(buffer.end(), rest.begin(), rest.end());
  }
  r.read.data_size = size;
}

}  // namespace linker
