/*
 * Turns the type, name, size, memory and attribute records of an object module into entries of its
 * module_types table, pulling each byte through the in_TAN operations. Multi-byte words come high
 * byte first, and references to types and names stay plain module indexes here, to be resolved
 * later. Older record forms are rewritten into the newer kinds while they are read, so later code
 * sees fewer shapes. Names are appended to one table in reading order and their place there is
 * their index, so an extra or missing append would shift later references. The stream operations
 * end the run at the end of the file, which is what bounds the loops driven by counts from the
 * file.
 */
#include "linker/input/type_readers.h"

#include <cstdio>
#include <string>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/driver/internal_error.h"
#include "linker/input/object_records.h"
#include "linker/input/record_loop.h"
#include "linker/input/string_table.h"

namespace linker {
namespace {

std::uint8_t u8(in_TAN& in) { return in.read_byte(in.user); }
std::uint16_t u16(in_TAN& in) {
  // The high byte is fetched in a statement of its own because the operands of | have no fixed
  // evaluation order; two reads in one expression could swap the bytes.
  const std::uint16_t high = u8(in);
  return static_cast<std::uint16_t>(high << 8 | u8(in));
}
std::uint32_t u32(in_TAN& in) {
  const std::uint32_t high = u16(in);
  return high << 16 | u16(in);
}
// Seven bits per byte, lowest group first, with the top bit set while more follow: E5 8E 26 gives
// 0x65 + (0x0E << 7) + (0x26 << 14) = 624485. At most five bytes are taken, even if the fifth
// still has its top bit set.
std::uint32_t varint(in_TAN& in) {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    const std::uint8_t byte = u8(in);
    value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
  }
  return value;
}
const char* text8(in_TAN& in) { return in.read_text(in.user, u8(in)); }

std::uint32_t type_index(in_TAN& in, const module_types& types) {
  // Modules from version 10 on store the index in variable length, earlier ones in 16 bits. The
  // limit is checked here, before the index sizes the slot table or is cast to a signed code.
  const std::uint32_t index = types.version >= 10 ? varint(in) : u16(in);
  if (index >= kTypeIndexLimit) corrupt_input_file("Type index too large");
  return index;
}
type_ref index_ref(in_TAN& in, const module_types& types) {
  return type_ref{nullptr, static_cast<std::int32_t>(type_index(in, types))};
}
name_ref name_reference(in_TAN& in) {
  const std::uint32_t value = u32(in);
  // All ones is the file's mark for no name, so it must not reach module_index.
  if (value == 0xFFFFFFFFu) return name_ref::none();
  return name_ref::module_index(value);
}

// An old record's text: the global plain name, appended to the module's
// name table already resolved.
name_ref plain_name_entry(module_types& types, const char* text) {
  scoped_name* name = get_plain_name(*types.scope, text);
  // The push happens for a repeated text too: each text in an old record takes up an index of its
  // own.
  types.names.push_back(name);
  return name_ref::entry(name);
}

// Counts from the file are trusted only as far as the data lasts: lists
// grow per item and the stream operations stop at the end of the file, so a
// huge count ends there rather than in a huge allocation.
std::uint32_t read_list_count(std::uint32_t count) { return count; }

void read_function(in_TAN& in, type_record& r, module_types& types, bool with_word) {
  // The order of the reads is the record layout. The form without an attribute word gets 0, so
  // both function forms leave the same fields set.
  r.first = index_ref(in, types);
  r.function_kind = u8(in);
  r.attribute_word = with_word ? u32(in) : 0;
  const std::uint8_t n = u8(in);
  // tail points at the link that the next node goes into, first the list head and then the last
  // node's next, which keeps the parameters in file order without a search.
  parameter_node** tail = &r.parameters;
  for (std::uint8_t i = 0; i < n; ++i) {
    parameter_node* node = new_parameter_node(*types.scope);
    node->type = index_ref(in, types);
    *tail = node;
    tail = &node->next;
  }
  r.parameter_count = n;
}

void read_wrapper(in_TAN& in, type_record& r, module_types& types) {
  r.memory_index = u8(in);
  r.first = index_ref(in, types);
  r.qualifiers = u32(in);
  // The byte count comes first, and the bits are kept as raw bytes; with a count of 0 the vector
  // stays empty and nothing more is read.
  const std::uint8_t n = u8(in);
  r.target_bits.resize(n);
  if (n != 0) in.read_bytes(in.user, r.target_bits.data(), n);
}

// tail is taken by reference because it must move on to the new node's link; the caller passes the
// same variable for each member, and member_count stays in step with the list.
void append_member(type_record& r, member_node**& tail, member_node* node) {
  *tail = node;
  tail = &node->next;
  ++r.member_count;
}

// Fills the fields for one sub-tag and, for an old form, changes kind_word to the kind that later
// code handles; kind_as_read keeps the file's tag. The read order within a case is the file layout
// and can't be rearranged.
void read_fields(in_TAN& in, type_record& r, module_types& types, std::uint8_t sub_tag) {
  switch (sub_tag) {
    case kTypePointer:
      r.first = index_ref(in, types);
      return;
    case kTypeReference:
      r.first = index_ref(in, types);
      r.reference_mark = 1;
      // A reference becomes a pointer with reference_mark set, which is how the printer tells "&"
      // from "*".
      r.kind_word = kTypePointer;
      return;
    case kTypeArray:
      r.first = index_ref(in, types);
      r.size = u32(in);
      r.elements = u16(in);
      return;
    case kTypeArray1:
      r.first = index_ref(in, types);
      r.size = u32(in);
      // This form differs from the older array only in its 32-bit element count, so both end up as
      // kTypeArray.
      r.elements = u32(in);
      r.kind_word = kTypeArray;
      return;
    case kTypeStruct:
    case kTypeUnion: {
      r.name = plain_name_entry(types, text8(in));
      r.size = u32(in);
      r.class_word = sub_tag == kTypeStruct ? 1 : 2;
      const std::uint16_t n = u16(in);
      member_node** tail = &r.members;
      for (std::uint32_t i = 0; i < n; ++i) {
        member_node* m = new_member_node(*types.scope);
        // Only struct members carry an offset in this old form. Reading one for a union would take
        // the bytes of the member's name.
        if (sub_tag == kTypeStruct) m->offset = u32(in);
        m->name = plain_name_entry(types, text8(in));
        m->type = index_ref(in, types);
        append_member(r, tail, m);
      }
      r.kind_word = kTypeStructUnion;
      return;
    }
    case kTypeBits:
      r.width = u8(in);
      r.displacement = u8(in);
      r.first = index_ref(in, types);
      return;
    case kTypeFunction:
      read_function(in, r, types, false);
      r.kind_word = kTypeFunction1;
      return;
    case kTypeFunction1:
      read_function(in, r, types, true);
      return;
    case kTypeAttribute: {
      std::uint32_t byte = u8(in);
      // A high nibble of 4 or 5 moves to a flag bit and the low nibble stays: 0x43 becomes 0x4003
      // and 0x52 becomes 0x8002. After the first change the shifted value is at least 0x400, so
      // the second test can't match as well.
      if ((byte >> 4) == 4) byte = (byte & 0x0F) | 0x4000;
      if ((byte >> 4) == 5) byte = (byte & 0x0F) | 0x8000;
      r.attribute_word = byte;
      r.first = index_ref(in, types);
      return;
    }
    case kTypeAttribute1:
      r.attribute_word = u32(in);
      r.first = index_ref(in, types);
      return;
    case kTypeDataAttribute:
    case kTypeFuncAttribute:
      read_wrapper(in, r, types);
      return;
    case kTypeEnum: {
      r.first = index_ref(in, types);
      r.name = plain_name_entry(types, text8(in));
      const std::uint32_t n = read_list_count(u32(in));
      for (std::uint32_t i = 0; i < n; ++i) {
        enumerator e;
        e.name = plain_name_entry(types, text8(in));
        // The 32 bits are taken as signed, so FFFFFFFF gives the enumerator the value -1.
        e.value = static_cast<std::int32_t>(u32(in));
        r.enumerators.push_back(e);
      }
      r.kind_word = kTypeEnum1;
      return;
    }
    case kTypeTypedef:
      r.first = index_ref(in, types);
      r.name = name_reference(in);
      return;
    case kTypePtrToMember:
      r.first = index_ref(in, types);
      r.second = index_ref(in, types);
      r.third = index_ref(in, types);
      return;
    case kTypeEnum1: {
      r.first = index_ref(in, types);
      r.name = name_reference(in);
      const std::uint32_t n = read_list_count(u32(in));
      for (std::uint32_t i = 0; i < n; ++i) {
        enumerator e;
        e.name = name_reference(in);
        e.value = static_cast<std::int32_t>(u32(in));
        r.enumerators.push_back(e);
      }
      return;
    }
    case kTypeStructUnion: {
      r.name = name_reference(in);
      r.class_word = u32(in);
      r.size = u32(in);
      const std::uint32_t n = read_list_count(u32(in));
      member_node** tail = &r.members;
      for (std::uint32_t i = 0; i < n; ++i) {
        member_node* m = new_member_node(*types.scope);
        m->offset = u32(in);
        m->name = name_reference(in);
        m->type = index_ref(in, types);
        m->properties = u32(in);
        append_member(r, tail, m);
      }
      return;
    }
    default:  // the old pointer kinds
      r.first = index_ref(in, types);
      return;
  }
}

// read_fields treats any tag it doesn't name as an old pointer, so this test has to keep the
// unusable numbers away from it.
bool valid_sub_tag(std::uint8_t tag) {
  return tag >= 15 && tag <= 53 && tag != 22 && !(tag >= 45 && tag <= 48);
}

const char* make_namespace_text(module_types& types, bool internal) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "<%s %ld", internal ? "internal namespace" : "unnamed namespace",
                static_cast<long>(types.table_number));
  // Only the fixed words and the number go through the buffer. The module name can have any length
  // and is added to the string instead.
  std::string text = buffer;
  if (types.module_name != nullptr && types.module_name[0] != '\0') {
    text += " (";
    text += types.module_name;
    text += ")";
  }
  text += ">";
  return intern_string(text);
}

