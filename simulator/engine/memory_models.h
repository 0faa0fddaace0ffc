// The two memory models as inline policies: the flat 64 KB memory and the
// HD64180's 1 MB physical memory behind the MMU. The interpreter's run loop
// is instantiated once per model, so every CPU access is inlined; the
// memory access table points at the same functions for everyone else.
#pragma once

#include <cstdint>

#include "simulator/engine/engine.h"
#include "simulator/engine/hot_inline.h"

namespace rimz80 {

// Attribute bits that make a read or a write do more than move the byte.
constexpr uint8_t kReadCheckBits = kAttrRead | kAttrReadImm | kAttrGuarded;
constexpr uint8_t kWriteCheckBits = kAttrWrite | kAttrWriteImm | kAttrGuarded | kAttrProtected;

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

// A fetched byte is marked executed. Once it is, and while it has no read
// checks, the attribute byte is only read: a store per fetch would cost
// more than the test.
//
// In the flat model the slow path stores PC again last, unchanged: the
// attribute byte's store and the call might change any memory for all the
// compiler knows, and without the store it would read PC back from memory
// at the next fetch on the fast path too, which then waits for the store of
// the fetch before. (In the MMU model the page lookup's own call undoes
// that, and the store only costs.)
template <bool MMU>
Z80_HOT_INLINE inline void fetched(Engine& e, uint8_t& attr, uint16_t a) {
  const uint8_t at = attr;
  if ((at ^ kAttrExecuted) & (kReadCheckBits | kAttrExecuted)) [[unlikely]] {
    if constexpr (MMU) {
      attr = at | kAttrExecuted;
      if (at & kReadCheckBits) e.read_checks(e.logical_to_banked(a), kMemBanked, at);
    } else {
      const uint16_t pc = e.cpu.pc;
      attr = at | kAttrExecuted;
      if (at & kReadCheckBits) e.read_checks(a, kMemBanked, at);
      e.cpu.pc = pc;
    }
  }
}

// The opcode fetch at PC starts an instruction cycle, and it is also the
// breakpoint test of the instruction before for a FETCH attribute: the
// attribute byte is read once for both. With `test_break` a FETCH bit at PC
// leaves everything as that test leaves it and returns false. Otherwise R
// and PC step as the fetch of a first byte steps them, before the read
// checks run.
template <class M>
Z80_HOT_INLINE inline bool opcode_fetch(Engine& e, uint8_t& attr, uint16_t a, bool test_break) {
  const uint8_t at = attr;
  if ((at ^ kAttrExecuted) & (kAttrFetch | kReadCheckBits | kAttrExecuted)) [[unlikely]] {
    if ((at & kAttrFetch) && test_break) {
      breakpoint_test<M>(e);
      return false;
    }
    ++e.cpu.r_counter;
    e.cpu.pc = static_cast<uint16_t>(a + 1);
    attr = at | kAttrExecuted;
    if (at & kReadCheckBits) e.read_checks(M::kMmu ? e.logical_to_banked(a) : a, kMemBanked, at);
    if constexpr (!M::kMmu) e.cpu.pc = static_cast<uint16_t>(a + 1);  // as in fetched
    return true;
  }
  ++e.cpu.r_counter;
  e.cpu.pc = static_cast<uint16_t>(a + 1);
  return true;
}

struct FlatModel {
  static constexpr bool kMmu = false;

  // A byte of the instruction stream from memory; the interrupt bus is
  // BusFetch's (the access table's fetch chooses between them).
  Z80_HOT_INLINE static uint8_t fetch(Engine& e, uint16_t a) {
    fetched<false>(e, e.mem.flat_attr[a], a);
    return e.mem.flat_data[a];
  }
  // The first byte of an instruction at PC; see opcode_fetch.
  Z80_HOT_INLINE static bool fetch_opcode(Engine& e, bool test_break, uint8_t& op) {
    const uint16_t a = e.cpu.pc;
    if (!opcode_fetch<FlatModel>(e, e.mem.flat_attr[a], a, test_break)) return false;
    op = e.mem.flat_data[a];
    return true;
  }
  Z80_HOT_INLINE static uint8_t read(Engine& e, uint16_t a) {
    const uint8_t at = e.mem.flat_attr[a];
    if (at & kReadCheckBits) [[unlikely]]
      e.read_checks(a, kMemBanked, at);
    return e.mem.flat_data[a];
  }
  Z80_HOT_INLINE static void write(Engine& e, uint16_t a, uint8_t v) {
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

  // A touched page pair holds the data and, kPageSize bytes on, the
  // attributes: one pointer reaches both. Null when the page has no memory.
  Z80_HOT_INLINE static uint8_t* page_of(Engine& e, uint16_t a) {
    const int lp = a >> 12;
    uint8_t* page = e.mem.map_data[lp];
    if (!page) [[unlikely]] {
      if (!e.touch_page(lp)) return nullptr;
      page = e.mem.map_data[lp];
    }
    return page;
  }

  Z80_HOT_INLINE static uint8_t fetch(Engine& e, uint16_t a) {
    uint8_t* const page = page_of(e, a);
    if (!page) return 0;
    fetched<true>(e, page[kPageSize + (a & 0xFFF)], a);
    return page[a & 0xFFF];
  }
  Z80_HOT_INLINE static bool fetch_opcode(Engine& e, bool test_break, uint8_t& op) {
    const uint16_t a = e.cpu.pc;
    const int lp = a >> 12;
    // Without memory for the page the breakpoint test finds nothing and the
    // fetch reads 0; each of them tries to get the page once.
    if (!e.mem.map_data[lp]) [[unlikely]]
      if (!e.touch_page(lp) && !(test_break && e.touch_page(lp))) {
        ++e.cpu.r_counter;
        ++e.cpu.pc;
        op = 0;
        return true;
      }
    uint8_t* const page = e.mem.map_data[lp];
    if (!opcode_fetch<MmuModel>(e, page[kPageSize + (a & 0xFFF)], a, test_break)) return false;
    op = page[a & 0xFFF];
    return true;
  }
  Z80_HOT_INLINE static uint8_t read(Engine& e, uint16_t a) {
    uint8_t* const page = page_of(e, a);
    if (!page) return 0;
    const uint8_t at = page[kPageSize + (a & 0xFFF)];
    if (at & kReadCheckBits) [[unlikely]]
      e.read_checks(e.logical_to_banked(a), kMemBanked, at);
    return page[a & 0xFFF];
  }
  Z80_HOT_INLINE static void write(Engine& e, uint16_t a, uint8_t v) {
    uint8_t* const page = page_of(e, a);
    if (!page) return;
    page[a & 0xFFF] = v;
    const uint8_t at = page[kPageSize + (a & 0xFFF)];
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

// The instruction an IM 0 interrupt places on the data bus: its bytes come
// from the bus buffer, every other access goes to the model underneath. The
// run loop executes a bus instruction with this model, so the fetches of
// every other instruction test nothing for the bus.
template <class M>
struct BusFetch : M {
  Z80_HOT_INLINE static uint8_t fetch(Engine& e, uint16_t a) { return e.cpu.bus[a & 3]; }
};

}  // namespace rimz80
