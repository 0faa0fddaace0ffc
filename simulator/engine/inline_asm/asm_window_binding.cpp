#include "simulator/engine/inline_asm/asm_window_binding.h"

#include "simulator/debugger/asm_cache/asm_window.h"
#include "simulator/debugger/program_db/code.h"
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
  const stmt_entry_M01* s = statement_at_M01(address, kCodeClass);
  if (!s || !s->file_node || s->line_count == 0) return false;
  out->first_line = s->lines_from;
  out->line_count = s->line_count;
  out->source_item = s->file_node;
  out->function_has_lines = true;
  return true;
}

// The host knows the files of a module by their position in its file list,
// counted from 1 (0 marks a code line).
uint32_t file_id(const void* source_item) {
  return static_cast<uint32_t>(static_cast<const module_file_node_M01*>(source_item)->index) + 1;
}

void send_mark(uint32_t host_address, int flags, int notify) { send_asm_mark_T00(flags, notify, host_address); }

void report(const char* function, const char* diagnostic) { internal_error_M00(function, diagnostic, 0, 0); }

}  // namespace

void use_driver_window_services() {
  bind_asm_window_services({disassemble, address_mask, line_flags, next_known, previous_known, statement_at,
                            request_asm_line_T00, send_mark, file_id, report});
}

}  // namespace rimz80
