#include "simulator/debugger/run_services/symbol_lookup.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/target.h"

namespace rimz80 {

namespace {

constexpr uint8_t kCodeClass = 1;
constexpr uint8_t kModuleKind = 16;
constexpr std::size_t kDescriptionSize = 300;

struct AddressIteration {
  uint32_t address = 0;
  uint8_t memory_class = 0;
  std::size_t next = 0;
  bool started = false;
  std::vector<ProgramSymbol> entries;
};

AddressIteration g_iteration;
char g_description[kDescriptionSize];

bool kind_matches(uint8_t kind, uint8_t a, uint8_t b) {
  return kind != 0 && (kind == a || kind == b);
}

// The first symbol of the name of kind a or b; with owner set, owned by it.
bool first_of_kinds(const std::vector<ProgramSymbol>& symbols, uint8_t a, uint8_t b,
                    const void* owner, bool any_owner, ProgramSymbol* out) {
  for (const ProgramSymbol& s : symbols) {
    if (!kind_matches(s.kind, a, b)) continue;
    if (!any_owner && s.owner_module != owner) continue;
    if (out) *out = s;
    return true;
  }
  return false;
}

bool register_constant(const std::vector<ProgramSymbol>& symbols, ProgramSymbol* out) {
  for (const ProgramSymbol& s : symbols) {
    if (!kind_matches(s.kind, 9, 11) || !s.register_constant) continue;
    if (out) *out = s;
    return true;
  }
  return false;
}

const void* module_named(const std::string& name) {
  for (const ProgramSymbol& s : program_view().symbols_named(name))
    if (s.kind == kModuleKind) return s.owner_module ? s.owner_module : s.handle;
  return nullptr;
}

[[noreturn]] void raise_with_text(int number, const std::string& text) {
  set_message_text_M00(MessageTable::error, text.c_str());
  error_M00(number);
}

const char* qualified_lookup(const char* text, std::size_t length, ProgramSymbol* symbol,
                             int error_mode) {
  const std::string name(text, length);
  const char* after = text + length;
  while (*after == ' ') ++after;
  const std::size_t slash = name.find('\\');
  if (slash != std::string::npos && name.find('\\', slash + 1) != std::string::npos) {
    if (error_mode) error_M00(73);
    return nullptr;
  }
  const void* module = nullptr;
  std::string plain = name;
  if (slash != std::string::npos) {
    plain = name.substr(slash + 1);
    if (slash == 0) {
      module = program_view().current_module();
      if (!module) {
        if (error_mode) error_M00(61);
        return nullptr;
      }
    } else {
      module = module_named(name.substr(0, slash));
      if (!module) {
        if (error_mode) raise_with_text(71, name.substr(0, slash));
        return nullptr;
      }
    }
  }
  const std::vector<ProgramSymbol> symbols = program_view().symbols_named(plain);
  const void* owner = module ? module : program_view().current_module();
  const bool found = first_of_kinds(symbols, 3, 4, owner, false, symbol) ||
                     first_of_kinds(symbols, 1, 2, owner, false, symbol) ||
                     register_constant(symbols, symbol) ||
                     (!module && (first_of_kinds(symbols, 1, 2, nullptr, true, symbol) ||
                                  first_of_kinds(symbols, 3, 4, nullptr, true, symbol)));
  if (found) return after;
  if (error_mode == 1) error_M00(112);
  return nullptr;
}

}  // namespace

bool is_symbol_char_M60(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '@' || c == '$' || c == '.' || c == '?' || c == '\\' || c == '_';
}

void reset_symbol_lookup_M60() { g_iteration = AddressIteration{}; }

const char* symbol_from_address_M60(uint32_t address, uint8_t memory_class, int first) {
  AddressIteration& it = g_iteration;
  if (first) {
    it.address = address;
    it.memory_class = memory_class;
    it.entries = program_view().symbols_at(address, memory_class);
    it.next = 0;
    it.started = true;
  } else if (!it.started || it.address != address || it.memory_class != memory_class) {
    internal_error_M00("symbol_from_address_M60", "illegal call", static_cast<long>(address), 0);
    return nullptr;
  }
  while (it.next < it.entries.size()) {
    const ProgramSymbol& s = it.entries[it.next++];
    if (s.kind >= 1 && s.kind <= 4) return s.name;
  }
  return nullptr;
}

const char* address_description_M60(uint32_t address) {
  ProgramStatement st;
  if (program_view().statement_at(address, st)) {
    std::string position = std::string(".") + (st.file_short_name ? st.file_short_name : "") + "\\" +
                           std::to_string(st.line);
    if (st.assembler_statement || !st.function_name)
      std::snprintf(g_description, sizeof g_description, "%s", position.c_str());
    else
      std::snprintf(g_description, sizeof g_description, "%-14s (%.20s)", position.c_str(),
                    st.function_name);
    return g_description;
  }
  if (const char* label = symbol_from_address_M60(address, kCodeClass, 1)) {
    std::snprintf(g_description, sizeof g_description, "%s", label);
    return g_description;
  }
  kernel_engine().address_text_P10(g_description, address, kCodeClass);
  for (char* p = g_description; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return g_description;
}

int symbol_value_M60(const char* name, uint32_t* value, uint8_t* memory_type) {
  if (!name) return 0;
  bool found = false;
  for (const ProgramSymbol& s : program_view().symbols_named(name)) {
    const bool wanted = s.kind == 1 || s.kind == 2 || (s.kind == 9 && s.register_constant);
    if (!wanted) continue;
    if (found) {
      internal_error_M00("symbol_value_M60", "illegal tree", static_cast<long>(s.value), 0);
      break;
    }
    found = true;
    if (value) *value = s.value;
    if (memory_type)
      *memory_type = s.kind == 9 ? static_cast<uint8_t>(segment_memory_type_P10(s.value))
                                 : s.memory_class;
  }
  return found ? 1 : 0;
}

const char* find_symbol_M60(const char* text, ProgramSymbol* symbol, int error_mode) {
  if (!text) return nullptr;
  std::size_t n = 0;
  while (text[n] && is_symbol_char_M60(text[n])) ++n;
  if (n == 0) return nullptr;
  return qualified_lookup(text, n, symbol, error_mode);
}

const char* find_symbol_text_M60(const char* text, ProgramSymbol* symbol, int error_mode) {
  if (!text) return nullptr;
  return qualified_lookup(text, std::strlen(text), symbol, error_mode);
}

bool next_symbol_of_kinds_M60(const char* name, const ProgramSymbol* previous, uint8_t a,
                              uint8_t b, ProgramSymbol* next) {
  if (!name) return false;
  const std::vector<ProgramSymbol> symbols = program_view().symbols_named(name);
  std::size_t i = 0;
  if (previous) {
    while (i < symbols.size() && symbols[i].handle != previous->handle) ++i;
    if (i == symbols.size()) return false;
    ++i;
  }
  for (; i < symbols.size(); ++i) {
    if (!kind_matches(symbols[i].kind, a, b)) continue;
    if (next) *next = symbols[i];
    return true;
  }
  return false;
}

const char* asymbol_M60(const char* name, uint32_t* value, uint8_t* memory_type, int error_mode) {
  if (!value) {
    internal_error_M00("asymbol_M60", "Null valp", 0, 0);
    return nullptr;
  }
  ProgramSymbol s;
  const char* after = find_symbol_M60(name, &s, error_mode);
  if (!after) return nullptr;
  const AddressConversionHook hook = target_record().address_conversion;
  *value = hook ? hook(s.value, s.memory_class) : s.value;
  if (memory_type) *memory_type = s.memory_class;
  return after;
}

int str_compare(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return static_cast<signed char>(*a) - static_cast<signed char>(*b);
    if (!*a) return 0;
  }
}

void str_copy(char* destination, const char* source) { std::strcpy(destination, source); }

int str_size(const char* text) { return static_cast<int>(std::strlen(text)) + 1; }

}  // namespace rimz80
