// After a load: how many source lines a mixed source and assembler view
// shows before each statement of the code class.
#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/database.h"

namespace rimz80 {

namespace {

constexpr uint8_t kCodeClass = 1;

// The node's first statement entry whose function has line information.
stmt_entry_M01* span_statement(addr_entry_M01* node) {
  for (addr_entry_M01* e = node; e; e = e->next) {
    if (e->entry_kind != kEntryLive && e->entry_kind != kEntryFunctionEntry) continue;
    auto* statement = static_cast<stmt_entry_M01*>(e);
    const symbol_rec_M01* function = statement->payload;
    if (!function || !function->type || function->type->kind != kTypeFunctionBody) continue;
    const function_entry_M01* entry = static_cast<const function_body_M01*>(function->type)->entry;
    if (!entry || entry->start_line == 0xFFFFFFFF || !statement->range) continue;
    return statement;
  }
  return nullptr;
}

const source_file_M01* file_of(const source_range_M01* range) {
  return range->statements ? range->statements->file : nullptr;
}

// A count, never below zero.
uint16_t lines_between(uint16_t from, uint16_t to) {
  return to > from ? static_cast<uint16_t>(to - from) : 0;
}

}  // namespace

void statement_line_spans_M01() {
  const stmt_entry_M01* previous = nullptr;
  for_each_tree_node_M01(kCodeClass, [&](addr_entry_M01* node) {
    stmt_entry_M01* statement = span_statement(node);
    if (!statement) return;
    const source_range_M01* range = statement->range;
    if (previous && file_of(previous->range) == file_of(range)) {
      const uint16_t previous_end = previous->range->end_line;
      if (range->end_line <= previous_end) {
        statement->lines_from = statement->line_count = 0;
        return;
      }
      statement->lines_from = previous_end;
      statement->line_count = lines_between(previous_end, range->end_line);
    } else if (range->previous) {
      statement->lines_from = range->previous->end_line;
      statement->line_count = lines_between(range->previous->end_line, range->end_line);
    } else {
      statement->lines_from = 0;
      statement->line_count = range->end_line;
    }
    previous = statement;
  });
}

}  // namespace rimz80