// The match starts after the "<", and whatever follows the word is ignored, so numbered texts
// match too. A null text gives false.
bool starts_with_namespace(const char* text, const char* word) {
  if (text == nullptr || text[0] != '<') return false;
  const std::string_view rest(text + 1);
  return rest.substr(0, std::string_view(word).size()) == word;
}

// The stream operations stop the run at the end of the file: a record's
// count may claim more items than the file holds, and a read past the end
// gives zeros, which would make such a loop run on without end.
stream_M02& stream_of(void* user) { return *static_cast<stream_M02*>(user); }
void check_not_at_end(const stream_M02& stream) {
  if (stream.end_of_file) unexpected_end_of_file();
}

std::uint8_t stream_byte(void* user) {
  stream_M02& stream = stream_of(user);
  const std::uint8_t byte = stream_read_byte(stream);
  check_not_at_end(stream);
  return byte;
}
void stream_bytes(void* user, std::uint8_t* buffer, std::size_t n) {
  stream_M02& stream = stream_of(user);
  stream_read_bytes(buffer, stream, n);
  check_not_at_end(stream);
}
void stream_skip(void* user, std::size_t n) {
  stream_M02& stream = stream_of(user);
  stream_skip_bytes(n, stream);
  check_not_at_end(stream);
}
const char* stream_text(void* user, std::size_t n) {
  std::string text;
  // The length comes from the file, so at most 4096 bytes are reserved up front; a longer text
  // grows as its bytes really arrive.
  text.reserve(n < 4096 ? n : 4096);
  stream_M02& stream = stream_of(user);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t byte = stream_read_byte(stream);
    check_not_at_end(stream);
    text.push_back(static_cast<char>(byte));
  }
  return intern_string(text);
}

}  // namespace

