// The linker's model of the C and C++ types and scoped names of the run.
// Each module's type and name records are read into its module_types; at
// the end of the module they are normalised and merged into the global
// tables of the name_scope, in which equal entries exist once. Modules keep
// their slots, which then designate the global records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "linker/driver/hash_table.h"
#include "linker/input/property_array.h"
#include "linker/input/string_table.h"
#include "linker/input/type_ref.h"

namespace linker {

struct scoped_name;
struct type_record;
struct module_types;
struct name_scope;

inline constexpr std::int32_t kTypeRecordCode = 99;
inline constexpr std::int32_t kFirstTypeIndex = 100;
// Type indexes at or above this are corrupt input.
inline constexpr std::uint32_t kTypeIndexLimit = 1u << 20;
// References followed deeper than this are corrupt input.
inline constexpr int kTypeNestingLimit = 10000;

// A reference to a name: none, an index into the module's name table not
// yet resolved, or a global entry. Pointer-sized: the low bit is set for a
// resolved entry (and for "none", the value 1); an even value is twice the
// module index.
class name_ref {
 public:
  static name_ref none() { return name_ref(1); }
  static name_ref module_index(std::uint32_t index) {
    return name_ref(static_cast<std::uintptr_t>(index) << 1);
  }
  static name_ref entry(scoped_name* name) {
    return name == nullptr ? none() : name_ref(reinterpret_cast<std::uintptr_t>(name) | 1);
  }
  bool is_none() const { return word_ == 1; }
  bool is_resolved() const { return (word_ & 1) != 0 && word_ != 1; }
  bool is_unresolved() const { return (word_ & 1) == 0; }
  std::uint32_t index() const { return static_cast<std::uint32_t>(word_ >> 1); }
  scoped_name* name() const {
    return is_resolved() ? reinterpret_cast<scoped_name*>(word_ & ~std::uintptr_t{1}) : nullptr;
  }
  bool operator==(const name_ref& other) const { return word_ == other.word_; }

 private:
  explicit name_ref(std::uintptr_t word) : word_(word) {}
  std::uintptr_t word_ = 1;

 public:
  name_ref() = default;
};

enum : std::uint8_t {
  kScopedName = 1,
  kScopedOverload = 2,
  kScopedBlock = 3,
  kScopedTemplate = 4,
  kScopedExplicitSpecialization = 5,
  kScopedTemplateSignature = 6,
  kScopedTemplateParameterList = 7,
};

enum : std::uint8_t { kNameUnnamedNamespace = 1, kNameInternalNamespace = 2 };

struct template_argument {
  std::uint8_t kind = 0;
  std::uint16_t flags = 0;
  type_ref type;  // kind 1
  name_ref name;  // kinds 2 to 7
};
struct template_block {
  name_ref name;
  std::uint32_t flags = 0;
  name_ref parameters;
  name_ref signature;
  name_ref further;
  std::vector<template_argument> arguments;
};
struct signature_block {
  name_ref pattern;
  std::uint32_t word = 0;
  std::vector<type_ref> types;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
};
struct template_parameter {
  std::uint8_t kind = 0;
  name_ref name;
  std::uint32_t raw_second = 0;
  name_ref second_name;  // kind 2
  type_ref second_type;  // kind 3
};

// What an overload (kind 2), a block (kind 3) or an explicit specialization
// (kind 5) refers to.
struct scoped_reference {
  name_ref referred;
  type_ref function_type;          // kind 2
  std::uint32_t block_number = 0;  // kind 3
};

// Every global name is one of these: the byte fields sit in the hash
// item's tail padding, so that a name takes six words. A plain name kept
// with its text (`packed`) ends at its properties and its text's node
// follows: its text is read through text(), its parent through name_parent
// and its kind's block never.
struct scoped_name {
  [[no_unique_address]] HashItem hash_item{nullptr, 0xFFFFFFFFu};  // first: the table's item
  std::uint8_t kind = kScopedName;
  std::uint8_t state = 0;  // 1 hashing, 2 left of a comparison, 4 right
  bool marked : 1 = false;
  bool in_table : 1 = false;
  bool packed : 1 = false;
  bool packed_text : 1 = false;  // a packed name's text is the one behind it (else none)
  std::uint8_t flags = 0;  // kind 1
  property_array* properties = nullptr;
  // None of these is there in a packed name.
  // Kind 1: interned.
  const char* own_text = nullptr;
  name_ref parent;
  // The block of the kind, read only under its kind: one word for them all
  // (most names are plain names and have none).
  union {
    scoped_reference* reference = nullptr;          // kinds 2, 3, 5
    template_block* template_data;                  // kind 4
    signature_block* signature;                     // kind 6
    std::vector<template_parameter>* parameters;    // kind 7
  };

