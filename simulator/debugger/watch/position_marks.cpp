// The statement marks of the PC and of breakpoints, and the line-marks
// records that tell the host which lines changed.
#include <cstring>

#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/watch/source_positions.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/run/break_layer.h"

namespace rimz80 {

// Declared here without a header, so both must match their definitions in this namespace; a
// changed parameter list shows only at link time.
void set_asm_window_pos_M22(uint32_t address, int mark, int on, int redraw);
uint32_t GetAsmOrigoAddress_M22();

namespace {

constexpr uint8_t kCodeClass = 1;
// The statement that carries the PC mark, or null. It points into the program's own records, so it
// must not be kept once those are gone.
stmt_entry_M01* g_pc_statement = nullptr;
rimz80_line_marks g_marks{};
uint32_t g_marked_pc = 0xFFFFFFFF;

bool source_level() { return in_kernel_state(kStateSourceLevel); }

// Several statements can share a line, so their marks are combined: with a breakpoint on one and
// the PC on another, the line shows both. Only the statement's own function is searched; without a
// function body the statement's own marks are the answer.
uint8_t marks_on_line(const stmt_entry_M01* statement, uint32_t line) {
  uint8_t marks = 0;
  const symbol_rec_M01* function = statement->payload;
  const function_body_M01* body =
      function && function->type && function->type->kind == kTypeFunctionBody
          ? static_cast<const function_body_M01*>(function->type) : nullptr;
  if (!body) return statement->marks;
  for (const stmt_entry_M01* s = body->first_statement; s; s = s->next_statement)
    if (s->range && s->range->start_line <= line && s->range->end_line >= line) marks |= s->marks;
  return marks;
}

}  // namespace

stmt_entry_M01* set_statement_mark_M21(uint32_t address, uint8_t mark, bool on) {
  auto* st = const_cast<stmt_entry_M01*>(search_statements_M01(address, kCodeClass));
  if (!st || st->entry_kind != kEntryLive) return nullptr;
  // An address past the statement's start takes the inside form of the mark: for a statement at
  // 0x100, a breakpoint at 0x102 sets kMarkBreakInside. Clearing makes the same choice, so it
  // needs the address that was used for setting.
  if (st->address != address) {
    if (mark == kMarkBreak) mark = kMarkBreakInside;
    if (mark == kMarkPc) mark = kMarkPcInside;
  }
  if (on) st->marks |= mark;
  else st->marks &= static_cast<uint8_t>(~mark);
  return st;
}

void send_line_marks_M21(const stmt_entry_M01* statement, uint16_t flag) {
  g_marks = rimz80_line_marks{};
  g_marks.flag = flag;
  // The pointer leads into this same global record, so a copy of the record would still refer to
  // this buffer and see it change with the next call.
  g_marks.marks = g_marks.buffer;
  const source_range_M01* range = statement ? statement->range : nullptr;
  if (range && statement->file_node && statement->file_node->file) {
    const uint32_t first = range->start_line;
    const uint32_t last = range->end_line < first ? first : range->end_line;
    // A longer range sends its first lines only: the record has room for no more.
    const uint32_t count = last - first + 1 > RIMZ80_LINE_MARKS_LINES ? RIMZ80_LINE_MARKS_LINES
                                                                      : last - first + 1;
    g_marks.path = statement->file_node->file->path;
    g_marks.first_line = first ? first - 1 : 0;
    g_marks.line_count = static_cast<uint16_t>(count);
    g_marks.buffer[0] = marks_on_line(statement, first);
    for (uint32_t i = 1; i < count; ++i) g_marks.buffer[i] = statement->marks;
    // In a shortened range the last byte does not stand for the range's last line, so it keeps the
    // statement's own marks.
    if (count > 1 && last - first + 1 == count) g_marks.buffer[count - 1] = marks_on_line(statement, last);
  } else {
    // Without a source position the record still goes out, with its flag but no marks.
    g_marks.marks = nullptr;
  }
  send_line_marks_T00(&g_marks);
}

void mark_break_line_M21(uint32_t address) {
  const stmt_entry_M01* st = set_statement_mark_M21(address, kMarkBreak, true);
  if (!source_level()) set_asm_window_pos_M22(address, 4, 1, 0);
  else if (st) send_line_marks_M21(st, 0);
}

void unmark_break_line_M21(uint32_t address) {
  const stmt_entry_M01* st = set_statement_mark_M21(address, kMarkBreak, false);
  if (!source_level()) set_asm_window_pos_M22(address, 4, 0, 0);
  else if (st) send_line_marks_M21(st, 0);
}

void clear_pc_mark_M21(int redraw) {
  if (!source_level()) {
    set_asm_window_pos_M22(break_layer().position.stop_address, 1, 0, 0);
    return;
  }
  if (!g_pc_statement) return;
  // Both forms are cleared, because the PC may have been at the start of the statement or inside
  // it.
  g_pc_statement->marks &= static_cast<uint8_t>(~(kMarkPc | kMarkPcInside));
  if (redraw) send_line_marks_M21(g_pc_statement, 0);
  g_pc_statement = nullptr;
}

void mark_pc_line_M21(uint32_t address) {
  if (!source_level()) {
    set_asm_window_pos_M22(address, 1, 1, 1);
    return;
  }
  stmt_entry_M01* st = set_statement_mark_M21(address, kMarkPc, true);
  // A PC that is still in the same statement sends nothing. The former statement's mark is not
  // removed here, so clear_pc_mark_M21 belongs before a move to another one.
  const bool changed = st != g_pc_statement;
  g_pc_statement = st;
  if (st && changed) send_line_marks_M21(st, 1);
}

// The PC itself is the engine's; only the marks follow it here.
void update_pc_position_M21(uint32_t address) {
  if (address == g_marked_pc) return;
  g_marked_pc = address;
  if (!source_level()) return;
  // The old mark goes first, while the pointer still names its statement.
  if (g_pc_statement) {
    g_pc_statement->marks &= static_cast<uint8_t>(~(kMarkPc | kMarkPcInside));
    send_line_marks_M21(g_pc_statement, 0);
    g_pc_statement = nullptr;
  }
  stmt_entry_M01* st = set_statement_mark_M21(address, kMarkPc, true);
  g_pc_statement = st;
  if (st) send_line_marks_M21(st, 0);
}

// The level command back to source level: a record with a source position
// (location kind 4, view word 1) names a file and a 0-based line, or an
// address without a file; anything else shows the assembly window's origin.
void show_position_M21(rimz80_command* record) {
  constexpr uint8_t kPositionGiven = 4;
  constexpr uint32_t kSourceView = 1;
  uint32_t address = 0;
  if (record && record->location_kind == kPositionGiven && record->space == kSourceView) {
    if (record->text && *record->text)
      address = statement_address_M21(find_source_file_M01(record->text), (record->action & 0xFFFF) + 1);
    else
      address = record->action;
    address = code_address_hook_M21(address);
    send_position_T00(1, 0);
  } else {
    address = GetAsmOrigoAddress_M22();
    send_position_T00(0, 1);
  }
  set_asm_window_pos_M22(break_layer().position.current_pc, 1, 0, 0);
  if (g_pc_statement) g_pc_statement->marks &= static_cast<uint8_t>(~(kMarkPc | kMarkPcInside));
  // The PC mark follows the stop address, whatever position was asked for. The requested statement
  // gets a record of its own below, unless it is the same one.
  stmt_entry_M01* st = set_statement_mark_M21(break_layer().position.stop_address, kMarkPc, true);
  g_pc_statement = st;
  if (st) send_line_marks_M21(st, 1);
  const stmt_entry_M01* shown = search_statements_M01(address, kCodeClass);
  if (shown && shown != st) send_line_marks_M21(shown, 1);
}

void report_position_M21() { mark_pc_line_M21(break_layer().position.stop_address); }

void reset_source_positions_M21() {
  // Only the pointer is dropped; the marks inside the statements are not touched.
  g_pc_statement = nullptr;
  g_marks = rimz80_line_marks{};
  g_marked_pc = 0xFFFFFFFF;
}

}  // namespace rimz80
