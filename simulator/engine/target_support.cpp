// The target layer: MMU symbols, the target record, address validation,
// memory spaces, register variables, monitor patches, module checks and the
// bank windows of the physical-to-banked conversion.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "simulator/engine/engine.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/target.h"

namespace rimz80 {

namespace {

// True if the symbol exists; its kind is fetched because the lookup delivers it, then dropped.
bool symbol(const char* name, uint32_t& value) {
  uint8_t kind = 0;
  return symbol_value_M60(name, &value, &kind) != 0;
}

// The text has to be in the message table before warning 60 is raised.
void warning_60(const char* text) {
  set_message_text_M00(MessageTable::warning, text);
  warning_M00(60);
}

void fatal(int number, const char* text) {
  set_message_text_M00(MessageTable::fatal, text);
  fatal_error_M00(number);
}

struct SegmentTypeName {
  uint8_t type;
  const char* name;
};

constexpr SegmentTypeName kSpaceNames[] = {
    {kMemRegister, "Register memory"},
    {kMemIo, "I/O-Space"},
    {kMemPhysical, "Physical Address"},
    {kMemLogical, "Logical Address"},
};

// The default and banked types share a name that depends on the MMU. Returns null for a type
// without a name, which get_segtype_P10 reports as an internal error.
const char* space_name(uint8_t type, bool mmu) {
  if (type == kMemDefault || type == kMemBanked) return mmu ? "Banked Address" : "Memory";
  for (const auto& s : kSpaceNames)
    if (s.type == type) return s.name;
  return nullptr;
}

}  // namespace

// --- MMU symbols and records ----------------------------------------------------

void Engine::check_mmu_symbols_P10() {
  // Settles the MMU setup from three sources: -nommu beats the symbols, the symbols beat -setmmu,
  // and an active MMU with neither symbol nor -setmmu is fatal. It has to run before
  // init_target_P10, which computes the bank windows from config_ca1 and config_ba.
  TargetSettings& s = settings;
  if (s.processor == 0) s.interrupt_sources = 5;
  uint32_t cbar = 0, cbr = 0;
  const bool has_cbar = symbol("CBAR_value", cbar);
  const bool has_cbr = symbol("CBR_value", cbr);
  if (s.nommu_given) {
    // A symbol whose low byte is 0 draws no warning; for CBAR_value that byte would mean "no MMU"
    // anyway.
    if (has_cbar && (cbar & 0xFF)) warning_60("Symbol CBAR_value found, but -nommu ordered");
    if (has_cbr && (cbr & 0xFF)) warning_60("Symbol CBR_value found, but -nommu ordered");
  } else {
    if (has_cbar) {
      if (s.setmmu_given) warning_60("Symbol CBAR_value found, setmmu ignored (CBAR)");
      // The symbol alone decides whether the MMU is on. A low byte of 0 turns it off and leaves
      // config_ca1 and config_ba alone; 0x84 turns it on with 0x8000 and 0x4000.
      s.mmu = (cbar & 0xFF) != 0;
      if (s.mmu) {
        s.config_ca1 = static_cast<uint16_t>((cbar & 0xF0) * 256);
        s.config_ba = static_cast<uint16_t>((cbar & 0x0F) * 4096);
      }
    } else if (!s.mmu && s.setmmu_given) {
      // Without the symbol, -setmmu is enough to turn the MMU on, using the values the option
      // stored.
      s.mmu = true;
    } else if (s.mmu && !s.setmmu_given) {
      fatal(60, "CBAR_value undefined");
    }
    if (has_cbr) {
      if (s.setmmu_given) warning_60("Symbol CBR_value found, setmmu ignored (CBR)");
      s.config_cbr = static_cast<uint8_t>(cbr);
    } else if (s.mmu && !s.setmmu_given) {
      // mmu may have just been changed by the CBAR part, so a missing CBR_value matters only if
      // the MMU is still on.
      fatal(60, "CBR_value undefined");
    }
  }
  // Entries beyond memory_space_count stay 0. This list also decides which names
  // segtype_from_name_P10 accepts.
  s.memory_spaces.fill(0);
  if (s.mmu) {
    s.memory_space_count = 4;
    s.memory_spaces[0] = kMemBanked;
    s.memory_spaces[1] = kMemLogical;
    s.memory_spaces[2] = kMemPhysical;
    s.memory_spaces[3] = kMemIo;
  } else {
    s.memory_space_count = 2;
    s.memory_spaces[0] = kMemBanked;
    s.memory_spaces[1] = kMemIo;
  }
}

void Engine::fill_target_record_P10(target_description& r) {
  r.target_kind = 1;
  r.virtual_io_handler = nullptr;
  r.highest_address = 0xFFFFFF;
  r.reserved_1 = 0;
  r.address_conversion = nullptr;
  r.symbol_hook = nullptr;
  r.decode_sfr = decode_SFR_P10;
  // The callbacks are plain functions without an engine argument; this one looks up the current
  // engine when it is called.
  r.interrupt_name = interrupt_name_callback_P10;
  r.reserved_2 = 0;
  r.pointer_kinds = pointed_to_memory_P10;
  r.value_format = nullptr;
}

void Engine::init_monitor_P10() {
  uint32_t monitor = 0;
  // Without the symbol the patch keeps its bytes; init_target_P10 makes that fatal in monitor
  // mode.
  if (!symbol("?MONITOR", monitor)) return;
  settings.monitor_set_patch[0] = 0xCD;  // CALL ?MONITOR
  // The call operand is stored low byte first: ?MONITOR at 0x1234 gives CD 34 12.
  settings.monitor_set_patch[1] = static_cast<uint8_t>(monitor);
  settings.monitor_set_patch[2] = static_cast<uint8_t>(monitor >> 8);
}

void Engine::init_target_P10() {
  for (int k = 0; k < kLibraryRoutineCount; ++k) {
    uint32_t value = 0;
    // A routine that is not linked in gets all ones, which lies outside the 24-bit banked range.
    library_routines.address[k] = symbol(kLibraryRoutines[k].name, value) ? value : 0xFFFFFFFF;
  }
  TargetSettings& s = settings;
  // Computed signed in 64 bits, so a config_ca1 below config_ba gives an area of 0 and not a huge
  // one. 0x8000 and 0x4000 give 0x40000.
  const int64_t span = (static_cast<int64_t>(s.config_ca1) - s.config_ba) * 16;
  const uint32_t area = span > 0 ? static_cast<uint32_t>(span) : 0;
  uint32_t low = s.lowest_bank, second = s.second_bank;
  // A bank number of 256 or more counts as not set. With no lowest bank there is a single window
  // at config_ba whose step equals its size.
  if (low >= 256) {
    s.first_window = s.config_ba;
    s.window_size = s.window_step = area;
  } else {
    // With only one bank set, the windows are taken to run from bank 0 to that bank.
    if (second >= 256) {
      second = low;
      low = 0;
    }
    s.window_step = (second - low) * 65536;
    // A window may not reach into the next one, so its size is limited to the step.
    s.window_size = std::min(area, s.window_step);
    int64_t first = static_cast<int64_t>(low) * 65536 + s.config_ba;
    // Steps back to the lowest window that does not start below 0. Banks 1 and 2 with config_ba
    // 0x4000 give a step of 0x10000 and a start of 0x14000, which moves down to 0x4000. The test
    // for a step of 0 matters, as the loop would otherwise never end.
    if (s.window_step > 0)
      while (first - static_cast<int64_t>(s.window_step) >= 0) first -= s.window_step;
    s.first_window = static_cast<uint32_t>(first);
  }
  uint32_t monitor = 0;
  // The breaks of monitor mode are calls to ?MONITOR, so they cannot work without it.
  if (s.monitor_mode && !symbol("?MONITOR", monitor)) fatal(30, "?MONITOR missing");
}

// --- monitor patches -----------------------------------------------------------------

void Engine::setMonBreak_P10(const BreakEvent* list, int count) {
  if (!settings.monitor_mode) {
    internal_error_M00("setMonBreak_P10", "illegal call", count, 0);
    return;
  }
  for (int k = 0; k < count; ++k) {
    const uint32_t a = list[k].address;
    // Read anew for each break, since an earlier one in the list may have moved PC.
    const uint32_t pc = access.cpc_read(*this);
    // PC inside the patched call would skip it: move it back onto the call.
    if (pc == a + 1 || pc == a + 2) {
      // The register takes only the low 16 bits, low byte first, while update_pc_position_M21 gets
      // the full address: 0x18005 is written as 05 80.
      uint8_t bytes[2] = {static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8)};
      write_E00(30, kMemRegister, bytes, 2);
      update_pc_position_M21(a);
    }
    write_E00(a, kMemBanked, settings.monitor_set_patch, 3);
  }
}

