// The macro registry: one list in registration order (system macros first)
// with a map from name to place, so that a lookup does not walk the list.
#include <algorithm>

#include "simulator/debugger/macros/macro_state.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80::macros {

namespace {

// Keeps the macro list and the name index in step while macros are entered, replaced and removed.
// The index holds places in the list, so replacing a record in its place leaves the index valid,
// while erasing one shifts the later places and calls for rebuild_index. The list owns the
// records, and the pointers handed out are borrowed; each record's result variable must be given
// back through delete_macro before the record goes.
const char* kind_word(uint8_t kind) {
  switch (kind) {
    case kFormalVariable: return "lokar variable";
    case kFormalFileHandle: return "lokar file handle";
    case kFormalString: return "string";
    case kFormalPredef: return "predef string";
    default: return "expr";
  }
}

void rebuild_index() {
  MacroState& s = state();
  s.macro_index.clear();
  for (std::size_t i = 0; i < s.macros.size(); ++i) s.macro_index[s.macros[i]->name] = i;
}

}  // namespace

MacroRecord* find_macro(const std::string& name) {
  MacroState& s = state();
  const auto it = s.macro_index.find(name);
  return it == s.macro_index.end() ? nullptr : s.macros[it->second].get();
}

std::string signature_of(const std::vector<Formal>& formals) {
  std::string text = "(";
  for (std::size_t i = 0; i < formals.size(); ++i) {
    if (i) text += ", ";
    text += kind_word(formals[i].kind);
  }
  // Kinds 1 and 5 give "(lokar variable, expr)"; no formals give "()".
  return text + ")";
}

bool macro_active(const MacroRecord* record) {
  for (const CallFrame* f = state().top; f; f = f->previous)
    if (f->macro == record) return true;
  return false;
}

MacroRecord* register_macro(std::unique_ptr<MacroRecord> record) {
  MacroState& s = state();
  MacroRecord* old = find_macro(record->name);
  // A call frame on the stack still points at the old record, and the reader may be inside its
  // text, so an active macro cannot be replaced.
  if (old && macro_active(old)) error_with_text(155, record->name);
  record->result = new_macro_variable(record->name, kMacroName);
  MacroRecord* entered = record.get();
  if (old) {
    host_line("   macro %s redefined; ", record->name, position_text() + "\n");
    const std::size_t place = s.macro_index[old->name];
    // This gives back only the old result variable; the assignment below destroys the old record,
    // so old must not be used after it.
    delete_macro(old, false);
    s.macros[place] = std::move(record);
    return entered;
  }
  // The size before push_back is the place the record is about to take. Name and handler are read
  // before the move empties the pointer.
  s.macro_index[record->name] = s.macros.size();
  const bool user = !record->handler;
  s.macros.push_back(std::move(record));
  if (user) host_line("   macro %s registered\n", entered->name, "");
  return entered;
}

// The record itself is released by whoever holds it in the list.
void delete_macro(MacroRecord* record, bool unlink) {
  MacroState& s = state();
  if (record->result) free_macro_variable(record->result);
  record->result = nullptr;
  if (!unlink) return;
  const auto it = std::find_if(s.macros.begin(), s.macros.end(),
                               [&](const auto& m) { return m.get() == record; });
  if (it == s.macros.end()) {
    internal_error_M00("deleteMacroHeader - M11", "missing header", 0, 0);
    return;
  }
  s.macros.erase(it);
  rebuild_index();
}

void drop_user_macros() {
  MacroState& s = state();
  // No unlinking here, since erasing would upset the loop; the index is rebuilt once afterwards.
  for (auto& m : s.macros)
    if (!m->handler) delete_macro(m.get(), false);
  std::erase_if(s.macros, [](const auto& m) { return !m->handler; });
  rebuild_index();
  for (MacroVariable* v : s.globals) free_macro_variable(v);
  s.globals.clear();
  s.global_index.clear();
  // User records point at entries of this list, so it is cleared after they are gone.
  s.files.clear();
}

}  // namespace rimz80::macros
