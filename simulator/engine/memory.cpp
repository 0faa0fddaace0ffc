// Simulated memory, I/O space and the HD64180 MMU: page allocation, the
// attribute checks of CPU accesses, the break-event list, the address
// conversions and the memory access table of each model.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "simulator/engine/engine.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/memory_models.h"

namespace rimz80 {

namespace {

// Memory is held as data and attribute pairs: each block of bytes is followed by an equally long
// block of attribute bits. install_memory_model_S00 picks one of two access tables, over the fixed
// flat block or over physical pages allocated on first use. With the MMU, CPU accesses go through
// the 16-entry map, which remap_mmu rebuilds after a change of bank register and touch_page
// completes. Attribute bits found on an access lead to read_checks or write_checks, which call the
// kernel at once or queue an event for breakpoint_test. The flags in mem summarise the attributes,
// so they must be updated together with them.
constexpr uint8_t kHaltOpcode = 0x76;  // what never-written memory holds
constexpr uint16_t kPortCbr = 0x38, kPortBbr = 0x39, kPortCbar = 0x3A;

// Allocates 2 * size bytes: data filled with `fill`, then attributes set to zero. fatal_error_M00
// may return, so callers must handle null; the slot then stays empty and the next access tries
// again.
uint8_t* allocate_pair(std::unique_ptr<uint8_t[]>& slot, int size, uint8_t fill) {
  slot.reset(new (std::nothrow) uint8_t[2 * size]);
  if (!slot) {
    fatal_error_M00(81);
    return nullptr;
  }
  std::memset(slot.get(), fill, size);
  std::memset(slot.get() + size, 0, size);
  return slot.get();
}

// Clears one attribute bit over a block of attribute bytes a word at a
// time: every CPU reset clears the executed bits of the whole memory, and
// byte by byte that walk is most of a short session's start.
void clear_attribute_bit(uint8_t* attr, std::size_t size, uint8_t bit) {
  // The multiplication copies the bit into all eight bytes: bit 0x02 gives 0x0202020202020202, so
  // keep is 0xFD in every byte. One byte times ones cannot carry into its neighbour.
  const uint64_t keep = ~(UINT64_C(0x0101010101010101) * bit);
  std::size_t i = 0;
  for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
    uint64_t word;
    // memcpy reads and writes the word without requiring `attr` to be aligned or breaking the
    // aliasing rules.
    std::memcpy(&word, attr + i, sizeof word);
    word &= keep;
    std::memcpy(attr + i, &word, sizeof word);
  }
  for (; i < size; ++i) attr[i] &= static_cast<uint8_t>(~bit);
}

// An update that sets the executed bit leaves work for the next clear; one
// of a check bit is noted for the run loop's choice.
void note_executed_marks(Engine& e, int operation, uint8_t bits) {
  if (operation == 3 && (bits & kAttrExecuted)) e.mem.executed_marked = true;
  e.note_attribute_update(operation, bits);
}

// The attribute bits a block of attribute bytes holds, a word at a time.
uint8_t attribute_bits(const uint8_t* attr, std::size_t size) {
  uint64_t any = 0;
  std::size_t i = 0;
  for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, attr + i, sizeof word);
    any |= word;
  }
  for (; i < size; ++i) any |= attr[i];
  // Folds the eight bytes into the lowest one with shifts of 32, 16 and 8, so a bit found in any
  // byte survives the cast.
  for (int shift = 32; shift >= 8; shift /= 2) any |= any >> shift;
  return static_cast<uint8_t>(any);
}

// --- flat model operations for the access table --------------------------