// Writes the same three bytes over each call that setMonBreak_P10 placed; they come from
// monitor_clear_patch, not from the list.
void Engine::clear_mon_break_P10(const BreakEvent* list, int count) {
  if (!settings.monitor_mode) {
    internal_error_M00("clear_mon_break_P10", "illegal call", count, 0);
    return;
  }
  for (int k = 0; k < count; ++k)
    write_E00(list[k].address, kMemBanked, settings.monitor_clear_patch, 3);
}

// --- register variables ------------------------------------------------------------------

int get_regvar_size(int n) {
  // Numbers in the gaps, such as 8, 9 or 30, are no register variables and give an internal error
  // and size 0, even though validateAddress_P10 accepts 1 to 40 as registers.
  if ((n >= 1 && n <= 7) || (n >= 13 && n <= 19) || n == 25 || (n >= 35 && n <= 38)) return 1;
  if ((n >= 10 && n <= 12) || (n >= 22 && n <= 24) || n == 27 || n == 28) return 2;
  internal_error_M00("get_regvar_size - P10", "illegal register", n, 0);
  return 0;
}

namespace {

// Walks the packed register list, lowest byte first, calling f(register,
// offset, size) until the buffer is full.
template <class F>
int walk_register_list(const char* function, uint32_t list, int size, F f) {
  if (size < 1 || size > 4) {
    internal_error_M00(function, "illegal count", size, 0);
    return 0;
  }
  int offset = 0;
  for (int k = 0; k < 4 && offset < size; ++k) {
    const int reg = static_cast<int>((list >> (8 * k)) & 0xFF);
    // A zero byte ends the list early, and the rest of the buffer is then left untouched. List
    // 0x010A with size 3 calls f(10, 0, 2) and then f(1, 2, 1).
    if (reg == 0) break;
    const int n = get_regvar_size(reg);
    if (n == 0) return 0;
    // Tested before f runs, so no access goes past the buffer. Registers earlier in the list have
    // been transferred by then: 0x0A01 with size 2 handles register 1, then stops at register 10.
    if (offset + n > size) {
      internal_error_M00(function, "buffer size exceeded", size, offset + n);
      return 0;
    }
    f(reg, offset, n);
    offset += n;
  }
  return 0;
}

}  // namespace