// The result holds a bare pointer to the stream, so the stream must outlive it.
in_TAN stream_in_TAN(stream_M02& stream) {
  in_TAN in;
  in.read_byte = stream_byte;
  in.read_bytes = stream_bytes;
  in.skip = stream_skip;
  in.read_text = stream_text;
  in.user = &stream;
  return in;
}

const char* special_namespace_text(module_types& types, bool internal) {
  // The text is made once per module and kept. The table number and module name must therefore be
  // set before the first call, as later changes to them don't show.
  const char*& text = internal ? types.internal_text : types.unnamed_text;
  if (text == nullptr) text = make_namespace_text(types, internal);
  return text;
}

type_record* read_type_record(in_TAN& in, module_types& types) {
  const std::uint32_t index = type_index(in, types);
  grow_slots(types, index);
  type_slot& slot = types.slots[index];
  // The slot is filled before the fields are read. Another record with the same index takes over
  // the slot's pointer.
  slot.present = true;
  type_record* record = new_type_record(*types.scope);
  record->table_number = types.table_number;
  record->index = index;
  record->module_copy = true;
  slot.record = record;
  const std::uint8_t sub_tag = u8(in);
  record->kind_word = sub_tag;
  record->kind_as_read = sub_tag;
  append_module_record(types, record);
  // The sub-tag is the file's, read before the module's checksum is.
  if (!valid_sub_tag(sub_tag)) corrupt_input_file("Unknown type record sub-tag");
  read_fields(in, *record, types, sub_tag);
  return record;
}