uint8_t flat_fetch(Engine& e, uint16_t a) {
  // Bus bytes do not come from memory, so this path leaves executed marks and the flag below
  // alone.
  if (e.mem.fetch_from_bus) return BusFetch<FlatModel>::fetch(e, a);
  // FlatModel::fetch marks the attribute byte but not this flag. Without it clear_executed_S00
  // would return early and leave the mark standing.
  e.mem.executed_marked = true;
  return FlatModel::fetch(e, a);
}
uint8_t flat_read(Engine& e, uint16_t a) { return FlatModel::read(e, a); }
void flat_write(Engine& e, uint16_t a, uint8_t v) { FlatModel::write(e, a, v); }
void flat_port_write(Engine& e, uint16_t p, uint8_t v) { FlatModel::port_write(e, p, v); }
bool flat_breakpoint_test(Engine& e) { return breakpoint_test<FlatModel>(e); }
// Operation 3 sets the bits and any other value clears them. The result is 1 only if the attribute
// byte changed, so setting a bit that is already set returns 0.
int flat_attribute_update(Engine& e, uint32_t b, int operation, uint8_t bits) {
  if (b >= 0x10000) return 0;  // the flat model holds 64 KB only
  note_executed_marks(e, operation, bits);
  uint8_t& at = e.mem.flat_attr[b];
  const uint8_t old = at;
  at = operation == 3 ? (at | bits) : (at & ~bits);
  return at != old;
}
uint32_t flat_cpc_read(Engine& e) { return e.cpu.pc; }
void flat_cpc_write(Engine& e, uint32_t b) { e.cpu.pc = static_cast<uint16_t>(b); }
// Goes through the model's read, so read attributes still act here while mem.checks_on is set;
// mmu_debugger_read takes the page byte directly.
uint8_t flat_debugger_read(Engine& e, uint32_t b) {
  return FlatModel::read(e, static_cast<uint16_t>(b));
}
void flat_debugger_write(Engine& e, uint32_t b, uint8_t v) {
  FlatModel::write(e, static_cast<uint16_t>(b), v);
}
bool flat_executed(Engine& e, uint32_t b) {
  return b < 0x10000 && (e.mem.flat_attr[b] & kAttrExecuted);
}
void flat_clear_executed(Engine& e) { clear_attribute_bit(e.mem.flat_attr, 0x10000, kAttrExecuted); }

// --- MMU model operations for the access table ----------------------------

// The physical page an attribute update or a coverage query of a banked
// address reaches: the bank below the configured common area 1, the
// configured common bank from there on.
int attribute_page(const Engine& e, uint32_t b) {
  const uint32_t bank = b >> 16, logical = b & 0xFFFF;
  // With config_ca1 0xF000 and config_cbr 0x20, banked 0x03C123 gives page 0x03 + 0x0C = 0x0F,
  // while 0x03F123 ignores its bank and gives 0x20 + 0x0F = 0x2F.
  const uint32_t base = logical < e.settings.config_ca1 ? bank : e.settings.config_cbr;
  return static_cast<int>((base + (logical >> 12)) & 0xFF);
}