// Reading and writing share one walk, so a buffer filled here has the layout write_ucx_reg_P10
// expects for the same list and size.
int Engine::read_ucx_reg_P10(uint32_t list, uint8_t* buffer, int size) {
  return walk_register_list("read_ucx_reg_P10", list, size, [&](int reg, int offset, int n) {
    read_E00(static_cast<uint32_t>(reg), kMemRegister, buffer + offset, n);
  });
}

int Engine::write_ucx_reg_P10(uint32_t list, const uint8_t* buffer, int size) {
  return walk_register_list("write_ucx_reg_P10", list, size, [&](int reg, int offset, int n) {
    write_E00(static_cast<uint32_t>(reg), kMemRegister, buffer + offset, n);
  });
}

// --- addresses and memory spaces ---------------------------------------------------------

uint32_t Engine::validateAddress_P10(uint32_t address, uint8_t memory_type, int check) {
  // Serves two purposes. With check set, the result is 1 for an address out of range and 0 for a
  // good one; without it, the result is the address cut down to the range of its space. With the
  // MMU on, banked 0x1234567 gives 1 or 0x234567.
  bool out = false;
  uint32_t fixed = address;
  switch (memory_type) {
    case 0:
    case 1:
    case 8:
      if (settings.mmu) {
        out = address >= 0x1000000;
        fixed = address & 0xFFFFFF;
      } else {
        out = address >= 0x10000;
        fixed = address & 0xFFFF;
      }
      break;
    case kMemRegister:
      // Register numbers are not masked. A bad one comes back unchanged with an internal error, or
      // just gives 1 in check mode.
      out = address < 1 || address > 40;
      if (out && !check) internal_error_M00("validateAddress_P10", "illegal register value",
                                            static_cast<long>(address), 0);
      break;
    case kMemIo:
      out = address > settings.port_mask;
      // Ports wrap by the -umask setting: with mask 0xFF, port 0x1234 becomes 0x34.
      fixed = address & settings.port_mask;
      break;
    case kMemRegVar: break;
    case kMemPhysical:
      out = address > 0xFFFFF;
      fixed = address & 0xFFFFF;
      break;
    case kMemLogical:
      out = address >= 0x10000;
      fixed = address & 0xFFFF;
      break;
    default:
      internal_error_M00("validateAddress_P10", "illegal memory type", memory_type, 0);
      // An unknown type counts as out of range in check mode and leaves the address alone
      // otherwise.
      return check ? 1 : address;
  }
  if (check) return out ? 1 : 0;
  return fixed;
}

