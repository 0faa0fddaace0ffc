// Statement entries from t_src_stat: their place in the address tree, their
// source range, and the function's statement chain.
#include "simulator/debugger/program_db/address_trees.h"
#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/load_context.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/source_ranges.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/program_loader.h"

namespace rimz80 {

namespace {

// An entry statement is parked in pending_entry and joins a chain only when the next statement is
// appended. An assembler statement is parked as well, or chained, or refused, depending on its
// module and address.
constexpr uint8_t kStatementEntry = 14;
constexpr uint8_t kStatementAssembler = 15;

const char* module_name(const module_rec_M01* module) {
  return module ? name_by_index_M01(module->name_index) : "";
}

// The current function's live statement at the address is used again;
// otherwise a new entry goes at the end of the address's chain.
stmt_entry_M01* statement_entry_at_load_address(bool& reused) {
  VordaLoadState& s = vorda_load();
  const uint32_t address = load_address_M01();
  AddressTree* tree = address_tree_M01(load_memory_class_M01());
  if (!tree) silent_abort_M00();
  reused = false;
  // Without a current function nothing can be reused, so a new entry is made even when the address
  // already has some.
  if (auto node = tree->find(address); node != tree->end() && s.function) {
    for (addr_entry_M01* e = node->second; e; e = e->next) {
      // Entries at this address that are not live or that belong to another function are passed
      // over, since one address can hold several entries.
      if (e->entry_kind != kEntryLive || e->payload != s.function) continue;
      auto* statement = static_cast<stmt_entry_M01*>(e);
      // The old range has to go while the statement still holds its old range, file node and kind,
      // because remove_statement_range_M01 reads all three. The caller overwrites them next.
      remove_statement_range_M01(statement);
      statement->entry_kind = kEntryLive;
      reused = true;
      return statement;
    }
  }
  auto* statement = program_db().arena.make<stmt_entry_M01>();
  statement->address = address;
  statement->entry_kind = kEntryLive;
  append_address_entry_M01(*tree, statement);
  return statement;
}

void attach_range(stmt_entry_M01* statement, uint16_t line, uint16_t column, uint16_t end_line,
                  uint16_t end_column) {
  source_file_M01* file = vorda_load().source_file;
  // The lookup uses the start position only. When a range already starts there it is shared, and
  // the end passed in is ignored.
  source_range_M01* range = find_range_M01(file, line, column);
  statement->range = range ? range : make_range_M01(file, line, column, end_line, end_column);
  if (range) {
    for (range_stmt_node_M01* n = range->statements; n; n = n->next) {
      // A shared range lists one live statement per address: a newer one takes over the node of
      // the older one instead of adding a second.
      if (n->statement->address == statement->address && n->statement->entry_kind == kEntryLive &&
          n->statement != statement) {
        n->statement = statement;
        return;
      }
    }
  }
  auto* node = program_db().arena.make<range_stmt_node_M01>();
  node->file = file;
  node->statement = statement;
  node->next = statement->range->statements;
  statement->range->statements = node;
  // The file's highest end line is only raised here, and only a newly linked node can raise it.
  if (statement->range->end_line > file->highest_end_line)
    file->highest_end_line = statement->range->end_line;
}

void append_to_chain(stmt_entry_M01* statement) {
  VordaLoadState& s = vorda_load();
  if (!s.body->first_statement) {
    // The chain starts with the entry statement read before it; each entry
    // statement starts one chain only.
    if (stmt_entry_M01* entry = s.pending_entry; entry && entry != statement) {
      entry->payload = s.function;
      s.body->first_statement = entry;
      s.chain_before_tail = nullptr;
      s.chain_tail = entry;
    }
    s.pending_entry = nullptr;
  }
  // Tested again because the parked entry may just have become the head, in which case the
  // statement follows it instead of starting the chain.
  if (!s.body->first_statement) {
    s.body->first_statement = statement;
    s.chain_before_tail = nullptr;
  } else {
    s.chain_tail->next_statement = statement;
    // The old tail is saved before it is replaced: after A then B, chain_before_tail is A and
    // chain_tail is B.
    s.chain_before_tail = s.chain_tail;
  }
  s.chain_tail = statement;
}

}  // namespace

void record_statement_M01(uint16_t line, uint16_t column, uint16_t end_line, uint16_t end_column,
                          uint8_t kind, bool module_level) {
  VordaLoadState& s = vorda_load();
  // Checked before anything is made, since attach_range reads and writes through the source file.
  if (!s.source_file) {
    fatal_error_with_text_M00(35, module_name(s.module));
    silent_abort_M00();
  }
  bool reused = false;
  stmt_entry_M01* statement = statement_entry_at_load_address(reused);
  statement->payload = s.function;
  statement->file_node = s.file_node;
  statement->statement_kind = kind;
  statement->marks = 0;
  statement->lines_from = statement->line_count = 0;
  attach_range(statement, line, column, end_line, end_column);
  if (kind == kStatementEntry) {
    // The kind changes only after the range is attached. From then on the search for live entries
    // skips this one, so an ordinary statement at the same address gets an entry of its own.
    statement->entry_kind = kEntryFunctionEntry;
    s.pending_entry = statement;
    return;
  }
  if (kind == kStatementAssembler && module_has_source_info_M01(s.module) &&
      open_function_at_M01(load_address_M01())) {
    // The payload is stored again because open_function_at_M01 has run since it was first set, and
    // the current function may be a different one now.
    statement->payload = s.function;
    s.pending_entry = statement;
    return;
  }
  const bool outside = (module_level && kind != kStatementAssembler) ||
                       (kind == kStatementAssembler && !module_has_source_info_M01(s.module));
  if (outside || !s.function || !s.body) load_error_M01("T_src_stat outside function", 0);
  // A reused statement keeps its place. Appending it a second time would overwrite links and could
  // make the chain run in a circle.
  if (!reused) append_to_chain(statement);
}

void remove_statement_range_M01(stmt_entry_M01* statement) {
  VordaLoadState& s = vorda_load();
  if ((statement->statement_kind == 9 || statement->statement_kind == 13) && s.body)
    s.body->line_information = 0;
  source_range_M01* range = statement->range;
  source_file_M01* file = statement->file_node ? statement->file_node->file : nullptr;
  // The range must be the very one the file finds at its start position; otherwise the list and
  // the statement disagree and the load stops with an error.
  if (!range || !file || find_range_M01(file, range->start_line, range->start_column) != range)
    load_error_M01("Nonexistent source range info", 71);
  // Walking the links rather than the nodes lets the head and a middle node be removed the same
  // way. If the statement is not listed, as after attach_range gave its node to another, nothing
  // is removed.
  range_stmt_node_M01** link = &range->statements;
  while (*link && (*link)->statement != statement) link = &(*link)->next;
  if (*link) *link = (*link)->next;
  // A range lives in the file only as long as it has statements. The statement's own range pointer
  // is left as it was, so a caller that keeps the statement must attach a new range.
  if (!range->statements) unlink_range_M01(file, range);
}

}  // namespace rimz80
