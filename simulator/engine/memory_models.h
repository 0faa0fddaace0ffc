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
// Every bit but the executed mark: what a CPU access or the breakpoint test
// may have to act on.
constexpr uint8_t kCheckBits = kAttrFetch | kReadCheckBits | kWriteCheckBits;
static_assert(kCheckBits == static_cast<uint8_t>(~kAttrExecuted));
constexpr uint8_t kDataCheckBits = kReadCheckBits | kWriteCheckBits;

// What every instruction changes and the next one reads first: PC and the
// cycle counter. The run loop keeps them in a local, which the handlers inlined into it
// take by reference, so that they stay in registers across the handlers'
// stores to memory (any of which might change the CPU state in memory, for
// all the compiler knows). They go back to the CPU state (`flush`) before
// anything outside the inlined handlers can see them, and are read again
// (`reload`) after. The out-of-line groups take and return them by value.
// (R's counter stays in the CPU state: one more register for it cost the
// loops more than its store.)
struct Hot {
  uint16_t pc;
  uint32_t cycles;
};

// Copies go member by member, so that the compiler keeps each in a register
// of its own rather than the struct in memory.
Z80_HOT_INLINE inline void copy_hot(Hot& to, const Hot& from) {
  to.pc = from.pc;
  to.cycles = from.cycles;
}
Z80_HOT_INLINE inline void flush(Engine& e, const Hot& h) {
  e.cpu.pc = h.pc;
  e.cpu.cycles = h.cycles;
}
Z80_HOT_INLINE inline void reload(const Engine& e, Hot& h) {
  h.pc = e.cpu.pc;
  h.cycles = e.cpu.cycles;
}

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
// more than the test. (The read checks record an access event and look at
// none of the hot state.)
template <bool MMU>
Z80_HOT_INLINE inline void fetched(Engine& e, uint8_t& attr, uint16_t a) {
  const uint8_t at = attr;
  if ((at ^ kAttrExecuted) & (kReadCheckBits | kAttrExecuted)) [[unlikely]] {
    attr = at | kAttrExecuted;
    if (at & kReadCheckBits) e.read_checks(MMU ? e.logical_to_banked(a) : a, kMemBanked, at);
  }
}

// The opcode fetch at PC starts an instruction cycle, and it is also the
// breakpoint test of the instruction before for a FETCH attribute: the
// attribute byte is read once for both. With the run's `test_break` (set
// from the end of its first instruction) a FETCH bit at PC
// leaves everything as that test leaves it and returns false. Otherwise R
// and PC step as the fetch of a first byte steps them, before the read
// checks run.
template <class M>
Z80_HOT_INLINE inline bool opcode_fetch(Engine& e, Hot& h, uint8_t& attr, uint16_t a) {
  const uint8_t at = attr;
  if ((at ^ kAttrExecuted) & (kAttrFetch | kReadCheckBits | kAttrExecuted)) [[unlikely]] {
    if ((at & kAttrFetch) && e.run.test_break) {
      flush(e, h);
      breakpoint_test<M>(e);
      return false;
    }
    ++e.cpu.r_counter;
    h.pc = static_cast<uint16_t>(a + 1);
    attr = at | kAttrExecuted;
    if (at & kReadCheckBits) e.read_checks(M::kMmu ? e.logical_to_banked(a) : a, kMemBanked, at);
    return true;
  }
  ++e.cpu.r_counter;
  h.pc = static_cast<uint16_t>(a + 1);
  return true;
}

struct FlatModel {
  using Checked = FlatModel;
  static constexpr bool kMmu = false;
  static constexpr bool kPlain = false;

  // A byte of the instruction stream from memory; the interrupt bus is
  // BusFetch's (the access table's fetch chooses between them).
  // The data byte at `a`; its attribute byte is kFlatAttributes bytes on,
  // so one pointer reaches both. (The run loop runs over installed memory:
  // flat_data is the block.)
  Z80_HOT_INLINE static uint8_t* cell(Engine& e, uint16_t a) { return e.flat_block + a; }
  Z80_HOT_INLINE static uint8_t fetch(Engine& e, uint16_t a) {
    uint8_t* const p = cell(e, a);
    fetched<false>(e, p[kFlatAttributes], a);
    return *p;
  }
  // The first byte of an instruction at PC; see opcode_fetch.
  Z80_HOT_INLINE static bool fetch_opcode(Engine& e, Hot& h, uint8_t& op) {
    const uint16_t a = h.pc;
    uint8_t* const p = cell(e, a);
    if (!opcode_fetch<FlatModel>(e, h, p[kFlatAttributes], a)) return false;
    op = *p;
    return true;
  }
  Z80_HOT_INLINE static uint8_t read(Engine& e, uint16_t a) {
    const uint8_t* const p = cell(e, a);
    const uint8_t at = p[kFlatAttributes];
    if (at & kReadCheckBits) [[unlikely]]
      e.read_checks(a, kMemBanked, at);
    return *p;
  }
  Z80_HOT_INLINE static void write(Engine& e, uint16_t a, uint8_t v) {
    uint8_t* const p = cell(e, a);
    *p = v;
    const uint8_t at = p[kFlatAttributes];
    if (at & kWriteCheckBits) [[unlikely]]
      e.write_checks(a, kMemBanked, at);
  }
  static void port_write(Engine& e, uint16_t port, uint8_t v) { e.port_write(port, v); }
  static uint8_t attribute_at(Engine& e, uint16_t a) { return e.flat_block[kFlatAttributes + a]; }
  static uint32_t cpc(Engine& e) { return e.cpu.pc; }
};

