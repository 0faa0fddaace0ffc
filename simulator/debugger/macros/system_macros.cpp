// The system macros: registration, the guarded calls that keep the last
// macro error, and the handlers, most of which hand the engine one command
// record.
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/debugger/macros/macro_state.h"
#include "simulator/debugger/macros/predefined_strings.h"
#include "simulator/debugger/macros/system_macro_seams.h"
#include "simulator/debugger/macros/system_macro_table.h"
#include "simulator/engine/kernel/command_table.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/run_control_seam.h"

namespace rimz80::macros {

namespace {

constexpr char kNoMessage[] = "*** No error message available ***";

enum Feature : int { kMaps = 0, kAccessBreaks = 1, kInterrupts = 2, kRealtime = 3 };

enum : uint8_t { kBreakCommand = 1, kGoCommand = 2, kStepCommand = 3, kCallsCommand = 4,
                 kResetCommand = 6, kMapCommand = 7, kInterruptCommand = 9, kRealtimeCommand = 11 };
enum : uint32_t { kSet = 4, kClear = 5, kClearAll = 6, kEnable = 8, kDisable = 9, kGo = 11,
                  kStepInto = 15, kResetVariant = 27, kDefinition = 17, kById = 18 };

void engine_sink(rimz80_command* record) {
  switch (record->code) {
    case kBreakCommand: handleBreak_M40(record); return;
    case kMapCommand:
      if (record->action == kSet) set_map_M40(record);
      else clear_map_M40(record);
      return;
    case kInterruptCommand: HandleInterrupt_M70(record); return;
    default: command_M10(record); return;
  }
}

bool engine_capability(int feature) {
  const engine_description& e = engine_record();
  switch (feature) {
    case kMaps: return e.map_operation != nullptr;
    case kAccessBreaks: return e.access_breaks_supported != 0;
    case kInterrupts: return e.interrupt_order != nullptr;
    default: return e.realtime_supported != 0;
  }
}

CommandSink g_sink = engine_sink;
CapabilitySource g_capability = engine_capability;

std::string format_text(const char* format, unsigned long value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string decimal(long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  return text;
}

[[noreturn]] void argument_error(int number, long argument, const char* call) {
  set_message_number_M00(MessageTable::error, argument);
  error_with_text(number, call);
}

// A numbered error inside the operation is caught: it becomes the last
// macro error and the number is returned; reporting to the host is off
// meanwhile. The reader's context survives the error report.
template <class Operation>
int guarded(Operation&& operation) {
  MacroState& s = state();
  const ReaderState context = s.reader;
  const bool messages = output_switch_M00();
  set_output_switch_M00(false);
  int number = 0;
  const bool ok = under_recovery_point(operation, &number);
  set_output_switch_M00(messages);
  s.reader.macro = context.macro;
  s.reader.file = context.file;
  if (!ok && number < 0) throw KernelAbort{number};
  if (ok) number = 0;
  s.last_error_number = number;
  s.last_error_text = number && last_error_number_M00() == number ? last_error_text_M00() : kNoMessage;
  return number;
}

void send(rimz80_command& record) { g_sink(&record); }

int send_guarded(rimz80_command& record) {
  return guarded([&] { send(record); });
}

void caught_result(int number) { set_result_text(decimal(number)); }

void not_while_running(const char* call) {
  if (run_in_progress_M40()) error_with_text(55, call);
}

uint32_t predefined_value(const Predefined* p, long argument, const char* call) {
  if (!p) argument_error(159, argument, call);
  return p->value;
}

uint32_t memory_space(const std::string& name) {
  const int space = kernel_engine().segtype_from_name_P10(name.c_str());
  if (space < 0) error_with_text(156, name);
  return static_cast<uint32_t>(space);
}

void require(int feature, const char* name) {
  if (!g_capability(feature)) error_with_text(157, name);
}

// The bits of an access text, one table letter per character; an empty
// text or an unknown letter is error 150.
uint32_t access_bits(const std::string& text, std::span<const AccessLetter> letters) {
  if (text.empty()) error_with_text(150, text);
  uint32_t bits = 0;
  for (const char c : text) {
    bool known = false;
    for (const AccessLetter& a : letters)
      if (a.letter == c) bits |= a.bits, known = true;
    if (!known) error_with_text(150, text);
  }
  return bits;
}

uint32_t break_access(const std::string& text) {
  if (!g_capability(kAccessBreaks) && text != "F") error_with_text(158, "RWIO");
  return access_bits(text, kBreakAccess);
}

uint32_t map_access(const std::string& text) { return access_bits(text, kMapAccess); }

void step_command(uint32_t kind, uint32_t count, uint32_t auto_step) {
  rimz80_command record{};
  record.code = kStepCommand;
  record.action = kind;
  record.number = count;
  record.address = trace_on_M40() ? 1 : 0;
  record.space = auto_step;
  send(record);
}

void on_off_command(uint8_t code, const std::string& value, const char* call) {
  rimz80_command record{};
  record.code = code;
  record.action = predefined_value(find_predefined(kOnOff, value), 1, call);
  send(record);
}

int interrupt_command(uint32_t action, const char* name, uint32_t id) {
  require(kInterrupts, name);
  rimz80_command record{};
  record.code = kInterruptCommand;
  record.action = action;
  record.number = kById;
  record.address = id;
  return send_guarded(record);
}

int map_clear(uint32_t action, uint32_t address, uint32_t space) {
  rimz80_command record{};
  record.code = kMapCommand;
  record.action = action;
  record.address = address;
  record.space = space;
  return send_guarded(record);
}

uint32_t checked_address(uint32_t address, uint32_t space) {
  if (kernel_engine().validateAddress_P10(address, static_cast<uint8_t>(space), 1)) {
    set_message_number_M00(MessageTable::error, static_cast<long>(address));
    error_M00(21);
  }
  return address;
}

}  // namespace

void set_command_sink(CommandSink sink) { g_sink = sink ? sink : engine_sink; }
void set_capability_source(CapabilitySource source) { g_capability = source ? source : engine_capability; }

void set_result_text(const std::string& expression) { evaluate_into_frame_M32(expression.c_str()); }

namespace {

// The records as the table describes them, composed once per process: a
// kernel start registers fresh copies of them (with fresh result
// variables) instead of building every name and signature again.
std::vector<MacroRecord> compose_system_records() {
  std::vector<MacroRecord> records;
  records.reserve(kSystemMacros.size());
  int number = 0;
  for (const SystemMacro& m : kSystemMacros) {
    MacroRecord& record = records.emplace_back();
    record.name = std::string(m.name);
    record.mask = m.mask;
    record.handler = m.handler;
    for (const uint8_t kind : m.kinds) {
      if (!kind) break;
      record.formals.push_back({"__arg" + std::to_string(++number), kind});
    }
    record.signature = signature_of(record.formals);
  }
  return records;
}

const std::vector<MacroRecord>& system_records() {
  static const std::vector<MacroRecord> records = compose_system_records();
  return records;
}

// The names of the result variables, interned as one list: each start would
// otherwise copy every name into the expression name table anew.
const FixedNameList& system_names() {
  static const FixedNameList names = [] {
    std::vector<std::string> list;
    for (const MacroRecord& m : system_records()) list.push_back(m.name);
    return FixedNameList(list);
  }();
  return names;
}

// Into an empty registry every system macro is new (their names are
// distinct), so each is entered as register_macro would enter it, without
// the search for a namesake. With the names first in the expression name
// table, a macro's name index is its place in the list.
void enter_into_empty_registry(const std::vector<MacroRecord>& records, bool names_first) {
  MacroState& s = state();
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::unique_ptr<MacroRecord> record = new_system_record(records[i]);
    const int64_t name_index = names_first ? static_cast<int64_t>(i) : -1;
    record->result = new_macro_variable(record->name, kMacroName, name_index);
    index_new_macro(record->name, s.macros.size());
    s.macros.push_back(std::move(record));
  }
}

}  // namespace

void register_system_macros() {
  MacroState& s = state();
  const std::vector<MacroRecord>& records = system_records();
  s.macros.reserve(s.macros.size() + records.size());
  s.macro_index.reserve(s.macro_index.size() + records.size());
  s.variable_pool.reserve(s.variable_pool.size() + records.size());
  const bool names_first = intern_fixed_names(system_names());
  const bool distinct = system_names().names().size() == records.size();
  if (s.macros.empty() && distinct) {
    enter_into_empty_registry(records, names_first);
    return;
  }
  for (const MacroRecord& m : records) register_macro(new_system_record(m));
}

namespace handlers {

void print_last_error(const Args&) {
  const MacroState& s = state();
  const std::string text = (s.last_error_text.empty() ? std::string(kNoMessage) : s.last_error_text) + "\n";
  print_to_host(text.c_str());
}

void get_last_error(const Args&) { set_result_text(decimal(state().last_error_number)); }

void processor_option(const Args& a) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : a[0].text + " ") {
    if (c != ' ' && c != '\t') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  std::vector<const char*> pointers;
  for (const std::string& w : words) pointers.push_back(w.c_str());
  for (std::size_t i = 0; i < pointers.size(); ++i) {
    const int used = kernel_engine().parse_target_option_P10(pointers.data() + i,
                                                             static_cast<int>(pointers.size() - i));
    if (used > 0) i += static_cast<std::size_t>(used);
  }
}

void go(const Args&) {
  not_while_running("__go()");
  rimz80_command record{};
  record.code = kGoCommand;
  record.action = kGo;
  send(record);
}

void step(const Args& a) {
  not_while_running("__step()");
  step_command(predefined_value(find_predefined(kStepKinds, a[0].text), 1, "__step()"), 1, 0);
}

void multi_step(const Args& a) {
  not_while_running("__multiStep()");
  const uint32_t kind = predefined_value(find_predefined(kStepKinds, a[0].text), 1, "__multiStep()");
  if (a[1].value == 0) argument_error(159, 2, "__multiStep()");
  step_command(kind, a[1].value, 0);
}

void auto_step(const Args& a) {
  not_while_running("__autoStep()");
  step_command(kStepInto, 0, a[0].value);
}

void reset(const Args&) {
  not_while_running("__reset()");
  rimz80_command record{};
  record.code = kResetCommand;
  record.action = kResetVariant;
  send(record);
}

void calls(const Args& a) { on_off_command(kCallsCommand, a[0].text, "__calls()"); }

void realtime(const Args& a) {
  const uint32_t value = predefined_value(find_predefined(kOnOff, a[0].text), 1, "__realtime()");
  require(kRealtime, "__realtime");
  rimz80_command record{};
  record.code = kRealtimeCommand;
  record.action = value;
  send(record);
}

void register_macro_file(const Args& a) {
  read_macro_file(a[0].text.c_str());
  look_up_hooks();
  set_result_text("0");
}

void open_file(const Args& a) {
  MacroVariable* v = a[0].variable;
  if (v->state == kFileHandle) error_with_text(147, variable_name(v));
  const Predefined* access = find_predefined(kFileAccess, a[2].text);
  if (!access) error_with_text(150, a[2].text);
  uint16_t handle = 0;
  const int number = guarded([&] {
    handle = open_user_file_M02(a[1].text.c_str(), static_cast<uint8_t>(access->value));
  });
  if (!number) {
    set_variable_value(v, handle, 0);
    v->state = kFileHandle;
  }
  caught_result(number);
}

void close_file(const Args& a) {
  MacroVariable* v = a[0].variable;
  if (v->state != kFileHandle) error_with_text(149, variable_name(v));
  closeUserFile_M02(slot_of(v).low);
  v->state = kPlainValue;
  set_result_text("0");
}

void rewind_file(const Args& a) {
  MacroVariable* v = a[0].variable;
  if (v->state != kFileHandle) error_with_text(149, variable_name(v));
  rewindUserFile_M02(slot_of(v).low);
  set_result_text("0");
}

void read_file(const Args& a) {
  const uint32_t value = readUserFile_M02(slot_of(a[0].variable).low, 0);
  set_result_text(format_text("0x%lXL", value));
}

void read_file_guarded(const Args& a) {
  const uint32_t handle = slot_of(a[0].variable).low;
  const int mode = userFileMode_M02(handle);
  if (mode != kReadText && mode != kReadBinary) {
    const char* name = userFileName_M02(handle);
    error_with_text(2, name ? name : "");
  }
  uint32_t value = 0xFFFFFFFF;
  const int number = guarded([&] { value = readUserFile_M02(handle, 1); });
  if (number) value = 0xFFFFFFFF;
  MacroVariable* target = a[1].variable;
  set_variable_value(target, static_cast<uint32_t>(number), 0);
  set_result_text(format_text("0x%lXL", value));
}

void write_file(const Args& a) { writeUserFile_M02(slot_of(a[0].variable).low, a[1].value); }

void read_memory_byte(const Args& a) {
  const uint32_t space = memory_space(a[1].text);
  const uint32_t address = checked_address(a[0].value, space);
  const uint32_t value = read_value_M51(address, static_cast<uint8_t>(space), 1);
  set_result_text(format_text("0x%lXL", value));
}

void write_memory_byte(const Args& a) {
  const uint32_t space = memory_space(a[2].text);
  const uint32_t address = checked_address(a[1].value, space);
  write_value_M51(address, a[0].value & 0xFF, static_cast<uint8_t>(space), 1);
}

void set_break(const Args& a) {
  rimz80_command record{};
  record.code = kBreakCommand;
  record.action = kSet;
  record.text = a[0].text.c_str();
  record.space = memory_space(a[1].text);
  record.length = a[2].value;
  record.access = break_access(a[7].text);
  const bool condition = !a[4].text.empty();
  record.condition_kind = 21;
  if (condition) {
    const Predefined* type = find_predefined(kConditionTypes, a[5].text);
    if (!type) error_with_text(151, a[5].text);
    record.condition_kind = type->value;
  }
  if (a[3].value == 0) argument_error(159, 4, "__setBreak()");
  record.skip_count = a[3].value;
  record.condition = condition ? a[4].text.c_str() : nullptr;
  record.macro = a[6].text.empty() ? nullptr : a[6].text.c_str();
  caught_result(send_guarded(record));
}

void clear_break(const Args& a) {
  rimz80_command record{};
  record.code = kBreakCommand;
  record.action = kClear;
  record.text = a[0].text.c_str();
  record.space = memory_space(a[1].text);
  record.access = break_access(a[2].text);
  record.length = 1;
  caught_result(send_guarded(record));
}

void clear_all_breaks(const Args&) {
  rimz80_command record{};
  record.code = kBreakCommand;
  record.action = kClearAll;
  caught_result(send_guarded(record));
}

void set_map(const Args& a) {
  require(kMaps, "__setMap");
  rimz80_command record{};
  record.code = kMapCommand;
  record.action = kSet;
  record.address = a[0].value;
  record.space = memory_space(a[1].text);
  record.length = a[2].value;
  record.access = map_access(a[3].text);
  send(record);
  set_result_text("0");
}

void clear_map(const Args& a) {
  require(kMaps, "__clearMap");
  const uint32_t space = memory_space(a[1].text);
  caught_result(map_clear(kClear, a[0].value, space));
}

void clear_all_maps(const Args&) {
  require(kMaps, "__clearAllMaps");
  caught_result(map_clear(kClearAll, 0, 0));
}

void order_interrupt(const Args& a) {
  require(kInterrupts, "__orderInterrupt");
  rimz80_command record{};
  record.code = kInterruptCommand;
  record.action = kSet;
  record.number = kDefinition;
  record.text = a[0].text.c_str();
  record.space = a[1].value;
  record.length = a[2].value;
  record.access = a[3].value;
  record.condition_kind = a[4].value;
  record.skip_count = a[5].value;
  send(record);
  set_result_text(format_text("(unsigned long)%ld", record.address));
}

void cancel_interrupt(const Args& a) {
  caught_result(interrupt_command(kClear, "__cancelInterrupt", a[0].value));
}

void cancel_all_interrupts(const Args&) {
  caught_result(interrupt_command(kClearAll, "__cancelAllInterrupts", 0));
}

void enable_interrupts(const Args&) {
  caught_result(interrupt_command(kEnable, "__enableInterrupts", 0));
}

void disable_interrupts(const Args&) {
  caught_result(interrupt_command(kDisable, "__disableInterrupts", 0));
}

}  // namespace handlers

}  // namespace rimz80::macros