int Engine::get_segtype_P10(char* text, int size, uint8_t memory_type) {
  const char* name = space_name(memory_type, settings.mmu);
  if (!name) {
    internal_error_M00("get_segtype_P10", "illegal segtype", memory_type, 0);
    name = "";
  }
  // The length includes the terminator and does not depend on size, so a caller can pass a null
  // text to learn the room needed: 7 for "Memory". A short buffer gets a cut but terminated name.
  const int n = static_cast<int>(std::strlen(name)) + 1;
  if (text && size > 0) std::snprintf(text, static_cast<size_t>(size), "%s", name);
  return n;
}

int Engine::segtype_from_name_P10(const char* name) {
  if (!name) return -1;
  int type = -1;
  // Only the name that fits the current MMU setting is known; the other one gives -1.
  if (std::strcmp(name, settings.mmu ? "Banked Address" : "Memory") == 0) type = kMemBanked;
  else if (std::strcmp(name, "Physical Address") == 0) type = kMemPhysical;
  else if (std::strcmp(name, "Logical Address") == 0) type = kMemLogical;
  else if (std::strcmp(name, "I/O-Space") == 0) type = kMemIo;
  if (type < 0) return -1;
  const int listed = std::min<int>(settings.memory_space_count, 9);
  // A known name is still refused if the target lacks the space: "Physical Address" gives -1
  // without the MMU.
  for (int k = 0; k < listed; ++k)
    if (settings.memory_spaces[k] == type) return type;
  return -1;
}

int Engine::get_memory_list_P10(uint8_t* list) const {
  // A null list just asks for the count. Otherwise the caller must provide room for that many
  // entries, as no size is passed.
  if (list)
    for (int k = 0; k < settings.memory_space_count; ++k) list[k] = settings.memory_spaces[k];
  return settings.memory_space_count;
}

int Engine::address_text_P10(char* text, uint32_t address, uint8_t memory_type) const {
  char local[16];
  // The caller's buffer needs 16 characters; with a null text the local one is used, and only the
  // length comes back.
  char* out = text ? text : local;
  // Ports and addresses without the MMU have no bank part: 0x123456 prints as "3456" here, but as
  // "12:3456" for memory with the MMU on.
  if (memory_type == kMemIo || !settings.mmu)
    return std::snprintf(out, 16, "%04lX", static_cast<unsigned long>(address & 0xFFFF));
  return std::snprintf(out, 16, "%02lX:%04lX", static_cast<unsigned long>((address >> 16) & 0xFF),
                       static_cast<unsigned long>(address & 0xFFFF));
}

void Engine::test_memory_location_P10(MemoryLocationQuery& q) {
  // The query gets its address back already reduced to the range of its space.
  q.address = validateAddress_P10(q.address, q.memory_type, 0);
  switch (q.memory_type) {
    case kMemIo: q.space_size = uint64_t{settings.port_mask} + 1; break;
    case kMemPhysical: q.space_size = 0x100000; break;
    case kMemLogical: q.space_size = 0x10000; break;
    default: q.space_size = settings.mmu ? 0x1000000 : 0x10000; break;
  }
  q.space_start = 0;
  q.unit_bits = 8;
  q.unit_bytes = 1;
}

// Converts the 16-bit PC to a banked address through the live mapping.
uint32_t Engine::current_position_P10() const { return logical_to_banked_live(cpu.pc); }

// --- loaded modules ---------------------------------------------------------------------

