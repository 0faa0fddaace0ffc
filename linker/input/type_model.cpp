/*
 * Owns the global scope, with its tables of names and types, and builds the module type tables
 * that are merged into it. init_scope connects the hash tables to the hashing and comparison of
 * type identity, and the lookups here and in unify_type_record run through those callbacks. A
 * module table is filled by append_clone, which gives each new record an index, a slot and a place
 * in the module's list. Records and nodes come from run memory or from the scope's free lists, so
 * reset_global_scope has to forget them together with the run. The remaining functions follow
 * references through typedefs and wrappers and work out sizes and memory codes.
 */
#include "linker/input/type_model.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "linker/driver/internal_error.h"
#include "linker/input/object_records.h"
#include "linker/input/string_table.h"
#include "linker/input/type_identity.h"

namespace linker {
namespace {

// Created on first use. A reset refills this same object rather than replacing it, so references
// returned by global_scope stay valid.
name_scope* the_scope = nullptr;

// The const is cast away because hashing writes to its key: it resolves references and sets marks.
// The context is the module the key comes from, or null when there is nothing to look up.
std::uint32_t name_hash_callback(const void* key, void* context) {
  return hash_scoped_name(const_cast<scoped_name*>(static_cast<const scoped_name*>(key)),
                          static_cast<module_types*>(context));
}
// The item is cast straight to the name, which needs hash_item to stay at the start of
// scoped_name.
bool name_equal_callback(const void* key, const HashItem* item, void* context) {
  return compare_scoped_names(const_cast<scoped_name*>(static_cast<const scoped_name*>(key)),
                              reinterpret_cast<scoped_name*>(const_cast<HashItem*>(item)),
                              static_cast<module_types*>(context)) == 0;
}
// The table keeps its own copy of a module's entry.
HashItem* name_copy_callback(const void* key, HashTable*) {
  const auto* source = static_cast<const scoped_name*>(key);
  scoped_name* copy = new_scoped_name(*source);
  copy->marked = false;
  // in_table is what makes unify_scoped_name return this copy unchanged from now on.
  copy->in_table = true;
  // The source may be copied while it carries hashing or comparison marks, and the copy must not
  // start with them.
  copy->state = 0;
  // These three kinds share the reference block. Blocks, signatures and parameter lists are
  // duplicated as well, so the table's name does not depend on structures of the module.
  const bool refers = source->kind == kScopedOverload || source->kind == kScopedBlock ||
                      source->kind == kScopedExplicitSpecialization;
  if (refers && source->reference != nullptr) {
    copy->reference = new_run_record<scoped_reference>(*source->reference);
  } else if (source->kind == kScopedTemplate && source->template_data != nullptr) {
    copy->template_data = new_run_record<template_block>(*source->template_data);
  } else if (source->kind == kScopedTemplateSignature && source->signature != nullptr) {
    copy->signature = new_run_record<signature_block>(*source->signature);
  } else if (source->kind == kScopedTemplateParameterList && source->parameters != nullptr) {
    copy->parameters = new_run_record<std::vector<template_parameter>>(*source->parameters);
  }
  copy->properties = nullptr;
  return reinterpret_cast<HashItem*>(copy);
}
std::uint32_t type_hash_callback(const void* key, void* context) {
  return hash_type_record(const_cast<type_record*>(static_cast<const type_record*>(key)),
                          static_cast<module_types*>(context));
}
// Flag 0 asks for the full comparison: typedefs are kept apart, and classes or enums of one name
// are merged only if their contents agree as well.
bool type_equal_callback(const void* key, const HashItem* item, void* context) {
  return compare_type_records(const_cast<type_record*>(static_cast<const type_record*>(key)),
                              reinterpret_cast<type_record*>(const_cast<HashItem*>(item)),
                              static_cast<module_types*>(context), 0) == 0;
}
// Memory from here must be acceptable to std::free, which both table_free and reset_global_scope
// use on it.
void* table_alloc(std::size_t bytes) { return heap_alloc_counted(bytes); }
void table_free(void* memory) { std::free(memory); }

// The name table gets a node_maker and so stores copies of its keys; no such callback is set for
// the type table.
void init_scope(name_scope& scope) {
  scope.names = HashTable{};
  scope.names.hash = name_hash_callback;
  scope.names.equal = name_equal_callback;
  scope.names.node_maker = name_copy_callback;
  scope.names.alloc = table_alloc;
  scope.names.free = table_free;
  scope.names.initial_capacity = 512;
  scope.types = HashTable{};
  scope.types.hash = type_hash_callback;
  scope.types.equal = type_equal_callback;
  scope.types.alloc = table_alloc;
  scope.types.free = table_free;
  scope.types.initial_capacity = 512;
  scope.unnamed_text = intern_string("<unnamed>");
  scope.internal_text = intern_string("<internal>");
}

// Indexed by type code and used when the environment gives no size of its own. A zero means there
// is no default; codes 47 and 48 are among those.
constexpr std::uint8_t kDefaultSizes[55] = {
    0, 1, 1, 2, 2, 2, 2, 4, 4, 4, 8, 8, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0, 1};

}  // namespace

// A name lives until the next run's reset, and its property array with it.
scoped_name* new_scoped_name(const scoped_name& from) {
  static_assert(std::is_trivially_destructible_v<scoped_name>);
  static_assert(kPackedNameSize == kNameRoomSize && alignof(scoped_name) <= 8,
                "a packed plain name fills the room kept with its text");
  // Built with placement new in run memory, where no destructor call follows. The assertion above
  // keeps members that need one out of scoped_name.
  auto* name = new (run_record_memory(sizeof(scoped_name), alignof(scoped_name))) scoped_name(from);
  // The property array belongs to the name copied from and must not be shared.
  name->properties = nullptr;
  return name;
}

name_scope& global_scope() {
  if (the_scope == nullptr) {
    the_scope = new name_scope();
    init_scope(*the_scope);
  }
  return *the_scope;
}

void reset_global_scope() {
  // Records of an earlier run are run records: the run reset has released
  // them, so the free lists and tables only forget them here.
  clear_interned_names();
  // The interned texts are cleared before this point because init_scope interns the two fixed
  // texts again.
  name_scope& scope = global_scope();
  // The bucket arrays come from the heap, not from run memory, so they have to be freed by hand
  // before the assignment drops the pointers to them.
  std::free(scope.names.buckets);
  std::free(scope.types.buckets);
  scope = name_scope();
  init_scope(scope);
}

// Creates the table for one module and enters its name in the scope. A null module name is stored
// as an empty one.
module_types* new_module_types(const char* module_name, std::uint8_t version) {
  name_scope& scope = global_scope();
  auto* types = new_run_record<module_types>();
  types->scope = &scope;
  types->version = version;
  types->module_name = module_name != nullptr ? module_name : "";
  scope.module_names.push_back(types->module_name);
  // The counter is raised first and the new value is the module's number, which clone_type_record
  // writes into the records it makes.
  types->table_number = ++scope.table_count;
  types->names.reserve(42);
  return types;
}

scoped_name* get_plain_name(name_scope& scope, const char* text) {
  // The text is stored with room for the name it is about to get.
  return get_interned_plain_name(scope, text != nullptr ? intern_named_string(text) : nullptr);
}

// The key can live on the stack because find_or_add_name stores a copy. No module is needed: a
// plain name has no parent or other reference to resolve.
scoped_name* get_interned_plain_name(name_scope& scope, const char* interned) {
  scoped_name key;
  key.kind = kScopedName;
  key.own_text = interned;
  return find_or_add_name(scope, &key, nullptr);
}

// Returns the one global name equal to the key, adding it if needed. Names without a parent are
// found through their text, and others through the hash table.
scoped_name* find_or_add_name(name_scope& scope, scoped_name* key, module_types* types) {
  // A plain name equals every plain name of its text, and of none other: it
  // is found through its interned text, and the table holds only the rest.
  // It keeps the hash the table would give it, which the hashes of the
  // names under it are made of, and holds the interned text.
  if (key->kind == kScopedName && name_parent(*key).is_none()) {
    // Interning gives equal texts one address, so the lookup needs no comparison of names. A null
    // text is looked up as the empty one.
    const char* interned = intern_named_string(key->text() != nullptr ? key->text() : "");
    if (void* known = interned_name(interned)) return static_cast<scoped_name*>(known);
    // Later names under this one build their hash from it, so it must be the value
    // hash_scoped_name gives, not one made from the address of the text.
    const std::uint32_t hash = name_hash_callback(key, types);
    // The copy the table would make, in the text's room when it has one.
    static_assert(std::is_trivially_copyable_v<scoped_name>);
    scoped_name copy(*key);
    copy.marked = false;
    copy.in_table = true;
    copy.state = 0;
    copy.properties = nullptr;
    if (copy.own_text != nullptr) copy.own_text = interned;
    copy.hash_item.hash = hash;
    copy.hash_item.next = nullptr;
    // The packed flags are set before placing, because the bytes of this copy are what gets stored
    // beside the text, and just kPackedNameSize of them.
    copy.packed = true;
    copy.packed_text = copy.own_text != nullptr;
    auto* name = static_cast<scoped_name*>(place_interned_name(interned, &copy, kPackedNameSize));
    // Null means the text has no room beside it. The name then becomes a full object, so the
    // packed flags are cleared again and the text is told where its name is.
    if (name == nullptr) {
      copy.packed = false;
      copy.packed_text = false;
      name = new_scoped_name(copy);
      set_interned_name(interned, name);
    }
    // Names found through their text never enter scope.names, so they must be listed here to
    // appear in the common order.
    scope.names_in_order.push_back(name);
    return name;
  }
  const std::uint32_t before = scope.names.count;
  auto* name = reinterpret_cast<scoped_name*>(hash_find_or_insert(key, &scope.names, types));
  // A changed count is the sign that the lookup inserted something; a name found again is not
  // listed twice.
  if (scope.names.count != before) scope.names_in_order.push_back(name);
  return name;
}

// Modules without settings share one empty environment. It is for reading; module_env_to_set gives
// a module its own block the first time something is to be stored.
const type_env& module_env(const module_types& types) {
  static const type_env empty;
  return types.env_block != nullptr ? *types.env_block : empty;
}

type_env& module_env_to_set(module_types& types) {
  if (types.env_block == nullptr) types.env_block = new_run_record<type_env>();
  return *types.env_block;
}

type_record* new_type_record(name_scope& scope) {
  if (scope.free_records.empty()) return new_run_record<type_record>();
  // A recycled record still holds its old fields, so it is set back to defaults before use and
  // cannot be told from a new one.
  type_record* record = scope.free_records.back();
  scope.free_records.pop_back();
  *record = type_record();
  return record;
}

parameter_node* new_parameter_node(name_scope& scope) {
  if (scope.free_parameters.empty()) return new_run_record<parameter_node>();
  parameter_node* node = scope.free_parameters.back();
  // The node is reset as well, which matters for next: lists end at null, and an old link would
  // attach a foreign tail.
  scope.free_parameters.pop_back();
  *node = parameter_node();
  return node;
}

member_node* new_member_node(name_scope& scope) {
  if (scope.free_members.empty()) return new_run_record<member_node>();
  member_node* node = scope.free_members.back();
  scope.free_members.pop_back();
  *node = member_node();
  return node;
}

// Takes the record and its parameter and member nodes back for reuse, so nothing else may still
// point to them. Types they refer to are not touched.
void recycle_type_record(name_scope& scope, type_record* record) {
  for (parameter_node* p = record->parameters; p != nullptr;) {
    parameter_node* next = p->next;
    scope.free_parameters.push_back(p);
    p = next;
  }
  for (member_node* m = record->members; m != nullptr;) {
    member_node* next = m->next;
    scope.free_members.push_back(m);
    m = next;
  }
  record->parameters = nullptr;
  record->members = nullptr;
  record->target_bits.clear();
  // clear alone would keep the capacity, so the idle record would hold on to its buffer.
  record->target_bits.shrink_to_fit();
  record->enumerators.clear();
  record->enumerators.shrink_to_fit();
  scope.free_records.push_back(record);
}

// The slot at index itself must be usable afterwards, as append_clone writes to it straight away.
void grow_slots(module_types& types, std::uint32_t index) {
  types.slots.make(index);
}

type_slot& gimme_mod_type(module_types& types, std::uint32_t index) {
  // Being inside the table is not enough: the slot must also have been filled, which append_clone
  // records in present.
  if (index >= types.slots.size() || !types.slots[index].present) {
    internal_error("gimme_mod_type", "nr don't exist", static_cast<std::int32_t>(index), 0);
  }
  return types.slots[index];
}

// Low indices are basic type codes and come back without a record. For the others the reference
// carries both record and index, so ref_record need not go through the slot again.
type_ref gimme_mod_type_ref(module_types& types, std::uint32_t index) {
  if (index < static_cast<std::uint32_t>(kFirstTypeIndex)) return type_ref{nullptr, static_cast<std::int32_t>(index)};
  return type_ref{gimme_mod_type(types, index).record, static_cast<std::int32_t>(index)};
}

void append_module_record(module_types& types, type_record* record) {
  // The record becomes the end of the list, so any link copied or left in it has to go.
  record->next = nullptr;
  if (types.last == nullptr) {
    types.first = record;
  } else {
    types.last->next = record;
  }
  types.last = record;
}

// Copies a record into a module under a new index; a null source gives a blank one. Only the kinds
// tested below are accepted, so arrays, enums, classes and plain pointers end in an internal
// error.
type_record* clone_type_record(const type_record* record, module_types& types, std::uint32_t index) {
  name_scope& scope = *types.scope;
  type_record* clone = new_type_record(scope);
  if (record != nullptr) {
    const std::uint8_t kind = record->kind();
    if (kind != kTypeFunction1 && kind != kTypeDataAttribute && kind != kTypeFuncAttribute &&
        !(kind >= kTypeDptr0 && kind <= kTypeCptr3) && !(kind >= kTypeCptr4 && kind <= kTypeCptr7) &&
        kind != kTypeAttribute && kind != kTypeAttribute1 && kind != kTypeTypedef) {
      internal_error("clone_type_record - TAN", "cannot clone this type", kind, 0);
    }
    *clone = *record;
    // After the assignment the clone points to the source's parameter list. It is cut off and
    // rebuilt from new nodes, otherwise recycling one record would free the parameters of the
    // other.
    clone->parameters = nullptr;
    parameter_node** tail = &clone->parameters;
    for (const parameter_node* p = record->parameters; p != nullptr; p = p->next) {
      parameter_node* node = new_parameter_node(scope);
      node->type = p->type;
      *tail = node;
      tail = &node->next;
    }
    clone->members = nullptr;
  }
  // The copied hash and chain link belong to the source. With the hash unset and module_copy true,
  // hash_type_ref will unify the clone instead of taking it for a global record.
  clone->hash_item = HashItem{nullptr, 0xFFFFFFFFu};
  clone->next = nullptr;
  clone->index = index;
  clone->module_copy = true;
  clone->table_number = types.table_number;
  return clone;
}

type_record* append_clone(module_types& types, std::uint32_t& counter, const type_record* record) {
  // The counter holds the last index used, so 300 gives the new record index 301. Reaching
  // kTypeIndexLimit is already an error.
  ++counter;
  if (counter >= kTypeIndexLimit) internal_error_diag("Type index too large");
  grow_slots(types, counter);
  type_record* clone = clone_type_record(record, types, counter);
  types.slots[counter].record = clone;
  types.slots[counter].present = true;
  append_module_record(types, clone);
  return clone;
}

scoped_name* module_name_entry(const module_types& types, std::uint32_t index) {
  // Saved names replace the ordinary table completely; there is no fallback to names when an index
  // is missing. hash_name_ref overwrites entries here with global names.
  if (types.has_saved_names) {
    return index < types.saved_names.size() ? types.saved_names[index] : nullptr;
  }
  return index < types.names.size() ? types.names[index] : nullptr;
}

// Null means a basic type, or an index with neither a record nor a module to look it up in. With a
// module, an index without a filled slot is an internal error rather than null.
type_record* ref_record(const type_ref& ref, module_types* types) {
  if (ref.code == kTypeRecordCode) return ref.record;
  if (ref.code > kTypeRecordCode) {
    if (ref.record != nullptr) return ref.record;
    if (types != nullptr) return gimme_mod_type(*types, static_cast<std::uint32_t>(ref.code)).record;
  }
  return nullptr;
}

// Stops at the first type that is not a typedef, so typedefs below a wrapper or pointer stay.
// After kTypeNestingLimit steps it returns the reference it has reached.
type_ref strip_typedefs(type_ref ref, module_types* types) {
  for (int depth = 0; depth < kTypeNestingLimit; ++depth) {
    type_record* record = ref_record(ref, types);
    if (record == nullptr || record->kind() != kTypeTypedef) return ref;
    ref = record->first;
  }
  return ref;
}

namespace {
bool is_wrapper_kind(std::uint8_t kind) {
  return kind == kTypeAttribute || kind == kTypeAttribute1 || kind == kTypeDataAttribute ||
         kind == kTypeFuncAttribute;
}
}  // namespace

type_ref strip_type_wrappers(type_ref ref, bool typedefs_too) {
  // Follows resolved references only: one that still holds a module index is returned as it is,
  // since there is no module here to look it up.
  for (int depth = 0; depth < kTypeNestingLimit && ref.code == kTypeRecordCode; ++depth) {
    const std::uint8_t kind = ref.record->kind();
    if (!is_wrapper_kind(kind) && !(typedefs_too && kind == kTypeTypedef)) return ref;
    ref = ref.record->first;
  }
  return ref;
}

// Gathers the attributes of all wrappers between start and the underlying type. Typedefs are
// passed through but do not make the result true; the result says whether a wrapper was seen.
bool collect_type_attributes(const type_ref& start, type_attributes& summary) {
  bool passed = false;
  type_ref ref = start;
  for (int depth = 0; depth < kTypeNestingLimit && ref.code == kTypeRecordCode; ++depth) {
    const type_record* record = ref.record;
    const std::uint8_t kind = record->kind();
    if (kind == kTypeTypedef) {
      ref = record->first;
      continue;
    }
    if (!is_wrapper_kind(kind)) break;
    passed = true;
    // 255 stands for no memory given, so the outermost wrapper that names one wins. With 255
    // outside and 3 inside, the summary gets 3.
    if (summary.memory_index == 255) summary.memory_index = record->memory_index;
    for (int i = 0; i < 4; ++i) {
      summary.qualifier_bytes[i] |= static_cast<std::uint8_t>(record->qualifiers >> (24 - 8 * i));
    }
    // Widened first so that a longer bit set fits; bytes gathered so far are kept and the new ones
    // start at zero.
    if (record->target_bits.size() > summary.target_bits.size()) {
      summary.target_bits.resize(record->target_bits.size());
    }
    for (std::size_t i = 0; i < record->target_bits.size(); ++i) {
      summary.target_bits[i] |= record->target_bits[i];
    }
    summary.attribute_word |= record->attribute_word;
    ref = record->first;
  }
  // Set even when there was no wrapper, so callers can use it without looking at the result.
  summary.underlying = ref;
  return passed;
}

std::uint32_t basic_type_size(std::int32_t code, const type_env& env) {
  if (code < 0 || code >= 100) return 0;
  // A size from the environment wins over the default, and 0 means it has none. Code 7 then gets 4
  // from the table, while code 60 lies beyond it and yields 0.
  if (env.sizes[code] != 0) return env.sizes[code];
  if (code < static_cast<std::int32_t>(sizeof kDefaultSizes)) return kDefaultSizes[code];
  return 0;
}

// Replaces codes 47 and 48 by the first listed integer type of the same size. If the environment
// gives 47 a size of 2 and the rest keep their defaults, the result is 3. Without a match the code
// stays.
std::int32_t map_generic_int_type(const type_env& env, std::int32_t code) {
  if (code != 47 && code != 48) return code;
  static constexpr std::int32_t kIntegers[] = {1, 2, 3, 4, 5, 6, 7, 8, 45, 46};
  const std::uint32_t size = basic_type_size(code, env);
  for (std::int32_t candidate : kIntegers) {
    if (basic_type_size(candidate, env) == size) return candidate;
  }
  return code;
}

namespace {
std::uint32_t ref_size(name_scope& scope, const type_ref& ref, int depth) {
  if (ref.code == 0) return 0;
  if (ref.code < kTypeRecordCode) return basic_type_size(ref.code, scope.env);
  // A reference still held as a module index has no record here and counts as size 0.
  if (ref.record == nullptr || depth > kTypeNestingLimit) return 0;
  return type_size(scope, ref.record);
}
}  // namespace

std::uint32_t type_size(name_scope& scope, const type_record* record) {
  switch (record->kind()) {
    case kTypePointer: {
      type_attributes summary;
      collect_type_attributes(record->first, summary);
      // The size of a pointer depends on the memory its target lies in. If the wrappers name no
      // memory, or one the environment does not know, the size is reported as 0.
      if (summary.memory_index == 255 || !scope.env.has_memory(summary.memory_index)) return 0;
      return scope.env.memories[summary.memory_index].pointer_size;
    }
    case kTypeFunction1:
      return 0;
    case kTypeArray:
      // Taken from the record, not computed from the element type and count.
      return record->size;
    case kTypeAttribute:
    case kTypeAttribute1:
    case kTypeDataAttribute:
    case kTypeFuncAttribute:
    case kTypeTypedef:
    case kTypeEnum1:
      return ref_size(scope, record->first, 0);
    case kTypePtrToMember:
      return ref_size(scope, record->third, 0);
    case kTypeStructUnion:
      return record->size;
    default:
      // Old pointer kinds take part in hashing and comparison but must not reach this point.
      if ((record->kind() >= kTypeDptr0 && record->kind() <= kTypeCptr3) ||
          (record->kind() >= kTypeCptr4 && record->kind() <= kTypeCptr7)) {
        internal_error_diag("Erroneous Sub_tag pointer");
      }
      internal_error_diag("Unknown Sub_tag (11)");
  }
}

// Three runs of codes: indices 0 to 7 give 0x110 to 0x180, 8 to 15 give 0x210 to 0x280, and 16 to
// 24 give 0x10 to 0x90. Higher indices give 0, which no valid index does.
std::uint32_t memory_code_of_index(std::uint8_t index) {
  if (index < 8) return 0x110 + 0x10u * index;
  if (index < 16) return 0x210 + 0x10u * (index - 8);
  if (index <= 24) return 0x10u * (index - 15);
  return 0;
}

int memory_index_of_code(std::uint32_t code) {
  // Bits outside the mask are ignored, so 0x123 is treated as 0x120 and gives index 1. A masked
  // code of 0 means no memory, 255, and an unknown code such as 0x190 gives -1.
  code &= 0x3F0;
  if (code == 0) return 255;
  for (int index = 0; index <= 24; ++index) {
    if (memory_code_of_index(static_cast<std::uint8_t>(index)) == code) return index;
  }
  return -1;
}

const char* default_memory_name(std::uint8_t index) {
  static constexpr const char* kNames[] = {
      "DATA0", "DATA1", "DATA2", "DATA3", "DATA4", "DATA5", "DATA6", "DATA7", "CODE0",
      "CODE1", "CODE2", "CODE3", "CODE4", "CODE5", "CODE6", "CODE7", "DATA",  "IDATA",
      "XDATA", "BIT",   "SFR",   "CODE",  "XDATA_CONST"};
  // The list ends at index 22, so 23 and 24 have a memory code but no default name and give null.
  return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : nullptr;
}

bool is_anonymous_name(const name_ref& ref) {
  const scoped_name* name = ref.name();
  if (ref.is_none()) return true;
  // An index that is not yet resolved says nothing about the text, so the answer is false. Callers
  // that need the real answer resolve the name first, as the hash functions do.
  if (name == nullptr) return false;
  return name->kind == kScopedName && (name->text() == nullptr || name->text()[0] == '\0');
}

}  // namespace linker
