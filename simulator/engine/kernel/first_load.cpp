// The first-load set-up: the user's early hook macros, the target's MMU
// check and the two description records, each field that the engine or the
// target leaves unset given its default.
#include <cstdint>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/program_loader.h"

namespace rimz80 {

namespace {

// Prepares the kernel when a program is first loaded: type tables and base sizes, an early user
// macro, then the rest under a recovery point. Both description records go through the same three
// steps: every optional field gets a marker, the engine's fill function writes what it knows, and
// markers still standing are turned into defaults. A marker must therefore be a value no engine
// supplies in earnest, and nothing may use the records before the third step. The program's start
// address comes from the finished engine record.
constexpr uint32_t kUnset32 = 0xFFFFFFFF;
constexpr uint16_t kUnset16 = 0xCCCC;
constexpr uint8_t kUnset8 = 0xCC;
constexpr uint32_t kUnsetAddress = 0xAAAAAAAA;
constexpr uint32_t kUnsetStart = 0xCCCCCCCC;

// An unset callback is all ones, as the records' other unset words.
template <class F>
F unset_hook() {
  // This pointer exists only to be compared and must never be called; default_hook turns it into
  // null.
  return reinterpret_cast<F>(~uintptr_t{0});
}

template <class F>
void default_hook(F& hook) {
  if (hook == unset_hook<F>()) hook = nullptr;
}

template <class T>
void zero_unless_at_most(T& field, T highest) {
  // One comparison covers both an untouched field and an out-of-range answer, because the markers
  // CCCCh (52428) and CCh (204) lie above every limit used. With a limit of 2, the value 2 stays
  // while 3 and CCCCh become 0.
  if (field > highest) field = 0;
}

void set_up_target_record() {
  target_description& r = target_record();
  r.target_kind = kUnset32;
  r.virtual_io_handler = unset_hook<VirtualIoHandler>();
  r.highest_address = kUnsetAddress;
  r.reserved_1 = kUnset32;
  r.address_conversion = unset_hook<AddressConversionHook>();
  r.symbol_hook = unset_hook<SymbolHook>();
  r.decode_sfr = unset_hook<SfrDecoder>();
  r.interrupt_name = unset_hook<InterruptName>();
  r.reserved_2 = kUnset32;
  r.pointer_kinds = unset_hook<PointerKinds>();
  r.value_format = unset_hook<ValueFormatHook>();
  kernel_engine().fill_target_record_P10(r);
  // A handler of all ones except the lowest bit also ends up as no handler. default_hook knows
  // only the all-ones pattern, so this value needs its own test.
  if (r.virtual_io_handler == reinterpret_cast<VirtualIoHandler>(~uintptr_t{1}))
    r.virtual_io_handler = nullptr;
  default_hook(r.virtual_io_handler);
  // Without an answer from the target the address space is taken to end at FFFFh, the top of 16
  // bits.
  if (r.highest_address == kUnsetAddress) r.highest_address = 65535;
  if (r.reserved_1 == kUnset32) r.reserved_1 = 0;
  default_hook(r.address_conversion);
  default_hook(r.symbol_hook);
  default_hook(r.decode_sfr);
  default_hook(r.interrupt_name);
  if (r.reserved_2 == kUnset32) r.reserved_2 = 0;
  default_hook(r.pointer_kinds);
  default_hook(r.value_format);
}

void set_up_engine_record() {
  engine_description& r = engine_record();
  r.engine_kind = kUnset32;
  r.access_breaks_supported = kUnset16;
  // This field and realtime_default start with real values instead of markers, so what the engine
  // does not write simply stays and no later check is needed.
  r.call_tracking_default = 1;
  r.realtime_supported = kUnset16;
  r.realtime_default = 0;
  r.flag_e = kUnset16;
  r.flag_f = kUnset16;
  r.break_address_correction = kUnset8;
  r.monitor_modules_allowed = kUnset16;
  r.start_value = kUnsetStart;
  r.map_operation = unset_hook<MapOperation>();
  r.interrupt_order = unset_hook<InterruptOrder>();
  r.access_type_operation = unset_hook<AccessTypeOperation>();
  r.idle_operation = unset_hook<IdleOperation>();
  r.cycle_counter = unset_hook<CycleCounter>();
  r.coverage_test = unset_hook<CoverageTest>();
  r.after_run_hook = unset_hook<AfterRunHook>();
  r.help_file = nullptr;
  r.help_context = kUnset16;
  kernel_engine().fill_engine_record_E00(r);
  zero_unless_at_most<uint16_t>(r.access_breaks_supported, 1);
  zero_unless_at_most<uint16_t>(r.realtime_supported, 1);
  zero_unless_at_most<uint16_t>(r.flag_e, 1);
  zero_unless_at_most<uint16_t>(r.flag_f, 2);
  zero_unless_at_most<uint8_t>(r.break_address_correction, 3);
  zero_unless_at_most<uint16_t>(r.monitor_modules_allowed, 1);
  if (r.start_value == kUnsetStart) r.start_value = 0;
  default_hook(r.map_operation);
  default_hook(r.interrupt_order);
  default_hook(r.access_type_operation);
  default_hook(r.idle_operation);
  default_hook(r.cycle_counter);
  default_hook(r.coverage_test);
  default_hook(r.after_run_hook);
}

// A hook macro's error ends the macro only.
void run_hook_macro(int number) {
  // The macro has its own recovery point, so an error in macro 2 does not unwind into the one
  // around guarded_set_up, and the set-up goes on.
  under_recovery_point([&] { exec_user_hook_M13(number); });
}

void guarded_set_up() {
  kernel_engine().check_mmu_symbols_P10();
  default_pointer_sizes_M01();
  set_up_target_record();
  set_up_engine_record();
  // Read only after the engine record is finished: an unset start has become 0 by now, where the
  // marker would have given CCCCCCCCh.
  load_state_M01().program_start = engine_record().start_value;
  set_kernel_state(kStateFirstLoad);
  run_hook_macro(2);
  engine_hook_stub_E00(1, load_state_M01().buffer_size);
}

}  // namespace

void first_load_init_M01() {
  prepare_type_table_M01();
  default_base_sizes_M01();
  run_hook_macro(1);
  int number = 0;
  if (under_recovery_point(guarded_set_up, &number)) return;
  // A numbered error here ends the load with fatal error 82.
  if (!error_flag_M00()) fatal_error_with_text_M00(82, last_error_text_M00().c_str());
  // Reached with the error flag set, so the load ends here without the text of error 82.
  silent_abort_M00();
}

}  // namespace rimz80