void Engine::check_module_options_P10(uint32_t option_word, const char* module_name) {
  char text[320];
  const char* name = module_name ? module_name : "";
  // Bits 8 to 14 of the option word hold the processor code, bits 4 to 6 the variant and bit 7 the
  // -uu flag. 0x1790 means processor 23, variant 0x10 and -uu, so it needs both -v1 and -uu in
  // this run.
  const uint32_t processor = (option_word >> 8) & 0x7F;
  if (processor != 23 && processor != 4) {
    fatal_error_M00(21);
    return;
  }
  const uint32_t variant = option_word & 0x70;
  if (variant == 0x10) {
    if (settings.processor != 1) {
      // Cutting the name at 255 characters keeps each of these messages within the 320-byte
      // buffer.
      std::snprintf(text, sizeof text, "Module %.255s compiled with -v1", name);
      fatal(60, text);
    }
  } else if (variant != 0) {
    std::snprintf(text, sizeof text, "Module %.255s compiled with unknown option %x", name,
                  static_cast<unsigned>(variant));
    fatal(60, text);
  }
  // Checked one way only: a module built without -uu is accepted when the option is on.
  if ((option_word & 0x80) && !settings.undocumented) {
    std::snprintf(text, sizeof text, "Module %.255s compiled with -uu", name);
    fatal(60, text);
  }
}

// --- services without engine state ------------------------------------------------------

int segtype_class_P10(int segment_type, int) {
  if (segment_type == 0) return 0;
  if (segment_type >= 1 && segment_type <= 5) return 1;
  if (segment_type == 6) return 5;
  fatal_error_M00(32);
  return 0;
}

// The address does not matter; the result is the one memory type that decode_SFR_P10 accepts.
int segment_memory_type_P10(uint32_t) { return kMemIo; }

// The caller's buffer holds at least 80 characters.
int decode_SFR_P10(char* text, uint32_t address, uint8_t memory_type, int object_size) {
  if (memory_type != kMemIo) {
    internal_error_M00("decode_SFR_P10", "illegal segment type", memory_type, 0);
    return 0;
  }
  // Size 0 asks for the bare address, so 0x12 gives "0012"; sizes 1 and 2 give the full sentence.
  // Any other size is an internal error that returns 0 and leaves the text alone.
  if (object_size == 0)
    return std::snprintf(text, 80, "%04lX", static_cast<unsigned long>(address & 0xFFFF));
  const char* type = object_size == 1 ? "char" : object_size == 2 ? "short" : nullptr;
  if (!type) {
    internal_error_M00("decode_SFR_P10", "illegal object size", object_size, 0);
    return 0;
  }
  char where[32];
  std::snprintf(where, sizeof where, "SFR address %04lXH", static_cast<unsigned long>(address & 0xFFFF));
  return std::snprintf(text, 80, " %s variable at %s treated as unsigned %s\n", "SFR", where, type);
}

int pointed_to_memory_P10(int pointer_kind, char* text) {
  const char* name = pointer_kind == 0   ? "data"
                     : pointer_kind == 8 ? "function"
                     : pointer_kind == 9 ? "banked function"
                                         : nullptr;
  if (!name) {
    internal_error_M00("pointed_to_memory_P10", "illegal pointer type", pointer_kind, 0);
    name = "";
  }
  // The buffer must hold 16 characters, exactly enough for "banked function" and its terminator. A
  // null text returns just the length.
  return text ? std::snprintf(text, 16, "%s", name) : static_cast<int>(std::strlen(name));
}

int format_address_P10(PointerValue& v) {
  uint32_t limit;
  uint8_t type;
  if (v.pointer_kind == 0 || v.pointer_kind == 8) {
    limit = 0xFFFF;
    type = kMemLogical;
  } else if (v.pointer_kind == 9) {
    limit = 0xFFFFFF;
    type = kMemBanked;
  } else {
    return 0;
  }
  // An address too large for its pointer kind returns 5, with the value in error_text and
  // memory_type unchanged: data pointer 0x12345 gives "0x012345". An unknown kind has already
  // returned 0 with nothing changed.
  if (v.address > limit) {
    std::snprintf(v.error_text, sizeof v.error_text, "0x%06lX", static_cast<unsigned long>(v.address));
    return 5;
  }
  v.memory_type = type;
  return 0;
}

bool is_startup_module_P10(const char* name) {
  return name && (std::strcmp(name, "CSTARTUP") == 0 || std::strcmp(name, "?SEG_INIT_L07") == 0);
}

DefaultMemoryInfo default_memory_info_P10() { return {0, 2, 4, "data"}; }
int stack_grows_up_P10() { return 0; }
int target_hook_stub_P10(int, int) { return 0; }
void empty_target_hook_P10(int, int) {}

// The callback receives only the source number, so it has to find the engine itself; it returns
// null when there is none.
const char* interrupt_name_callback_P10(uint8_t source) {
  Engine* e = current_engine_E00();
  return e ? e->interrupt_name_P10(source) : nullptr;
}

}  // namespace rimz80
