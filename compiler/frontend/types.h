// Type descriptors, the symbol table's am records, tags and the state of
// the declaration parser. A type is a chain of descriptors read from the
// declared object inwards; simple types are shared entries of one table.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <string_view>
#include <vector>

#include "compiler/frontend/symbol_tree.h"

namespace compiler {

enum TypeKind : int {
  kEllipsisType = 0,
  kChar = 1, kUChar = 2, kShort = 3, kUShort = 4, kLong = 5, kULong = 6,
  kDefaultPointer = 7, kFloat = 8, kDouble = 9, kLongDouble = 10, kInt = 11, kUInt = 12, kErrorType = 13,
  kFirstDataPointer = 16, kLastDataPointer = 23, kFirstCodePointer = 24, kLastCodePointer = 31,
  kVoid = 32, kUnion = 33, kStruct = 34, kFunction = 35, kEnum = 36, kArray = 37, kEnumConstant = 38,
  kQualifier = 39, kBitField = 40,
};

inline constexpr int kSimpleTypes = 41;

struct CvmRecord;

struct Type {
  int kind;
  void* next;
  std::uint32_t word;
};

struct DimensionRecord {
  std::int32_t count;
  Type* element;
};

struct FieldRecord {
  Type* base;  // the unqualified int or unsigned of the declaration
  int bit_offset;
  int width;
  // The member was declared volatile. The qualifier is kept here, not on
  // base, so the field's type text and its debug type stay those of the
  // plain field.
  bool is_volatile = false;
};

struct MemberRecord {
  MemberRecord* next;
  SymbolNode* name;
  Type* type;
  long offset;
};

struct ParameterNode {
  Type* type;
  ParameterNode* next;
  int storage;  // 0 or 3 (register)
};

struct Am;

struct FunctionDescriptor {
  Type* return_type;
  ParameterNode* parameters;
  ParameterNode* call_arguments;
  std::uint16_t vector;
  std::uint16_t bank;
  void* exit_label;
  std::int16_t return_count;
  void* locals;
  std::int16_t positions[4];
  int auto_size;
  int parameter_size;
  int begin_file, end_file;
  void* calls;
  Am* hidden_return;
  std::uint32_t flags;
  std::uint32_t code_memory;
  std::uint16_t function_number;
  Am* am;  // bound at the module's end
};

enum StorageClass : unsigned {
  kAuto = 0, kStatic = 1, kTypedef = 2, kRegister = 3, kGlobal = 4, kEnumConst = 5, kExtern = 8,
};

// The binding a declared name holds; keywords are the plain Binding of
// scope level -1.
struct Am : Binding {
  int segment;
  int value;
  int label_number;
  Type* type;
  unsigned storage_class;
  SymbolNode* name;
  std::uint16_t use_count;
  std::uint32_t sequence;  // creation order, for listings and numbering
  bool referenced;
  LocationRecord* position;    // with -x: where it was declared
  LocationRecord* references;  // with -x: where it was used
  LocationRecord* last_reference;  // the end of that list, so uses append in constant time
  CvmRecord* label_cvm;        // of a label am, once its label is listed
  std::int32_t ref_count;      // of a label am: the reference links of its label CVM
};

// An address's offset moves modulo 2^32, as the target's 32-bit address
// arithmetic does: a far member or subscript never overflows the host.
inline void move_offset(Am* am, std::int64_t by) {
  am->value = static_cast<int>(static_cast<std::uint32_t>(am->value) + static_cast<std::uint32_t>(by));
}

// Made when a block-level binding is undone; the function's locals list
// holds them newest first.
struct LocalRecord {
  LocalRecord* next;
  void* object;  // the am, or the tag record
  int number;
  int storage_class;  // -1 for a tag
  int value;
};

struct TagRecord {
  int level;
  Type* type;
  TagRecord* next;  // creation order
  const char* name;
};

struct TagEntry {
  TagRecord* tag = nullptr;
  SymbolNode* node = nullptr;
};

struct SavedBinding {
  int kind;  // 0 identifier, 1 tag
  SymbolNode* node;
  TagEntry* entry;
  Binding* binding;
  TagRecord* tag;
};

inline constexpr int kMaxBlockLevels = 50;
inline constexpr int kMaxSavedBindings = 1024;
inline constexpr int kMaxDeclaratorStack = 128;
inline constexpr int kMaxParameters = 127;
inline constexpr int kMaxStructNesting = 128;
// The largest size of an object type: sizes, offsets and segment positions
// are signed 32-bit words. An array or a struct beyond it is error 40.
inline constexpr std::uint32_t kMaxObjectSize = 0x7fffffff;

struct ParameterRecord {
  SymbolNode* node;
  Type* type;
  int storage;
};

struct DeclarationState {
  Type simple[kSimpleTypes];
  Type* implicit_return = nullptr;
  Type* hidden_return_type = nullptr;
  Am* hidden_return = nullptr;
  int default_data_pointer = 16, default_pointer_size = 2;
  int default_code_pointer = 24, default_code_size = 2;
  // Tags: one entry per name, found through an ordered map; every record
  // in creation order.
  std::map<std::string_view, TagEntry*> tag_index;
  TagRecord* first_tag = nullptr;
  TagRecord* last_tag = nullptr;
  std::unordered_map<const Type*, TagRecord*> tag_of;  // a tag's type to its latest record
  std::unordered_set<const FunctionDescriptor*> typedef_functions;  // descriptors a typedef shares
  int block_level = 0;
  std::vector<SavedBinding> saved;
  std::vector<int> level_marks;
  std::vector<ParameterRecord> parameters;
  bool kr_pending = false;
  int struct_nesting = 0;
  int declarator_nesting = 0;  // declarators inside parameter lists
  int local_number = 0;
  // The debugger scope of the function being read; its parameters' records
  // join it when the parameter level closes.
  CvmRecord* function_scope = nullptr;
  std::uint32_t next_sequence = 0;
  std::vector<Am*> file_scope;  // in declaration order
  std::vector<Am*> last_parameters;  // of the last function definition
  FunctionDescriptor* current_function = nullptr;
  // Reads a function body from its '{' to its '}'; none: the body is
  // skipped by balanced braces.
  void (*body_reader)() = nullptr;
  SymbolNode* dummy_name = nullptr;
  // Where the name of the declarator being read stands.
  int name_file = 0;
  std::int32_t name_line = 0;
};

// Universal accessors.
inline const Type* unqualified_type(const Type* t) {
  return t != nullptr && t->kind == kQualifier ? static_cast<const Type*>(t->next) : t;
}
inline Type* unqualified_type(Type* t) { return t != nullptr && t->kind == kQualifier ? static_cast<Type*>(t->next) : t; }
inline std::uint32_t type_size(const Type* t) { return unqualified_type(t)->word; }
inline Type* next_type(const Type* t) { return static_cast<Type*>(t->next); }
inline DimensionRecord* dimension(const Type* t) { return static_cast<DimensionRecord*>(t->next); }
// The type of a volatile object: qualified volatile, an array (of
// arrays) of such elements (a qualifier of the memory alone may stand in
// front of the array), or a structure or union with such a member, whose
// accesses are then all kept.
bool is_volatile_type(const Type* t);
// The type of a pointer, or of an array of pointers, to a volatile object.
bool points_to_volatile(const Type* t);
inline FieldRecord* field(const Type* t) { return static_cast<FieldRecord*>(t->next); }
inline MemberRecord* members(const Type* t) { return static_cast<MemberRecord*>(t->next); }
inline FunctionDescriptor* descriptor(const Type* t) { return static_cast<FunctionDescriptor*>(t->next); }

Type* simple_type(int kind);
Type* plain_char_type();
Type* new_type(int kind, void* next, std::uint32_t word);
void init_simple_types();
void init_types_M11();
Type* create_type_M12(Type* outer, int kind);
Type* connect_type_M11(Type* outer, Type* inner);
Type* copy_descr_M11(Type* type);
void set_array_sizes(Type* node, int count);
bool is_const_object(const Type* type);
// The const (0x2) and volatile (0x4) bits of a type: those of its qualifier
// node, and for an array those of its innermost element.
std::uint32_t cv_qualifiers(const Type* type);
// The type with the const and volatile bits of `bits` added, as a
// declaration places them: on the qualifier node in front, or on the
// innermost element of an array, whose array nodes are then copied. The
// type itself when it has them already.
// A copy of the arrays at the front of `type` (at least one), sharing their
// element; *last is the innermost copy, whose element is that element.
Type* copy_leading_arrays(Type* type, Type** last);
Type* add_cv_qualifiers(Type* type, std::uint32_t bits);
Type* rewrite_fpar(Type* type);
Type* kr_promote(Type* type);
int compare_tail(Type* earlier, Type* later, bool soft);
TagEntry* find_tag_entry(SymbolNode* node);
Type* new_tag(TagEntry* entry, int kind);
const TagRecord* tag_of_type(const Type* type);

// Pointer kinds and sizes of memory attributes.
int attr_to_ptr_parst_M30(std::uint32_t attribute);
int attr_to_ptr_size_M30(std::uint32_t attribute);
std::uint32_t ptr_to_attr_M30(int kind);

// Declarations and the symbol table.
void start_declarations();
int external_declaration();
Am* declare_name(SymbolNode* node, Type* type, unsigned storage_class);
void push_block_level();
void pop_block_level();
void save_binding(SymbolNode* node, TagEntry* entry, int kind);
void assign_parameter_offsets(FunctionDescriptor* function);
Am* am_of(const SymbolNode* node);
// The type name of a cast or sizeof, after its '('; null when no type name
// starts at the current token.
bool starts_type_name();
Type* type_name_M12();
// With -x: a reference record at the end of the am's list, at the current
// declarator's name.
void add_reference(Am* am);

// The -X explanation of a declaration.
void show_M13(const Type* type, const SymbolNode* node, int indent, const Am* am);
int show_tag(const Type* type, const char* word);

}  // namespace compiler