uint8_t mmu_fetch(Engine& e, uint16_t a) {
  if (e.mem.fetch_from_bus) return BusFetch<MmuModel>::fetch(e, a);
  e.mem.executed_marked = true;
  return MmuModel::fetch(e, a);
}
uint8_t mmu_read(Engine& e, uint16_t a) { return MmuModel::read(e, a); }
void mmu_write(Engine& e, uint16_t a, uint8_t v) { MmuModel::write(e, a, v); }
void mmu_port_write(Engine& e, uint16_t p, uint8_t v) { MmuModel::port_write(e, p, v); }
bool mmu_breakpoint_test(Engine& e) { return breakpoint_test<MmuModel>(e); }
int mmu_attribute_update(Engine& e, uint32_t b, int operation, uint8_t bits) {
  // physical_page allocates, so marking a page the program has never touched creates it, filled
  // with HALT.
  uint8_t* page = e.physical_page(attribute_page(e, b));
  if (!page) return 0;
  note_executed_marks(e, operation, bits);
  uint8_t& at = page[kPageSize + (b & 0xFFF)];
  const uint8_t old = at;
  at = operation == 3 ? (at | bits) : (at & ~bits);
  return at != old;
}
uint32_t mmu_cpc_read(Engine& e) { return e.logical_to_banked_live(e.cpu.pc); }
void mmu_cpc_write(Engine& e, uint32_t b) {
  e.cpu.pc = static_cast<uint16_t>(b);
  // The bank byte matters only if the new PC lies in the live bank area; elsewhere BBR has no part
  // in the mapping of PC and is kept.
  if (e.cpu.pc >= e.mem.ba && e.cpu.pc < e.mem.ca1) {
    e.mem.bbr = static_cast<uint8_t>(b >> 16);
    // The port byte is stored directly, so a port read returns the new BBR but no write attribute
    // of that port fires.
    if (uint8_t* io = e.io_page(kPortBbr >> 8)) io[kPortBbr & 0xFF] = e.mem.bbr;
    e.remap_mmu();
  }
}
uint8_t mmu_debugger_read(Engine& e, uint32_t b) {
  // The sum can pass 1 MB (bank 0xFF, offset 0xFFFF gives 0x10EFFF), so it is wrapped to 20 bits
  // before the page is chosen.
  const uint32_t p = Engine::banked_to_physical(b) & 0xFFFFF;
  uint8_t* page = e.physical_page(static_cast<int>(p >> 12));
  return page ? page[p & 0xFFF] : 0;
}
void mmu_debugger_write(Engine& e, uint32_t b, uint8_t v) {
  const uint32_t p = Engine::banked_to_physical(b) & 0xFFFFF;
  if (uint8_t* page = e.physical_page(static_cast<int>(p >> 12))) page[p & 0xFFF] = v;
}
bool mmu_executed(Engine& e, uint32_t b) {
  uint8_t* page = e.physical_page(attribute_page(e, b));
  return page && (page[kPageSize + (b & 0xFFF)] & kAttrExecuted);
}
void mmu_clear_executed(Engine& e) {
  for (auto& page : e.mem.pages) {
    if (!page) continue;
    clear_attribute_bit(page.get() + kPageSize, kPageSize, kAttrExecuted);
  }
}

// The entries are positional and must follow the member order of MemoryAccessTable. Some
// neighbours, such as fetch and read, have the same signature, so a swap would still compile.
constexpr MemoryAccessTable kFlatAccess = {
    flat_fetch,        flat_read,          flat_write,          flat_port_write,
    flat_breakpoint_test, flat_attribute_update, flat_cpc_read, flat_cpc_write,
    flat_debugger_read, flat_debugger_write, flat_executed,      flat_clear_executed,
};

constexpr MemoryAccessTable kMmuAccess = {
    mmu_fetch,        mmu_read,          mmu_write,          mmu_port_write,
    mmu_breakpoint_test, mmu_attribute_update, mmu_cpc_read, mmu_cpc_write,
    mmu_debugger_read, mmu_debugger_write, mmu_executed,      mmu_clear_executed,
};

}  // namespace

void MmuModel::port_write(Engine& e, uint16_t port, uint8_t v) {
  // The byte is stored and its write checks run first, for every port; only then do the three MMU
  // registers take effect.
  e.port_write(port, v);
  const uint16_t masked = port & e.settings.port_mask;
  if (masked == kPortCbr) {
    e.mem.cbr = v;
  } else if (masked == kPortBbr) {
    e.mem.bbr = v;
  } else if (masked == kPortCbar) {
    e.mem.cbar = v;
    // CBAR holds both borders as 4 KB page numbers: 0xF4 gives CA1 = 0xF000 and BA = 0x4000.
    e.mem.ca1 = static_cast<uint16_t>((v & 0xF0) << 8);
    e.mem.ba = static_cast<uint16_t>((v & 0x0F) << 12);
  } else {
    return;
  }
  e.remap_mmu();
}

