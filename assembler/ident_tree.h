// The identifier tree: every name the assembler knows, each spelling with
// a chain of definitions of different kinds. Look-ups are made under a
// search kind that says which identifier kinds count where the name stands.
//
// Names order by their first byte as a signed value, then by the rest as
// unsigned bytes. Nodes never move: the current identifier, its
// predecessor and the records of later passes point at them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "assembler/name_index.h"

namespace assembler {

struct DefineRecord;
struct IdentNode;

// A definition of a name.
struct AmBlock {
  std::int32_t kind;    // identifier kind (token_codes.h)
  std::int32_t number;  // sub-kind: directive kind, mnemonic number, ...
  std::intptr_t value;  // kind-dependent: a record or handler address, or a code
  std::int32_t spare1;
  std::int32_t spare2;
  IdentNode* owner;
};

template <class T>
T* am_pointer(const AmBlock* am) {
  return reinterpret_cast<T*>(am->value);
}

enum NodeState : std::int16_t {
  kInTree = 0,
  kRemoved = 1,
  kQueuedForRemoval = 2,
  kSavedLocal = 3,
};

struct IdentNode {
  std::int16_t state;
  AmBlock* am;           // null while the name has no definition
  char* name;
  DefineRecord* define;  // non-null while the name is a #define name
  IdentNode* next;       // next definition of the same spelling
};

enum LookupResult : int { kNotFound = 0, kFoundAsWritten = 1, kFoundUpperCase = 2 };

// What check_ident found for the two spellings (chain heads).
struct IdentLookup {
  IdentNode* as_written = nullptr;
  IdentNode* upper_case = nullptr;
};

// The node the last look-up or entry produced, and the node before it in
// its duplicate chain (null for a chain head).
IdentNode* current_ident();
void set_current_ident(IdentNode* node);
IdentNode* ident_predecessor();

int search_kind();
void set_search_kind(int kind);
int last_lookup_result();

// Case sensitivity of user symbols; "-s" decides, else the back end.
bool case_sensitive_symbols();
void set_case_sensitivity(bool on);
void set_default_case_sensitivity_A40(int on);

int check_ident(const char* name, int search_kind, IdentLookup* found);
int select_ident_definition_A07(IdentNode* chain, IdentNode* upper_chain, int search_kind);
// The chain head of exactly this spelling, or null.
IdentNode* search_ident_tree_A07(const char* name);
bool copy_upcased_A07(char* destination, const char* name);
void upcase_string_A07(char* name);

// 0 entered new, 1 or 2 found (as check_ident); the node is current.
int enter_ident_A07(const char* name, int size, bool user_symbol, bool need_definition);
void set_ident_name_A07(IdentNode* node, const char* name, int size);
int add_ident_kind_A07(int kind);
int find_ident_A07(const char* name, int search_kind);
// find_ident_A07 for the scanner's own spellings (punctuation, blank, new
// line, end of input): the same result and current node, and a spelling of
// one character other than a lower-case letter straight from its
// remembered slot.
int find_spelling_A07(const char* name, int search_kind);
int lookup_ident_A05(const char* name);
int lookup_token_ident_A05();

// The removal queue: mode 1 queues (returns the node, or null when it was
// queued already), 2 takes the oldest (null when empty), 0 unqueues.
IdentNode* mark_unmark_node_A05(int mode, IdentNode* node);

void delete_node_A05(IdentNode* node);
IdentNode* recollect_ident_node_A07(IdentNode* node);
// Mode 1 takes a fresh item; mode 0 releases the node's definition (and
// for node_memory unlinks the node).
AmBlock* am_memory(int mode, IdentNode* node);
IdentNode* node_memory(int mode, IdentNode* node);
void replace_by_copy_A07(IdentNode* node);

// Local-definition saving of the symbol directives: while active, every
// entered node is replaced in the tree by a copy with a fresh label
// definition, and save gets the replaced node (with its state before the
// replacement; kSavedLocal when the entry made it) and the copy.
struct LocalSaving {
  bool (*active)();
  void (*save)(IdentNode* saved, std::int16_t saved_state, IdentNode* local);
};
void set_local_saving(const LocalSaving& saving);
// Undoes one replacement: saved stands again where local stands, with the
// given state; a saved node the entry made leaves the tree with local.
// False when local is not in the tree.
bool restore_saved_node_A07(IdentNode* local, IdentNode* saved, std::int16_t saved_state);

// The order of names in the tree.
bool ident_name_less_A07(const char* a, const char* b);
// Links ready chains under their heads' names (ascending in tree order) in
// one pass; a name that is in the tree already is left out (linked[i]
// false) for the caller to enter the ordinary way.
void link_new_chains_A07(IdentNode* const* heads, std::size_t count, bool* linked);

// Where each name of a fixed layer's names array stands, found by hashing
// the spelling; built once for a names array that outlives the runs (the
// vocabulary's).
class FixedLayerIndex {
 public:
  FixedLayerIndex(const char* const* names, std::size_t count);
  // The name's position, or the count when it is not there; the second
  // form takes the name's name_hash.
  std::size_t find(const char* name) const { return find(name, name_hash(name)); }
  std::size_t find(const char* name, std::uint64_t hash) const;

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};
  NameIndex<std::size_t, kNone> at_;
  std::size_t count_;
};

// Makes ready chains the tree's fixed layer (one per run): names ascending
// in tree order, without repeats, one per head, none of them in the tree
// yet; a null head leaves its name to the ordinary entry. Both arrays must
// last the run, and so must the index, which is one of exactly these names.
void set_fixed_ident_layer_A07(const char* const* names, IdentNode** heads, std::size_t count,
                               const FixedLayerIndex& index);
bool fixed_ident_layer_in_use_A07();

// Every chain head in name order.
void for_each_ident_A07(void (*visit)(IdentNode* node, void* context), void* context);
bool ident_tree_empty();

void reset_ident_tree_A07();

}  // namespace assembler
