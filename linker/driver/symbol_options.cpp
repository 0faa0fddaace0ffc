/*
 * Parses the arguments of three options into one file-wide state, which the accessors read and
 * reset_symbol_options replaces as a whole. Names are split and checked first and interned
 * afterwards, so an argument with an empty name reports an error and adds nothing. The diagnostic
 * slots are filled before the checks, to be ready when an error is reported.
 */
#include "linker/driver/symbol_options.h"

#include <cstring>
#include <deque>
#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/string_table.h"

namespace linker {
namespace {

struct SymbolOptionState {
  std::vector<const char*> required;
  bool require_all = false;
  const char* entry_label = nullptr;
  // A deque leaves its elements in place when it grows at the end; the next pointers and the
  // pointer from external_replacements rely on that.
  std::deque<external_replacement> replacements;
};

SymbolOptionState state;

// Names separated by ","; false at an empty one.
bool split_names(const char* text, std::vector<std::string>& names) {
  for (const char* cursor = text;;) {
    const char* end = std::strchr(cursor, ',');
    if (end == nullptr) end = cursor + std::strlen(cursor);
    // An empty text, a leading or trailing comma and "a,,b" all end here. Names found earlier are
    // already in the vector, so callers must ignore it on false.
    if (end == cursor) return false;
    names.emplace_back(cursor, end);
    if (*end == '\0') return true;
    cursor = end + 1;
  }
}

void require(const std::string& name) { state.required.push_back(intern_string(name)); }

void faulty_replacement() { report_error(65); }

}  // namespace

void handle_require_symbols_option(const char* argument) {
  if (std::strcmp(argument, "*") == 0) {
    state.require_all = true;
    return;
  }
  diag_text_arg(3, "-g");
  diag_text_arg(4, argument);
  std::vector<std::string> names;
  if (!split_names(argument, names)) {
    report_error(106);
    return;
  }
  for (const std::string& name : names) require(name);
}

void handle_entry_label_option(const char* argument) {
  diag_text_arg(3, "-s");
  diag_text_arg(4, argument);
  if (argument[0] == '\0') {
    report_error(106);
    return;
  }
  // A later option replaces the label, but the earlier one stays in the required list.
  state.entry_label = intern_string(argument);
  require(argument);
}

void handle_replacement_option(const char* argument) {
  diag_text_arg(4, argument);
  const char* equals = std::strchr(argument, '=');
  if (equals == nullptr || equals == argument ||
      static_cast<std::size_t>(equals - argument) > kMaxReplacementTarget) {
    faulty_replacement();
    return;
  }
  std::vector<std::string> sources;
  if (!split_names(equals + 1, sources)) {
    faulty_replacement();
    return;
  }
  external_replacement& record = state.replacements.emplace_back();
  record.next = nullptr;
  record.target = intern_string(std::string_view(argument, equals - argument));
  for (const std::string& source : sources) record.sources.push_back(intern_string(source));
  // With two records, size() - 2 is 0, so the first record is linked to the new one; a lone record
  // has no predecessor.
  if (state.replacements.size() > 1) state.replacements[state.replacements.size() - 2].next = &record;
}

const std::vector<const char*>& required_symbols() { return state.required; }
bool require_all_symbols() { return state.require_all; }
const char* program_entry_label() { return state.entry_label; }

const external_replacement* external_replacements() {
  return state.replacements.empty() ? nullptr : &state.replacements.front();
}

void reset_symbol_options() { state = SymbolOptionState{}; }

}  // namespace linker