struct MmuModel {
  using Checked = MmuModel;
  static constexpr bool kMmu = true;
  static constexpr bool kPlain = false;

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
  Z80_HOT_INLINE static bool fetch_opcode(Engine& e, Hot& h, uint8_t& op) {
    const uint16_t a = h.pc;
    const int lp = a >> 12;
    // Without memory for the page the breakpoint test finds nothing and the
    // fetch reads 0; each of them tries to get the page once.
    if (!e.mem.map_data[lp]) [[unlikely]]
      if (!e.touch_page(lp) && !(e.run.test_break && e.touch_page(lp))) {
        ++e.cpu.r_counter;
        ++h.pc;
        op = 0;
        return true;
      }
    uint8_t* const page = e.mem.map_data[lp];
    if (!opcode_fetch<MmuModel>(e, h, page[kPageSize + (a & 0xFFF)], a)) return false;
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

// The models of a run in which no byte of CPU memory has a data check
// attribute (a read or write break, a guarded or protected map), and, with
// `kFetchBreaks` false, no FETCH break either: the run loop takes one of
// them when it finds no such attribute at its start, and gives way to the
// checked model above as soon as one is set. Reads and writes test nothing.
// Without FETCH breaks an attribute byte holds nothing but its executed
// bit, so a fetch stores that bit without reading the byte; with them the
// opcode fetch tests for a break as the checked model's does. `Checked` is
// the model that tests everything, for the interrupt bus's rare instruction.
Z80_HOT_INLINE inline void plain_fetched(uint8_t& attr, bool fetch_breaks) {
  if (!fetch_breaks) {
    attr = kAttrExecuted;
  } else if (!(attr & kAttrExecuted)) [[unlikely]] {
    attr |= kAttrExecuted;
  }
}

template <class M, bool kFetchBreaks>
Z80_HOT_INLINE inline bool plain_opcode_fetch(Engine& e, Hot& h, uint8_t& attr, uint16_t a) {
  if constexpr (kFetchBreaks) {
    const uint8_t at = attr;
    if (at != kAttrExecuted) [[unlikely]] {
      if ((at & kAttrFetch) && e.run.test_break) {
        flush(e, h);
        breakpoint_test<M>(e);
        return false;
      }
      attr = at | kAttrExecuted;
    }
  } else {
    attr = kAttrExecuted;
  }
  ++e.cpu.r_counter;
  h.pc = static_cast<uint16_t>(a + 1);
  return true;
}

template <bool kFetchBreaks>
struct FlatPlainModel : FlatModel {
  using Checked = FlatModel;
  static constexpr bool kPlain = true;
  // Whether the memory's attributes still let this model run.
  static bool admits(const Memory& m) { return !m.data_checks && (kFetchBreaks || !m.fetch_breaks); }
  Z80_HOT_INLINE static uint8_t fetch(Engine& e, uint16_t a) {
    uint8_t* const p = FlatModel::cell(e, a);
    plain_fetched(p[kFlatAttributes], kFetchBreaks);
    return *p;
  }
  Z80_HOT_INLINE static bool fetch_opcode(Engine& e, Hot& h, uint8_t& op) {
    const uint16_t a = h.pc;
    uint8_t* const p = FlatModel::cell(e, a);
    if (!plain_opcode_fetch<FlatPlainModel, kFetchBreaks>(e, h, p[kFlatAttributes], a))
      return false;
    op = *p;
    return true;
  }
  Z80_HOT_INLINE static uint8_t read(Engine& e, uint16_t a) { return e.flat_block[a]; }
  Z80_HOT_INLINE static void write(Engine& e, uint16_t a, uint8_t v) { e.flat_block[a] = v; }
};

template <bool kFetchBreaks>
struct MmuPlainModel : MmuModel {
  using Checked = MmuModel;
  static constexpr bool kPlain = true;
  static bool admits(const Memory& m) { return !m.data_checks && (kFetchBreaks || !m.fetch_breaks); }
  Z80_HOT_INLINE static uint8_t fetch(Engine& e, uint16_t a) {
    uint8_t* const page = page_of(e, a);
    if (!page) return 0;
    plain_fetched(page[kPageSize + (a & 0xFFF)], kFetchBreaks);
    return page[a & 0xFFF];
  }
  Z80_HOT_INLINE static bool fetch_opcode(Engine& e, Hot& h, uint8_t& op) {
    const uint16_t a = h.pc;
    const int lp = a >> 12;
    // As the checked model's fetch_opcode.
    if (!e.mem.map_data[lp]) [[unlikely]]
      if (!e.touch_page(lp) && !(e.run.test_break && e.touch_page(lp))) {
        ++e.cpu.r_counter;
        ++h.pc;
        op = 0;
        return true;
      }
    uint8_t* const page = e.mem.map_data[lp];
    if (!plain_opcode_fetch<MmuPlainModel, kFetchBreaks>(e, h, page[kPageSize + (a & 0xFFF)], a))
      return false;
    op = page[a & 0xFFF];
    return true;
  }
  Z80_HOT_INLINE static uint8_t read(Engine& e, uint16_t a) {
    uint8_t* const page = page_of(e, a);
    return page ? page[a & 0xFFF] : 0;
  }
  Z80_HOT_INLINE static void write(Engine& e, uint16_t a, uint8_t v) {
    if (uint8_t* const page = page_of(e, a)) page[a & 0xFFF] = v;
  }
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