void Engine::install_memory_model_S00() {
  free_memory_S00();
  if (settings.mmu) {
    access = kMmuAccess;
  } else {
    access = kFlatAccess;
    // The flat pointers refer into the engine's own block and own nothing. find_checks also takes
    // a non-null flat_attr as the sign that flat memory is in use.
    mem.flat_data = flat_block;
    mem.flat_attr = flat_block + kFlatAttributes;
    std::memset(mem.flat_data, kHaltOpcode, 0x10000);
    std::memset(mem.flat_attr, 0, 0x10000);
  }
  mem.executed_marked = false;
  // All attributes are zero at this point, so the summary flags can be cleared without a scan.
  mem.fetch_breaks = mem.data_checks = mem.checks_stale = false;
  mem.installed = true;
  // Needed for both models: it brings the map in line with the current bank registers and the now
  // empty pages.
  remap_mmu();
}

void Engine::free_memory_S00() {
  mem.flat_data = mem.flat_attr = nullptr;
  for (auto& p : mem.pages) p.reset();
  for (auto& p : mem.io_pages) p.reset();
  // The map holds raw pointers into the pages just freed; left in place they would dangle. Null
  // makes the next access go through touch_page.
  mem.map_data.fill(nullptr);
  mem.map_attr.fill(nullptr);
}

void Engine::set_fetch_source_S00(bool bus) { mem.fetch_from_bus = bus; }

uint8_t* Engine::physical_page(int page) {
  auto& slot = mem.pages[page & 0xFF];
  if (slot) return slot.get();
  return allocate_pair(slot, kPageSize, kHaltOpcode);
}

uint8_t* Engine::io_page(int page) {
  auto& slot = mem.io_pages[page & 0xFF];
  if (slot) return slot.get();
  return allocate_pair(slot, kIoPageSize, 0);
}

// Fills in one map entry after remap_mmu left it null. Two logical pages may share a physical
// page: the second finds the existing allocation, so both see the same bytes.
bool Engine::touch_page(int logical_page) {
  uint8_t* page = physical_page(mem.map_page[logical_page]);
  if (!page) return false;
  mem.map_data[logical_page] = page;
  mem.map_attr[logical_page] = page + kPageSize;
  return true;
}

// CPU mapping: from BA on, BBR is added below CA1 and CBR from CA1 on; when
// CA1 < BA every address at or above BA therefore uses CBR.
void Engine::remap_mmu() {
  for (int lp = 0; lp < 16; ++lp) {
    const uint32_t a = static_cast<uint32_t>(lp) << 12;
    uint32_t page = static_cast<uint32_t>(lp);
    // With BA 0x4000, CA1 0xF000, BBR 0x10 and CBR 0x20, logical page 3 stays 3, page 5 becomes
    // 0x15 and page 15 becomes 0x2F.
    if (a >= mem.ba) page += a < mem.ca1 ? mem.bbr : mem.cbr;
    page &= 0xFF;
    mem.map_page[lp] = static_cast<uint8_t>(page);
    // Does not allocate: a bank switch costs no memory until the program uses the page.
    uint8_t* p = mem.pages[page].get();
    mem.map_data[lp] = p;
    mem.map_attr[lp] = p ? p + kPageSize : nullptr;
  }
}

uint8_t Engine::port_read(uint16_t port) {
  const uint16_t p = port & settings.port_mask;
  const uint8_t* page = mem.io_pages[p >> 8].get();
  if (!page) return 0;  // a port nobody wrote or marked holds 0
  const uint8_t at = page[kIoPageSize + (p & 0xFF)];
  if (at & kReadCheckBits) read_checks(p, kMemIo, at);
  return page[p & 0xFF];
}

void Engine::port_write(uint16_t port, uint8_t value) {
  const uint16_t p = port & settings.port_mask;
  uint8_t* page = io_page(p >> 8);
  if (!page) return;
  // Stored before the checks, so an immediate break is raised with the new value already in place.
  page[p & 0xFF] = value;
  const uint8_t at = page[kIoPageSize + (p & 0xFF)];
  if (at & kWriteCheckBits) write_checks(p, kMemIo, at);
}