  // Kind 1: the interned text, or null.
  const char* text() const;
};
static_assert(offsetof(scoped_name, hash_item) == 0, "the table's item begins the name");
static_assert(sizeof(void*) != 8 || sizeof(scoped_name) == 48, "the byte fields fill the item's padding");
// The bytes of a packed name.
inline constexpr std::size_t kPackedNameSize = offsetof(scoped_name, own_text);
static_assert(kPackedNameSize == kNameRoomSize, "a packed name fills the room kept with its text");

inline const char* scoped_name::text() const {
  if (!packed) return own_text;
  return packed_text ? reinterpret_cast<const char*>(this) + kNamedTextOffset : nullptr;
}

// The name's parent: none for a packed name.
inline name_ref name_parent(const scoped_name& name) {
  return name.packed ? name_ref::none() : name.parent;
}

struct parameter_node {
  parameter_node* next = nullptr;
  type_ref type;
};
struct member_node {
  member_node* next = nullptr;
  type_ref type;
  name_ref name;
  std::uint32_t offset = 0;
  std::uint32_t properties = 0;
};
struct enumerator {
  name_ref name;
  std::int32_t value = 0;
};

// Sub-tags (kinds) of type records.
enum : std::uint8_t {
  kTypePointer = 15,
  kTypeArray = 16,
  kTypeStruct = 17,
  kTypeUnion = 18,
  kTypeBits = 19,
  kTypeFunction = 20,
  kTypeAttribute = 21,
  kTypeDptr0 = 23,
  kTypeCptr0 = 31,
  kTypeCptr3 = 34,
  kTypeFunction1 = 35,
  kTypeAttribute1 = 36,
  kTypeCptr4 = 37,
  kTypeCptr7 = 40,
  kTypeArray1 = 41,
  kTypeDataAttribute = 42,
  kTypeFuncAttribute = 43,
  kTypeEnum = 44,
  kTypeTypedef = 49,
  kTypePtrToMember = 50,
  kTypeEnum1 = 51,
  kTypeStructUnion = 52,
  kTypeReference = 53,
};

// State bits of the kind word above the kind byte.
enum : std::uint32_t {
  kKindCompareRight = 0x4000,
  kKindCompareLeft = 0x8000,
  kKindIdentityLeft = 0x10000,
  kKindIdentityRight = 0x20000,
  kKindPrinted = 0x40000,
  kKindInWhereList = 0x80000,
  kKindStateBits = 0xFC000,
};

struct type_record {
  HashItem hash_item{nullptr, 0xFFFFFFFFu};
  type_ref first;
  // 15: reference mark. 16: size, elements. 19: width, displacement.
  std::uint32_t reference_mark = 0;
  std::uint32_t size = 0;
  std::uint32_t elements = 0;
  std::uint32_t width = 0;
  std::uint32_t displacement = 0;
  // 35.
  parameter_node* parameters = nullptr;
  std::uint32_t parameter_count = 0;
  std::uint8_t function_kind = 0;
  std::uint32_t attribute_word = 0;  // also 21, 36, 42, 43
  // 42, 43.
  bool attribute_word_form = false;
  std::uint8_t memory_index = 255;
  std::uint32_t qualifiers = 0;
  std::vector<std::uint8_t> target_bits;
  type_ref second;  // 43: the flattened function type; 50: the class
  type_ref third;   // 50: the representation type
  // 49 typedef, 51 tag, 52 tag.
  name_ref name;
  std::int8_t typedef_choice = -1;  // -1 not chosen, 0 expand, 1 name
  std::vector<enumerator> enumerators;
  // 52.
  std::uint32_t class_word = 0;
  member_node* members = nullptr;
  std::uint32_t member_count = 0;
  type_record* next = nullptr;
  std::uint32_t index = 0;
  std::uint32_t kind_word = 0;
  std::uint8_t kind_as_read = 0;
  bool module_copy = false;
  std::uint32_t table_number = 0;  // running number of the first module
  bool referenced = false;
  bool marked = false;
  std::uint32_t output_number = 0;

