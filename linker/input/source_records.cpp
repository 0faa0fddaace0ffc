/*
 * Reads the older debug records of a module: it builds the module's list of source files, counts
 * statements per file and stores positions and function starts. The reading state carries the
 * current file, part, location and block depth from one record to the next. A statement is counted
 * in the current file and stored in the table of the current part, or in the module's absolute
 * table outside a part. Handlers must read fields in record order, including those they drop, or
 * the following reads would be out of step.
 */
#include "linker/input/source_records.h"

#include <algorithm>
#include <new>

#include "linker/driver/internal_error.h"
#include "linker/input/module_load_data.h"
#include "linker/input/object_records.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_loop.h"
#include "linker/input/source_files.h"
#include "linker/input/string_table.h"
#include "linker/input/symbol_records.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {
namespace {

constexpr std::uint8_t kContentSourceText = 0x02;
constexpr std::uint8_t kContentBlock3 = 0x04;

source_file* new_source_file(ModuleReading& r, std::uint16_t number, std::string_view name) {
  auto* file = new (pool_alloc(sizeof(source_file))) source_file{};
  file->number = number;
  file->name = intern_string(name);
  // Following the address of the link lets an empty list and a filled one be handled alike.
  // Appending at the end keeps the order of the records, which first_file_numbered depends on.
  source_file** link = &module_extra(*r.module).source_files;
  while (*link != nullptr) link = &(*link)->next;
  *link = file;
  return file;
}

// Several files can share number 0, and the earliest wins; an unknown number gives null.
source_file* first_file_numbered(const module_record& module, std::uint16_t number) {
  for (source_file* file = module_source_files(module); file != nullptr; file = file->next) {
    if (file->number == number) return file;
  }
  return nullptr;
}

void count_statement(source_file& file, std::uint32_t line, std::uint32_t end_line) {
  ++file.statement_count;
  // The end line counts too: with a highest line of 10, a statement from 12 to 15 raises it to 15.
  file.highest_line = std::max({file.highest_line, line, end_line});
}

// Positions before any file record belong to a made-up file.
source_file& current_file(ModuleReading& r) {
  if (r.read.current_file == nullptr) {
    // Kept in the reading state, so following positions share this file until a file record
    // changes the current one.
    r.read.current_file = new_source_file(r, 0, kUnknownSourceFile);
    r.read.current_file->made_up = true;
  }
  return *r.read.current_file;
}

bool in_part(const ModuleReading& r) {
  return !r.read.absolute_mode && r.read.current_part != nullptr;
}

position_table& position_table_for(ModuleReading& r) {
  // A reference to the owner's pointer, so a table made on first use is stored in the part or the
  // module data.
  position_table*& table = in_part(r) ? r.read.current_part->positions : r.data->absolute_positions;
  if (table == nullptr) table = new_run_record<position_table>();
  return *table;
}

// A function starts here, when the part already keeps positions.
void note_function_start(ModuleReading& r, const scoped_name* name) {
  if (!in_part(r) || r.read.current_part->positions == nullptr) return;
  r.read.current_part->positions->line_records.push_back(
      FunctionStartRecord{static_cast<std::uint32_t>(r.read.location), name});
}

// Called once the fields of a file record are read, so the offset lies behind them; a later file
// record overwrites it.
void mark_header_position(ModuleReading& r) {
  r.module->header_position = static_cast<std::uint32_t>(stream_offset(*r.stream));
}

// The local entries of a block: class, number, value, name, type index,
// and in the newer records their location ranges (read over).
void read_block_locals(ModuleReading& r, bool with_ranges) {
  const std::uint16_t count = read_n2(r);
  const bool wide = loader_state().rules.varint_index;
  // The check for the end of the data stops a broken count from running through up to 65535
  // entries.
  for (std::uint16_t i = 0; i < count && !at_end_of_data(r); ++i) {
    read_n1(r);
    read_n2(r);
    read_n4(r);
    symbol_name(r, read_s1(r));
    // The local itself is not kept, but the type it uses is still checked and marked.
    check_and_mark_type(r, read_n2(r));
    if (!with_ranges) continue;
    const std::uint16_t ranges = read_n2(r);
    for (std::uint16_t k = 0; k < ranges && !at_end_of_data(r); ++k) {
      stream_read_index(*r.stream, wide);
      read_n4(r);
      read_n1(r);
      stream_read_index(*r.stream, wide);
      read_n4(r);
    }
  }
  // Raised here for blocks and functions alike, so the callers must not count the block again.
  ++r.read.block_depth;
}

// Level 1 alone is raised; other levels stay as they are.
void raise_revision_level_to_2(module_record& module) {
  if (module.revision_level == 1) module.revision_level = 2;
}

}  // namespace

