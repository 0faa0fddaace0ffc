// What the source windows ask of the program: line marks of a file, the
// statement under the cursor, marked columns of a line, the functions of a
// file and where an address or position text lies.
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/run_services/address_expr.h"
#include "simulator/debugger/watch/source_positions.h"
#include "simulator/debugger/watch/type_texts.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_state.h"
#include "simulator/engine/kernel/recovery_point.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/run/break_layer.h"

namespace rimz80 {

namespace {

constexpr uint8_t kCodeClass = 1;
// GetFileFunctions_M21 keeps its place here between calls: this is the next range to examine, and
// it is non-null only while g_function_file is set, which is why the path can be read there
// unchecked.
const source_range_M01* g_function_range = nullptr;
const source_file_M01* g_function_file = nullptr;

// A goto destination the user typed is wrong wherever a macro asked for
// it: the error names no macro position.
[[noreturn]] void error_without_macro_position(int number) {
  (void)macro_position_text_M13(true);
  // Control does not come back from here, as the noreturn mark promises, so the macro position has
  // to be fetched before this call.
  error_M00(number);
}

// Judged by the first listed statement alone; a range without statements is not live and is passed
// over by the mark and cursor queries.
bool live(const source_range_M01* r) {
  return r->statements && r->statements->statement &&
         r->statements->statement->entry_kind == kEntryLive;
}

// One source range can carry several statements, so their marks are united: one holding kMarkPc
// (1) and another holding kMarkBreak (4) give 5.
uint8_t range_marks(const source_range_M01* r) {
  uint8_t marks = 0;
  for (const range_stmt_node_M01* n = r->statements; n; n = n->next)
    if (n->statement) marks |= n->statement->marks;
  return marks;
}

// Result is a one-based column. Null or empty text gives 2, one more than last_non_blank gives for
// it, so an empty line inside a range spans no column and no cursor matches it. Only spaces count
// as blank; a tab ends the search.
int first_non_blank(const char* line) {
  if (!line || !*line) return 2;
  int n = 0;
  while (line[n] == ' ') ++n;
  return n + 1;
}

// One-based column of the last character that is not a space, or 1 when there is none: "  ab "
// gives 4, where first_non_blank gives 3.
int last_non_blank(const char* line) {
  if (!line) return 1;
  int last = 0;
  for (int i = 0; line[i]; ++i)
    if (line[i] != ' ') last = i + 1;
  return last ? last : 1;
}

const char* function_name_of(const stmt_entry_M01* st) {
  const symbol_rec_M01* f = st ? st->payload : nullptr;
  return f && f->name_node && f->name_node->text ? f->name_node->text : "";
}

}  // namespace

void ReportFileDisplayAttributes_M21(const char* file, uint8_t* marks, int count) {
  const source_file_M01* f = file ? find_source_file_M01(file) : nullptr;
  if (!f || !marks || count <= 0) return;
  for (const source_range_M01* r = f->ranges; r; r = r->next) {
    if (!live(r)) continue;
    const uint8_t m = range_marks(r);
    for (uint32_t line = r->start_line; line <= r->end_line; ++line) {
      if (line == 0) continue;
      // This leaves the whole scan and not just the range, which relies on later ranges not
      // starting on earlier lines.
      if (static_cast<int>(line - 1) >= count) return;
      marks[line - 1] |= m;
    }
  }
}

const char* ReportCursorStatement_M21(const char* file, const char* line_text, int line, int column,
                                      rimz80_cursor_statement* record) {
  // The returned position and record->module_name point into these statics, so both hold only
  // until the next call.
  static char text[300];
  static std::string module_name;
  if (record) *record = rimz80_cursor_statement{};
  const source_file_M01* f = file ? find_source_file_M01(file) : nullptr;
  if (!f) return nullptr;
  // The window counts lines and columns from zero, the ranges from one.
  const uint32_t l = static_cast<uint32_t>(line + 1);
  const int c = column + 1;
  uint32_t ordinal = 1;
  for (const source_range_M01* r = f->ranges; r; r = r->next) {
    if (!live(r) || r->start_line > l || r->end_line < l) continue;
    bool match = false;
    if (r->start_line == r->end_line) {
      match = c >= r->start_column && c <= r->end_column;
      if (!match) {
        ++ordinal;
        continue;
      }
    } else if (l == r->start_line) {
      match = c >= r->start_column && c <= last_non_blank(line_text);
    } else if (l == r->end_line) {
      // On a range's last line the match starts at the first non-blank character, so a cursor in
      // the indentation selects nothing.
      match = c >= first_non_blank(line_text) && c <= r->end_column;
    } else {
      match = c >= first_non_blank(line_text) && c <= last_non_blank(line_text);
    }
    if (!match) continue;
    const stmt_entry_M01* st = range_statement_M21(r);
    if (record && st) {
      record->address = code_address_hook_M21(st->address);
      record->marks = st->marks;
      const module_rec_M01* m = symbol_module_M30(st->payload);
      // quote_name_M30 returns a buffer that its next call overwrites, hence the copy into
      // module_name.
      module_name = m ? quote_name_M30(name_by_index_M01(m->name_index)) : "";
      record->module_name = module_name.c_str();
      record->function_name = function_name_of(st);
    }
    // The range's start line is reported even when the cursor stands on a later line of the
    // statement.
    std::snprintf(text, sizeof text, ".%s\\%d,%d", f->short_name ? f->short_name : "",
                  static_cast<int>(r->start_line), static_cast<int>(ordinal));
    return text;
  }
  return nullptr;
}

// Writes one record for each marked live range touching the line and returns how many. No capacity
// is passed, so records must have room for all of them.
int ReportLineAttribute_M21(const char* file, const char* line_text, int line, int,
                            rimz80_line_attribute* records) {
  const source_file_M01* f = file ? find_source_file_M01(file) : nullptr;
  if (!f || !records) return 0;
  const uint32_t l = static_cast<uint32_t>(line + 1);
  int n = 0;
  for (const source_range_M01* r = f->ranges; r; r = r->next) {
    if (!live(r) || r->end_line < l) continue;
    // Stopping here is right only while ranges are listed by ascending start line; in another
    // order, marks further on would be lost.
    if (r->start_line > l) break;
    const uint8_t m = range_marks(r);
    if (!m) continue;
    int first = 0, last = 0;
    if (r->start_line == r->end_line) {
      first = r->start_column;
      last = r->end_column;
    } else if (l == r->start_line) {
      first = r->start_column;
      last = last_non_blank(line_text);
    } else if (l == r->end_line) {
      first = first_non_blank(line_text);
      last = r->end_column;
    } else {
      first = first_non_blank(line_text);
      last = last_non_blank(line_text);
    }
    records[n].marks = m;
    // Columns go back to zero-based for the window, with 0 as the floor so that the unsigned field
    // cannot wrap. Columns 5 to 9 become 4 to 8.
    records[n].first_column = static_cast<uint16_t>(first > 0 ? first - 1 : 0);
    records[n].last_column = static_cast<uint16_t>(last > 0 ? last - 1 : 0);
    ++n;
  }
  return n;
}

// A file name starts a new listing, null continues the last one. An unknown file leaves no range,
// so that call and later null calls return 0.
int GetFileFunctions_M21(const char* file, rimz80_file_function* record) {
  if (file) {
    g_function_file = find_source_file_M01(file);
    g_function_range = g_function_file ? g_function_file->ranges : nullptr;
  }
  for (; g_function_range; g_function_range = g_function_range->next) {
    const source_range_M01* r = g_function_range;
    if (r->function_name == kNoName) continue;
    // The iterator moves on before returning, otherwise the next call would deliver the same
    // function again. It advances even when record is null.
    g_function_range = r->next;
    if (record) {
      record->name = name_by_index_M01(r->function_name);
      record->path = g_function_file->path;
      record->start_line = r->start_line;
    }
    return 1;
  }
  return 0;
}

int getAddressInfo_M21(const char* text, rimz80_address_info* record) {
  if (!record) return 0;
  *record = rimz80_address_info{};
  // valid was cleared above and is set only once a position or address is settled, so each early
  // return below makes the function report 0.
  under_recovery_point([&] {
    uint32_t address = 0;
    if (in_kernel_state(kStateSourceLevel)) {
      source_file_M01* file = nullptr;
      uint32_t line = 0, ordinal = 1;
      const int position = text ? parse_source_position_M21(text, &file, &line, &ordinal) : 0;
      if (position > 0) error_M00(position);
      if (position < 0) {
        record->path = file->path;
        record->line = line;
        record->column = 1;
        record->valid = 1;
        // A position text is passed back as parsed, without looking up its statement, so here
        // valid does not imply a resolved address.
        record->address = 0;
        return;
      }
      if (text) {
        rimz80_command c{};
        c.text = text;
        c.space = kCodeClass;
        c.length = 1;
        // The parser may change the space that was preset, so the result is checked again: a
        // location outside the code class is refused like an unreadable one.
        if (!parse_location_M32(&c, 1) || c.space != kCodeClass) error_without_macro_position(64);
        address = code_address_hook_M21(c.address);
      } else {
        address = break_layer().position.stop_address;
      }
      // A function's entry statement stands where its first statement is.
      const stmt_entry_M01* st = statement_or_pending_at_M01(address, kCodeClass);
      // If the address itself yields no statement with a range, a wider lookup is tried; if that
      // brings no range or file either, the record stays invalid.
      if (!st || !st->range) st = search_statements_M01(address, kCodeClass);
      if (!st || !st->range || !st->file_node || !st->file_node->file) return;
      record->path = st->file_node->file->path;
      record->line = st->range->start_line;
      record->column = st->range->start_column;
      record->valid = 1;
      // This is the address of the statement found, which can differ from the address asked for.
      record->address = code_address_hook_M21(st->address);
      return;
    }
    if (text) {
      const char* end = eval_address_expr_M60(text, &address, nullptr, kCodeClass, 0, 0, 0);
      // The whole text must be consumed: a null end or anything left after the expression is an
      // error.
      if (!end || *end) error_without_macro_position(110);
    } else {
      address = code_address_hook_M21(break_layer().position.stop_address);
    }
    // A nonzero result means the address was rejected. The address is set as the message's
    // argument before the error is raised, since error_M00 does not return.
    if (kernel_engine().validateAddress_P10(address, kCodeClass, 1)) {
      set_message_number_M00(MessageTable::error, static_cast<long>(address));
      error_M00(23);
    }
    record->valid = 1;
    record->address = address;
  });
  return record->valid ? 1 : 0;
}

// Both outputs are optional, and address is set to 0 when nothing valid was found.
bool getAddressInfo_M21(const char* text, bool* found, uint32_t* address) {
  rimz80_address_info record{};
  const bool valid = getAddressInfo_M21(text, &record) == 1;
  if (found) *found = valid;
  if (address) *address = valid ? record.address : 0;
  return valid;
}

}  // namespace rimz80