scoped_name* read_scoped_name(in_TAN& in, module_types& types) {
  // This word is read only to get past it; the name's index is its place in types.names.
  u32(in);
  const std::uint8_t kind = u8(in);
  if (kind < 1 || kind > 7) corrupt_input_file("Unknown scoped-name sub-tag");
  scoped_name* name = new_scoped_name();
  name->kind = kind;
  switch (kind) {
    case kScopedName: {
      const std::uint32_t length = u32(in);
      name->own_text = in.read_text(in.user, length);
      name->parent = name_reference(in);
      name_scope& scope = *types.scope;
      // The general text is replaced by the module's own, which holds its table number, so the
      // unnamed namespaces of two modules keep different texts. A text that already has a number,
      // such as "<unnamed namespace 3 (m.c)>", fails both equality tests and only gets its flag
      // below.
      if (name->text() == scope.unnamed_text) {
        name->own_text = special_namespace_text(types, false);
        name->flags = kNameUnnamedNamespace;
      } else if (name->text() == scope.internal_text) {
        name->own_text = special_namespace_text(types, true);
        name->flags = kNameInternalNamespace;
      } else if (starts_with_namespace(name->text(), "unnamed namespace")) {
        name->flags = kNameUnnamedNamespace;
      } else if (starts_with_namespace(name->text(), "internal namespace")) {
        name->flags = kNameInternalNamespace;
      }
      break;
    }
    case kScopedOverload:
      name->reference = new_run_record<scoped_reference>();
      name->reference->referred = name_reference(in);
      name->reference->function_type = index_ref(in, types);
      break;
    case kScopedBlock:
      name->reference = new_run_record<scoped_reference>();
      name->reference->referred = name_reference(in);
      name->reference->block_number = u32(in);
      break;
    case kScopedTemplate: {
      auto* block = new_run_record<template_block>();
      block->name = name_reference(in);
      block->flags = u32(in);
      block->parameters = name_reference(in);
      block->signature = name_reference(in);
      block->further = name_reference(in);
      const std::uint32_t n = read_list_count(u32(in));
      for (std::uint32_t i = 0; i < n; ++i) {
        template_argument a;
        a.kind = u8(in);
        a.flags = u16(in);
        const std::uint32_t value = u32(in);
        // An argument's value is 32 bits wide in every version, so it doesn't go through
        // type_index and needs the same limit check here. For kind 1 it is a type index, for other
        // kinds a name index.
        if (a.kind == 1) {
          if (value >= kTypeIndexLimit) corrupt_input_file("Type index too large");
          a.type = type_ref{nullptr, static_cast<std::int32_t>(value)};
        } else {
          a.name = value == 0xFFFFFFFFu ? name_ref::none() : name_ref::module_index(value);
        }
        block->arguments.push_back(a);
      }
      name->template_data = block;
      break;
    }
    case kScopedExplicitSpecialization:
      name->reference = new_run_record<scoped_reference>();
      name->reference->referred = name_reference(in);
      break;
    case kScopedTemplateSignature: {
      auto* block = new_run_record<signature_block>();
      block->pattern = name_reference(in);
      block->word = u32(in);
      const std::uint32_t n = read_list_count(u32(in));
      for (std::uint32_t i = 0; i < n; ++i) block->types.push_back(index_ref(in, types));
      const std::uint32_t m = read_list_count(u32(in));
      for (std::uint32_t i = 0; i < m; ++i) {
        // The first half is read on its own because function arguments have no fixed evaluation
        // order, and the pair could otherwise come out swapped.
        const std::uint32_t x = u32(in);
        block->pairs.emplace_back(x, u32(in));
      }
      name->signature = block;
      break;
    }
    default: {
      auto* list = new_run_record<std::vector<template_parameter>>();
      const std::uint32_t n = read_list_count(u32(in));
      for (std::uint32_t i = 0; i < n; ++i) {
        template_parameter p;
        p.kind = u8(in);
        p.name = name_reference(in);
        // The raw word is kept for every kind; only kinds 2 and 3 also get it as a name or a type.
        p.raw_second = u32(in);
        if (p.kind == 2) {
          p.second_name = p.raw_second == 0xFFFFFFFFu ? name_ref::none() : name_ref::module_index(p.raw_second);
        } else if (p.kind == 3) {
          if (p.raw_second >= kTypeIndexLimit) corrupt_input_file("Type index too large");
          p.second_type = type_ref{nullptr, static_cast<std::int32_t>(p.raw_second)};
        }
        list->push_back(p);
      }
      name->parameters = list;
      break;
    }
  }
  // The name joins the table once its fields are read, so its index equals the number of names
  // before it.
  types.names.push_back(name);
  return name;
}

