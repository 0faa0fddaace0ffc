// The records of the program database: names, symbols, modules, groups,
// memory spaces, types, code addresses, statements, source files,
// functions, blocks and segment ranges. Records are allocated cleared from
// the database's arena and are never freed one by one; they live until the
// next kernel start resets the database.
#pragma once

#include <cstdint>

#include "simulator/debugger/ss_value.h"

namespace rimz80 {

constexpr uint32_t kNoName = 0xFFFFFFFF;
constexpr int kMemoryClasses = 32;

struct name_node_M01;
struct symbol_rec_M01;
struct type_rec_M01;
struct module_rec_M01;
struct function_body_M01;
struct function_entry_M01;
struct source_file_M01;
struct source_range_M01;
struct module_file_node_M01;
struct stmt_entry_M01;
struct block_rec_M01;

// --- names ----------------------------------------------------------------------

enum NameKind : uint8_t { kNameText = 1, kNameAlias = 2, kNameScope = 3 };

struct name_entry_M01 {
  uint8_t kind;
  const char* text;      // kind 1 only: the name tree's copy
  uint32_t parent;       // 1: enclosing scope; 2: the index aliased; 3: enclosing scope
  name_node_M01* node;   // kind 1: the node that holds the text
  uint32_t number;       // kind 2: the alias's 16-bit number; kind 3: the scope's number
};

struct name_node_M01 {
  const char* text;
  symbol_rec_M01* symbols;  // most recently made first
  uint32_t name_index;      // the first table entry made for the text
};

// --- symbols --------------------------------------------------------------------

// What the owner field of a symbol points at.
enum OwnerKind : uint8_t { kOwnerNone = 0, kOwnerModule = 1, kOwnerGroup = 2, kOwnerBlock = 3 };

struct location_range_M01 {
  location_range_M01* next;
  uint32_t start;
  uint8_t storage_class;  // 21: no location; ends the useful part of a list
  uint8_t memory_class;   // 255 for none
  uint32_t value;
};

struct symbol_rec_M01 {
  symbol_rec_M01* next;  // the next symbol of the same name node
  name_node_M01* name_node;
  uint32_t name_index;
  uint8_t kind;
  uint32_t value;
  uint8_t memory_class;
  uint8_t owner_kind;
  void* owner;               // module_rec_M01, group_rec_M01 or block_rec_M01
  type_rec_M01* type;        // a function's body once its function record was read
  const char* macro_text;    // kind 10: the macro's text
  location_range_M01* locations;
  uint32_t object_attribute;
  uint8_t object_attribute_count;
  const uint8_t* object_attribute_bytes;
  type_rec_M01* aggregate;   // a static member's aggregate
};

// Symbol kinds the loader makes beside the storage classes of the file.
enum SymbolKind : uint8_t {
  kKindMacro = 10,
  kKindLocalEnum = 11,
  kKindRegisterFormal = 12,
  kKindFormal = 13,
  kKindLocalStatic = 14,
  kKindLocalTypedef = 15,
  kKindModule = 16,
  kKindImplicitFunction = 21,
};

// --- modules, groups, memory spaces --------------------------------------------------

struct module_rec_M01 {
  module_rec_M01* next;
  function_entry_M01* functions;       // in the order read
  function_entry_M01* functions_tail;
  name_node_M01* name_node;
  uint32_t name_index;
  module_file_node_M01* source_files;  // position 0 first
  uint8_t processor_options;           // low four bits: the C memory model
  uint8_t debug_level;                 // the t_debug value; 255 without one
  uint8_t address_byte;                // bit 0: little-endian target
  uint16_t aux_word;
};

struct group_module_node_M01 {
  group_module_node_M01* next;
  module_rec_M01* module;
};

struct group_rec_M01 {
  group_rec_M01* next;
  group_module_node_M01* modules;  // most recent first
  uint16_t number;
};

struct mem_info_M01 {
  mem_info_M01* next;
  uint8_t space;
  uint8_t size;
  uint8_t digits;
  uint32_t value;
  const char* name;
};

// --- types -------------------------------------------------------------------------

// Type codes that records carry as their kind.
enum TypeKind : uint8_t {
  kTypeUndefined = 0,
  kTypeEllipsis = 13,
  kTypeAddress = 14,
  kTypePointer = 15,
  kTypeArray = 16,
  kTypeStruct = 17,
  kTypeUnion = 18,
  kTypeBits = 19,
  kTypeFunction = 20,
  kTypeAttribute = 21,
  kTypeFunctionBody = 22,
  kTypeDptr0 = 23,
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
  kTypeAggregate = 52,
  kTypeReference = 53,
  kTypeForward = 255,
};

// A type reference: the 16-bit index read, and the record it resolves to
// once the global part of the file has been read.
struct type_link_M01 {
  uint16_t index;
  type_rec_M01* type;
};

struct type_rec_M01 {
  uint8_t kind;
};

// Kinds 15 and 53; a pointer keeps the sub-tag it was read from until
// resolution turns the memory-kind pointers into kind 15.
struct pointer_type_M01 : type_rec_M01 {
  uint8_t sub_tag;
  type_link_M01 target;
};

struct array_type_M01 : type_rec_M01 {
  type_link_M01 element;
  uint32_t count;
  uint32_t size_field;
};

struct member_node_M01 {
  member_node_M01* next;
  type_link_M01 type;
  uint32_t offset;      // 0 in a union; 0xFFFFFFFF for a static member
  uint32_t name_index;  // 0xFFFFFFFF for an unnamed member
  uint32_t member_kind; // 1 struct, 2 union, the record's value, 0 static
};

// Kinds 52 and 255 (forward).
struct aggregate_type_M01 : type_rec_M01 {
  member_node_M01* members;
  member_node_M01* members_tail;
  uint32_t tag_name;
  uint32_t aggregate_word;  // 1 struct, 2 union, or the record's own value
  uint32_t size;
  aggregate_type_M01* next_named;
};

struct bits_type_M01 : type_rec_M01 {
  type_link_M01 base;
  uint8_t bit_offset;
  uint8_t bit_width;
};

struct param_node_M01 {
  param_node_M01* next;
  type_link_M01 type;
};

struct function_type_M01 : type_rec_M01 {
  type_link_M01 return_type;
  uint16_t param_count;  // without a final "..."
  param_node_M01* params;
  uint8_t convention;
  uint32_t extra;
};

// Kinds 21, 42 and 43.
struct attribute_type_M01 : type_rec_M01 {
  type_link_M01 base;
  uint32_t value;
  uint8_t first;        // kind 21: the memory kind; 42 and 43: the record's first byte
  uint8_t byte_count;   // kind 21: the second byte (0)
  const uint8_t* bytes;
};

struct enumerator_M01 {
  enumerator_M01* next;
  uint32_t name_index;
  debugger::SsValue value;
};

struct enum_type_M01 : type_rec_M01 {
  type_link_M01 base;
  uint32_t tag_name;
  enumerator_M01* enumerators;
};

struct typedef_type_M01 : type_rec_M01 {
  type_link_M01 type;
  uint32_t name_index;
};

struct ptr_to_member_type_M01 : type_rec_M01 {
  type_link_M01 refs[3];
};

struct symbol_node_M01 {
  symbol_node_M01* next;
  symbol_rec_M01* symbol;
};

// Kind 22: what a function symbol's type becomes once its function record
// (or an implicit function) is made.
struct function_body_M01 : type_rec_M01 {
  type_rec_M01* return_type;
  module_rec_M01* module;
  symbol_node_M01* parameters;
  symbol_node_M01* locals;
  uint8_t convention;
  uint32_t attribute_value;
  uint8_t pointer_memory_kind;
  uint8_t attribute_count;
  const uint8_t* attribute_bytes;
  stmt_entry_M01* first_statement;
  type_rec_M01* declared_type;
  uint32_t end_address;
  uint8_t line_information;
  uint8_t profiling[20];
  function_entry_M01* entry;  // the function's entry in its module's list
};

// --- code addresses ------------------------------------------------------------------

enum EntryKind : uint8_t {
  kEntryLive = 0,
  kEntrySymbol = 1,
  kEntryRetired = 2,
  kEntryFunctionEntry = 255,
};

// The first entry made at an address is the address tree's node; later
// entries at the address hang on it through next, in the order made.
struct addr_entry_M01 {
  uint32_t address;
  uint8_t entry_kind;
  addr_entry_M01* next;
  symbol_rec_M01* payload;  // the symbol, or a statement's function
};

struct stmt_entry_M01 : addr_entry_M01 {
  module_file_node_M01* file_node;
  stmt_entry_M01* next_statement;
  uint8_t statement_kind;
  uint8_t marks;
  source_range_M01* range;
  uint16_t lines_from;
  uint16_t line_count;
};

struct range_stmt_node_M01 {
  range_stmt_node_M01* next;
  source_file_M01* file;
  stmt_entry_M01* statement;
};

struct source_range_M01 {
  source_range_M01* previous;
  source_range_M01* next;
  uint16_t start_line, start_column, end_line, end_column;
  range_stmt_node_M01* statements;  // most recent first
  uint32_t function_name;
};

struct RangeIndex;  // the (start line, start column) index of a file's ranges

struct source_file_M01 {
  source_file_M01* next;
  const char* short_name;
  const char* name;
  const char* path;
  uint16_t year, month, day, hour, minute, second;
  source_range_M01* ranges;
  source_range_M01* ranges_tail;
  uint8_t is_c;
  uint32_t highest_end_line;
  RangeIndex* index;
};

struct module_file_node_M01 {
  module_file_node_M01* next;
  source_file_M01* file;
  uint16_t index;
};

struct function_entry_M01 {
  function_entry_M01* next;
  function_entry_M01* previous;
  symbol_rec_M01* symbol;
  uint32_t start_line;  // 0xFFFFFFFF: no line information
  uint16_t start_column;
  uint32_t end_line;
  uint16_t end_column;
};

struct block_range_M01 {
  block_range_M01* next;
  uint16_t file_index;
  uint32_t start_line;
  uint16_t start_column;
  uint32_t end_line;
  uint16_t end_column;
};

struct block_rec_M01 {
  uint32_t start;
  uint32_t end;
  uint32_t scope;
  symbol_rec_M01* function;
  block_rec_M01* enclosing;
  block_range_M01* ranges;
  block_range_M01* ranges_tail;
};

struct seg_range_M01 {
  uint32_t start;
  uint32_t end;  // inclusive
  uint8_t memory_class;
  module_rec_M01* module;
};

struct SegRangeTree;  // the slot's ranges ordered by start address

struct seg_slot_M01 {
  const char* name;
  uint8_t segment_type;
  uint8_t memory_class;
  uint32_t value;
  SegRangeTree* ranges;  // null: the slot has no range tree yet
};

}  // namespace rimz80
