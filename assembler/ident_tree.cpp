#include "assembler/ident_tree.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/labels.h"
#include "assembler/option_state.h"
#include "assembler/search_kinds.h"

namespace assembler {
namespace {

// First byte signed, the rest unsigned: bytes 0x80..0xFF sort before ASCII
// in the first position and after it elsewhere.
struct NameOrder {
  bool operator()(const char* a, const char* b) const {
    signed char first_a = static_cast<signed char>(a[0]);
    signed char first_b = static_cast<signed char>(b[0]);
    if (first_a != first_b) return first_a < first_b;
    if (a[0] == '\0') return false;
    return std::strcmp(a + 1, b + 1) < 0;
  }
};

constexpr int kUpperBufferSize = 2048;

// Chain heads beside the entries: names ascending in tree order and their
// heads. A run's vocabulary comes in here in one step, found through the
// index of its names, instead of one entry per name. A head
// whose chain is removed becomes null; a name is never in both places.
struct FixedLayer {
  const char* const* names = nullptr;
  IdentNode** heads = nullptr;
  std::size_t count = 0;
  std::size_t live = 0;  // heads not null
  const FixedLayerIndex* index = nullptr;
};

// The chain head of a name entered during the run. An entry stays where it
// is (the index holds the address of its head); a removed one is marked.
struct NameEntry {
  IdentNode* head;  // first, so that the index's slot is the entry's address
  const char* name;
  bool live;
};

struct TreeState {
  // The names entered, in the order they came in; the index finds a name's
  // entry. The walks in name order keep the live entries sorted: what came
  // in since the last walk is sorted and merged in, so that many walks over
  // a large run stay linear.
  std::deque<NameEntry> entries;
  std::size_t live_entries = 0;
  std::vector<NameEntry*> ordered;  // the live entries as of the last walk, in name order
  std::size_t ordered_count = 0;    // entries before this one are in ordered, or removed
  NameIndex<IdentNode**, nullptr> index;
  FixedLayer fixed;
  IdentNode* current = nullptr;
  IdentNode* predecessor = nullptr;
  int search_kind = 1;
  int last_result = 0;
  bool case_sensitive = true;
  std::vector<IdentNode*> removal_queue;
  std::size_t oldest_queued = 0;
};

TreeState tree;
char upper_name[kUpperBufferSize];

bool no_saving() { return false; }
void no_save(IdentNode*, std::int16_t, IdentNode*) {}
LocalSaving local_saving{no_saving, no_save};

bool tree_empty() { return tree.live_entries == 0 && tree.fixed.live == 0; }

// The fixed layer's slot of exactly this spelling (hash: its name_hash),
// or null.
IdentNode** fixed_slot(const char* name, std::uint64_t hash) {
  const FixedLayer& f = tree.fixed;
  if (f.count == 0) return nullptr;
  const std::size_t at = f.index->find(name, hash);
  return at == f.count ? nullptr : &f.heads[at];
}

// The link that holds the chain of this spelling: its fixed slot or its
// entry's head; null when the name is not in the tree.
IdentNode** find_head_slot(const char* name) {
  const std::uint64_t hash = name_hash(name);
  if (IdentNode** slot = fixed_slot(name, hash); slot != nullptr && *slot != nullptr) return slot;
  return tree.index.find(name, hash);
}

// Names of one or two characters (registers, conditions, punctuation) are
// most of the look-ups: their slots are remembered. A remembered slot stays
// right until a chain head leaves the tree (its slot goes); a remembered
// absence until a name comes in. The generations only ever grow, so an
// entry of an earlier run never matches.
struct ShortNameEntry {
  std::uint32_t removals = 0;
  std::uint32_t entries = 0;
  IdentNode** slot = nullptr;
};

struct ShortNameCache {
  std::uint32_t removals = 1;
  std::uint32_t entries = 1;
};

ShortNameCache short_names;
ShortNameEntry short_name_slots[1u << 16];  // zero: matches no generation

void heads_removed() { ++short_names.removals; }
void heads_entered() { ++short_names.entries; }

// The slot of a name of one or two characters.
IdentNode** short_head_slot(const char* name) {
  const ShortNameCache& cache = short_names;
  const auto key = static_cast<std::size_t>(static_cast<unsigned char>(name[0]) |
                                            static_cast<unsigned char>(name[1]) << 8);
  ShortNameEntry& e = short_name_slots[key];
  if (e.removals == cache.removals && (e.slot != nullptr || e.entries == cache.entries)) return e.slot;
  e = ShortNameEntry{cache.removals, cache.entries, find_head_slot(name)};
  return e.slot;
}

IdentNode** head_slot(const char* name) {
  if (name[0] == '\0' || (name[1] != '\0' && name[2] != '\0')) return find_head_slot(name);
  return short_head_slot(name);
}

// Entries and index entries come and go together. A name already entered
// keeps its entry.
bool add_entry(const char* name, IdentNode* head) {
  const std::uint64_t hash = name_hash(name);
  if (tree.index.find(name, hash) != nullptr) return false;
  NameEntry& entry = tree.entries.emplace_back(NameEntry{head, name, true});
  ++tree.live_entries;
  tree.index.insert(name, hash, &entry.head);
  heads_entered();
  return true;
}

// The live entries in name order; names are unique among them, so the
// order is the same whatever order they came in.
const std::vector<NameEntry*>& ordered_entries() {
  const NameOrder less;
  const auto by_name = [&less](const NameEntry* a, const NameEntry* b) { return less(a->name, b->name); };
  std::vector<NameEntry*>& ordered = tree.ordered;
  std::erase_if(ordered, [](const NameEntry* e) { return !e->live; });
  const std::size_t kept = ordered.size();
  for (std::size_t i = tree.ordered_count; i < tree.entries.size(); ++i)
    if (tree.entries[i].live) ordered.push_back(&tree.entries[i]);
  tree.ordered_count = tree.entries.size();
  const auto middle = ordered.begin() + static_cast<std::ptrdiff_t>(kept);
  std::sort(middle, ordered.end(), by_name);
  std::inplace_merge(ordered.begin(), middle, ordered.end(), by_name);
  return ordered;
}

void remove_head(IdentNode** slot, const char* name) {
  heads_removed();
  const std::uint64_t hash = name_hash(name);
  if (fixed_slot(name, hash) == slot) {
    *slot = nullptr;
    --tree.fixed.live;
    return;
  }
  // The slot is the entry's head, its first member.
  reinterpret_cast<NameEntry*>(slot)->live = false;
  --tree.live_entries;
  tree.index.erase(name, hash);
}

IdentNode* fresh_node() {
  auto* node = static_cast<IdentNode*>(get_memory_AI00(sizeof(IdentNode)));
  *node = IdentNode{};
  return node;
}

bool has_lower_case(const char* name) {
  for (const char* p = name; *p != '\0'; ++p)
    if (*p >= 'a' && *p <= 'z') return true;
  return false;
}

// Upper-case copy into the shared buffer, cut to its size.
const char* upper_copy(const char* name) {
  std::size_t i = 0;
  for (; name[i] != '\0' && i + 1 < sizeof upper_name; ++i) {
    char c = name[i];
    upper_name[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  upper_name[i] = '\0';
  return upper_name;
}

bool kind_matches(const IdentNode* node, int kind) {
  if (node->am == nullptr) return false;
  int k = node->am->kind;
  if (kind == kAnyOtherKind) return k != kMnemonicKind && k != kDirectiveKind && k != kPreprocessorPlaceholderKind;
  return k == kind;
}

// The first node of the chain with that kind; prev receives the node before it.
IdentNode* find_in_chain(IdentNode* chain, int kind, IdentNode** prev) {
  IdentNode* before = nullptr;
  for (IdentNode* n = chain; n != nullptr; before = n, n = n->next) {
    if (kind_matches(n, kind)) {
      *prev = before;
      return n;
    }
  }
  return nullptr;
}

void make_current(IdentNode* node, IdentNode* predecessor) {
  tree.current = node;
  tree.predecessor = predecessor;
}

void select_if_duplicates(IdentNode* chain, int kind) {
  make_current(chain, nullptr);
  if (chain->next != nullptr) select_ident_definition_A07(chain, nullptr, kind);
}

int definition_kind(const IdentNode* node) { return node != nullptr && node->am != nullptr ? node->am->kind : -1; }

bool is_placeholder(const IdentNode* node) {
  int kind = definition_kind(node);
  return kind == kPreprocessorPlaceholderKind || kind == kMacroPlaceholderKind;
}

IdentNode* link_new_node(const char* name, int size) {
  IdentNode* node = fresh_node();
  set_ident_name_A07(node, name, size);
  add_entry(node->name, node);
  make_current(node, nullptr);
  return node;
}

// The link that holds node: its entry's head as a chain head, or the next
// link of the chain node before it; null when node is not in the tree.
IdentNode** link_to(IdentNode* node) {
  IdentNode** head = head_slot(node->name);
  if (head == nullptr) return nullptr;
  for (IdentNode** link = head; *link != nullptr; link = &(*link)->next)
    if (*link == node) return link;
  return nullptr;
}

// Puts replacement where node stands: as the chain head or behind its
// predecessor in the chain.
void put_in_place_of(IdentNode* node, IdentNode* replacement) {
  IdentNode** link = link_to(node);
  if (link == nullptr) {
    internal_error_AI00("to_parent_pointer():A05", "Missing parent", 0, 0);
    return;
  }
  *link = replacement;
}

}  // namespace

IdentNode* current_ident() { return tree.current; }
void set_current_ident(IdentNode* node) { make_current(node, nullptr); }
IdentNode* ident_predecessor() { return tree.predecessor; }
int search_kind() { return tree.search_kind; }
void set_search_kind(int kind) { tree.search_kind = kind; }
int last_lookup_result() { return tree.last_result; }

bool case_sensitive_symbols() { return tree.case_sensitive; }
void set_case_sensitivity(bool on) { tree.case_sensitive = on; }
void set_default_case_sensitivity_A40(int on) {
  if (!options().case_given) tree.case_sensitive = on != 0;
}

void set_local_saving(const LocalSaving& saving) { local_saving = saving; }

IdentNode* search_ident_tree_A07(const char* name) {
  IdentNode** slot = head_slot(name);
  return slot == nullptr ? nullptr : *slot;
}

bool copy_upcased_A07(char* destination, const char* name) {
  bool changed = false;
  for (; *name != '\0'; ++name, ++destination) {
    char c = *name;
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      changed = true;
    }
    *destination = c;
  }
  *destination = '\0';
  return changed;
}

void upcase_string_A07(char* name) { copy_upcased_A07(name, name); }

int select_ident_definition_A07(IdentNode* chain, IdentNode* upper_chain, int kind) {
  if (kind < 1 || kind >= kSearchKinds) return kFoundAsWritten;
  const SearchKindRow& row = kSearchKindTable[static_cast<std::size_t>(kind)];
  for (int i = 0; i < row.count; ++i) {
    IdentNode* prev = nullptr;
    if (IdentNode* n = find_in_chain(chain, row.kinds[i], &prev)) {
      make_current(n, prev);
      return kFoundAsWritten;
    }
    if (IdentNode* n = find_in_chain(upper_chain, row.kinds[i], &prev)) {
      make_current(n, prev);
      return kFoundUpperCase;
    }
  }
  return kFoundAsWritten;
}

namespace {

// check_ident on a tree that is not empty.
[[gnu::always_inline]] inline int check_ident_in_tree(const char* name, int kind, IdentLookup& out) {
  IdentNode* written = search_ident_tree_A07(name);
  out.as_written = written;
  if (!has_lower_case(name)) {
    if (written == nullptr) {
      make_current(nullptr, nullptr);
      return kNotFound;
    }
    select_if_duplicates(written, kind);
    return kFoundAsWritten;
  }
  IdentNode* upper = search_ident_tree_A07(upper_copy(name));
  out.upper_case = upper;
  if (written == nullptr && upper == nullptr) {
    make_current(nullptr, nullptr);
    return kNotFound;
  }
  if (upper == nullptr) {
    select_if_duplicates(written, kind);
    return kFoundAsWritten;
  }
  if (written == nullptr) {
    select_if_duplicates(upper, kind);
    return kFoundUpperCase;
  }
  if (name_entry_flags().macro_body_scan && definition_kind(written) == kMacroPlaceholderKind) {
    make_current(written, nullptr);
    return kFoundAsWritten;
  }
  if (definition_kind(written) == kPreprocessorPlaceholderKind) {
    select_if_duplicates(upper, kind);
    return kFoundUpperCase;
  }
  make_current(written, nullptr);
  return select_ident_definition_A07(written, upper, kind);
}

}  // namespace

int check_ident(const char* name, int kind, IdentLookup* found) {
  IdentLookup local;
  IdentLookup& out = found != nullptr ? *found : local;
  out = IdentLookup{};
  if (tree_empty()) {
    internal_error_AI00("check_ident - A07", "No symb_tree_root_A07", 0, 0);
    make_current(nullptr, nullptr);
    return kNotFound;
  }
  return check_ident_in_tree(name, kind, out);
}

void set_ident_name_A07(IdentNode* node, const char* name, int size) {
  std::size_t length = std::strlen(name);
  if (size > 0 && length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
  node->name = static_cast<char*>(get_memory_AI00(length + 1));
  std::memcpy(node->name, name, length);
  node->name[length] = '\0';
  node->state = kInTree;
  node->am = nullptr;
  node->define = nullptr;
  node->next = nullptr;
}

int enter_ident_A07(const char* name, int size, bool user_symbol, bool need_definition) {
  if (tree_empty()) {
    link_new_node(name, size);
    tree.last_result = kNotFound;
    return kNotFound;
  }
  IdentLookup found;
  int result = check_ident_in_tree(name, tree.search_kind, found);
  if (result == kFoundUpperCase && !user_symbol) {
    if (found.as_written != nullptr) {
      make_current(found.as_written, nullptr);
      result = kFoundAsWritten;
    } else {
      result = kNotFound;
    }
  }
  bool entered = false;
  if (result == kNotFound && tree.current == nullptr) {
    bool store_upper = user_symbol && !tree.case_sensitive;
    link_new_node(store_upper ? upper_copy(name) : name, size);
    entered = true;
  } else if (result == kNotFound) {
    // Only the upper-case spelling exists; this one gets its own node.
    link_new_node(name, size);
    entered = true;
  }
  if (local_saving.active() && tree.current != nullptr) {
    IdentNode* saved = tree.current;
    const std::int16_t state = saved->state;
    replace_by_copy_A07(saved);
    if (entered) saved->state = kSavedLocal;
    local_saving.save(saved, entered ? static_cast<std::int16_t>(kSavedLocal) : state, tree.current);
  }
  if (result != kNotFound && need_definition && tree.current->am == nullptr) result = kNotFound;
  if (result != kNotFound && is_placeholder(tree.current) &&
      (result == kFoundAsWritten || !tree.case_sensitive))
    result = kNotFound;
  tree.last_result = result;
  return result;
}

int add_ident_kind_A07(int kind) {
  IdentNode* prev = tree.predecessor;
  IdentNode* last = nullptr;
  for (IdentNode* n = tree.current; n != nullptr; prev = n, n = n->next) {
    if (definition_kind(n) == kind) {
      make_current(n, prev);
      return 0;
    }
    last = n;
  }
  if (last == nullptr) return 0;
  IdentNode* added = fresh_node();
  set_ident_name_A07(added, last->name, static_cast<int>(std::strlen(last->name)) + 1);
  last->next = added;
  make_current(added, last);
  return 1;
}

int find_ident_A07(const char* name, int kind) { return check_ident(name, kind, nullptr); }

int find_spelling_A07(const char* name, int kind) {
  // Such a name has no upper-case twin: check_ident takes it as written,
  // choosing among its definitions by the search kind. An empty tree is
  // the look-up's internal error.
  const char c = name[0];
  if (c == '\0' || name[1] != '\0' || (c >= 'a' && c <= 'z')) return check_ident(name, kind, nullptr);
  IdentNode** slot = short_head_slot(name);
  IdentNode* head = slot == nullptr ? nullptr : *slot;
  if (head == nullptr) {
    if (tree_empty()) return check_ident(name, kind, nullptr);
    make_current(nullptr, nullptr);
    return kNotFound;
  }
  select_if_duplicates(head, kind);
  return kFoundAsWritten;
}

int lookup_ident_A05(const char* name) {
  tree.last_result = check_ident(name, tree.search_kind, nullptr);
  return tree.last_result;
}

IdentNode* mark_unmark_node_A05(int mode, IdentNode* node) {
  switch (mode) {
    case 1:
      if (node->state == kQueuedForRemoval) return nullptr;
      if (node->state != kInTree)
        internal_error_AI00("mark_unmark_node_A05", "Illegal case", node->state, 0);
      else
        node->state = kQueuedForRemoval;
      tree.removal_queue.push_back(node);
      return node;
    case 2:
      while (tree.oldest_queued < tree.removal_queue.size()) {
        IdentNode* next = tree.removal_queue[tree.oldest_queued++];
        if (next != nullptr) return next;
      }
      tree.removal_queue.clear();
      tree.oldest_queued = 0;
      return nullptr;
    case 0:
      for (std::size_t i = tree.oldest_queued; i < tree.removal_queue.size(); ++i) {
        if (tree.removal_queue[i] == node) {
          tree.removal_queue[i] = nullptr;
          return node;
        }
      }
      internal_error_AI00("mark_unmark_node", "node not found", 0, 0);
      return nullptr;
    default:
      internal_error_AI00("mark_unmark_node", "node not found", mode, 0);
      return nullptr;
  }
}

IdentNode* recollect_ident_node_A07(IdentNode* node) {
  for (const char* spelling : {static_cast<const char*>(node->name), upper_copy(node->name)}) {
    for (IdentNode* n = search_ident_tree_A07(spelling); n != nullptr; n = n->next)
      if (n == node) return n;
  }
  internal_error_AI00("recollect_ident_node_A07", "Didn't find node", 0, 0);
  return nullptr;
}

void delete_node_A05(IdentNode* node) {
  if (node == nullptr || node->state == kRemoved) return;
  IdentNode** head = head_slot(node->name);
  if (head == nullptr) {
    internal_error_AI00("delete_node_A05", "Not found", 0, 0);
  } else if (*head == node) {
    if (node->next != nullptr)
      *head = node->next;
    else
      remove_head(head, node->name);
  } else {
    IdentNode* before = *head;
    while (before->next != nullptr && before->next != node) before = before->next;
    if (before->next == nullptr)
      internal_error_AI00("delete_node_A05", "Duplicate not found", 0, 0);
    else
      before->next = node->next;
  }
  node->state = kRemoved;
}

AmBlock* am_memory(int mode, IdentNode* node) {
  if (mode == 1) {
    auto* am = static_cast<AmBlock*>(get_memory_AI00(sizeof(AmBlock)));
    *am = AmBlock{};
    return am;
  }
  if (mode == 0) {
    if (node != nullptr) node->am = nullptr;
    return nullptr;
  }
  internal_error_AI00("am_memory", "Illegal case", mode, 0);
  return nullptr;
}

IdentNode* node_memory(int mode, IdentNode* node) {
  if (mode == 1) return fresh_node();
  if (mode == 0) {
    am_memory(0, node);
    delete_node_A05(node);
    return nullptr;
  }
  internal_error_AI00("am_memory", "Illegal case", mode, 0);
  return nullptr;
}

void replace_by_copy_A07(IdentNode* node) {
  IdentNode* copy = fresh_node();
  *copy = *node;
  put_in_place_of(node, copy);
  node->state = kRemoved;
  make_current(copy, nullptr);
  create_label_definition_A05(copy, false);
}

bool restore_saved_node_A07(IdentNode* local, IdentNode* saved, std::int16_t saved_state) {
  IdentNode** link = link_to(local);
  if (link == nullptr) return false;
  if (saved_state == kSavedLocal) {
    // The name did not exist before the declaration.
    delete_node_A05(local);
    saved->state = kRemoved;
  } else {
    saved->next = local->next;
    *link = saved;
    saved->state = saved_state;
    local->state = kRemoved;
  }
  if (tree.current == local) make_current(saved_state == kSavedLocal ? nullptr : saved, nullptr);
  return true;
}

bool ident_name_less_A07(const char* a, const char* b) { return NameOrder{}(a, b); }

void link_new_chains_A07(IdentNode* const* heads, std::size_t count, bool* linked) {
  for (std::size_t i = 0; i < count; ++i) {
    const char* name = heads[i]->name;
    const IdentNode* const* fixed = fixed_slot(name, name_hash(name));
    linked[i] = (fixed == nullptr || *fixed == nullptr) && add_entry(name, heads[i]);
  }
}

FixedLayerIndex::FixedLayerIndex(const char* const* names, std::size_t count) : count_(count) {
  for (std::size_t i = 0; i < count; ++i)
    if (at_.find(names[i], name_hash(names[i])) == kNone) at_.insert(names[i], name_hash(names[i]), i);
}

std::size_t FixedLayerIndex::find(const char* name, std::uint64_t hash) const {
  const std::size_t at = at_.find(name, hash);
  return at == kNone ? count_ : at;
}

void set_fixed_ident_layer_A07(const char* const* names, IdentNode** heads, std::size_t count,
                               const FixedLayerIndex& index) {
  heads_removed();
  tree.fixed = FixedLayer{names, heads, count, 0, &index};
  for (std::size_t i = 0; i < count; ++i)
    if (heads[i] != nullptr) ++tree.fixed.live;
}

bool fixed_ident_layer_in_use_A07() { return tree.fixed.count != 0; }

// The entries and the fixed layer merged in name order; no name is in both.
// A name a visit enters is not visited; one it removes is skipped.
void for_each_ident_A07(void (*visit)(IdentNode* node, void* context), void* context) {
  const NameOrder less;
  const FixedLayer& f = tree.fixed;
  std::size_t i = 0;
  const std::vector<NameEntry*> ordered = ordered_entries();
  for (const NameEntry* entry : ordered) {
    if (!entry->live) continue;
    for (; i < f.count && less(f.names[i], entry->name); ++i)
      if (f.heads[i] != nullptr) visit(f.heads[i], context);
    visit(entry->head, context);
  }
  for (; i < f.count; ++i)
    if (f.heads[i] != nullptr) visit(f.heads[i], context);
}

bool ident_tree_empty() { return tree_empty(); }

void reset_ident_tree_A07() {
  heads_removed();
  tree.entries.clear();
  tree.live_entries = 0;
  tree.ordered.clear();
  tree.ordered_count = 0;
  tree.index.clear();
  tree.fixed = FixedLayer{};
  tree.current = nullptr;
  tree.predecessor = nullptr;
  tree.search_kind = 1;
  tree.last_result = 0;
  tree.case_sensitive = true;
  tree.removal_queue.clear();
  tree.oldest_queued = 0;
}

}  // namespace assembler
