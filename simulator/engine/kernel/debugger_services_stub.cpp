// Stand-ins for the debugger-expression services until that side of the
// driver provides them: a module list and a name table enough for
// programs without debug information, and neutral answers elsewhere.
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "simulator/debugger/parse_number.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80 {

namespace {

struct Database {
  std::deque<ModuleRecord> modules;
  std::vector<std::string> names;
};

Database g_db;

}  // namespace

void reset_debugger_stub_M01() { g_db = Database{}; }

ModuleRecord* first_module_M01() { return g_db.modules.empty() ? nullptr : &g_db.modules.front(); }

ModuleRecord* append_module_M01() {
  g_db.modules.push_back(ModuleRecord{});
  if (g_db.modules.size() > 1) g_db.modules[g_db.modules.size() - 2].next = &g_db.modules.back();
  return &g_db.modules.back();
}

uint32_t enter_name_M01(const char* text) {
  g_db.names.emplace_back(text ? text : "");
  return static_cast<uint32_t>(g_db.names.size() - 1);
}

const char* name_by_index_M01(uint32_t index) {
  return index < g_db.names.size() ? g_db.names[index].c_str() : "";
}

bool module_kind_below_16_M01(const ModuleRecord* module) { return module && module->kind < 16; }
uint8_t segment_type_of_M01(uint32_t) { return 0; }
std::string scope_name_text_M01(const void*) { return {}; }
SourceFileRecord* find_source_file_M01(const char*) { return nullptr; }
FunctionRecord* find_hashed_record_M01(uint32_t, int) { return nullptr; }
bool function_has_source_M01(const FunctionRecord*) { return false; }
const void* first_segment_of_type_M01(uint32_t, int) { return nullptr; }
const StatementEntry* search_segment_M01(uint32_t, uint8_t) { return nullptr; }
const void* search_statements_M01(uint32_t, int) { return nullptr; }
uint32_t prev_tree_address_M01(uint32_t, uint8_t) { return 0; }
uint32_t next_tree_address_M01(uint32_t, uint8_t) { return 0xFFFFFFFF; }
void free_name_table_M01() { g_db.names.clear(); }

void prepare_type_table_M01() {}
void default_base_sizes_M01() {}
void default_pointer_sizes_M01() {}

void load_vorda_records_M01(int) { error_M00(6); }

void default_mem_info_M01() {}

int symbol_value_M60(const char*, uint32_t*, uint8_t*) { return 0; }
int asymbol_M60(const char*, uint32_t*, int*, const SymbolRecord**) { return 0; }
const char* symbol_from_address_M60(uint32_t, uint8_t, int) { return nullptr; }
const char* address_description_M60(uint32_t) { return ""; }

const char* eval_address_expr_M60(const char* text, uint32_t* value, uint8_t* memory_type,
                                  uint8_t default_memory_type, int, int, int) {
  uint32_t v = 0;
  const int used = text ? debugger::parse_number(text, v, 0) : 0;
  if (used == 0) return nullptr;
  if (value) *value = v;
  if (memory_type) *memory_type = default_memory_type;
  const char* end = text + used;
  while (*end == ' ' || *end == '\t') ++end;
  return end;
}

int parse_number(const char* text, uint32_t* value, int base) {
  uint32_t v = 0;
  const int used = debugger::parse_number(text, v, base);
  if (value) *value = v;
  return used;
}

bool getAddressInfo_M21(const char*, bool* found, uint32_t* address) {
  if (found) *found = false;
  if (address) *address = 0;
  return false;
}

bool break_position_text_M21(rimz80_command*) { return false; }
uint32_t statement_address_M21(const SourceFileRecord*, uint32_t) { return 0; }
void mark_break_line_M21(uint32_t) {}
void unmark_break_line_M21(uint32_t) {}
void mark_pc_line_M21(uint32_t) {}
void clear_pc_mark_M21(int) {}
void update_pc_position_M21(uint32_t) {}
void show_position_M21(rimz80_command*) {}
void report_position_M21() {}


void register_system_macros_M13() {}
void read_macro_file_M13(const char*) {}
void exec_user_hook_M13(int) {}
void load_macro_file_M13(const char* const*, int) {}
const void* find_macro_M13(const char*) { return nullptr; }
std::string nth_macro_entry_M13(int) { return {}; }
std::string macro_position_text_M13(bool) { return {}; }

void release_eval_state_M32(int) {}
int parse_location_M32(rimz80_command*, int) { return 0; }
const void* check_symbol_expr_M30(const char*) { return nullptr; }
int eval_condition_M30(const void*) { return 1; }
const char* run_break_expression_M30(const char*) { return nullptr; }
const char* quote_name_M30(const char* name) { return name ? name : ""; }
void clear_value_stack() {}

}  // namespace rimz80
