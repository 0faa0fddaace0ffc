// Reading one t_type record: the type index, the sub-tag and its fields.
// References are kept as the 16-bit indexes read until the global part of
// the file ends (act_vorda_eof).
#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/record_reader.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/type_table.h"
#include "simulator/engine/kernel/program_loader.h"

namespace rimz80 {

namespace {

// Allocates a type record in the database's arena and stamps its kind, by which later walks choose
// the cast, so T and kind must match. Several readers pass a fixed kind rather than the sub-tag:
// kTypeArray and kTypeArray1 both give a kTypeArray record and differ only in how their bytes are
// read.
template <class T>
T* make_type(uint8_t kind) {
  T* record = program_db().arena.make<T>();
  record->kind = kind;
  return record;
}

// The pointer stays null because the type meant may come later in the file; until it is filled in,
// only the index may be used.
type_link_M01 read_link() { return type_link_M01{read_u16_M01(), nullptr}; }

// Above version 7 a 32-bit name index; before, a counted text that is
// entered in the name tree (the empty text is no name).
uint32_t read_type_name() {
  if (vorda_version_M01() > 7) return read_u32_M01();
  const std::string text = read_counted_string_M01();
  if (text.empty()) return kNoName;
  return enter_name_M01(text.c_str());
}

// Two ranges are needed because the codes are not contiguous: in type_code_names these pointers
// stand at 23 to 34 and 37 to 40, with function1 and attribute1 between.
bool is_memory_kind_pointer(uint8_t sub_tag) {
  return (sub_tag >= kTypeDptr0 && sub_tag <= kTypeCptr3) ||
         (sub_tag >= kTypeCptr4 && sub_tag <= kTypeCptr7);
}

type_rec_M01* read_pointer(uint8_t sub_tag) {
  auto* pointer = make_type<pointer_type_M01>(sub_tag);
  pointer->sub_tag = sub_tag;
  pointer->target = read_link();
  return pointer;
}

type_rec_M01* read_array(uint8_t sub_tag) {
  auto* array = make_type<array_type_M01>(kTypeArray);
  array->element = read_link();
  array->size_field = read_u32_M01();
  // The newer sub-tag widens the element count from 16 to 32 bits. Reading the wrong width would
  // shift everything after it.
  array->count = sub_tag == kTypeArray1 ? read_u32_M01() : read_u16_M01();
  return array;
}

void append_member(aggregate_type_M01* aggregate, member_node_M01* member) {
  if (aggregate->members_tail)
    aggregate->members_tail->next = member;
  else
    aggregate->members = member;
  aggregate->members_tail = member;
}

type_rec_M01* read_aggregate(uint8_t sub_tag) {
  auto* aggregate = make_type<aggregate_type_M01>(kTypeAggregate);
  aggregate->tag_name = read_type_name();
  uint32_t count = 0;
  // kTypeAggregate carries its own aggregate_word and a 32-bit member count. The struct and union
  // sub-tags imply the word, 1 or 2, and have a 16-bit count.
  if (sub_tag == kTypeAggregate) {
    aggregate->aggregate_word = read_u32_M01();
    aggregate->size = read_u32_M01();
    count = read_u32_M01();
  } else {
    aggregate->aggregate_word = sub_tag == kTypeStruct ? 1 : 2;
    aggregate->size = read_u32_M01();
    count = read_u16_M01();
  }
  require_bytes_M01(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto* member = program_db().arena.make<member_node_M01>();
    // A union member has no offset in the file, so none may be read; all its members start at 0.
    member->offset = sub_tag == kTypeUnion ? 0 : read_u32_M01();
    member->name_index = read_type_name();
    member->type = read_link();
    member->member_kind = sub_tag == kTypeAggregate ? read_u32_M01() : aggregate->aggregate_word;
    append_member(aggregate, member);
  }
  // A value of 4 in the low three bits marks a forward declaration. It changes kind and returns
  // before the list of named aggregates, so lookups there cannot find it in place of a full
  // definition.
  if ((aggregate->aggregate_word & 7) == 4) {
    aggregate->kind = kTypeForward;
    aggregate->aggregate_word =
        debugger::forward_aggregate_word(name_by_index_M01(aggregate->tag_name), aggregate->size);
    return aggregate;
  }
  if (aggregate->tag_name != kNoName) {
    ProgramDatabase& db = program_db();
    // New aggregates go at the head, so of two with the same name index the lookup finds the one
    // read last.
    aggregate->next_named = db.named_aggregates;
    db.named_aggregates = aggregate;
  }
  return aggregate;
}

type_rec_M01* read_bits() {
  auto* bits = make_type<bits_type_M01>(kTypeBits);
  bits->bit_width = read_u8_M01();
  bits->bit_offset = read_u8_M01();
  bits->base = read_link();
  return bits;
}

type_rec_M01* read_function(uint8_t sub_tag) {
  auto* function = make_type<function_type_M01>(kTypeFunction);
  function->return_type = read_link();
  function->convention = read_u8_M01();
  // Only the newer sub-tag has this word; for the older one the field keeps its initial value.
  if (sub_tag == kTypeFunction1) function->extra = read_u32_M01();
  const uint8_t count = read_u8_M01();
  require_bytes_M01(count);
  param_node_M01* tail = nullptr;
  uint16_t last = 0;
  for (int i = 0; i < count; ++i) {
    auto* param = program_db().arena.make<param_node_M01>();
    param->type = read_link();
    // The raw index is enough to recognise "..." before links are resolved. With three parameters
    // of which the last is "...", the list has three nodes and param_count is 2.
    last = param->type.index;
    (tail ? tail->next : function->params) = param;
    tail = param;
  }
  // A trailing "..." stays in the list but is not counted.
  function->param_count = count && last == kTypeEllipsis ? count - 1 : count;
  return function;
}

type_rec_M01* read_attribute(uint8_t sub_tag) {
  auto* attribute = make_type<attribute_type_M01>(kTypeAttribute);
  if (sub_tag == kTypeAttribute1) {
    attribute->value = read_u32_M01();
  } else {
    const uint8_t b = read_u8_M01();
    attribute->value = b;
    // The old one-byte form is widened here: the byte stays in the low bits and a high half of 4
    // or 5 adds a flag. So 0x43 becomes 0x4043, 0x52 becomes 0x8052, and 0x12 stays as it is.
    if ((b >> 4) == 4) attribute->value |= 0x4000;
    if ((b >> 4) == 5) attribute->value |= 0x8000;
  }
  attribute->base = read_link();
  return attribute;
}

type_rec_M01* read_object_attribute(uint8_t sub_tag) {
  // The sub-tag is kept as the kind, so data and function attributes can still be told apart,
  // though both use the attribute record.
  auto* attribute = make_type<attribute_type_M01>(sub_tag);
  attribute->first = read_u8_M01();
  attribute->base = read_link();
  attribute->value = read_u32_M01();
  // The byte count has to be read before the list, as it sets how many bytes read_byte_list_M01
  // takes.
  attribute->byte_count = read_u8_M01();
  attribute->bytes = read_byte_list_M01(attribute->byte_count);
  return attribute;
}

type_rec_M01* read_enum() {
  auto* enumeration = make_type<enum_type_M01>(kTypeEnum);
  enumeration->base = read_link();
  enumeration->tag_name = read_type_name();
  const uint32_t count = read_u32_M01();
  require_bytes_M01(count);
  // Looked up once from the raw index, because the base link has no pointer yet.
  const debugger::SsAbstractType* value_type = debugger::type_object_by_code(enumeration->base.index);
  enumerator_M01* tail = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    auto* enumerator = program_db().arena.make<enumerator_M01>();
    enumerator->name_index = read_type_name();
    // The value must have the enumeration's base type before FromInt32 fills it. The file holds 32
    // bits for each value, whatever that type is.
    enumerator->value.become(debugger::SsValue(value_type));
    value_type->FromInt32(enumerator->value, static_cast<int32_t>(read_u32_M01()));
    (tail ? tail->next : enumeration->enumerators) = enumerator;
    tail = enumerator;
  }
  return enumeration;
}

type_rec_M01* read_typedef() {
  auto* record = make_type<typedef_type_M01>(kTypeTypedef);
  record->type = read_link();
  // The name is a 32-bit index here in every case, without the version check of read_type_name.
  record->name_index = read_u32_M01();
  return record;
}

type_rec_M01* read_ptr_to_member() {
  auto* record = make_type<ptr_to_member_type_M01>(kTypePtrToMember);
  for (type_link_M01& ref : record->refs) ref = read_link();
  return record;
}

type_rec_M01* read_sub_record(uint8_t sub_tag) {
  // Pointers are tested first because they cover ranges of sub-tags, which the switch would have
  // to list one by one.
  if (sub_tag == kTypePointer || sub_tag == kTypeReference || is_memory_kind_pointer(sub_tag))
    return read_pointer(sub_tag);
  switch (sub_tag) {
    case kTypeArray:
    case kTypeArray1: return read_array(sub_tag);
    case kTypeStruct:
    case kTypeUnion:
    case kTypeAggregate: return read_aggregate(sub_tag);
    case kTypeBits: return read_bits();
    case kTypeFunction:
    case kTypeFunction1: return read_function(sub_tag);
    case kTypeAttribute:
    case kTypeAttribute1: return read_attribute(sub_tag);
    case kTypeDataAttribute:
    case kTypeFuncAttribute: return read_object_attribute(sub_tag);
    case kTypeEnum:
    case kTypeEnum1: return read_enum();
    case kTypeTypedef: return read_typedef();
    case kTypePtrToMember: return read_ptr_to_member();
    // Records of this kind carry no length that could be skipped, so an unknown sub-tag leaves no
    // way to find the next one, and the load ends.
    default: load_error_M01("Illegal sub tag", sub_tag);
  }
}

}  // namespace

void read_type_M01() {
  const uint16_t index = read_u16_M01();
  const uint8_t sub_tag = read_u8_M01();
  type_rec_M01* record = read_sub_record(sub_tag);
  ProgramDatabase& db = program_db();
  auto* node = db.arena.make<type_index_node_M01>();
  node->index = index;
  node->type = record;
  (db.type_list_tail ? db.type_list_tail->next : db.type_list) = node;
  db.type_list_tail = node;
  // emplace does not replace an existing key: if an index occurs twice, get_type_ptr goes on
  // finding the first record, while the later one is reachable only through the list.
  db.first_type_of_index.emplace(index, node);
}

}  // namespace rimz80
