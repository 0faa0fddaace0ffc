// The break list and its placements: kinds are added to and taken from the
// entry of each address, and the attribute bits that change are realised by
// the execution mode, in portions of 100.
#include <algorithm>
#include <vector>

#include "simulator/debugger/run_services/program_view.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/run_control_seam.h"
#include "simulator/engine/run/break_kinds.h"
#include "simulator/engine/run/break_layer.h"

namespace rimz80 {

namespace {

using Placements = std::vector<BreakEvent>;

// Counts events, not bits, because the FETCH limit is a number of addresses.
int fetch_count(const BreakEvent* list, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (list[i].type & kAttrFetch) ++n;
  return n;
}

// In monitor mode, breakpoints and go-to breaks on C statements become
// monitor patches; every other kind is realised as attribute bits.
uint8_t monitor_flag_for(uint32_t first_address, uint32_t type) {
  const BreakLayerState& b = break_layer();
  if (b.exec_mode != kModeMonitor || (type & kKindMonitor)) return 0;
  if (!(type & (kKindBreakpoint | kKindGoto))) return 1;
  ProgramStatement st;
  return program_view().statement_at(first_address, st) && !st.assembler_statement ? 1 : 0;
}

// Attribute bits other than FETCH, which the single-step mode checks itself.
void place_plain_bits(const BreakEvent* list, int count, bool set) {
  std::vector<BreakEvent> rest;
  for (int i = 0; i < count; ++i) {
    BreakEvent e = list[i];
    e.type &= ~uint32_t{kAttrFetch};
    if (e.type) rest.push_back(e);
  }
  // Events that held nothing but FETCH are gone by now, so the engine may have nothing to do.
  if (rest.empty()) return;
  Engine& engine = kernel_engine();
  if (set)
    engine.set_break_attributes_E00(rest.data(), static_cast<int>(rest.size()));
  else
    engine.clear_break_attributes_E00(rest.data(), static_cast<int>(rest.size()));
}

// All events of one call must share the monitor flag, as it is passed on for the whole portion.
// 250 events go out as 100, 100 and 50, and the list is left empty for reuse.
void flush(Placements& list, int monitor, bool set) {
  for (std::size_t i = 0; i < list.size(); i += kPortion) {
    const int n = static_cast<int>(std::min<std::size_t>(kPortion, list.size() - i));
    if (set)
      ll_set_break(list.data() + i, n, monitor);
    else
      ll_clr_break(list.data() + i, n, monitor);
  }
  list.clear();
}

// Moves the FETCH bits of the kernel's kinds between memory and the list.
int move_fetch_bits(bool into_memory) {
  // Calls the engine directly, not ll_set_break or ll_clr_break, because those would count the
  // bits in fetch_placed a second time.
  BreakLayerState& b = break_layer();
  Placements portion;
  int handled = 0;
  Engine& engine = kernel_engine();
  auto put = [&] {
    if (portion.empty()) return;
    if (into_memory)
      engine.set_break_attributes_E00(portion.data(), static_cast<int>(portion.size()));
    else
      engine.clear_break_attributes_E00(portion.data(), static_cast<int>(portion.size()));
    portion.clear();
  };
  b.list.for_each([&](const BreakEntry& e) {
    // Entries realised by monitor patches have no FETCH bit to move.
    if (!(e.type & kKindsFetchMoved) || e.monitor) return;
    portion.push_back({e.address, e.memory_type, kAttrFetch, nullptr});
    ++handled;
    if (portion.size() == kPortion) put();
  });
  // Sends the last portion, which did not reach 100.
  put();
  return handled;
}

// FETCH bits of kinds that a mode change leaves in memory.
int unmoved_fetch_bits() {
  // An entry is counted here or in move_fetch_bits, never in both, and once however many kinds it
  // has, since they share one FETCH bit.
  int n = 0;
  break_layer().list.for_each([&](const BreakEntry& e) {
    if ((e.type & kKindMask) && !(e.type & kKindsFetchMoved) && !e.monitor) ++n;
  });
  return n;
}

}  // namespace

void set_breaks_M50(const uint32_t* addresses, int count, uint8_t memory_type, uint32_t type) {
  if (count <= 0) return;
  BreakLayerState& b = break_layer();
  // The first address decides for the whole call, so all entries added here get the same flag.
  const uint8_t monitor = monitor_flag_for(addresses[0], type);
  Placements placements;
  std::vector<BreakEntry*> entries(static_cast<std::size_t>(count));
  int new_fetch = 0;
  for (int i = 0; i < count; ++i) {
    BreakEntry* e = entries[static_cast<std::size_t>(i)] = b.list.find(addresses[i], memory_type);
    const uint32_t existing = e ? e->type : 0;
    // Only attribute bits the address does not have yet are placed.
    uint32_t bits = type & kAttributeMask & ~existing;
    // The first kind at an address brings the FETCH bit. A breakpoint added where a statement
    // break already stands places nothing and only widens the type word.
    if ((type & kKindMask) && !(existing & kKindMask)) bits |= kAttrFetch;
    if (!bits) continue;
    if (bits & kAttrFetch) ++new_fetch;
    placements.push_back({addresses[i], memory_type, bits, nullptr});
  }
  // Checked before anything is placed or listed. With a limit of 4 and 3 placed, a go-to that
  // needs two new addresses is refused while real time is on.
  if ((type & kKindGoto) && realtime_on_M40() && b.fetch_limit != 0xFFFFFFFF &&
      b.fetch_placed + static_cast<uint32_t>(new_fetch) > b.fetch_limit)
    error_M00(44);
  flush(placements, monitor, true);
  // The entries change only after the flush, because a change of execution mode inside it compares
  // the list with fetch_placed, which does not yet include the new breaks.
  for (int i = 0; i < count; ++i) {
    if (BreakEntry* e = entries[static_cast<std::size_t>(i)])
      e->type |= type;
    else
      b.list.add(addresses[i], memory_type, type, monitor);
  }
}

// Addresses without an entry are passed over. An entry loses the given bits at once, and it leaves
// the list when its type becomes 0.
void asmClrBreak_M50(const uint32_t* addresses, int count, uint8_t memory_type, uint32_t type) {
  BreakLayerState& b = break_layer();
  Placements placements;
  // The flag shared by the collected placements; -1 while there are none.
  int monitor = -1;
  for (int i = 0; i < count; ++i) {
    BreakEntry* e = b.list.find(addresses[i], memory_type);
    if (!e) continue;
    const uint32_t before = e->type;
    e->type &= ~type;
    uint32_t bits = type & kAttributeMask & before;
    // FETCH goes only with the last kind. With a breakpoint and a statement break at one address,
    // clearing the breakpoint keeps the bit, and clearing the statement break then takes it away.
    if ((before & kKindMask) && !(e->type & kKindMask)) bits |= kAttrFetch;
    if (bits) {
      // The flag can differ from entry to entry, so what was collected under the old one is sent
      // first.
      if (monitor >= 0 && monitor != e->monitor) flush(placements, monitor, false);
      monitor = e->monitor;
      placements.push_back({e->address, memory_type, bits, nullptr});
    }
    // Comes after the placement has copied the address, since a removed entry is recycled.
    if (e->type == 0 && !b.list.remove(e))
      internal_error_M00("asmClrBreak_M50", "breakAddressList out of order",
                         static_cast<long>(addresses[i]), 0);
  }
  if (monitor >= 0) flush(placements, monitor, false);
}

void ll_set_break(const BreakEvent* list, int count, int monitor) {
  BreakLayerState& b = break_layer();
  const int n = fetch_count(list, count);
  switch (b.exec_mode) {
    case kModeMonitor:
      // Monitor patches are counted apart from FETCH bits and so do not use up the FETCH limit.
      if (monitor == 1) {
        kernel_engine().setMonBreak_P10(list, count);
        b.monitor_patches += static_cast<uint32_t>(count);
        return;
      }
      kernel_engine().set_break_attributes_E00(list, count);
      b.fetch_placed += static_cast<uint32_t>(n);
      return;
    case kModeAttributes:
      // With a limit of 4 and 3 placed, two more would make 5, so the layer turns to single steps,
      // which need no FETCH bits in memory.
      if (b.fetch_limit != 0xFFFFFFFF && b.fetch_placed + static_cast<uint32_t>(n) > b.fetch_limit) {
        if (b.monitor_mode) error_M00(33);
        change_exec_mode(kModeAttributes, kModeSingleStep);
        // The mode is single step by now, so this portion's FETCH bits stay out of memory as well.
        place_plain_bits(list, count, true);
        b.fetch_placed += static_cast<uint32_t>(n);
        return;
      }
      kernel_engine().set_break_attributes_E00(list, count);
      b.fetch_placed += static_cast<uint32_t>(n);
      return;
    case kModeSingleStep:
      place_plain_bits(list, count, true);
      // FETCH breaks are counted though not placed, so fetch_placed means the breaks wanted, not
      // the bits in memory.
      b.fetch_placed += static_cast<uint32_t>(n);
      return;
    default:
      internal_error_M00("ll_set_break - M50", "illegal execution mode",
                         static_cast<long>(b.exec_mode), 0);
  }
}

void ll_clr_break(const BreakEvent* list, int count, int monitor) {
  BreakLayerState& b = break_layer();
  const auto n = static_cast<uint32_t>(fetch_count(list, count));
  switch (b.exec_mode) {
    case kModeMonitor:
      if (monitor == 1) {
        kernel_engine().clear_mon_break_P10(list, count);
        // The smaller of the two is subtracted, so the unsigned count stops at 0 and cannot wrap.
        b.monitor_patches -= std::min(b.monitor_patches, static_cast<uint32_t>(count));
        return;
      }
      kernel_engine().clear_break_attributes_E00(list, count);
      b.fetch_placed -= std::min(b.fetch_placed, n);
      return;
    case kModeAttributes:
      kernel_engine().clear_break_attributes_E00(list, count);
      b.fetch_placed -= std::min(b.fetch_placed, n);
      return;
    case kModeSingleStep:
      place_plain_bits(list, count, false);
      b.fetch_placed -= std::min(b.fetch_placed, n);
      return;
    default:
      internal_error_M00("ll_clr_break - M50", "illegal execution mode",
                         static_cast<long>(b.exec_mode), 0);
  }
}

// Switches only between attribute bits and single steps; monitor mode can be neither entered nor
// left here. The message tells which of the two arguments was wrong.
void change_exec_mode(uint32_t from, uint32_t to) {
  BreakLayerState& b = break_layer();
  const bool down = from == kModeAttributes && to == kModeSingleStep;
  const bool up = from == kModeSingleStep && to == kModeAttributes;
  if (!down && !up) {
    const bool known_from = from == kModeAttributes || from == kModeSingleStep;
    internal_error_M00("change_exec_mode - M50", known_from ? "illegal to" : "illegal from",
                       static_cast<long>(from), static_cast<long>(to));
    return;
  }
  // Turning to attribute bits writes the FETCH bits into memory, turning to single steps takes
  // them out.
  const int handled = move_fetch_bits(up);
  // Moved and unmoved bits together must make up fetch_placed, which checks the counter against
  // the list.
  if (static_cast<uint32_t>(handled + unmoved_fetch_bits()) != b.fetch_placed)
    internal_error_M00("change_exec_mode - M50", "illegal number of breaks", handled,
                       static_cast<long>(b.fetch_placed));
  b.exec_mode = to;
}

// Hands every monitor patch to the engine again, from the list. The counters stay as they are,
// since no break is added; the number found must equal monitor_patches.
void update_break_point_M50() {
  BreakLayerState& b = break_layer();
  if (b.exec_mode != kModeMonitor) return;
  std::vector<BreakEvent> list;
  b.list.for_each([&](const BreakEntry& e) {
    if (e.monitor) list.push_back({e.address, e.memory_type, kAttrFetch, nullptr});
  });
  for (std::size_t i = 0; i < list.size(); i += kPortion)
    kernel_engine().setMonBreak_P10(list.data() + i,
                                    static_cast<int>(std::min<std::size_t>(kPortion, list.size() - i)));
  if (list.size() != b.monitor_patches)
    internal_error_M00("update_break_point_M50", "illegal number of breaks",
                       static_cast<long>(list.size()), static_cast<long>(b.monitor_patches));
}

BreakEntry* find_break_M50(uint32_t address, uint8_t memory_type) {
  BreakEntry* e = break_layer().list.find(address, memory_type);
  // An entry of type 0 should have been removed by asmClrBreak_M50. It is reported but still
  // returned.
  if (e && e->type == 0) internal_error_M00("find_break_M50", "No break type defined",
                                            static_cast<long>(address), 0);
  return e;
}

uint32_t get_break_types(uint32_t address, uint8_t memory_type, int all) {
  const BreakEntry* e = break_layer().list.find(address, memory_type);
  if (!e) return 0;
  if (e->type == 0) {
    internal_error_M00("get_break_types - M50", "No break type defined", static_cast<long>(address), 0);
    return 0;
  }
  // With all set, the terminal I/O, monitor, stack overflow and virtual I/O kinds are masked out;
  // without it only the monitor kind is. Attribute bits are left out both ways.
  return all ? e->type & kKindsKernel : e->type & kKindMask & ~kKindMonitor;
}

int collect_breaks_M50(uint32_t* buffer, uint8_t memory_type, uint32_t mask, int monitor,
                       int start) {
  // The buffer must hold 100 addresses. A result below 100 means that the walk has reached the
  // end; after exactly 100 the caller has to ask again.
  return break_layer().list.collect(buffer, kPortion, memory_type, mask,
                                    static_cast<uint8_t>(monitor), start == 40);
}

}  // namespace rimz80
