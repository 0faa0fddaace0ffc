// Position texts (".file\line,ordinal") and the statements they name.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/watch/source_positions.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/run/break_layer.h"

namespace rimz80 {

namespace {

constexpr std::size_t kPositionLimit = 254;
constexpr uint8_t kCodeClass = 1;

bool blank(char c) { return c == ' ' || c == '\t'; }

// Sets the message argument and hands the number back, so it is left to the caller to raise the
// error.
int fail(int number, const std::string& argument) {
  set_message_text_M00(MessageTable::error, argument.c_str());
  return number;
}

// "line" or "line , ordinal", nothing after.
bool read_line_and_ordinal(const char* p, uint32_t* line, uint32_t* ordinal) {
  auto number = [&](uint32_t& out) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    uint64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      v = v * 10 + static_cast<uint64_t>(*p++ - '0');
      // Tested after each digit, so v is below 2^32 before the next step and the 64-bit product
      // cannot overflow: 4294967295 passes, 4294967296 fails.
      if (v > 0xFFFFFFFFu) return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
  };
  // An omitted ordinal means 1. The numbers are held here and stored only after the whole text has
  // passed.
  uint32_t l = 0, o = 1;
  if (!number(l)) return false;
  while (blank(*p)) ++p;
  if (*p == ',') {
    ++p;
    while (blank(*p)) ++p;
    if (!number(o)) return false;
    while (blank(*p)) ++p;
  }
  if (*p) return false;
  *line = l;
  *ordinal = o;
  return true;
}

bool live(const source_range_M01* range) {
  // A range counts as live by its first statement alone.
  return range->statements && range->statements->statement &&
         range->statements->statement->entry_kind == kEntryLive;
}

}  // namespace

const source_file_M01* current_source_file_M21() {
  const stmt_entry_M01* st = search_statements_M01(break_layer().position.stop_address, kCodeClass);
  return st && st->file_node ? st->file_node->file : nullptr;
}

// Returns 0 for a text that is no position (null, or without a leading dot), -1 for one that was
// read, and otherwise an error number with the message argument set. The outputs are written only
// with -1, and each pointer may be null.
int parse_source_position_M21(const char* text, source_file_M01** file, uint32_t* line,
                              uint32_t* ordinal) {
  if (!text) return 0;
  const char* p = text;
  while (blank(*p)) ++p;
  if (*p != '.') return 0;
  const std::string rest = p + 1;
  if (rest.empty() || rest.size() >= kPositionLimit || rest[0] == '\\') return fail(36, text);
  const std::size_t slash = rest.rfind('\\');
  source_file_M01* found = nullptr;
  std::string numbers = rest;
  if (slash != std::string::npos) {
    const std::string name = rest.substr(0, slash);
    found = find_source_file_M01(name.c_str());
    if (!found) return fail(71, name);
    numbers = rest.substr(slash + 1);
  } else {
    // Without a name, as in .12, the file that holds the stop address is meant.
    found = const_cast<source_file_M01*>(current_source_file_M21());
    if (!found) return fail(36, text);
  }
  uint32_t l = 0, o = 1;
  if (!read_line_and_ordinal(numbers.c_str(), &l, &o)) return fail(20, numbers);
  if (file) *file = found;
  if (line) *line = l;
  if (ordinal) *ordinal = o;
  return -1;
}

namespace {

const function_body_M01* body_of(const symbol_rec_M01* function) {
  if (!function || !function->type || function->type->kind != kTypeFunctionBody) return nullptr;
  return static_cast<const function_body_M01*>(function->type);
}

// The addresses of a function past its entry statement: from its second
// statement (its first when it has no other) to its end address. A
// statement that expands into several places (inline code, a loop test
// placed twice) is picked in the copy the running function owns.
bool in_function_span(const symbol_rec_M01* function, uint32_t address) {
  const function_body_M01* body = body_of(function);
  if (!body || !body->first_statement) return false;
  const stmt_entry_M01* second = body->first_statement->next_statement
                                     ? body->first_statement->next_statement
                                     : body->first_statement;
  // Both ends belong to the span. With statements at 0x100 and 0x106 and end address 0x120, 0x100
  // is outside while 0x106 and 0x120 are inside.
  return address >= second->address && address <= body->end_address;
}

const stmt_entry_M01* first_in_span(const source_range_M01* range, const symbol_rec_M01* function) {
  for (const range_stmt_node_M01* n = range->statements; n; n = n->next)
    if (n->statement && in_function_span(function, n->statement->address)) return n->statement;
  return nullptr;
}

}  // namespace

