// The two memory models as inline policies: the flat 64 KB memory and the
// HD64180's 1 MB physical memory behind the MMU. The interpreter's run loop
// is instantiated once per model, so every CPU access is inlined; the
// memory access table points at the same functions for everyone else.
#pragma once

#include <cstdint>

#include "simulator/engine/engine.h"

namespace rimz80 {

// Attribute bits that make a read or a write do more than move the byte.
constexpr uint8_t kReadCheckBits = kAttrRead | kAttrReadImm | kAttrGuarded;
constexpr uint8_t kWriteCheckBits = kAttrWrite | kAttrWriteImm | kAttrGuarded | kAttrProtected;

struct FlatModel {
  static constexpr bool kMmu = false;

  static uint8_t fetch(Engine& e, uint16_t a) {
    if (e.mem.fetch_from_bus) [[unlikely]]
      return e.cpu.bus[a & 3];
    uint8_t& attr = e.mem.flat_attr[a];
    const uint8_t at = attr;
    attr = at | kAttrExecuted;
    if (at & kReadCheckBits) [[unlikely]]
      e.read_checks(a, kMemBanked, at);
    return e.mem.flat_data[a];
  }
  static uint8_t read(Engine& e, uint16_t a) {
    const uint8_t at = e.mem.flat_attr[a];
    if (at & kReadCheckBits) [[unlikely]]
      e.read_checks(a, kMemBanked, at);
    return e.mem.flat_data[a];
  }
  static void write(Engine& e, uint16_t a, uint8_t v) {
    e.mem.flat_data[a] = v;
    const uint8_t at = e.mem.flat_attr[a];
    if (at & kWriteCheckBits) [[unlikely]]
      e.write_checks(a, kMemBanked, at);
  }
  static void port_write(Engine& e, uint16_t port, uint8_t v) { e.port_write(port, v); }
  static uint8_t attribute_at(Engine& e, uint16_t a) { return e.mem.flat_attr[a]; }
  static uint32_t cpc(Engine& e) { return e.cpu.pc; }
};

struct MmuModel {
  static constexpr bool kMmu = true;

  static uint8_t fetch(Engine& e, uint16_t a) {
    if (e.mem.fetch_from_bus) [[unlikely]]
      return e.cpu.bus[a & 3];
    const int lp = a >> 12;
    if (!e.mem.map_data[lp]) [[unlikely]]
      if (!e.touch_page(lp)) return 0;
    uint8_t& attr = e.mem.map_attr[lp][a & 0xFFF];
    const uint8_t at = attr;
    attr = at | kAttrExecuted;
    if (at & kReadCheckBits) [[unlikely]]
      e.read_checks(e.logical_to_banked(a), kMemBanked, at);
    return e.mem.map_data[lp][a & 0xFFF];
  }
  static uint8_t read(Engine& e, uint16_t a) {
    const int lp = a >> 12;
    if (!e.mem.map_data[lp]) [[unlikely]]
      if (!e.touch_page(lp)) return 0;
    const uint8_t at = e.mem.map_attr[lp][a & 0xFFF];
    if (at & kReadCheckBits) [[unlikely]]
      e.read_checks(e.logical_to_banked(a), kMemBanked, at);
    return e.mem.map_data[lp][a & 0xFFF];
  }
  static void write(Engine& e, uint16_t a, uint8_t v) {
    const int lp = a >> 12;
    if (!e.mem.map_data[lp]) [[unlikely]]
      if (!e.touch_page(lp)) return;
    e.mem.map_data[lp][a & 0xFFF] = v;
    const uint8_t at = e.mem.map_attr[lp][a & 0xFFF];
    if (at & kWriteCheckBits) [[unlikely]]
      e.write_checks(e.logical_to_banked(a), kMemBanked, at);
  }
  static void port_write(Engine& e, uint16_t port, uint8_t v);
  static uint8_t attribute_at(Engine& e, uint16_t a) {
    const int lp = a >> 12;
    if (!e.mem.map_data[lp] && !e.touch_page(lp)) return 0;
    return e.mem.map_attr[lp][a & 0xFFF];
  }
  static uint32_t cpc(Engine& e) { return e.logical_to_banked_live(e.cpu.pc); }
};

// The breakpoint test after every instruction: a FETCH bit at PC, or an
// access event recorded during the instruction, stops a run.
template <class M>
inline bool breakpoint_test(Engine& e) {
  RunRecord& rec = *e.mem.events;
  const uint8_t at = M::attribute_at(e, e.cpu.pc);
  if (!(at & kAttrFetch) && rec.count < 2) [[likely]]
    return false;
  rec.entry[0].address = M::cpc(e);
  rec.entry[0].memory_kind = kMemBanked;
  rec.entry[0].type = (at & kAttrFetch) ? 1u : 0u;
  return true;
}

}  // namespace rimz80