  std::uint8_t kind() const { return static_cast<std::uint8_t>(kind_word & 0xFF); }
};

struct memory_entry {
  std::uint8_t index = 0xFF;
  std::uint8_t pointer_size = 0;
  std::uint8_t third = 0;
  std::uint32_t properties = 0;
  const char* name = nullptr;
};
struct attribute_name {
  std::uint8_t group = 0;
  std::uint8_t bit = 0;
  const char* name = nullptr;
};

struct type_env {
  std::vector<memory_entry> memories;
  std::vector<std::vector<attribute_name>> attribute_names;
  std::uint8_t default_pointers[5] = {255, 255, 255, 255, 255};
  std::uint8_t sizes[100] = {};
  std::uint8_t plain_char_flags = 0;  // 1 known, 2 signed

  bool has_memory(std::uint32_t index) const {
    return index < memories.size() && memories[index].index == index &&
           memories[index].name != nullptr;
  }
};

struct type_slot {
  type_record* record = nullptr;
  bool present = false;
  bool unified = false;
  bool hashing = false;
};

// The per-module type lists of the object reader: for every index from
// 100 the record and the referenced flag.
struct types_TAN {
  std::vector<type_record*> records;
  std::vector<std::uint8_t> referenced;
};

// A module's slots by type index. Indexes begin at 100 and a module uses
// few, so only the indexes from the lowest one made are stored; a slot
// below it reads as absent.
class type_slots {
 public:
  // One past the highest index made (0 before the first).
  std::size_t size() const { return stored_.empty() ? 0 : base_ + stored_.size(); }
  bool empty() const { return stored_.empty(); }
  // A slot below size(); one below the lowest made is an absent slot.
  type_slot& operator[](std::size_t index) {
    if (index < base_) return absent_slot() = type_slot{};
    return stored_[index - base_];
  }
  const type_slot& operator[](std::size_t index) const {
    return const_cast<type_slots&>(*this)[index];
  }
  type_slot& at(std::size_t index) {
    if (index >= size()) throw std::out_of_range("type_slots");
    return (*this)[index];
  }
  // Makes slots up to the index (and down to it, below the lowest).
  void make(std::size_t index) {
    if (stored_.empty()) base_ = index;
    if (index < base_) {
      stored_.insert(stored_.begin(), base_ - index, type_slot{});
      base_ = index;
    }
    if (index >= size()) stored_.resize(index + 1 - base_);
  }
  void shrink_to_fit() { stored_.shrink_to_fit(); }

 private:
  // What a slot below the lowest reads as: one for every module, emptied
  // on each use, so that a write to it is forgotten.
  static type_slot& absent_slot() {
    static type_slot absent;
    return absent;
  }

  std::size_t base_ = 0;
  std::vector<type_slot> stored_;
};

// One for every module with types: the narrow fields come last.
struct module_types {
  name_scope* scope = nullptr;
  std::vector<scoped_name*> names;
  std::vector<scoped_name*> saved_names;
  type_slots slots;
  type_record* first = nullptr;
  type_record* last = nullptr;
  // Made by the first record that sets any of it (most modules have none):
  // read it through module_env.
  type_env* env_block = nullptr;
  const char* module_name = nullptr;
  const char* unnamed_text = nullptr;
  const char* internal_text = nullptr;
  types_TAN tan;
  std::uint32_t table_number = 0;
  std::uint8_t version = 0;
  bool has_saved_names = false;
  bool finished = false;
};

// The names of a scope in the order they were made. Names are made side by
// side in the run's memory as the modules are read, so each is kept as the
// distance from the one before it, in 7-bit groups (lowest first, bit 7
// saying another follows), the sign in the lowest bit: most take one byte
// instead of a pointer's eight. The bytes sit in small blocks, never moved
// as the list grows.
class name_order {
 public:
  void push_back(const scoped_name* name) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(name);
    const std::uintptr_t step = at - last_;
    // The distance as a signed number, its sign moved to the lowest bit.
    std::uintptr_t word = (step << 1) ^ (static_cast<std::uintptr_t>(0) - (step >> (kBits - 1)));
    while (word >= 0x80) {
      bytes_.push_back(static_cast<std::uint8_t>(word | 0x80));
      word >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(word));
    last_ = at;
  }
  // The names made before the walk began, in order; op may make more.
  template <typename Op>
  void walk(Op op) const {
    std::uintptr_t at = 0;
    for (std::size_t i = 0, end = bytes_.size(); i < end;) {
      std::uintptr_t word = 0;
      for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = bytes_[i++];
        word |= static_cast<std::uintptr_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
      }
      at += (word >> 1) ^ (static_cast<std::uintptr_t>(0) - (word & 1));
      op(reinterpret_cast<scoped_name*>(at));
    }
  }

 private:
  static constexpr int kBits = static_cast<int>(sizeof(std::uintptr_t) * 8);
  std::deque<std::uint8_t> bytes_;
  std::uintptr_t last_ = 0;
};

