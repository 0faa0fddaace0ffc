/*
 * Parses "-D" options into entry records and answers lookups by name or by record. The handler
 * splits off the names, reads one value and passes it with each name to define, which updates one
 * shared state: two maps and the newest-first list. The lookups only read that state, so a symbol
 * is found once its option has been handled.
 */
#include "linker/driver/command_line_symbols.h"

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/option_values.h"
#include "linker/input/object_records.h"
#include "linker/input/string_table.h"

namespace linker {
namespace {

struct SymbolState {
  // The transparent comparison lets a string_view be looked up without building a std::string.
  std::map<std::string, entry_record*, std::less<>> by_name;
  std::unordered_map<const entry_record*, const char*> names;
  entry_record* first = nullptr;
};

SymbolState symbols;

// A name defined again keeps its record and its place in the list; only the value changes, with
// warning 2.
void define(const std::string& name, const CheckedInt64& value) {
  auto found = symbols.by_name.find(name);
  if (found != symbols.by_name.end()) {
    found->second->value = AreaAddress(value, VoArea::FromKind(1));
    diag_text_arg(3, name);
    report_warning(2);
    return;
  }
  entry_record* entry = create_entry_record(value, nullptr, false, 0, nullptr);
  entry->next = symbols.first;
  symbols.first = entry;
  symbols.by_name.emplace(name, entry);
  symbols.names.emplace(entry, intern_string(name));
}

}  // namespace

void handle_define_symbol_option(const char* argument) {
  diag_text_arg(3, "-D");
  diag_text_arg(4, argument);
  const char* equals = std::strchr(argument, '=');
  if (equals == nullptr) {
    report_error(42);
    return;
  }
  std::vector<std::string> names;
  for (const char* cursor = argument;;) {
    // The search stops at the equals sign, so commas after it split nothing. "a,,b=1", "a,=1" and
    // "=1" each contain an empty name, which is error 106.
    const char* end = static_cast<const char*>(std::memchr(cursor, ',', equals - cursor));
    if (end == nullptr) end = equals;
    if (end == cursor) {
      report_error(106);
      return;
    }
    names.emplace_back(cursor, end);
    if (end == equals) break;
    cursor = end + 1;
  }
  const char* cursor = equals + 1;
  CheckedInt64 value;
  if (!read_primary(cursor, value)) return;
  if (*cursor != '\0') {
    report_error(42);
    return;
  }
  // Defining waits until the names and the value have been read completely, so an option rejected
  // above defines nothing.
  for (const std::string& name : names) define(name, value);
}

bool find_command_line_symbol(std::string_view name, CheckedInt64& value) {
  entry_record* entry = find_command_line_entry(name);
  if (entry == nullptr) return false;
  value = entry->value.offset;
  return true;
}

entry_record* find_command_line_entry(std::string_view name) {
  auto found = symbols.by_name.find(name);
  return found == symbols.by_name.end() ? nullptr : found->second;
}

entry_record* command_line_entries() { return symbols.first; }

const char* command_line_entry_name(const entry_record* entry) {
  auto found = symbols.names.find(entry);
  return found == symbols.names.end() ? nullptr : found->second;
}

void reset_command_line_symbols() { symbols = SymbolState{}; }

}  // namespace linker
