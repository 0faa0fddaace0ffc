// t_try: alternative encodings of one item. Every alternative but the last
// is evaluated on copies first; the first one that passes is run for real,
// the last one is run for real directly.
#include <algorithm>
#include <memory>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/internal_error.h"
#include "linker/placement/stack_handler.h"
#include "linker/placement/symbolic_stack.h"
#include "linker/placement/try_payload.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

constexpr int kErrorUnknownTag = 8;

void report_corrupt_try() {
  diag_record_tag_arg(vorda::t_try);
  report_error(kErrorUnknownTag);
}

std::unique_ptr<VordaStackHandler> copy_stack(VordaStackHandler& stack) {
  if (auto* numeric = dynamic_cast<stack_M10*>(&stack)) {
    return std::make_unique<stack_M10>(*numeric);
  }
  if (auto* symbolic = dynamic_cast<SymbolicStack*>(&stack)) {
    return std::make_unique<SymbolicStack>(*symbolic);
  }
  internal_error_diag("t_try on an unknown kind of expression stack");
}

bool has_more(const stream_M02& code) { return code.position < code.valid; }

// A varint inside the payload; false when it runs past the end.
bool payload_varint(const std::vector<std::uint8_t>& payload, std::size_t& at,
                    std::uint32_t& value) {
  value = 0;
  for (unsigned group = 0;; ++group) {
    if (at >= payload.size()) return false;
    const std::uint8_t byte = payload[at++];
    value |= static_cast<std::uint32_t>(byte & 0x7F) << ((7 * group) % 32);
    if ((byte & 0x80) == 0) return true;
  }
}

}  // namespace

void read_try_payload(std::vector<std::uint8_t>& buffer, stream_M02& stream, std::uint32_t length) {
  constexpr std::uint32_t kPiece = 4096;
  buffer.clear();
  while (buffer.size() < length) {
    const std::size_t done = buffer.size();
    const std::uint32_t piece =
        std::min<std::uint32_t>(kPiece, length - static_cast<std::uint32_t>(done));
    buffer.resize(done + piece);
    stream_read_bytes(buffer.data() + done, stream, piece);
  }
}

bool split_try_alternatives(const std::vector<std::uint8_t>& payload,
                            std::vector<TryAlternativeSpan>& alternatives) {
  std::size_t at = 0;
  std::uint32_t unused = 0;
  std::uint32_t count = 0;
  if (!payload_varint(payload, at, unused) || !payload_varint(payload, at, count)) return false;
  if (count == 0) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    if (!payload_varint(payload, at, length)) return false;
    if (length > payload.size() - at) return false;
    alternatives.push_back({at, length});
    at += length;
  }
  return true;
}

bool StackHandler::StepTag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                           VordaStackHandler& stack, OutputFilterM08* filter, bool report) {
  switch (tag) {
    case vorda::t_pop_8:
    case vorda::t_pop_16:
    case vorda::t_pop_32:
    case vorda::t_pop_24:
      stack.PopValue();
      return true;
    case vorda::t_vorda_eof:
      return true;
    case vorda::t_umacro_ref: {
      const std::uint32_t macro = stream_read_varint(stream);
      RangeChecker checker(suppressed_);
      return run_stack_program(macro, stack, state, filter, kNoCheckLimit, report, checker);
    }
    default:
      return GetStackTag(stream, tag, state, stack, filter, report);
  }
}

bool StackHandler::Try(stream_M02& stream, vorda_read_state_M08& state, VordaStackHandler& stack,
                       OutputFilterM08* filter, bool report) {
  // The whole record is read and its alternatives checked first, so that a
  // corrupt record writes nothing and never reads into the next record.
  const std::uint32_t size = stream_read_varint(stream);
  std::vector<std::uint8_t> payload;
  read_try_payload(payload, stream, size);
  std::vector<TryAlternativeSpan> alternatives;
  if (!split_try_alternatives(payload, alternatives)) {
    report_corrupt_try();
    return false;
  }
  bool ok = false;
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    stream_M02 code;
    stream_init_memory(code, payload.data() + alternatives[i].start, alternatives[i].length);
    ok = true;
    if (i + 1 == alternatives.size()) {
      while (ok && has_more(code)) {
        ok = GetStackTag(code, stream_read_byte(code), state, stack, filter, report);
      }
      break;
    }
    vorda_read_state_M08 trial_state;
    copy_dump_stack(trial_state, state);
    const std::unique_ptr<VordaStackHandler> trial_stack = copy_stack(stack);
    while (ok && has_more(code)) {
      ok = StepTag(code, stream_read_byte(code), trial_state, *trial_stack, filter, false);
    }
    if (!ok) continue;
    stream_init_memory(code, payload.data() + alternatives[i].start, alternatives[i].length);
    while (has_more(code)) GetStackTag(code, stream_read_byte(code), state, stack, filter, report);
    break;
  }
  return ok;
}

}  // namespace linker