// Chooses among the copies of a range: first one in the function at the stop address, then one in
// the functions of that module in list order, and failing these the range's first statement.
const stmt_entry_M01* range_statement_M21(const source_range_M01* range) {
  if (!range || !range->statements) return nullptr;
  const stmt_entry_M01* first = range->statements->statement;
  if (!range->statements->next) return first;
  const uint32_t pc = break_layer().position.stop_address;
  const stmt_entry_M01* at_pc = search_statements_M01(pc, kCodeClass);
  if (!at_pc) return first;
  const symbol_rec_M01* function = at_pc->payload;
  // At the function's entry statement the stop address can lie outside the span. The module loop
  // then decides, and it may still reach this same function.
  if (in_function_span(function, pc))
    if (const stmt_entry_M01* st = first_in_span(range, function)) return st;
  const function_body_M01* body = body_of(function);
  if (!body || !body->module) return first;
  for (const function_entry_M01* e = body->module->functions; e; e = e->next)
    if (const stmt_entry_M01* st = first_in_span(range, e->symbol)) return st;
  return first;
}

uint32_t code_address_hook_M21(uint32_t address) {
  const AddressConversionHook hook = target_record().address_conversion;
  // A target without a conversion hook uses the address as it is.
  return hook ? hook(address, kCodeClass) : address;
}

const stmt_entry_M01* range_statement_by_ordinal_M21(const source_file_M01* file, uint32_t line,
                                                      uint32_t ordinal) {
  if (!file || ordinal == 0) return nullptr;
  uint32_t n = 0;
  for (const source_range_M01* r = file->ranges; r; r = r->next) {
    if (r->start_line != line || !live(r)) continue;
    if (++n == ordinal) return range_statement_M21(r);
  }
  return nullptr;
}

bool break_position_text_M21(rimz80_command* record) {
  // The record's text is left pointing here, so the buffer has to outlive the call. The next
  // rewritten position replaces the text for a record that still refers to it.
  static char rewritten[kPositionLimit + 32];
  if (!record || !record->text) return false;
  source_file_M01* file = nullptr;
  uint32_t line = 0, ordinal = 1;
  const int result = parse_source_position_M21(record->text, &file, &line, &ordinal);
  // For a text that is no position the record stays unchanged, and false tells the caller so.
  if (result == 0) return false;
  if (result > 0) error_M00(result);
  const stmt_entry_M01* st = range_statement_by_ordinal_M21(file, line, ordinal);
  if (!st) {
    set_message_text_M00(MessageTable::error, record->text);
    // The use of st below relies on error_M00 not returning.
    error_M00(35);
  }
  // The address stays in the program's form: run control passes every
  // breakpoint address through the target's translation when it builds the
  // record, and a second translation here would move the breakpoint. The
  // position flag (the memory-space word) says code.
  record->address = st->address;
  record->space = kCodeClass;
  // The text gets an explicit file and ordinal, so it no longer depends on where the program is
  // stopped: .12 in a file with the short name main becomes .main\12,1.
  std::snprintf(rewritten, sizeof rewritten, ".%s\\%u,%u", file->short_name ? file->short_name : "",
                line, ordinal);
  record->text = rewritten;
  return true;
}

uint32_t statement_address_M21(const source_file_M01* file, uint32_t line) {
  const uint32_t pc = break_layer().position.stop_address;
  if (!file || !file->ranges) return pc;
  const source_range_M01* chosen = file->ranges_tail;
  for (const source_range_M01* r = file->ranges; r; r = r->next) {
    if (r->start_line >= line) {
      chosen = r;
      break;
    }
  }
  const stmt_entry_M01* st = range_statement_M21(chosen);
  // The stop address stands in when no statement is found, as it does above for a file without
  // ranges, so the caller gets an address in either case.
  return st ? st->address : pc;
}

}  // namespace rimz80