void Engine::read_checks(uint32_t address, uint8_t kind, uint8_t attribute) {
  if (!mem.checks_on) return;
  // Immediate bits are reported during the access; the others are queued as a single event with
  // their bits combined. A byte with both kinds does both.
  if (attribute & kAttrReadImm) immediate_break_M40({address, kind, kAttrReadImm, nullptr});
  if (attribute & (kAttrRead | kAttrGuarded))
    record_access_event_S00(address, kind, attribute & (kAttrRead | kAttrGuarded));
}

void Engine::write_checks(uint32_t address, uint8_t kind, uint8_t attribute) {
  if (!mem.checks_on) return;
  if (attribute & kAttrWriteImm) immediate_break_M40({address, kind, kAttrWriteImm, nullptr});
  constexpr uint8_t kEventBits = kAttrWrite | kAttrGuarded | kAttrProtected;
  if (attribute & kEventBits) record_access_event_S00(address, kind, attribute & kEventBits);
}

void Engine::record_access_event_S00(uint32_t address, uint8_t kind, uint32_t type) {
  RunRecord* rec = mem.events;
  // Events beyond the capacity are dropped. breakpoint_test keeps entry 0 for the stop address and
  // sees an access event only from a count of 2.
  if (!rec || rec->count >= kMaxBreakEvents) return;
  rec->entry[rec->count++] = {address, kind, type, nullptr};
  run.attention = true;
}

void Engine::note_attribute_update(int operation, uint8_t bits) {
  if (!(bits & kCheckBits)) return;
  if (operation == 3) {
    // A run that tests fewer bits gives way to the checked one at the end of
    // the instruction.
    if (bits & kAttrFetch) mem.fetch_breaks = true;
    if (bits & kDataCheckBits) mem.data_checks = true;
    run.attention = true;
  } else {
    // Another byte may still hold the cleared bit, so the flags stay raised until find_checks has
    // scanned the memory.
    mem.checks_stale = true;
  }
}

void Engine::find_checks() {
  if (!mem.checks_stale) return;
  mem.checks_stale = false;
  uint8_t bits = 0;
  if (mem.flat_attr) bits = attribute_bits(mem.flat_attr, 0x10000);
  // I/O pages are left out: port_read and port_write test their attributes on each access,
  // whatever these flags say.
  for (const auto& page : mem.pages)
    if (page) bits |= attribute_bits(page.get() + kPageSize, kPageSize);
  mem.fetch_breaks = (bits & kAttrFetch) != 0;
  mem.data_checks = (bits & kDataCheckBits) != 0;
}

int Engine::update_attributes_S00(uint32_t address, int operation, uint8_t bits,
                                  uint8_t memory_type) {
  // Nonzero means the address was refused; error_M00 does not return, so nothing below runs with
  // such an address.
  if (validateAddress_P10(address, memory_type, 1)) {
    set_message_number_M00(MessageTable::error, static_cast<long>(address));
    error_M00(21);
  }
  switch (memory_type) {
    case kMemBanked: break;
    case kMemPhysical: {
      // Without the MMU a physical address goes to the flat update below, which returns 0 from
      // 0x10000 on.
      if (!settings.mmu) break;
      uint8_t* page = physical_page(static_cast<int>((address >> 12) & 0xFF));
      if (!page) return 0;
      note_executed_marks(*this, operation, bits);
      uint8_t& at = page[kPageSize + (address & 0xFFF)];
      const uint8_t old = at;
      at = operation == 3 ? (at | bits) : (at & ~bits);
      return at != old;
    }
    case kMemLogical: address = logical_to_banked(static_cast<uint16_t>(address)); break;
    case kMemIo: {
      const uint16_t p = static_cast<uint16_t>(address) & settings.port_mask;
      uint8_t* page = io_page(p >> 8);
      if (!page) return 0;
      uint8_t& at = page[kIoPageSize + (p & 0xFF)];
      const uint8_t old = at;
      at = operation == 3 ? (at | bits) : (at & ~bits);
      return at != old;
    }
    default: return 0;
  }
  return access.attribute_update(*this, address, operation, bits);
}

