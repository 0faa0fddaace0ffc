// Position texts (".file\line,ordinal") and the statements they name.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/watch/source_positions.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/run/break_layer.h"

namespace rimz80 {

namespace {

constexpr std::size_t kPositionLimit = 254;
constexpr uint8_t kCodeClass = 1;

bool blank(char c) { return c == ' ' || c == '\t'; }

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
      if (v > 0xFFFFFFFFu) return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
  };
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
  return range->statements && range->statements->statement &&
         range->statements->statement->entry_kind == kEntryLive;
}

}  // namespace

const source_file_M01* current_source_file_M21() {
  const stmt_entry_M01* st = search_statements_M01(break_layer().position.stop_address, kCodeClass);
  return st && st->file_node ? st->file_node->file : nullptr;
}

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

const stmt_entry_M01* range_statement_M21(const source_range_M01* range) {
  if (!range || !range->statements) return nullptr;
  return range->statements->statement;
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
  static char rewritten[kPositionLimit + 32];
  if (!record || !record->text) return false;
  source_file_M01* file = nullptr;
  uint32_t line = 0, ordinal = 1;
  const int result = parse_source_position_M21(record->text, &file, &line, &ordinal);
  if (result == 0) return false;
  if (result > 0) error_M00(result);
  const stmt_entry_M01* st = range_statement_by_ordinal_M21(file, line, ordinal);
  if (!st) {
    set_message_text_M00(MessageTable::error, record->text);
    error_M00(35);
  }
  record->address = st->address;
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
  return st ? st->address : pc;
}

}  // namespace rimz80