void handle_file(ModuleReading& r, std::uint8_t) {
  const std::uint16_t lines = read_n2(r);
  new_source_file(r, 0, read_s1(r));
  // The source text is read over line by line to reach the end of the record.
  for (std::uint16_t i = 0; i < lines && !at_end_of_data(r); ++i) skip_s2(r);
  mark_header_position(r);
  r.module->content_flags |= kContentSourceText;
  r.read.current_file = first_file_numbered(*r.module, 0);
}

void handle_file_ref(ModuleReading& r, std::uint8_t) {
  const std::uint16_t number = read_n2(r);
  const std::string name(read_s2(r));
  source_file* file = new_source_file(r, number, name);
  // Stored year first, the reverse of the record's order.
  for (int i = 5; i >= 0; --i) file->time_stamp[i] = read_n1(r);
  mark_header_position(r);
  // The new file is not selected by its number here: the current file becomes the first one
  // numbered 0, or null if there is none, until handle_new_file picks another.
  r.read.current_file = first_file_numbered(*r.module, 0);
}

void handle_new_file(ModuleReading& r, std::uint8_t) {
  // An unknown number leaves no current file, and the next position then gets a made-up one
  // through current_file.
  r.read.current_file = first_file_numbered(*r.module, read_n2(r));
}

void handle_src_stat(ModuleReading& r, std::uint8_t) {
  StatementRecord record;
  record.line = read_n2(r);
  record.column = read_n2(r);
  record.end_line = read_n2(r);
  record.end_column = read_n2(r);
  record.flag = read_n1(r);
  source_file& file = current_file(r);
  count_statement(file, record.line, record.end_line);
  record.address = static_cast<std::uint32_t>(r.read.location);
  record.file = file.number;
  insert_statement_record(record, position_table_for(r));
}

void read_source_range(ModuleReading& r) {
  const std::uint16_t number = read_n2(r);
  const std::uint32_t line = read_n4(r);
  read_n2(r);
  const std::uint32_t end_line = read_n4(r);
  read_n2(r);
  // The fields are all read by now, so a range with an unknown file number is dropped without
  // disturbing the stream.
  if (source_file* file = first_file_numbered(*r.module, number)) {
    count_statement(*file, line, end_line);
  }
}

void handle_source_range(ModuleReading& r, std::uint8_t) { read_source_range(r); }

void handle_block_begin(ModuleReading& r, std::uint8_t tag) {
  if (tag == vorda::t_block_begin1) raise_revision_level_to_2(*r.module);
  read_block_locals(r, tag == vorda::t_block_begin1);
}

void handle_func_begin(ModuleReading& r, std::uint8_t tag) {
  if (tag == vorda::t_func_begin1) raise_revision_level_to_2(*r.module);
  source_file& file = current_file(r);
  const scoped_name* name = symbol_name(r, read_s1(r));
  const std::uint16_t line = read_n2(r);
  read_n2(r);
  const std::uint16_t end_line = read_n2(r);
  read_n2(r);
  count_statement(file, line, end_line);
  note_function_start(r, name);
  read_block_locals(r, tag == vorda::t_func_begin1);
}

void handle_block_begin3(ModuleReading& r, std::uint8_t) {
  const scoped_name* name = name_by_index(r, read_n4(r));
  // A named block at depth 0 is a function; at depth 1 or more it is nested and only deepens the
  // count.
  if (r.read.block_depth == 0) note_function_start(r, name);
  ++r.read.block_depth;
  r.module->content_flags |= kContentBlock3;
}

// Serves the old and new begin records alike, as they raise the same counter.
void handle_block_end(ModuleReading& r, std::uint8_t) { --r.read.block_depth; }

}  // namespace linker