std::uint8_t read_size_type(in_TAN& in, module_types& types, std::uint8_t& size) {
  const std::uint8_t code = u8(in);
  std::uint8_t byte = u8(in);
  type_env& env = module_env_to_set(types);
  if (code == 54) {
    // Bit 0 records that the module gave a plain-char entry and bit 1 holds the top bit of the
    // byte: 0x81 gives flags 3 and size 1, 0x01 gives flags 1 and size 1.
    env.plain_char_flags = static_cast<std::uint8_t>(1 | ((byte & 0x80) != 0 ? 2 : 0));
    byte &= 0x7F;
  }
  size = byte;
  // Codes past the size table have no meaning here and are not kept.
  if (code >= 100) return code;
  env.sizes[code] = byte;
  // An old pointer code also implies a memory: the data kinds give 0 to 7, CPTR0 to CPTR3 give 8
  // to 11 and CPTR4 to CPTR7 give 12 to 15. The two record kinds are left out because the
  // arithmetic below would turn them into memory numbers.
  if (code >= kTypeDptr0 && code <= kTypeCptr7 && code != kTypeFunction1 && code != kTypeAttribute1) {
    std::uint8_t index = 0;
    if (code <= 30) {
      index = static_cast<std::uint8_t>(code - kTypeDptr0);
    } else if (code <= kTypeCptr3) {
      index = static_cast<std::uint8_t>(8 + code - kTypeCptr0);
    } else {
      index = static_cast<std::uint8_t>(12 + code - kTypeCptr4);
    }
    // A memory that is already known keeps its entry, while read_mem_info overwrites. The explicit
    // memory record therefore wins in either order. With none, CPTR1 with size 2 makes entry 9,
    // "CODE1", pointer size 2.
    if (!env.has_memory(index)) {
      if (env.memories.size() <= index) env.memories.resize(index + 1);
      char text[16];
      if (index < 8) {
        std::snprintf(text, sizeof text, "DATA%d", index);
      } else {
        std::snprintf(text, sizeof text, "CODE%d", index - 8);
      }
      env.memories[index] = memory_entry{index, byte, 0, 0, intern_string(text)};
    }
  }
  return code;
}

void read_mem_info(in_TAN& in, module_types& types) {
  u16(in);
  memory_entry entry;
  entry.index = u8(in);
  entry.pointer_size = u8(in);
  entry.third = u8(in);
  entry.properties = u32(in);
  entry.name = text8(in);
  std::vector<memory_entry>& table = module_env_to_set(types).memories;
  // The table is indexed by memory number, so it grows to index + 1 (256 entries for index 255)
  // and skipped numbers hold default entries. A repeated index replaces the earlier entry.
  if (table.size() <= entry.index) table.resize(entry.index + 1u);
  table[entry.index] = entry;
}

void read_attr_name(in_TAN& in, module_types& types) {
  u16(in);
  attribute_name entry;
  entry.group = u8(in);
  entry.bit = u8(in);
  entry.name = text8(in);
  auto& groups = module_env_to_set(types).attribute_names;
  // Both levels grow on demand, leaving default entries in the gaps. The printer looks names up as
  // [group][bit], with group 0 for data wrappers and 1 for function wrappers.
  if (groups.size() <= entry.group) groups.resize(entry.group + 1u);
  if (groups[entry.group].size() <= entry.bit) groups[entry.group].resize(entry.bit + 1u);
  groups[entry.group][entry.bit] = entry;
}

void read_def_ptr_types(in_TAN& in, bool memory_indexes, type_env& env, std::uint8_t (&bytes)[5]) {
  for (int i = 0; i < 5; ++i) {
    std::uint8_t value = u8(in);
    // Without memory indexes the five bytes are old pointer kinds and are mapped to memory numbers
    // as in read_size_type, CPTR5 to 13 for example; anything else becomes 255, which the printer
    // takes as no memory. With them, the bytes are kept as they come.
    if (!memory_indexes) {
      if (value >= kTypeDptr0 && value <= 30) {
        value = static_cast<std::uint8_t>(value - kTypeDptr0);
      } else if (value >= kTypeCptr0 && value <= kTypeCptr3) {
        value = static_cast<std::uint8_t>(8 + value - kTypeCptr0);
      } else if (value >= kTypeCptr4 && value <= kTypeCptr7) {
        value = static_cast<std::uint8_t>(12 + value - kTypeCptr4);
      } else {
        value = 255;
      }
    }
    // The caller's array and the environment get the same converted value.
    bytes[i] = value;
    env.default_pointers[i] = value;
  }
}

}  // namespace linker
