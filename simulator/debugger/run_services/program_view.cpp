#include "simulator/debugger/run_services/program_view.h"

#include <string>
#include <unordered_map>

#include "simulator/debugger/program_db/program_db.h"

namespace rimz80 {

namespace {

constexpr uint8_t kCodeClass = 1;
constexpr uint16_t kPromable = 0x0001;
constexpr uint16_t kHighOptimisation = 0x0008;

ProgramView g_database_view;
ProgramView* g_view = &g_database_view;

const char* symbol_name(const symbol_rec_M01* s) {
  if (s->name_node && s->name_node->text) return s->name_node->text;
  return name_by_index_M01(s->name_index);
}

const char* module_name(const module_rec_M01* m) { return m ? name_by_index_M01(m->name_index) : ""; }

ProgramSymbol symbol_record(const symbol_rec_M01* s) {
  ProgramSymbol p;
  p.handle = s;
  p.name = symbol_name(s);
  p.kind = s->kind;
  p.value = s->value;
  p.memory_class = s->memory_class;
  if (s->owner_kind == kOwnerModule) p.owner_module = s->owner;
  if (s->kind == kKindModule && !p.owner_module) p.owner_module = s->owner;
  p.register_constant = s->kind == 9 || s->kind == 11;
  return p;
}

const function_body_M01* body_of(const symbol_rec_M01* s) {
  if (!s || !s->type || s->type->kind != kTypeFunctionBody) return nullptr;
  return static_cast<const function_body_M01*>(s->type);
}

// Declaration texts live as long as the database's records: the call stack
// keeps pointers to them. They go with the database at each kernel start (a
// later program's record may reuse an earlier one's address).
const char* declaration_of(const symbol_rec_M01* function) {
  auto& texts = program_db().declaration_texts;
  auto it = texts.find(function);
  if (it == texts.end()) it = texts.emplace(function, symbol_declaration_text_M01(function)).first;
  return it->second.c_str();
}

bool function_record(const module_rec_M01* m, const symbol_rec_M01* s, ProgramFunction& p) {
  const function_body_M01* body = body_of(s);
  if (!s || !body || !body->first_statement) return false;
  p.handle = s;
  p.module = m;
  p.module_name = module_name(m);
  p.name = symbol_name(s);
  p.declaration = declaration_of(s);
  p.entry = body->first_statement->address;
  p.assembler_level = !module_has_source_info_M01(m);
  return true;
}

ProgramStatement statement_record(const stmt_entry_M01* st) {
  ProgramStatement p;
  p.address = st->address;
  p.kind = st->statement_kind;
  if (st->file_node && st->file_node->file && st->file_node->file->short_name)
    p.file_short_name = st->file_node->file->short_name;
  if (st->range) p.line = st->range->start_line;
  const symbol_rec_M01* function = st->payload;
  if (function) {
    p.function = function;
    p.function_name = symbol_name(function);
  }
  if (const function_body_M01* body = body_of(function)) p.module_name = module_name(body->module);
  p.assembler_statement = is_asm_statement_M01(st);
  return p;
}

}  // namespace

std::vector<ProgramModule> ProgramView::modules() const {
  std::vector<ProgramModule> list;
  for (const module_rec_M01* m = first_module_M01(); m; m = m->next) {
    ProgramModule p;
    p.handle = m;
    p.name = module_name(m);
    p.debug_level = m->debug_level;
    p.high_optimisation = (m->aux_word & kHighOptimisation) != 0;
    p.promable = (m->aux_word & kPromable) != 0;
    p.assembler_level = !module_has_source_info_M01(m);
    list.push_back(p);
  }
  return list;
}

std::vector<ProgramSymbol> ProgramView::symbols_named(std::string_view name) const {
  std::vector<ProgramSymbol> list;
  // A name ends at a zero byte, as a C string does.
  const name_node_M01* node = find_name_node_M01(name.substr(0, name.find('\0')));
  if (!node) return list;
  for (const symbol_rec_M01* s = node->symbols; s; s = s->next) list.push_back(symbol_record(s));
  return list;
}

std::vector<ProgramSymbol> ProgramView::symbols_at(uint32_t address, uint8_t memory_class) const {
  std::vector<ProgramSymbol> list;
  for (const addr_entry_M01* e = symbol_entry_at_M01(address, memory_class); e; e = e->next)
    if (e->entry_kind == kEntrySymbol && e->payload) list.push_back(symbol_record(e->payload));
  return list;
}

bool ProgramView::statement_at(uint32_t address, ProgramStatement& statement) const {
  const stmt_entry_M01* st = statement_at_M01(address, kCodeClass);
  if (!st) return false;
  statement = statement_record(st);
  return true;
}

std::vector<ProgramFunction> ProgramView::functions() const {
  std::vector<ProgramFunction> list;
  for (const module_rec_M01* m = first_module_M01(); m; m = m->next) {
    for (const function_entry_M01* f = m->functions; f; f = f->next) {
      ProgramFunction p;
      if (function_record(m, f->symbol, p)) list.push_back(p);
    }
  }
  return list;
}

bool ProgramView::function(const void* handle, ProgramFunction& function) const {
  const auto* s = static_cast<const symbol_rec_M01*>(handle);
  const function_body_M01* body = body_of(s);
  return body && function_record(body->module, s, function);
}

std::vector<ProgramStatement> ProgramView::function_statements(const void* function) const {
  std::vector<ProgramStatement> list;
  const function_body_M01* body = body_of(static_cast<const symbol_rec_M01*>(function));
  if (!body) return list;
  for (const stmt_entry_M01* st = body->first_statement; st; st = st->next_statement)
    list.push_back(statement_record(st));
  return list;
}

const void* ProgramView::function_at(uint32_t address) const {
  const stmt_entry_M01* st = search_statements_M01(address, kCodeClass);
  return st ? st->payload : nullptr;
}

ProgramView& program_view() { return *g_view; }

void set_program_view(ProgramView* view) { g_view = view ? view : &g_database_view; }

}  // namespace rimz80
