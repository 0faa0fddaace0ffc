// Source files of the program and the modules' lists of them, and the
// sorted ranges of statement positions in each file.
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/load_context.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/record_reader.h"
#include "simulator/debugger/program_db/source_ranges.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

namespace {

constexpr uint8_t kTagFileRef = 0xB9;

struct FileStamp {
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

void tell_host(const source_file_M01* file, const FileStamp& stamp) {
  auto* record = program_db().arena.make<rimz80_source_file>();
  record->path = file->path;
  record->year = stamp.year;
  record->month = stamp.month;
  record->day = stamp.day;
  record->hour = stamp.hour;
  record->minute = stamp.minute;
  record->second = stamp.second;
  record->is_c = file->is_c;
  send_source_file_T00(record);
}

source_file_M01* file_of_path(const std::string& path, const std::string& name,
                              const FileStamp& record_date, const FileStamp& host_date) {
  ProgramDatabase& db = program_db();
  if (auto found = db.source_file_by_path.find(path); found != db.source_file_by_path.end())
    return found->second;
  auto* file = db.arena.make<source_file_M01>();
  file->path = db.arena.copy_text(path.data(), path.size());
  file->name = db.arena.copy_text(name.data(), name.size());
  const std::string_view short_name = platform::file_part(file->path);
  file->short_name = db.arena.copy_text(short_name.data(), short_name.size());
  file->year = record_date.year;
  file->month = record_date.month;
  file->day = record_date.day;
  file->hour = record_date.hour;
  file->minute = record_date.minute;
  file->second = record_date.second;
  file->is_c = is_c_module_M01(vorda_load().module) ? 1 : 0;
  file->index = &db.range_indexes.emplace_back();
  file->next = db.source_files;
  db.source_files = file;
  db.source_file_by_path.emplace(std::string_view(file->path), file);
  tell_host(file, host_date);
  return file;
}

void add_file_node(source_file_M01* file, uint16_t index) {
  VordaLoadState& s = vorda_load();
  auto* node = program_db().arena.make<module_file_node_M01>();
  node->file = file;
  node->index = index;
  if (index == 0) {
    s.module->source_files = node;
    s.source_file = file;
    s.file_node = node;
    return;
  }
  module_file_node_M01* before = file_node_at_M01(static_cast<uint16_t>(index - 1));
  if (!before) load_error_M01("Illegal act_src_file", index);
  node->next = before->next;
  before->next = node;
}

}  // namespace

void act_src_file(bool reference) {
  VordaLoadState& s = vorda_load();
  std::string name, path;
  FileStamp record_date, host_date;
  uint16_t index = 0;
  if (!reference) {
    const uint16_t lines = read_u16_M01();
    name = read_counted_string_M01();
    const bool fatal_before = error_flag_M00();
    path = extract_source_file_M02(name.c_str(), lines);
    stop_if_fatal_M01(fatal_before);
    if (path.empty()) silent_abort_M00();
    record_date = {s.year, s.month, s.day, s.hour, s.minute, s.second};
  } else {
    if (vorda_version_M01() < 6) load_error_M01("Illegal act_src_file", kTagFileRef);
    index = read_u16_M01();
    const uint16_t length = read_u16_M01();
    require_bytes_M01(length);
    name.resize(length);
    for (char& c : name) c = static_cast<char>(read_u8_M01());
    record_date.second = read_u8_M01();
    record_date.minute = read_u8_M01();
    record_date.hour = read_u8_M01();
    record_date.day = read_u8_M01();
    record_date.month = read_u8_M01();
    record_date.year = static_cast<uint16_t>(read_u8_M01() + 1900);
    host_date = record_date;
    path = name;
  }
  add_file_node(file_of_path(path, name, record_date, host_date), index);
}

module_file_node_M01* file_node_at_M01(uint16_t index) {
  const module_rec_M01* module = vorda_load().module;
  module_file_node_M01* node = module ? module->source_files : nullptr;
  for (uint16_t i = 0; node && i < index; ++i) node = node->next;
  return node;
}

void select_file_node_M01(uint16_t index) {
  module_file_node_M01* node = file_node_at_M01(index);
  if (!node) load_error_M01("Illegal act_src_file", index);
  VordaLoadState& s = vorda_load();
  s.file_node = node;
  s.source_file = node->file;
}

source_file_M01* find_source_file_M01(const char* name) {
  if (!name) return nullptr;
  for (source_file_M01* f = program_db().source_files; f; f = f->next)
    if (std::strcmp(f->path, name) == 0 || std::strcmp(f->short_name, name) == 0) return f;
  return nullptr;
}

source_file_M01* first_source_file_M01() { return program_db().source_files; }

// --- ranges -----------------------------------------------------------------------

source_range_M01* find_range_M01(const source_file_M01* file, uint16_t line, uint16_t column) {
  auto& index = file->index->by_start;
  auto found = index.find({line, column});
  return found == index.end() ? nullptr : found->second;
}

source_range_M01* make_range_M01(source_file_M01* file, uint16_t line, uint16_t column,
                                 uint16_t end_line, uint16_t end_column) {
  auto* range = program_db().arena.make<source_range_M01>();
  range->start_line = line;
  range->start_column = column;
  range->end_line = end_line;
  range->end_column = end_column;
  range->function_name = kNoName;
  auto& index = file->index->by_start;
  // After every range that starts at or before it.
  auto after = index.upper_bound({line, column});
  source_range_M01* next = after == index.end() ? nullptr : after->second;
  source_range_M01* previous = next ? next->previous : file->ranges_tail;
  range->next = next;
  range->previous = previous;
  (previous ? previous->next : file->ranges) = range;
  (next ? next->previous : file->ranges_tail) = range;
  index.emplace(std::make_pair(line, column), range);
  return range;
}

void unlink_range_M01(source_file_M01* file, source_range_M01* range) {
  (range->previous ? range->previous->next : file->ranges) = range->next;
  (range->next ? range->next->previous : file->ranges_tail) = range->previous;
  file->index->by_start.erase({range->start_line, range->start_column});
  range->previous = range->next = nullptr;
}

}  // namespace rimz80