struct name_scope {
  HashTable names{};
  HashTable types{};
  name_order names_in_order;  // the entries of names as made
  bool types_created = false;
  type_record* kept_first = nullptr;
  type_record* kept_last = nullptr;
  std::vector<type_record*> free_records;
  std::vector<parameter_node*> free_parameters;
  std::vector<member_node*> free_members;
  std::vector<const char*> module_names;
  std::uint32_t table_count = 0;
  type_env env;
  const char* unnamed_text = nullptr;
  const char* internal_text = nullptr;
};

// The run's scope (made on first use, or by create_global_scope).
name_scope& global_scope();
// Forgets every name and type (start of a run).
void reset_global_scope();

module_types* new_module_types(const char* module_name, std::uint8_t version);
// The global kind-1 name without parent of the text.
scoped_name* get_plain_name(name_scope& scope, const char* text);
// The same for a text intern_string has given.
scoped_name* get_interned_plain_name(name_scope& scope, const char* interned);
// The global entry equal to the key, made from it when there is none.
scoped_name* find_or_add_name(name_scope& scope, scoped_name* key, module_types* types);
// A copy of the name without properties, released at the next run's reset.
scoped_name* new_scoped_name(const scoped_name& from = scoped_name());

type_record* new_type_record(name_scope& scope);
parameter_node* new_parameter_node(name_scope& scope);
member_node* new_member_node(name_scope& scope);
void recycle_type_record(name_scope& scope, type_record* record);

type_slot& gimme_mod_type(module_types& types, std::uint32_t index);
type_ref gimme_mod_type_ref(module_types& types, std::uint32_t index);
type_record* clone_type_record(const type_record* record, module_types& types, std::uint32_t index);
type_record* append_clone(module_types& types, std::uint32_t& counter, const type_record* record);
void append_module_record(module_types& types, type_record* record);
void grow_slots(module_types& types, std::uint32_t index);

// The module's type environment: an empty one until a record sets any of
// it; module_env_to_set makes the module's own.
const type_env& module_env(const module_types& types);
type_env& module_env_to_set(module_types& types);

// The module's name entry of an index (the saved table first); null when
// there is none.
scoped_name* module_name_entry(const module_types& types, std::uint32_t index);

// The record a reference designates, or null for a basic code. A module
// index is resolved through the slots when the module is given.
type_record* ref_record(const type_ref& ref, module_types* types);
type_ref strip_typedefs(type_ref ref, module_types* types);
type_ref strip_type_wrappers(type_ref ref, bool typedefs_too);

struct type_attributes {
  type_ref underlying;
  std::uint8_t memory_index = 255;
  std::uint8_t qualifier_bytes[4] = {};
  std::vector<std::uint8_t> target_bits;
  std::uint32_t attribute_word = 0;
  std::uint32_t qualifiers() const {
    return static_cast<std::uint32_t>(qualifier_bytes[0]) << 24 |
           static_cast<std::uint32_t>(qualifier_bytes[1]) << 16 |
           static_cast<std::uint32_t>(qualifier_bytes[2]) << 8 | qualifier_bytes[3];
  }
};
bool collect_type_attributes(const type_ref& ref, type_attributes& summary);

std::uint32_t basic_type_size(std::int32_t code, const type_env& env);
std::int32_t map_generic_int_type(const type_env& env, std::int32_t code);
std::uint32_t type_size(name_scope& scope, const type_record* record);

// Memory attribute index <-> memory code (bits 4 to 9 of an attribute word).
std::uint32_t memory_code_of_index(std::uint8_t index);
// 255 for code 0; -1 for a code outside the table.
int memory_index_of_code(std::uint32_t code);
const char* default_memory_name(std::uint8_t index);

bool is_anonymous_name(const name_ref& ref);

// Module end: merges, normalises and unifies the module's records, and
// builds its types_TAN.
void finish_module_types(module_types& types, bool convert_attributes);

// Every entry of the global name table, in the order they were made.
template <typename Op>
void for_each_global_name(Op op) {
  // The operation may make names; those made before it began are walked.
  global_scope().names_in_order.walk(op);
}

}  // namespace linker
