// Resolution at the end of the global part: every type reference read as an
// index becomes the record it names, memory-kind pointers get their
// attribute records, and typedef and attribute chains are checked to end.
#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80 {

namespace {

void resolve(type_link_M01& link) { link.type = get_type_ptr(link.index); }

// dptr0 is memory kind 0, dptr1 to cptr3 kinds 1 to 11, cptr4 to cptr7 kinds
// 12 to 15.
uint8_t memory_kind_of_pointer_code(uint8_t code) {
  if (code >= kTypeCptr4) return static_cast<uint8_t>(code - kTypeCptr4 + 12);
  return static_cast<uint8_t>(code - kTypeDptr0);
}

void fix_pointer_type_M01(pointer_type_M01* pointer) {
  const uint8_t memory_kind = memory_kind_of_pointer_code(pointer->sub_tag);
  if (!find_mem_info_M01(memory_kind)) new_mem_info_M01(memory_kind);
  type_rec_M01* target = pointer->target.type;
  if (target && target->kind == kTypeAttribute)
    static_cast<attribute_type_M01*>(target)->first = memory_kind;
  else
    pointer->target.type = new_attribute_type_M01(target, memory_kind);
  pointer->kind = kTypePointer;
}

void resolve_record(type_rec_M01* record) {
  const uint8_t kind = record->kind;
  if ((kind >= kTypeDptr0 && kind <= kTypeCptr3) || (kind >= kTypeCptr4 && kind <= kTypeCptr7)) {
    auto* pointer = static_cast<pointer_type_M01*>(record);
    resolve(pointer->target);
    fix_pointer_type_M01(pointer);
    return;
  }
  switch (kind) {
    case kTypePointer:
    case kTypeReference: resolve(static_cast<pointer_type_M01*>(record)->target); return;
    case kTypeArray: resolve(static_cast<array_type_M01*>(record)->element); return;
    case kTypeAggregate:
      for (member_node_M01* m = static_cast<aggregate_type_M01*>(record)->members; m; m = m->next)
        if (m->type.index != 0) resolve(m->type);
      return;
    case kTypeForward: return;
    case kTypeBits: resolve(static_cast<bits_type_M01*>(record)->base); return;
    case kTypeFunction: {
      auto* function = static_cast<function_type_M01*>(record);
      resolve(function->return_type);
      for (param_node_M01* p = function->params; p; p = p->next) resolve(p->type);
      return;
    }
    case kTypeAttribute:
    case kTypeDataAttribute:
    case kTypeFuncAttribute: resolve(static_cast<attribute_type_M01*>(record)->base); return;
    case kTypeEnum: resolve(static_cast<enum_type_M01*>(record)->base); return;
    case kTypeTypedef: resolve(static_cast<typedef_type_M01*>(record)->type); return;
    case kTypePtrToMember:
      for (type_link_M01& ref : static_cast<ptr_to_member_type_M01*>(record)->refs) resolve(ref);
      return;
    default:
      internal_error_M00("act_vorda_eof - M01", "Undefined sub tag", kind, 0);
  }
}

}  // namespace

void act_vorda_eof() {
  ProgramDatabase& db = program_db();
  for (type_index_node_M01* node = db.type_list; node; node = node->next)
    if (node->type) resolve_record(node->type);
  // Legal cycles pass through pointers only; a chain of typedefs and
  // attributes that does not end is a corrupted file.
  for (type_index_node_M01* node = db.type_list; node; node = node->next)
    if (node->type) underlying_type_M01(node->type);
}

}  // namespace rimz80
