/*
 * Keeps a list of the names that macro expansions have hidden behind fresh identifiers, and puts
 * the old nodes back when an expansion ends. The identifier tree calls saving_active and
 * register_local_A10 through the hook that reset_local_symbols_A10 installs, so that reset has to
 * run before locals can be recorded.
 */
#include "assembler/local_symbols.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/ident_tree.h"
#include "assembler/macros.h"

namespace assembler {
namespace {

enum Message : int { kLocalsNotAllowed = 77 };

struct LocalEntry {
  IdentNode* saved;  // the node the local one hides
  std::int16_t saved_state;
  IdentNode* local;
  int depth;
};

struct LocalState {
  std::vector<LocalEntry> entries;  // oldest first
  bool reading_names = false;
};

LocalState locals;

bool saving_active() { return locals.reading_names && macro_expansion_depth_A10() > 0; }

}  // namespace

void set_reading_local_names_A10(bool on) { locals.reading_names = on; }

void register_local_A10(IdentNode* saved, std::int16_t saved_state, IdentNode* local) {
  const int depth = macro_expansion_depth_A10();
  if (depth == 0) {
    user_error_A01(kLocalsNotAllowed, saved != nullptr ? saved->name : "");
    return;
  }
  locals.entries.push_back(LocalEntry{saved, saved_state, local, depth});
}

IdentNode* enter_local_name_A10(const char* spelling) {
  if (macro_expansion_depth_A10() == 0) return nullptr;
  const int kind = search_kind();
  set_search_kind(10);
  locals.reading_names = true;
  enter_ident_A07(spelling, static_cast<int>(std::strlen(spelling)) + 1, false, false);
  locals.reading_names = false;
  set_search_kind(kind);
  return current_ident();
}

void remove_local_symbols(int depth) {
  // Newest first: if one depth hid the same name twice, the later entry gives back the earlier
  // local, and the earlier entry then gives back the original node. Erasing at i shifts only
  // entries already visited, so the walk stays valid.
  for (std::size_t i = locals.entries.size(); i-- > 0;) {
    // A copy, because erase destroys the element before restore_saved_node_A07 needs its fields.
    const LocalEntry e = locals.entries[i];
    if (e.depth != depth) continue;
    locals.entries.erase(locals.entries.begin() + static_cast<std::ptrdiff_t>(i));
    if (!restore_saved_node_A07(e.local, e.saved, e.saved_state)) {
      char text[300];
      std::snprintf(text, sizeof text, "symbol '%s' not in tree", e.local->name);
      internal_error_AI00("remove_local_symbols in A10", text, 0, 0);
    }
  }
}

void reset_local_symbols_A10() {
  locals = LocalState{};
  set_local_saving(LocalSaving{saving_active, register_local_A10});
}

}  // namespace assembler
