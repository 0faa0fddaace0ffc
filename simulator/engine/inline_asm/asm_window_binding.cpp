#include "simulator/engine/inline_asm/asm_window_binding.h"

#include "simulator/debugger/asm_cache/asm_window.h"
#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/watch/source_positions.h"
#include "simulator/engine/disasm/disassembler.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/recovery_point.h"
#include "simulator/engine/run/break_layer.h"
#include "simulator/engine/run/breakpoints.h"

namespace rimz80 {

namespace {

constexpr uint8_t kCodeClass = 1;
constexpr uint8_t kCurrentPc = 0x01;
constexpr uint8_t kBreakpoint = 0x04;

// A numbered error inside the disassembler ends the line there: the window
// shows what it has.
const char* disassemble(uint32_t address, uint32_t* next) {
  *next = 0;
  disasm::Disassembler* d = disasm::current_disassembler();
  if (!d) return "";
  const char* text = "";
  under_recovery_point([&] {
    uint32_t at = address;
    text = d->disassemble_instruction(at, disasm::kListingForm);
    *next = at;
  });
  return text;
}

uint32_t address_mask() {
  const uint32_t highest = target_record().highest_address;
  return highest ? highest : 0xFFFF;
}

bool breakpoint_at(uint32_t address) {
  for (const auto& r : breakpoint_list_M40())
    if (r && r->space == kCodeClass && r->first <= address && address <= r->last) return true;
  return false;
}

uint8_t line_flags(uint32_t address) {
  uint8_t flags = 0;
  if (address == break_layer().position.current_pc) flags |= kCurrentPc;
  if (breakpoint_at(address)) flags |= kBreakpoint;
  return flags;
}

uint32_t next_known(uint32_t address) { return next_tree_address_M01(address, kCodeClass); }
uint32_t previous_known(uint32_t address) { return prev_tree_address_M01(address, kCodeClass); }

bool statement_at(uint32_t address, AsmSourceStatement* out) {
  return source_statement_M22(statement_at_M01(address, kCodeClass), out);
}

// The function record of a statement: the body of the function it lies in.
const function_body_M01* function_of(const stmt_entry_M01& statement) {
  const symbol_rec_M01* function = statement.payload;
  if (!function || !function->type || function->type->kind != kTypeFunctionBody) return nullptr;
  return static_cast<const function_body_M01*>(function->type);
}

constexpr uint32_t kNoLineInformation = 0xFFFFFFFF;

// The host knows the files of a module by their position in its file list,
// counted from 1 (0 marks a code line).
uint32_t file_id(const void* source_item) {
  return static_cast<uint32_t>(static_cast<const module_file_node_M01*>(source_item)->index) + 1;
}

void send_mark(uint32_t host_address, int flags, int notify) { send_asm_mark_T00(flags, notify, host_address); }

void report(const char* function, const char* diagnostic) { internal_error_M00(function, diagnostic, 0, 0); }

uint32_t statement_address(const char* file, uint32_t line) {
  return statement_address_M21(file ? find_source_file_M01(file) : nullptr, line);
}

bool valid_code_address(uint32_t address) {
  return kernel_engine().validateAddress_P10(address, kCodeClass, 1) == 0;
}

void no_code_at(uint32_t address) {
  set_message_number_M00(MessageTable::error, static_cast<long>(address));
  error_M00(23);
}

// The source view is not shown at assembler level: its lines are not sent.
void clear_pc_mark() { clear_pc_mark_M21(0); }

// The window's services are wiring, not run state: bound once the driver is
// loaded.
[[maybe_unused]] const bool g_bound_at_load = (use_driver_window_services(), true);

}  // namespace

bool source_statement_M22(const stmt_entry_M01* statement, AsmSourceStatement* out) {
  if (!statement || !statement->file_node || statement->line_count == 0) return false;
  *out = AsmSourceStatement{};
  out->first_line = statement->lines_from;
  out->line_count = statement->line_count;
  out->source_item = statement->file_node;
  const function_body_M01* function = function_of(*statement);
  out->function_has_lines = !function || function->line_information != 0;
  if (function && function->entry && function->entry->start_line != kNoLineInformation)
    out->function_first_line = function->entry->start_line;
  return true;
}

void use_driver_window_services() {
  bind_asm_window_services({disassemble, address_mask, line_flags, next_known, previous_known, statement_at,
                            request_asm_line_T00, send_mark, file_id, report});
  bind_asm_statement_services({statement_address, valid_code_address, no_code_at, clear_pc_mark, send_position_T00});
}

}  // namespace rimz80
