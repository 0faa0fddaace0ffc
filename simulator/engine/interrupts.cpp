// Pending interrupts: at most one per source, kept in ascending order of
// source by a presence bit per source, and the identifier texts and names of
// the interrupt sources.
#include <cstdio>
#include <cstdlib>

#include "simulator/engine/engine.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

int PendingInterrupts::first_from(int source) const {
  for (int w = source >> 6; w < 4 && source < 256; ++w) {
    uint64_t bits = present[w];
    if (w == source >> 6) bits &= ~uint64_t{0} << (source & 63);
    if (bits) return w * 64 + __builtin_ctzll(bits);
  }
  return -1;
}

uint32_t Engine::add_pending_interrupt_S00(uint32_t token, uint8_t source, uint32_t data) {
  uint32_t replaced = 0;
  if (pending.has(source)) {
    replaced = pending.entry[source].token;  // handed back to the caller, not released
  } else {
    pending.present[source >> 6] |= uint64_t{1} << (source & 63);
    ++pending.count;
    run.attention = true;
  }
  pending.entry[source] = {token, data};
  return replaced;
}

void Engine::clear_pending_interrupts_S00() {
  for (int s = pending.first_from(0); s >= 0; s = pending.first_from(s + 1)) {
    pending.present[s >> 6] &= ~(uint64_t{1} << (s & 63));
    interrupt_done_M70(pending.entry[s].token);
  }
  pending.count = 0;
}

uint32_t Engine::order_interrupt_E00(const InterruptRequest& request, uint32_t token) {
  return add_pending_interrupt_S00(token, request.source, request.data);
}

namespace {

constexpr const char* kSourceNames[14] = {"0", "1", "2[opcode]", "3", "4[address]", "5", "6",
                                          "7", "8", "9",  "10",       "11", "12",       "13"};

// A number in the interrupt notation: hexadecimal after "0x" or "0X", else
// decimal. Returns the position after it, or null when no digit follows.
const char* read_number(const char* text, uint32_t& value) {
  int base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  uint64_t v = 0;
  const char* p = text;
  for (;; ++p) {
    int digit;
    if (*p >= '0' && *p <= '9') digit = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
    else break;
    v = v * base + digit;
    if (v > 0xFFFFFFFFull) return nullptr;
  }
  if (p == text) return nullptr;
  value = static_cast<uint32_t>(v);
  return p;
}

}  // namespace

const char* Engine::interrupt_name_P10(uint8_t source) const {
  if (source >= settings.interrupt_sources || source >= 14) return nullptr;
  return kSourceNames[source];
}

bool Engine::parse_interrupt_id_P10(const char* text, uint32_t& source,
                                    uint32_t& argument) const {
  if (!text) return false;
  const char* p = read_number(text, source);
  if (!p) return false;
  bool has_argument = false;
  argument = 0;
  if (*p == '[') {
    p = read_number(p + 1, argument);
    if (!p || *p != ']') return false;
    ++p;
    has_argument = true;
  }
  if (*p != '\0') return false;
  if (source >= settings.interrupt_sources) return false;
  const bool needs_argument = source == 2 || source == 4;
  return has_argument == needs_argument;
}

}  // namespace rimz80
