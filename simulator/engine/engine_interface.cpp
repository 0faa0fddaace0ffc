// The engine interface: registers and memory by memory type, the go and step
// entries, memory maps and break attributes, the description record, the
// engine reset with the bank-port set-up, and the callbacks the kernel reaches
// through the description record.
#include <cstring>

#include "simulator/engine/engine.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/register_table.h"

namespace rimz80 {

namespace {

// Gives the kernel access to one Engine's registers, memory and runs. Reads and writes of several
// bytes are split into single bytes and go to the accessor of the memory type, while a register
// moves as one 32-bit value packed low byte first. The memory model is installed on first use,
// since the accesses go through the table of the installed model. A run lends its record to the
// memory layer for access events and takes it back before the stop position is filled in. The
// callbacks at the end find their engine through the current-engine pointer.
constexpr uint16_t kPortCbar = 0x3A, kPortCbr = 0x38, kPortBbr = 0x39;
constexpr uint16_t kPortReset7D = 0x7D;

// Registers 32 to 34 are the MMU ports.
uint16_t mmu_register_port(uint32_t number) {
  // Any number other than 32 and 33 yields the BBR port, so callers check for 32 to 34 first. The
  // order is not that of the ports: 32 is 3AH, 33 is 38H, 34 is 39H.
  return number == 32 ? kPortCbar : number == 33 ? kPortCbr : kPortBbr;
}

// Leaves out 32 to 34, which register_value and set_register_value do not handle; read_E00 and
// write_E00 reach those through their ports.
bool dumpable_register(uint32_t number) {
  return (number >= 1 && number <= 31) || (number >= 35 && number <= 40);
}

// The text must be stored first, because fatal_error_M00 is given only the number 60.
void fatal_60(const char* text) {
  set_message_text_M00(MessageTable::fatal, text);
  fatal_error_M00(60);
}

}  // namespace

// Must choose by the same setting as register_rows, or a caller would walk one table with the row
// count of the other.
const RegisterRow* Engine::register_table() const {
  return settings.mmu ? kRegisterTableMmu.data() : kRegisterTableFlat.data();
}

int Engine::register_rows() const { return settings.mmu ? kRegisterRowsMmu : kRegisterRowsFlat; }

// --- registers ----------------------------------------------------------------

uint32_t Engine::register_value(int n) {
  CpuState& c = cpu;
  switch (n) {
    case 1: return c.r[kB];
    case 2: return c.r[kC];
    case 3: return c.r[kD];
    case 4: return c.r[kE];
    case 5: return c.r[kH];
    case 6: return c.r[kL];
    case 7: return c.r[kA];
    // The live flags are assembled by pack_flags_S00 at each read, whereas the alternate F (20) is
    // read as a plain stored byte.
    case 8: return c.pack_flags_S00();
    case 9: return static_cast<uint32_t>(c.r[kA] << 8 | c.pack_flags_S00());
    case 10: return c.bc();
    case 11: return c.de();
    case 12: return c.hl();
    case 13: return c.alt[kB];
    case 14: return c.alt[kC];
    case 15: return c.alt[kD];
    case 16: return c.alt[kE];
    case 17: return c.alt[kH];
    case 18: return c.alt[kL];
    case 19: return c.alt[kA];
    case 20: return c.alt[kF];
    case 21: return static_cast<uint32_t>(c.alt[kA] << 8 | c.alt[kF]);
    case 22: return static_cast<uint32_t>(c.alt[kB] << 8 | c.alt[kC]);
    case 23: return static_cast<uint32_t>(c.alt[kD] << 8 | c.alt[kE]);
    case 24: return static_cast<uint32_t>(c.alt[kH] << 8 | c.alt[kL]);
    case 25: return c.i;
    case 26: return c.r_value();
    case 27: return c.ix;
    case 28: return c.iy;
    case 29: return c.sp;
    case 30: return c.pc;
    // The banked PC is worked out by the installed model's function, so the memory model must be
    // in place before register 31 is read.
    case 31: return access.cpc_read(*this);
    case 35: return c.ix >> 8;
    case 36: return c.ix & 0xFF;
    case 37: return c.iy >> 8;
    case 38: return c.iy & 0xFF;
    // Both interrupt flip-flops in one byte: IFF1 in bit 4, IFF2 in bit 0. With both set the value
    // is 1 * 16 + 1 = 11H; case 39 of set_register_value takes it apart the same way.
    case 39: return static_cast<uint32_t>(c.iff1 * 16 + c.iff2);
    case 40: return c.cycles;
    default: return 0;
  }
}

// With 1 as the last argument, a nonzero result of validateAddress_P10 means the address is
// refused, and error 21 shows it. The accessors below pass 0 and use the result as the address
// instead.
void Engine::set_cpc(uint32_t value) {
  if (validateAddress_P10(value, kMemBanked, 1)) {
    set_message_number_M00(MessageTable::error, static_cast<long>(value));
    error_M00(21);
  }
  access.cpc_write(*this, value);
}

// Takes the low 8 or 16 bits of v as the register needs; only the banked PC and the cycle counter
// use all 32. An unknown number changes nothing.
void Engine::set_register_value(int n, uint32_t v) {
  CpuState& c = cpu;
  const auto b = static_cast<uint8_t>(v);
  const auto w = static_cast<uint16_t>(v);
  switch (n) {
    case 1: c.r[kB] = b; break;
    case 2: c.r[kC] = b; break;
    case 3: c.r[kD] = b; break;
    case 4: c.r[kE] = b; break;
    case 5: c.r[kH] = b; break;
    case 6: c.r[kL] = b; break;
    case 7: c.r[kA] = b; break;
    case 8: c.set_f(b); break;
    // Both halves come from w: 1234H puts 12H in A and passes 34H to set_f, which must be used for
    // F because the live flags are not read back as a plain byte.
    case 9: c.r[kA] = static_cast<uint8_t>(w >> 8); c.set_f(static_cast<uint8_t>(w)); break;
    case 10: c.set_pair(kB, w); break;
    case 11: c.set_pair(kD, w); break;
    case 12: c.set_pair(kH, w); break;
    case 13: c.alt[kB] = b; break;
    case 14: c.alt[kC] = b; break;
    case 15: c.alt[kD] = b; break;
    case 16: c.alt[kE] = b; break;
    case 17: c.alt[kH] = b; break;
    case 18: c.alt[kL] = b; break;
    case 19: c.alt[kA] = b; break;
    case 20: c.alt[kF] = b; break;
    case 21: c.alt[kA] = static_cast<uint8_t>(w >> 8); c.alt[kF] = static_cast<uint8_t>(w); break;
    case 22: c.alt[kB] = static_cast<uint8_t>(w >> 8); c.alt[kC] = static_cast<uint8_t>(w); break;
    case 23: c.alt[kD] = static_cast<uint8_t>(w >> 8); c.alt[kE] = static_cast<uint8_t>(w); break;
    case 24: c.alt[kH] = static_cast<uint8_t>(w >> 8); c.alt[kL] = static_cast<uint8_t>(w); break;
    case 25: c.i = b; break;
    case 26: c.set_r(b); break;
    case 27: c.ix = w; break;
    case 28: c.iy = w; break;
    case 29: c.sp = w; break;
    case 30: c.pc = w; break;
    case 31: set_cpc(v); break;
    // Replaces one half and keeps the other: with IX = 1234H, writing ABH here gives AB34H, and
    // through case 36 gives 12ABH.
    case 35: c.ix = static_cast<uint16_t>((c.ix & 0x00FF) | b << 8); break;
    case 36: c.ix = static_cast<uint16_t>((c.ix & 0xFF00) | b); break;
    case 37: c.iy = static_cast<uint16_t>((c.iy & 0x00FF) | b << 8); break;
    case 38: c.iy = static_cast<uint16_t>((c.iy & 0xFF00) | b); break;
    case 39: c.iff1 = (b >> 4) & 1; c.iff2 = b & 1; break;
    case 40: c.cycles = v; break;
    default: break;
  }
}

// --- memory by memory type ------------------------------------------------------

uint32_t Engine::dump_S00(uint32_t address, uint8_t memory_type) {
  // Has to come before the switch, since the access table belongs to the installed model.
  if (!mem.installed) install_memory_model_S00();
  if (memory_type == kMemDefault) memory_type = kMemBanked;
  address = validateAddress_P10(address, memory_type, 0);
  switch (memory_type) {
    case kMemBanked: return access.debugger_read(*this, address);
    case kMemRegister:
      if (!dumpable_register(address)) {
        internal_error_M00("dump_S00", "illegal reg", static_cast<long>(address), 0);
        return 0;
      }
      return register_value(static_cast<int>(address));
    case kMemIo: return port_read(static_cast<uint16_t>(address));
    case kMemPhysical: return physical_read(address);
    case kMemLogical:
      // Logical addresses are translated with the configured MMU values, not the live CBAR, BBR
      // and CBR registers, so the result does not follow a bank switch made by the program.
      return access.debugger_read(*this, logical_to_banked(static_cast<uint16_t>(address)));
    default:
      internal_error_M00("dump_S00", "Nonexisting memory space", memory_type, 0);
      return 0;
  }
}

void Engine::set_S00(uint32_t address, uint32_t value, uint8_t memory_type) {
  if (!mem.installed) install_memory_model_S00();
  if (memory_type == kMemDefault) memory_type = kMemBanked;
  address = validateAddress_P10(address, memory_type, 0);
  const auto byte = static_cast<uint8_t>(value);
  switch (memory_type) {
    case kMemBanked: access.debugger_write(*this, address, byte); return;
    case kMemRegister:
      if (!dumpable_register(address)) {
        internal_error_M00("set_S00", "illegal reg", static_cast<long>(address), 0);
        return;
      }
      // Passes the whole value, not the byte, because register pairs and the cycle counter are
      // wider than 8 bits.
      set_register_value(static_cast<int>(address), value);
      return;
    case kMemIo: access.port_write(*this, static_cast<uint16_t>(address), byte); return;
    case kMemPhysical: physical_write(address, byte); return;
    case kMemLogical:
      access.debugger_write(*this, logical_to_banked(static_cast<uint16_t>(address)), byte);
      return;
    default: internal_error_M00("set_S00", "Nonexisting memory space", memory_type, 0); return;
  }
}

// Returns 0 on every path, so the result does not tell a caller that a request was refused; that
// is reported only through internal_error_M00.
int Engine::read_E00(uint32_t address, uint8_t memory_type, uint8_t* buffer, int count) {
  if (count <= 0) {
    internal_error_M00("read_E00", "illegal count", count, 0);
    return 0;
  }
  if (!mem.installed) install_memory_model_S00();
  if (memory_type == kMemRegVar) {
    read_ucx_reg_P10(address, buffer, count);
    return 0;
  }
  if (memory_type != kMemRegister) {
    const uint8_t type = memory_type == kMemDefault ? uint8_t{kMemBanked} : memory_type;
    // Each byte goes through dump_S00 by itself, so every address of the range is validated
    // separately.
    for (int i = 0; i < count; ++i) buffer[i] = static_cast<uint8_t>(dump_S00(address + i, type));
    return 0;
  }
  uint32_t value = 0;
  // The size selects the view of the PC: three bytes are the banked address, for 30 and 31 alike,
  // and two bytes the 16-bit logical PC, for 30 only.
  if (address == 30 || address == 31) {
    if (count == 3) {
      value = access.cpc_read(*this);
    } else if (address == 30 && count == 2) {
      value = cpu.pc;
    } else {
      internal_error_M00("read_E00", "Illegal PC size", count, 0);
      return 0;
    }
  } else if (address >= 32 && address <= 34) {
    value = port_read(mmu_register_port(address));
  } else if (address >= 1 && address <= 40) {
    value = register_value(static_cast<int>(address));
  } else {
    internal_error_M00("read_E00", "Illegal register", static_cast<long>(address), 0);
    return 0;
  }
  // Low byte first: 1234H with a count of 2 gives 34H, 12H. Bytes beyond the fourth are set to
  // zero, which also avoids a shift by 32 or more.
  for (int i = 0; i < count; ++i) buffer[i] = i < 4 ? static_cast<uint8_t>(value >> (8 * i)) : 0;
  return 0;
}

int Engine::write_E00(uint32_t address, uint8_t memory_type, const uint8_t* buffer, int count) {
  if (count <= 0) {
    internal_error_M00("write_E00", "illegal count", count, 0);
    return 0;
  }
  if (!mem.installed) install_memory_model_S00();
  if (memory_type == kMemRegVar) {
    write_ucx_reg_P10(address, buffer, count);
    return 0;
  }
  if (memory_type != kMemRegister) {
    const uint8_t type = memory_type == kMemDefault ? uint8_t{kMemBanked} : memory_type;
    for (int i = 0; i < count; ++i) set_S00(address + i, buffer[i], type);
    return 0;
  }
  uint32_t value = 0;
  // The reverse of the packing in read_E00. Bytes not supplied count as zero, so writing the cycle
  // counter with two bytes clears its upper half. Bytes after the fourth are ignored.
  for (int i = 0; i < count && i < 4; ++i) value |= static_cast<uint32_t>(buffer[i]) << (8 * i);
  if (address == 30 || address == 31) {
    if (count == 3) {
      // A three-byte write passes the address check of set_cpc; the two-byte form below stores the
      // logical PC directly.
      set_cpc(value);
    } else if (address == 30 && count == 2) {
      cpu.pc = static_cast<uint16_t>(value);
    } else {
      internal_error_M00("write_E00", "Illegal PC size", count, 0);
    }
  } else if (address >= 32 && address <= 34) {
    // The MMU registers are 8 bits wide, so only the first byte is used, and the write goes
    // through the port like one to any other I/O address.
    access.port_write(*this, mmu_register_port(address), buffer[0]);
  } else if (address >= 1 && address <= 40) {
    set_register_value(static_cast<int>(address), value);
  } else {
    internal_error_M00("write_E00", "illegal reg", static_cast<long>(address), 0);
  }
  return 0;
}

// --- runs -------------------------------------------------------------------------

int Engine::run_entry(RunRecord& record, bool go) {
  if (!mem.installed) install_memory_model_S00();
  // Closes the run on every way out, the kernel's non-local exits included.
  struct RunGuard {
    Engine& e;
    ~RunGuard() {
      e.mem.checks_on = false;
      e.go_mode = false;
      e.mem.events = nullptr;
      e.set_fetch_source_S00(false);
    }
  };
  // Cleared for each run, so that a request left from an earlier one is not reported at the end of
  // this one.
  stop_requested = false;
  go_mode = go;
  // Entry 0 is reserved for the stop position, which is known only after the run; starting the
  // count at 1 keeps the place free.
  record.count = 1;
  record.entry[0] = {0, kMemBanked, 0, nullptr};
  mem.events = &record;
  mem.checks_on = true;
  {
    // The inner block ends the guard's life before the record is completed, so checks and event
    // recording are already off when the banked PC is read.
    RunGuard guard{*this};
    run_S00();
  }
  record.entry[0].address = access.cpc_read(*this);
  record.entry[0].memory_kind = kMemBanked;
  // The bit is added with an OR to keep what the run put into the type. The host is polled only
  // for a go without a stop request already seen; a step never reports one.
  if (go && (stop_requested || poll_host_T00())) record.entry[0].type |= kStopRequestBit;
  return record.count;
}

int Engine::go_E00(RunRecord& record) { return run_entry(record, true); }
int Engine::step_E00(RunRecord& record) { return run_entry(record, false); }

// --- maps and attributes -----------------------------------------------------------

int Engine::change_map(bool set, uint32_t from, uint32_t to, uint8_t memory_type, uint32_t bits,
                       const char* function) {
  // Only the guarded and protected bits belong to maps; any other bit refuses the whole call
  // before an attribute is touched.
  if (bits & ~uint32_t{kAttrGuarded | kAttrProtected}) {
    internal_error_M00(function, "Illegal break type", static_cast<long>(bits), 0);
    return 0;
  }
  // The range includes `to`. The 64-bit counter lets the loop end when `to` is FFFFFFFFH, where a
  // 32-bit one would wrap to 0 and go on forever. Nothing happens when from is above to.
  for (uint64_t a = from; a <= to; ++a)
    update_attributes_S00(static_cast<uint32_t>(a), set ? 3 : 1, static_cast<uint8_t>(bits),
                          memory_type);
  return 0;
}

int Engine::setMap_E00(uint32_t from, uint32_t to, uint8_t memory_type, uint32_t bits) {
  return change_map(true, from, to, memory_type, bits, "setMap_E00");
}

int Engine::clearMap_E00(uint32_t from, uint32_t to, uint8_t memory_type, uint32_t bits) {
  return change_map(false, from, to, memory_type, bits, "clearMap_E00");
}

// Uses the same operation codes as the maps, 3 to set and 1 to clear, and only the low 8 bits of
// each type. A count of zero or less does nothing.
void Engine::set_break_attributes_E00(const BreakEvent* list, int count) {
  for (int i = 0; i < count; ++i)
    update_attributes_S00(list[i].address, 3, static_cast<uint8_t>(list[i].type),
                          list[i].memory_kind);
}

void Engine::clear_break_attributes_E00(const BreakEvent* list, int count) {
  for (int i = 0; i < count; ++i)
    update_attributes_S00(list[i].address, 1, static_cast<uint8_t>(list[i].type),
                          list[i].memory_kind);
}

int Engine::check_if_executed_E00(uint32_t address, uint8_t memory_type) {
  if (memory_type != kMemBanked) {
    internal_error_M00("check_if_executed_E00", "Illegal seg_type", memory_type, 0);
    return 0;
  }
  if (!mem.installed) install_memory_model_S00();
  // The address is first brought into the form validateAddress_P10 gives it, as in dump_S00, so
  // that the test looks at the same byte.
  return test_executed_S00(validateAddress_P10(address, kMemBanked, 0));
}

// --- description record, reset, exit ----------------------------------------------

int Engine::fill_engine_record_E00(engine_description& r) {
  r.engine_kind = 1;
  r.access_breaks_supported = 1;
  r.call_tracking_default = 1;
  r.realtime_supported = 0;
  r.realtime_default = 0;
  r.flag_e = 0;
  r.flag_f = 0;
  r.break_address_correction = 0;
  r.monitor_modules_allowed = 0;
  r.start_value = 0;
  // The callbacks carry no engine argument and act on the current engine, so
  // set_current_engine_E00 must have named this one before they are called.
  r.map_operation = map_callback_E00;
  r.interrupt_order = order_interrupt_callback_E00;
  r.access_type_operation = nullptr;
  r.idle_operation = nullptr;
  r.cycle_counter = get_cycles_callback_E00;
  r.coverage_test = check_if_executed_callback_E00;
  r.after_run_hook = nullptr;
  r.help_file = "rimz80.hlp";
  r.help_context = 0;
  // Unconditional, unlike the installs on first use elsewhere, so the model is set up anew here
  // even when one is in place.
  install_memory_model_S00();
  return 0;
}

void Engine::reset_cpu_S00() {
  CpuState& c = cpu;
  c.pc = 0;
  c.i = 0;
  c.r_counter = 0;
  c.r_bit7 = 0;
  // SP is cleared for the HD64180 only; on the Z80 it keeps its value, as the general registers do
  // on both.
  if (settings.processor == 1) c.sp = 0;
  c.cycles = 0;
  c.iff1 = c.iff2 = 0;
  c.im_code = kIm0;
  // The port writes that follow go through the access table, so the model must be installed by
  // now.
  if (!mem.installed) install_memory_model_S00();
  if (settings.mmu) {
    access.port_write(*this, kPortCbr, 0);
    access.port_write(*this, kPortBbr, 0);
    access.port_write(*this, kPortCbar, 0);
  }
  access.port_write(*this, kPortReset7D, 4);
  clear_pending_interrupts_S00();
  clear_executed_S00();
}

void Engine::reset_engine_E00() {
  // Must come first: it zeroes the MMU registers, and would wipe out the values written below.
  reset_cpu_S00();
  if (!settings.mmu) return;
  uint32_t value = 0;
  uint8_t kind = 0;
  if (symbol_value_M60("?BANK_SWITCH_PORT_L08", &value, &kind)) {
    // 39H is the BBR port, the only bank-switch port accepted; CBAR and CBR must then come from
    // the program's symbols.
    if (value != 0x39) fatal_60("?BANK_SWITCH_PORT_L08 must be 39H");
    if (symbol_value_M60("CBAR_value", &value, &kind))
      access.port_write(*this, kPortCbar, static_cast<uint8_t>(value));
    else
      fatal_60("CBAR_value must also be defined when ?BANK_SWITCH_PORT_L08 is defined");
    if (symbol_value_M60("CBR_value", &value, &kind))
      access.port_write(*this, kPortCbr, static_cast<uint8_t>(value));
    else
      fatal_60("CBR_value must also be defined when ?BANK_SWITCH_PORT_L08 is defined");
    return;
  }
  // CBAR holds two 4 KB boundaries, the common area 1 start in the high half and the bank area
  // start in the low half. With ca1 = 8000H and ba = 4000H this is 80H + 04H = 84H. The lower 12
  // bits of both addresses are lost. BBR is not written here and keeps the 0 from the reset.
  const auto cbar = static_cast<uint8_t>(((settings.config_ca1 / 256) & 0xF0) +
                                         ((settings.config_ba / 4096) & 0x0F));
  access.port_write(*this, kPortCbar, cbar);
  access.port_write(*this, kPortCbr, settings.config_cbr);
}

int Engine::exit_engine_E00() {
  free_memory_S00();
  // Makes the next access through this interface install the model again instead of using the
  // freed memory.
  mem.installed = false;
  return 0;
}

// --- callbacks of the description record ------------------------------------------

int map_callback_E00(int set, uint32_t from, uint32_t to, uint8_t memory_type, uint32_t bits) {
  // Without a current engine the callbacks do nothing and return 0.
  Engine* e = current_engine_E00();
  if (!e) return 0;
  return set ? e->setMap_E00(from, to, memory_type, bits)
             : e->clearMap_E00(from, to, memory_type, bits);
}

uint32_t order_interrupt_callback_E00(const InterruptRequest* request, uint32_t token) {
  Engine* e = current_engine_E00();
  // A null request is also answered with 0, since it is dereferenced to make the call.
  return e && request ? e->order_interrupt_E00(*request, token) : 0;
}

uint32_t get_cycles_callback_E00() {
  Engine* e = current_engine_E00();
  return e ? e->get_cycles_E00() : 0;
}

int check_if_executed_callback_E00(uint32_t address, uint8_t memory_type) {
  Engine* e = current_engine_E00();
  return e ? e->check_if_executed_E00(address, memory_type) : 0;
}

int engine_hook_stub_E00(int, int) { return 0; }

}  // namespace rimz80
