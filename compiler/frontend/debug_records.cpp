// Type indexes and the symbol and debug records. Basic types have fixed
// indexes; every other type is numbered from 100 in the order it is first
// asked for, sharing the index of an equal pointer, function, array,
// qualifier or bit-field type found through a hash of its shape.
#include "compiler/frontend/debug_records.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/source_input.h"
#include "runtime/toolshared/record_tags.h"

namespace compiler {
namespace {

using namespace vorda;

constexpr int kUnknownParameters = 13;
constexpr int kBusyIndex = 99;

// Index of a basic type by its kind (the parst); 0 for kinds that are not basic.
constexpr int basic_index(int kind) {
  switch (kind) {
    case kUChar: return 1;
    case kChar: return 2;
    case kUShort: return 3;
    case kShort: return 4;
    case kUInt: return 5;
    case kInt: return 6;
    case kULong: return 7;
    case kLong: return 8;
    case kFloat: return 9;
    case kDouble: return 10;
    case kLongDouble: return 11;
    case kVoid: return 12;
    case kEllipsisType: case kErrorType: return kUnknownParameters;
    default: return 0;
  }
}

void add(std::string& key, std::int64_t n) {
  key += std::to_string(n);
  key += ',';
}

const ParameterNode* parameter_list(const FunctionDescriptor* f) {
  return f->parameters != nullptr ? f->parameters : f->call_arguments;
}

bool void_list(const ParameterNode* p) {
  return p != nullptr && p->next == nullptr && p->type != nullptr && unqualified_type(p->type)->kind == kVoid;
}

int pointer_form(int kind) {
  if (kind == kDefaultPointer) return 15;
  if (kind >= kFirstDataPointer && kind <= kLastDataPointer) return 23 + (kind - kFirstDataPointer);
  if (kind >= kFirstCodePointer && kind <= kFirstCodePointer + 3) return 31 + (kind - kFirstCodePointer);
  if (kind >= kFirstCodePointer + 4 && kind <= kLastCodePointer) return 37 + (kind - kFirstCodePointer - 4);
  return 0;
}

// The shape that decides sharing, or empty for a kind that is never shared.
std::string shape_of(const Type* t) {
  std::string key;
  add(key, t->kind);
  if (pointer_form(t->kind) != 0) {
    add(key, get_typeindex_M23(next_type(t)));
    return key;
  }
  switch (t->kind) {
    case kFunction: {
      const FunctionDescriptor* f = descriptor(t);
      add(key, f->flags & 0x601E);
      add(key, f->code_memory & 0x2F0);
      add(key, get_typeindex_M23(f->return_type));
      for (const ParameterNode* p = parameter_list(f); p != nullptr; p = p->next) add(key, get_typeindex_M23(p->type));
      return key;
    }
    case kArray:
      add(key, dimension(t)->count);
      add(key, get_typeindex_M23(dimension(t)->element));
      return key;
    case kQualifier:
      add(key, t->word);
      add(key, get_typeindex_M23(next_type(t)));
      return key;
    case kBitField:
      add(key, field(t)->bit_offset);
      add(key, field(t)->width);
      add(key, get_typeindex_M23(field(t)->base));
      return key;
    default:
      return {};
  }
}

}  // namespace

int get_typeindex_M23(const Type* t) {
  if (t == nullptr) return kUnknownParameters;
  if (const int basic = basic_index(t->kind); basic != 0) return basic;
  // An enumeration and its constants take the index of the underlying type.
  if (t->kind == kEnum || t->kind == kEnumConstant) return get_typeindex_M23(next_type(t));
  const bool known_kind = t->kind == kStruct || t->kind == kUnion || t->kind == kFunction || t->kind == kArray ||
                          t->kind == kQualifier || t->kind == kBitField || pointer_form(t->kind) != 0;
  if (!known_kind) report_internal_error_M00("get_typeindex_M23", "no such type", t->kind, 0);
  ObjectWriterState& tab = object_writer();
  if (auto it = tab.type_of_descriptor.find(t); it != tab.type_of_descriptor.end()) return it->second;
  if (tab.type_busy[t]) return kBusyIndex;
  tab.type_busy[t] = true;
  std::string shape = shape_of(t);
  tab.type_busy[t] = false;
  // The shape's own parts may have indexed this descriptor meanwhile.
  if (auto it = tab.type_of_descriptor.find(t); it != tab.type_of_descriptor.end()) return it->second;
  if (!shape.empty()) {
    if (auto it = tab.type_of_shape.find(shape); it != tab.type_of_shape.end()) {
      tab.type_of_descriptor.emplace(t, it->second);
      return it->second;
    }
  }
  ObjectWriterState& s = tab;
  const int index = s.next_type_index++;
  auto* entry = static_cast<TypeIndexEntry*>(arena_alloc_M00(sizeof(TypeIndexEntry)));
  *entry = TypeIndexEntry{index, t};
  s.types.push_back(entry);
  tab.type_of_descriptor.emplace(t, index);
  if (!shape.empty()) tab.type_of_shape.emplace(std::move(shape), index);
  return index;
}

namespace {

void put_members(const Type* t, bool offsets) {
  int count = 0;
  for (const MemberRecord* m = members(t); m != nullptr; m = m->next) ++count;
  put_object_word(static_cast<std::uint32_t>(count));
  for (const MemberRecord* m = members(t); m != nullptr; m = m->next) {
    if (offsets) put_object_long(static_cast<std::uint32_t>(m->offset));
    put_object_string(m->name != nullptr ? m->name->name : "");
    put_object_word(static_cast<std::uint32_t>(get_typeindex_M23(m->type)));
  }
}

void put_type_record(const TypeIndexEntry& e) {
  const Type* t = e.type;
  put_object_byte(t_type);
  put_object_word(static_cast<std::uint32_t>(e.index));
  if (const int form = pointer_form(t->kind); form != 0) {
    put_object_byte(form);
    put_object_word(static_cast<std::uint32_t>(get_typeindex_M23(next_type(t))));
    return;
  }
  switch (t->kind) {
    case kStruct:
    case kUnion: {
      put_object_byte(t->kind == kStruct ? 17 : 18);
      const TagRecord* tag = tag_of_type(t);
      put_object_string(tag != nullptr && tag->name != nullptr ? tag->name : "");
      put_object_long(t->word);
      put_members(t, t->kind == kStruct);
      return;
    }
    case kFunction: {
      const FunctionDescriptor* f = descriptor(t);
      put_object_byte(35);
      put_object_word(static_cast<std::uint32_t>(get_typeindex_M23(f->return_type)));
      int flags = (f->flags & 0x2) ? 0x1 : 0;
      if ((f->flags & 0x80) || (f->code_memory & 0x3F0) == 0x220) flags |= 0x2;
      if (f->flags & 0x10) flags |= 0x4;
      if (f->flags & 0x8) flags |= 0x8;
      if (f->flags & 0x4) flags |= 0x10;
      put_object_byte(flags);
      put_object_long(f->code_memory);
      const ParameterNode* list = parameter_list(f);
      if (list == nullptr && !(f->flags & 0x2)) {
        put_object_byte(1);
        put_object_word(kUnknownParameters);
        return;
      }
      if (void_list(list)) list = nullptr;
      int count = 0;
      for (const ParameterNode* p = list; p != nullptr; p = p->next) ++count;
      put_object_byte(count);
      for (const ParameterNode* p = list; p != nullptr; p = p->next)
        put_object_word(static_cast<std::uint32_t>(get_typeindex_M23(p->type)));
      return;
    }
    case kArray:
      put_object_byte(16);
      put_object_word(static_cast<std::uint32_t>(get_typeindex_M23(dimension(t)->element)));
      put_object_long(t->word);
      put_object_word(static_cast<std::uint32_t>(dimension(t)->count));
      return;
    case kQualifier:
      put_object_byte(36);
      put_object_long(t->word);
      put_object_word(static_cast<std::uint32_t>(get_typeindex_M23(next_type(t))));
      return;
    case kBitField:
      put_object_byte(19);
      put_object_byte(field(t)->width);
      put_object_byte(field(t)->bit_offset);
      put_object_word(static_cast<std::uint32_t>(get_typeindex_M23(field(t)->base)));
      return;
    default:
      report_internal_error_M00("output_types - M23", "Nu such tag", t->kind, 0);
  }
}

bool with_debug() { return run().cfe.debug_flags != 0; }

}  // namespace

void output_types() {
  const std::vector<TypeIndexEntry*>& list = object_writer().types;
  // Writing a record may index further types; they join the same walk.
  for (std::size_t i = 0; i < list.size(); ++i) put_type_record(*list[i]);
}

int symbol_type_index(const Am* am) {
  if (run().cfe.type_info == 0 || am->type == nullptr) return 0;
  return get_typeindex_M23(am->type);
}

void put_symbol_def(int kind, Am* am) {
  const bool debug = with_debug();
  put_object_byte(debug ? t_symbol_def1 : t_symbol_def);
  put_object_byte(kind);
  put_object_word(static_cast<std::uint32_t>(am->segment));
  put_object_long(static_cast<std::uint32_t>(am->value));
  put_object_string(get_am_name_M23(am));
  put_object_word(static_cast<std::uint32_t>(symbol_type_index(am)));
  if (debug) output_symbol_locations(am);
  put_object_byte(0);
}

void output_symbol_locations(const Am* am) {
  if (am->scope_level < 0) return;
  const auto it = object_writer().locations.find(am);
  if (it == object_writer().locations.end()) {
    put_object_word(0);
    return;
  }
  put_object_word(static_cast<std::uint32_t>(it->second.size()));
  for (const CvmRecord* r : it->second) {
    const auto* triple = reinterpret_cast<const LocationTriple*>(r->word);
    put_object_word(0);
    put_object_long(static_cast<std::uint32_t>(r->info));
    put_object_byte(triple->kind);
    put_object_word(triple->number);
    put_object_long(static_cast<std::uint32_t>(triple->value));
  }
}

namespace {

std::string tag_name(const TagRecord* tag) {
  const Type* t = tag->type;
  std::string name = t->kind == kStruct ? "struct " : t->kind == kUnion ? "union " : "enum ";
  return name + (tag->name != nullptr ? tag->name : "");
}

// One local of a scope: kind and number by storage class, value, name,
// type index and its locations.
void put_local(const LocalRecord* local) {
  const CfeData& c = run().cfe;
  if (local->storage_class == -1) {
    const auto* tag = static_cast<const TagRecord*>(local->object);
    put_object_byte(6);
    put_object_word(0);
    put_object_long(0);
    put_object_string(tag_name(tag).c_str());
    put_object_word(static_cast<std::uint32_t>(get_typeindex_M23(tag->type)));
    put_object_word(0);
    return;
  }
  const auto* am = static_cast<const Am*>(local->object);
  int kind = 0;
  int number = 0;
  std::int32_t value = local->value;
  switch (local->storage_class) {
    case kAuto: kind = 7; number = c.debug_auto_class; break;
    case kStatic: {
      const Type* t = am->type;
      const bool located = t != nullptr && t->kind == kQualifier && (t->word & 0xC000) && am->segment == 0;
      kind = located && (c.bit_sfr_flags & 7) ? 9 : 4;
      number = am->segment;
      break;
    }
    case kTypedef: kind = 6; break;
    case kRegister: kind = 8; number = c.debug_register_class; break;
    case kEnumConst: kind = 9; break;
    case 6: kind = 22; break;
    case 7: kind = 23; value = 0; break;
    default: report_internal_error_M00("put_VORDA_on_file_M23", "No such sc", local->storage_class, 0);
  }
  put_object_byte(kind);
  put_object_word(static_cast<std::uint32_t>(number));
  put_object_long(static_cast<std::uint32_t>(value));
  put_object_string(get_am_name_M23(am));
  put_object_word(static_cast<std::uint32_t>(symbol_type_index(am)));
  output_symbol_locations(am);
}

}  // namespace

void index_local_type(const LocalRecord* local) {
  if (!with_debug()) return;
  if (local->storage_class == -1) {
    get_typeindex_M23(static_cast<const TagRecord*>(local->object)->type);
    return;
  }
  // The module's end turns type information on with the debug records.
  if (const Am* am = static_cast<const Am*>(local->object); am->type != nullptr) get_typeindex_M23(am->type);
}

void put_scope_record(const CvmRecord* r) {
  const Am* function = reinterpret_cast<const Am*>(r->value);
  const FunctionDescriptor* f = function != nullptr ? descriptor(unqualified_type(function->type)) : nullptr;
  if (r->op == -123) {
    put_object_byte(t_func_begin1);
    put_object_string(get_am_name_M23(function));
    for (int i = 0; i < 4; ++i) put_object_word(static_cast<std::uint16_t>(f != nullptr ? f->positions[i] : 0));
  } else {
    put_object_byte(t_block_begin1);
  }
  // The locals list holds the newest, highest numbers first; the count is
  // of the entries written, so the record stays whole if a number is absent.
  std::vector<const LocalRecord*> scope;
  for (const auto* local = f != nullptr ? static_cast<const LocalRecord*>(f->locals) : nullptr; local != nullptr;
       local = local->next)
    if (local->number >= r->parst && local->number <= r->aux) scope.push_back(local);
  put_object_word(static_cast<std::uint32_t>(scope.size()));
  for (const LocalRecord* local : scope) put_local(local);
}

void put_tag_symbol(const TagRecord* tag) {
  const Type* t = tag->type;
  const std::string name = tag_name(tag);
  put_object_byte(t_symbol_def);
  put_object_byte(6);
  put_object_word(0);
  put_object_long(0);
  put_object_string(name.c_str());
  put_object_word(static_cast<std::uint32_t>(get_typeindex_M23(t)));
  put_object_byte(0);
}

void put_symbol_record(const CvmRecord* r) {
  switch (r->op) {
    case -122:
      put_tag_symbol(reinterpret_cast<const TagRecord*>(r->value));
      return;
    case -121:
      put_symbol_def(6, reinterpret_cast<Am*>(r->value));
      return;
    case -120: {
      Am* am = reinterpret_cast<Am*>(r->value);
      const Type* t = am->type;
      const bool located = t != nullptr && t->kind == kQualifier && (t->word & 0xC000) && am->segment == 0;
      if (located && (run().cfe.bit_sfr_flags & 7)) {
        if (run().cfe.type_info != 0) put_symbol_def(9, am);
        return;
      }
      put_symbol_def(4, am);
      return;
    }
    case -119:
      put_symbol_def(9, reinterpret_cast<Am*>(r->value));
      return;
    case -118:
      put_symbol_def(2, reinterpret_cast<Am*>(r->value));
      return;
    case -117:
      put_symbol_def(5, reinterpret_cast<Am*>(r->value));
      return;
    default:
      return;
  }
}

void put_size_types() {
  const CfeData& c = run().cfe;
  struct Size {
    int code;
    int size;
    int standard;
  };
  const Size sizes[] = {
      {2, c.char_size, 1},    {1, c.char_size, 1},   {4, c.short_size, 2},  {3, c.short_size, 2},
      {6, c.int_size, 2},     {5, c.int_size, 2},    {8, c.long_size, 4},   {7, c.long_size, 4},
      {9, c.float_size, 4},   {10, c.double_size, 8}, {11, c.ldouble_size, 8},
  };
  for (const Size& s : sizes) {
    if (s.size == s.standard) continue;
    put_object_byte(t_size_type);
    put_object_byte(s.code);
    put_object_byte(s.size);
  }
  if (c.ptr_size_defined && c.defined_ptr_size != 2) {
    put_object_byte(t_size_type);
    put_object_byte(14);
    put_object_byte(c.defined_ptr_size);
  }
}

void put_source_text() {
  const SourceInputState& s = run().source;
  if (s.texts_first == nullptr) return;
  std::uint32_t lines = 0;
  for (const SourceText* t = s.texts_first; t != nullptr; t = t->next) ++lines;
  put_object_byte(t_file);
  put_object_word(lines);
  put_object_string(checksum_test_mode() ? "dummy.c" : run().cfe.source_file_name);
  for (const SourceText* t = s.texts_first; t != nullptr; t = t->next) {
    std::size_t length = t->length;
    while (length > 0 && (t->text[length - 1] == '\n' || t->text[length - 1] == '\r')) --length;
    put_object_word(static_cast<std::uint32_t>(length));
    for (std::size_t i = 0; i < length; ++i) {
      const auto c = static_cast<unsigned char>(t->text[i]);
      put_object_byte(c < 32 ? ' ' : c);
    }
  }
}

void put_macro_records() {
  for (const SymbolNode* node : symbols_in_name_order()) {
    const MacroDefinition* m = node->macro;
    if (m == nullptr || m->parameter_count != kObjectLike) continue;
    put_object_byte(t_macro);
    put_object_string(node->name);
    put_object_word(static_cast<std::uint32_t>(m->text_length));
    for (std::size_t i = 0; i < m->text_length; ++i) put_object_byte(static_cast<unsigned char>(m->text[i]));
  }
}

// A statement's source range: left = its kind, right, info = start column
// and line, word, parst = end column and line.
void put_statement_record(const CvmRecord* r) {
  const auto start_column = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(r->right));
  const auto start_line = static_cast<std::int32_t>(r->info);
  const auto end_column = static_cast<std::int32_t>(r->word);
  const std::int32_t end_line = r->parst;
  if (end_line == start_line && end_column < start_column) return;
  put_object_byte(t_src_stat);
  put_object_word(static_cast<std::uint32_t>(start_line));
  put_object_word(static_cast<std::uint32_t>(start_column));
  put_object_word(static_cast<std::uint32_t>(end_line));
  put_object_word(static_cast<std::uint32_t>(end_column));
  put_object_byte(static_cast<int>(reinterpret_cast<std::intptr_t>(r->left)));
}

}  // namespace compiler