// A physical address reaches its page directly: the conversion to the banked
// form is made for displays and does not come back to the same byte for
// every address.
uint8_t Engine::physical_read(uint32_t physical) {
  if (!settings.mmu) return access.debugger_read(*this, physical & 0xFFFF);
  const uint8_t* page = physical_page(static_cast<int>((physical >> 12) & 0xFF));
  return page ? page[physical & 0xFFF] : 0;
}

void Engine::physical_write(uint32_t physical, uint8_t value) {
  if (!settings.mmu) {
    access.debugger_write(*this, physical & 0xFFFF, value);
    return;
  }
  if (uint8_t* page = physical_page(static_cast<int>((physical >> 12) & 0xFF)))
    page[physical & 0xFFF] = value;
}

int Engine::test_executed_S00(uint32_t banked) { return access.executed(*this, banked) ? 1 : 0; }

void Engine::clear_executed_S00() {
  if (!mem.executed_marked) return;
  access.clear_executed(*this);
  mem.executed_marked = false;
}

// --- address conversions ----------------------------------------------------

uint32_t Engine::logical_to_banked(uint16_t a) const {
  if (!settings.mmu) return a;
  if (a < settings.config_ba) return a;
  if (a < settings.config_ca1) return a + (static_cast<uint32_t>(mem.bbr) << 16);
  return a + (static_cast<uint32_t>(settings.config_cbr) << 16);
}

// Takes borders and banks from the MMU registers, by the same rule as remap_mmu, so the result
// names the bank PC really runs in even if the program departs from its configuration.
uint32_t Engine::logical_to_banked_live(uint16_t a) const {
  if (!settings.mmu) return a;
  if (a < mem.ba) return a;
  if (a < mem.ca1) return a + (static_cast<uint32_t>(mem.bbr) << 16);
  return a + (static_cast<uint32_t>(mem.cbr) << 16);
}

// A bank step is 4 KB of physical memory, hence the shift by 4: 0x20F100 gives 0xF100 + 0x20000 =
// 0x2F100.
uint32_t Engine::banked_to_physical(uint32_t b) { return (b & 0xFFFF) + ((b & 0xFF0000) >> 4); }

// Several banked addresses can name one physical byte, so the order of the tests decides which
// form is returned: common area 0, common area 1, the program's windows, then general rules.
uint32_t Engine::physical_to_banked(uint32_t p) const {
  p %= 0x800000;
  const TargetSettings& s = settings;
  const uint32_t ba = s.config_ba, ca1 = s.config_ca1, cbr = s.config_cbr;
  if (p < ba) return p;
  const uint32_t common_base = cbr * 4096 + ca1;
  // With cbr 0x20 and ca1 0xF000 the area starts at 0x2F000, and 0x2F100 becomes 0x20F100.
  if (common_base <= p && p <= cbr * 4096 + 0xFFFF) return p - common_base + ca1 + cbr * 65536;
  // The bank windows of the program's banked code.
  if (s.window_size != 0 && s.window_step != 0) {
    // A window at 0x014000 of size 0x4000 starts at physical 0x5000, so 0x5100 becomes 0x014100. A
    // zero step is excluded above because the loop would never advance.
    for (uint32_t w = s.first_window; w < 0x1000000; w += s.window_step) {
      const uint32_t start = banked_to_physical(w);
      if (p >= start && p - start < s.window_size) return w + (p - start);
      if (start > p) break;
    }
  }
  if (p < 0x10000) return p;
  const uint32_t k = (p >> 12) & 0xFF;
  if (k < 8) return ((p * 16) & 0xF00000) + (p & 0xFFFF);
  // Places the page at logical 0x8000 and picks the bank to suit: 0x34567 has k = 0x34 and gives
  // bank 0x2C, so 0x2C8567, which converts back to 0x34567.
  return (k - 8) * 65536 + (p & 0x0FFF) + 0x8000;
}

}  // namespace rimz80
