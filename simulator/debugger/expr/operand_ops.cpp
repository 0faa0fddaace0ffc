// Type queries, sizes, temporary type records, target memory access and the
// conversions of an operand into an object at an address or into a value.
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "simulator/debugger/expr/expr_operand.h"
#include "simulator/debugger/macros/macro_hooks.h"
#include "simulator/debugger/expr/name_lookup.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/type_table.h"
#include "simulator/engine/kernel/allocation.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/run/expression_services.h"
#include "simulator/engine/target.h"

namespace rimz80 {

namespace {

EvalState g_eval;

// A chain longer than this can only be a cycle from a corrupt file.
constexpr int kChainLinks = 64;

bool is_strip_kind(uint8_t kind) {
  return kind == kTypeAttribute || kind == kTypeDataAttribute || kind == kTypeFuncAttribute ||
         kind == kTypeTypedef;
}

type_rec_M01* second_field(type_rec_M01* type) {
  switch (type->kind) {
    case kTypeAttribute:
    case kTypeDataAttribute:
    case kTypeFuncAttribute: return static_cast<attribute_type_M01*>(type)->base.type;
    case kTypeTypedef: return static_cast<typedef_type_M01*>(type)->type.type;
    case kTypePointer:
    case kTypeReference: return static_cast<pointer_type_M01*>(type)->target.type;
    case kTypePtrToMember: return static_cast<ptr_to_member_type_M01*>(type)->refs[0].type;
    case kTypeArray: return static_cast<array_type_M01*>(type)->element.type;
    case kTypeBits: return static_cast<bits_type_M01*>(type)->base.type;
    case kTypeEnum: return static_cast<enum_type_M01*>(type)->base.type;
    default: return nullptr;
  }
}

type_rec_M01* guarded(type_rec_M01* type) { return type ? type : undefined_type_M01(); }

bool little_endian() { return program_little_endian_M51(); }

}  // namespace

EvalState& eval_state() { return g_eval; }
namespace {

// The temporary type records, all freed at each kernel start (and when the
// driver is unloaded), none earlier: a macro variable keeps the type of the
// value stored in it across evaluations.
// - Pool cells (pointer and attribute records) are reused by every
//   evaluation, from the pool mark up: an evaluation inside a macro call
//   starts above the cells of the expression that made the call.
// - The pointer to a type and the decayed copy of an array are made once
//   per type and shared by every evaluation after: they are never changed
//   once made, and so the records do not grow from one evaluation to the
//   next.
// - A pool cell that must outlive its evaluation is copied once into a
//   lasting record of equal content (lasting_type_M32).
// Kind, sub-tag, link index, the lasting target or base, and for an
// attribute its value, first byte, byte count and bytes.
using LastingKey = std::tuple<uint8_t, uint8_t, uint16_t, const void*, uint32_t, uint8_t, uint8_t, const void*>;

struct TemporaryTypes {
  std::vector<void*> blocks;
  std::map<std::pair<const void*, uint32_t>, pointer_type_M01*> pointers;
  std::map<const void*, array_type_M01*> decayed;
  std::unordered_set<const void*> pool_cells;
  std::map<LastingKey, type_rec_M01*> lasting;
  void release() {
    for (void* block : blocks) free_block_F00(block);
    blocks.clear();
    pointers.clear();
    decayed.clear();
    pool_cells.clear();
    lasting.clear();
  }
  ~TemporaryTypes() { release(); }
} temporary_types;

template <class T>
T* new_temporary_type() {
  void* block = checked_alloc_M32(sizeof(T));
  temporary_types.blocks.push_back(block);
  return static_cast<T*>(block);
}

template <class T>
T* new_pool_cell() {
  T* cell = new_temporary_type<T>();
  temporary_types.pool_cells.insert(cell);
  return cell;
}

type_rec_M01* lasting_link(type_rec_M01* type, int links) {
  if (!type || !temporary_types.pool_cells.count(type)) return type;
  if (links == kChainLinks) {
    internal_error_M00("lasting_type_M32 - M32", "Type chain too long", links, 0);
    return undefined_type_M01();
  }
  if (type->kind == kTypePointer) {
    const auto* cell = static_cast<const pointer_type_M01*>(type);
    type_rec_M01* target = lasting_link(cell->target.type, links + 1);
    const LastingKey key{cell->kind, cell->sub_tag, cell->target.index, target, 0, 0, 0, nullptr};
    if (auto it = temporary_types.lasting.find(key); it != temporary_types.lasting.end()) return it->second;
    auto* copy = new_temporary_type<pointer_type_M01>();
    *copy = *cell;
    copy->target.type = target;
    temporary_types.lasting.emplace(key, copy);
    return copy;
  }
  const auto* cell = static_cast<const attribute_type_M01*>(type);
  type_rec_M01* base = lasting_link(cell->base.type, links + 1);
  const LastingKey key{cell->kind, 0, cell->base.index, base, cell->value, cell->first, cell->byte_count, cell->bytes};
  if (auto it = temporary_types.lasting.find(key); it != temporary_types.lasting.end()) return it->second;
  auto* copy = new_temporary_type<attribute_type_M01>();
  *copy = *cell;
  copy->base.type = base;
  temporary_types.lasting.emplace(key, copy);
  return copy;
}

}  // namespace

void reset_eval_state_M32() {
  g_eval = EvalState{};
  temporary_types.release();
}

std::size_t temporary_type_count_M32() { return temporary_types.blocks.size(); }

void expr_error(int number) { error_M00(number); }

void expr_error_text(int number, const std::string& argument) {
  set_message_text_M00(MessageTable::error, argument.c_str());
  error_M00(number);
}

void unknown_identifier_112(const expr_operand_M32&) {
  expr_error(g_eval.evaluate && !g_eval.strict ? 63 : 112);
}
void unknown_identifier_110(const expr_operand_M32&) {
  expr_error(g_eval.evaluate && !g_eval.strict ? 63 : 110);
}

void* checked_alloc_M32(std::size_t size) {
  void* block = alloc_M00(size);
  if (!block) throw KernelAbort{81};
  std::memset(block, 0, size);
  return block;
}

// --- types -------------------------------------------------------------------

type_rec_M01* guarded_type(type_rec_M01* type) { return type ? type : undefined_type_M01(); }

type_rec_M01* strip_type_M32(type_rec_M01* type) {
  type = guarded(type);
  for (int links = 0; is_strip_kind(type->kind); ++links) {
    if (links == kChainLinks) {
      internal_error_M00("strip_type_M32 - M32", "Type chain too long", links, 0);
      return undefined_type_M01();
    }
    type = guarded(second_field(type));
  }
  return type;
}

uint8_t type_kind_M32(type_rec_M01* type) { return strip_type_M32(type)->kind; }

type_rec_M01* type_link_M32(type_rec_M01* type) { return guarded(second_field(strip_type_M32(type))); }

uint8_t type_memory_kind_M32(type_rec_M01* type) {
  uint8_t result = 255;
  type = guarded(type);
  for (int links = 0;; ++links) {
    if (links == kChainLinks) {
      internal_error_M00("type_memory_kind_M32 - M32", "Type chain too long", links, 0);
      break;
    }
    const uint8_t kind = type->kind;
    if (kind == kTypeFunction) {
      result = static_cast<uint8_t>(target_hook_stub_P10(0, 1));
      break;
    }
    if (kind == kTypeAttribute || kind == kTypeDataAttribute || kind == kTypeFuncAttribute) {
      if (result == 255) result = static_cast<attribute_type_M01*>(type)->first;
      type = guarded(second_field(type));
      continue;
    }
    if (kind == kTypeFunctionBody) {
      result = static_cast<function_body_M01*>(type)->pointer_memory_kind;
      break;
    }
    if (kind == kTypeTypedef) {
      type = guarded(second_field(type));
      continue;
    }
    break;
  }
  if (result < 255) return result;
  const mem_info_M01* head = find_mem_info_by_name_M01(nullptr);
  return head ? head->space : 0;
}

bool is_arithmetic_type_M32(type_rec_M01* type) {
  const uint8_t k = type_kind_M32(type);
  return (k >= 1 && k <= 11) || k == 19 || k == 44 || (k >= 45 && k <= 48) || k == 54;
}

bool is_integral_type_M32(type_rec_M01* type) {
  type_rec_M01* t = strip_type_M32(type);
  for (int links = 0; (t->kind == kTypeBits || t->kind == kTypeEnum) && links < kChainLinks; ++links)
    t = strip_type_M32(second_field(t));
  const uint8_t k = t->kind;
  return (k >= 1 && k <= 8) || (k >= 45 && k <= 48) || k == 54;
}

uint32_t enum_base_code(type_rec_M01* type) {
  type_rec_M01* t = strip_type_M32(type);
  if (t->kind == kTypeEnum) t = strip_type_M32(second_field(t));
  return t->kind;
}

type_rec_M01* get_type_record(uint32_t code) {
  if (code <= 14 || (code >= 45 && code <= 48) || code == 54) return guarded(base_type_rec_M01(code));
  if (code == kTypePointer) {
    if (g_eval.pool_next == g_eval.pool.size()) {
      g_eval.pool.push_back(new_pool_cell<pointer_type_M01>());
    }
    pointer_type_M01* cell = g_eval.pool[g_eval.pool_next++];
    *cell = pointer_type_M01{};
    cell->kind = kTypePointer;
    return cell;
  }
  internal_error_M00("get_type_record - M32", "No good tag", static_cast<long>(code), 0);
  return undefined_type_M01();
}

type_rec_M01* make_attribute_type(type_rec_M01* type, uint8_t memory_kind) {
  if (g_eval.attribute_next == g_eval.attribute_pool.size()) {
    g_eval.attribute_pool.push_back(new_pool_cell<attribute_type_M01>());
  }
  attribute_type_M01* a = g_eval.attribute_pool[g_eval.attribute_next++];
  *a = attribute_type_M01{};
  const uint8_t k = guarded(type)->kind;
  a->kind = vorda_version_M01() <= 6 ? kTypeAttribute
            : (k == kTypeFunction || k == kTypeFunctionBody) ? kTypeFuncAttribute
                                                             : kTypeDataAttribute;
  a->base.type = type;
  a->first = memory_kind;
  return a;
}

type_rec_M01* new_pointer_to(type_rec_M01* target) {
  auto* p = static_cast<pointer_type_M01*>(get_type_record(kTypePointer));
  p->target.type = target;
  return p;
}

type_rec_M01* lasting_type_M32(type_rec_M01* type) { return lasting_link(type, 0); }

// The record is kept and shared by later evaluations, so what it points to
// must last as well.
type_rec_M01* make_pointer_type(type_rec_M01* type, uint8_t memory_class) {
  type = lasting_type_M32(type);
  const bool attributed = vorda_version_M01() <= 6;
  const std::pair<const void*, uint32_t> key{type, attributed ? memory_class + 1u : 0u};
  if (auto it = temporary_types.pointers.find(key); it != temporary_types.pointers.end()) return it->second;
  auto* p = new_temporary_type<pointer_type_M01>();
  p->kind = kTypePointer;
  temporary_types.pointers.emplace(key, p);
  if (!attributed) {
    p->target.type = type;
    return p;
  }
  type_rec_M01* t = guarded(type);
  if (t->kind == kTypeAttribute) {
    p->target.type = t;
    return p;
  }
  // The attribute record is the pointer's own: a pool cell would be taken
  // over by a later evaluation.
  auto* a = new_temporary_type<attribute_type_M01>();
  a->kind = kTypeAttribute;
  a->base.type = t;
  a->first = static_cast<uint8_t>(target_hook_stub_P10(memory_class, 0));
  p->target.type = a;
  return p;
}

type_rec_M01* decayed_array_type_M32(type_rec_M01* array) {
  type_rec_M01* t = strip_type_M32(array);
  if (t->kind != kTypeArray) return t;
  if (auto it = temporary_types.decayed.find(t); it != temporary_types.decayed.end()) return it->second;
  auto* copy = new_temporary_type<array_type_M01>();
  *copy = *static_cast<array_type_M01*>(t);
  type_rec_M01* element = guarded(copy->element.type);
  if (strip_type_M32(element)->kind == kTypeArray)
    copy->element.type = guarded(static_cast<array_type_M01*>(strip_type_M32(element))->element.type);
  temporary_types.decayed.emplace(t, copy);
  return copy;
}

uint8_t pointer_target_memory_kind(type_rec_M01* pointer) {
  type_rec_M01* target = guarded(second_field(strip_type_M32(pointer)));
  return type_memory_kind_M32(target);
}

uint32_t get_size(type_rec_M01* type, uint32_t operand_kind) {
  if (operand_kind == kOpLabel) return type_size_M01(14);
  type_rec_M01* t = strip_type_M32(type);
  for (int links = 0; t->kind == kTypeEnum; ++links) {
    if (links == kChainLinks) {
      internal_error_M00("get_size - M32", "Type chain too long", links, 0);
      return 0;
    }
    t = strip_type_M32(second_field(t));
  }
  const uint8_t k = t->kind;
  if ((k >= 1 && k <= 11) || (k >= 45 && k <= 48) || k == 54) return type_size_M01(k);
  switch (k) {
    case kTypePointer:
    case kTypeReference:
    case kTypePtrToMember: {
      // A pointer to member is read and written like a pointer: its value
      // is the member's offset plus one.
      const mem_info_M01* info = find_mem_info_M01(pointer_target_memory_kind(t));
      return info && info->size ? info->size : type_size_M01(14);
    }
    case kTypeArray: return static_cast<array_type_M01*>(t)->size_field;
    case kTypeAggregate:
    case kTypeForward: return static_cast<aggregate_type_M01*>(t)->size;
    case 12:
    case kTypeFunction:
    case kTypeFunctionBody: expr_error(115);
    default: break;
  }
  internal_error_M00("get_size - M32", "No good object", k, 0);
  return 0;
}

// --- memory -------------------------------------------------------------------

uint32_t value_word0(const SsValue& value) {
  uint32_t word = 0;
  value.type->ToValue(value, word, 0);
  return word;
}

SsValue* read_typed_value_M40(const SsValue& address, uint8_t memory_class, uint8_t,
                              type_rec_M01* type) {
  type_rec_M01* t = strip_type_M32(type);
  const uint32_t size = get_size(t, kOpAddress);
  uint8_t bytes[16] = {};
  const uint32_t n = size > sizeof bytes ? sizeof bytes : size;
  if (n) kernel_engine().read_E00(value_word0(address), memory_class, bytes, static_cast<int>(n));
  uint8_t msb_first[16] = {};
  for (uint32_t i = 0; i < n; ++i) msb_first[i] = little_endian() ? bytes[n - 1 - i] : bytes[i];
  const uint8_t k = t->kind;
  if (k == kTypePointer || k == kTypeReference || k == kTypePtrToMember) {
    uint32_t word = 0;
    for (uint32_t i = 0; i < n; ++i) word = word << 8 | msb_first[i];
    return push_pointer_value(pointer_target_memory_kind(t), word);
  }
  if (k == kTypeForward) return push_plain_value(0, msb_first);
  return push_base_value(enum_base_code(t), msb_first);
}

void write_typed_value_M40(const SsValue& value, const SsValue& address, uint8_t memory_class,
                           uint8_t, type_rec_M01* type) {
  const uint32_t size = get_size(type, kOpAddress);
  uint8_t image[32] = {};
  value.type->ToBytes(value, image);
  // ToBytes gives the value's own width, most significant first.
  const uint32_t width = value.type->width() / 8;
  uint8_t bytes[16] = {};
  const uint32_t n = size > sizeof bytes ? sizeof bytes : size;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t from_lsb = i;  // byte i above the least significant
    const uint8_t b = from_lsb < width ? image[width - 1 - from_lsb] : 0;
    bytes[little_endian() ? i : n - 1 - i] = b;
  }
  if (n) kernel_engine().write_E00(value_word0(address), memory_class, bytes, static_cast<int>(n));
}

SsValue* load_object_value(const SsValue& address, uint8_t memory_class, uint8_t memory_kind,
                           type_rec_M01* type) {
  if (g_eval.evaluate) return read_typed_value_M40(address, memory_class, memory_kind, type);
  type_rec_M01* t = strip_type_M32(type);
  const uint8_t k = t->kind;
  if (k == kTypePointer || k == kTypeReference || k == kTypePtrToMember)
    return push_zero_pointer_value(pointer_target_memory_kind(t));
  if (k == kTypeForward) return push_zero_plain_value(0);
  return push_zero_value(enum_base_code(t));
}

void write_object_M32(const SsValue& value, const SsValue& address, uint8_t memory_class,
                      uint8_t memory_kind, type_rec_M01* type) {
  if (!g_eval.evaluate) return;
  write_typed_value_M40(value, address, memory_class, memory_kind, type);
  if (memory_class == 2) {
    const uint32_t pc = read_value_M51(kPcRegister, 2, type_size_M01(14));
    update_pc_position_M21(pc);
  }
}

// --- operand conversions ---------------------------------------------------

uint8_t operand_memory_class_M32(const expr_operand_M32& op) {
  if (op.kind == kOpAttr14) return 4;
  type_rec_M01* t = guarded(op.type);
  if (op.kind != kOpAttr15 && t->kind == kTypeAttribute &&
      (static_cast<attribute_type_M01*>(t)->value & 0x4000))
    return 4;
  return static_cast<uint8_t>(segment_memory_type_P10(op.symbol ? op.symbol->value : 0));
}

void load_operand_value_M32(expr_operand_M32& op) {
  SsValue* address = op.value ? op.value : push_zero_value(14);
  op.value = load_object_value(*address, operand_memory_class_M32(op), op.memory_kind, op.type);
  op.lvalue = 0;
  op.kind = kOpValue;
  op.symbol = nullptr;
}

void check_operand_address_M32(expr_operand_M32& op) {
  PointerValue pointer{};
  pointer.pointer_kind = debugger::memory_kind_of_value(*op.value);
  const mem_info_M01* info = find_mem_info_M01(static_cast<uint8_t>(pointer.pointer_kind));
  pointer.pointer_kind = info ? info->space : pointer.pointer_kind;
  pointer.address = value_word0(*op.value);
  pointer.memory_type = op.memory_class;
  const int error = format_address_P10(pointer);
  if (error) expr_error_text(error, pointer.error_text);
  op.memory_kind = static_cast<uint8_t>(pointer.pointer_kind);
  op.memory_class = pointer.memory_type;
}

void FixIdentEntity(expr_operand_M32& op) {
  symbol_rec_M01* s = op.symbol;
  op.literal[1] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(s->memory_class)));
  op.literal[2] = s->value;
  op.memory_class = s->memory_class;
  op.scope = 0;
  switch (s->kind) {
    case 2: case 4: case 7: case 8: case 12: case 13: case 14: case 18:
      op.kind = kOpVariable;
      op.type = guarded(s->type);
      op.lvalue = 1;
      if (s->memory_class == 4) op.value = push_int_value(14, static_cast<int32_t>(s->value));
      return;
    case 6: case 15:
      op.kind = kOpName;
      op.type = guarded(s->type);
      op.lvalue = 0;
      return;
    case 10: case 16:
      op.kind = kOpName;
      op.type = nullptr;
      op.lvalue = 0;
      return;
    case 9: case 11: {
      type_rec_M01* t = guarded(s->type);
      if (t->kind == kTypeAttribute) {
        const uint32_t value = static_cast<attribute_type_M01*>(t)->value;
        if (!(value & 0xC000)) {
          internal_error_M00("process_enum - M32", "Illegal attri", static_cast<long>(value), 0);
          return;
        }
        op.kind = (value & 0x4000) ? kOpAttr14 : kOpAttr15;
        op.type = t;
        op.lvalue = 1;
        op.value = push_int_value(14, static_cast<int32_t>(s->value));
        op.memory_class = op.kind == kOpAttr14 ? 4 : static_cast<uint8_t>(segment_memory_type_P10(s->value));
        op.memory_kind = type_memory_kind_M32(t);
        return;
      }
      op.kind = kOpValue;
      op.type = t;
      op.lvalue = 0;
      op.value = push_int_value(t->kind == kTypeEnum ? enum_base_code(t) : t->kind,
                                static_cast<int32_t>(s->value));
      return;
    }
    case 19: case 20: op.kind = kOpMacroVar; op.type = guarded(s->type); op.lvalue = s->memory_class != 2; return;
    case 21: op.kind = kOpMacroParam; op.type = guarded(s->type); op.lvalue = s->memory_class != 2; return;
    default: internal_error_M00("FixIdentEntity - M32", "Funny sc", s->kind, 0);
  }
}

namespace {

const void* function_of(const symbol_rec_M01* s) {
  if (s->owner_kind != kOwnerBlock || !s->owner) return nullptr;
  return static_cast<const block_rec_M01*>(s->owner)->function;
}

uint32_t symbol_address(const symbol_rec_M01* s, uint8_t& memory_class) {
  VariableInfo info;
  info.storage_class = s->kind;
  info.value = s->value;
  info.memory_class = s->memory_class;
  info.function = function_of(s);
  for (const location_range_M01* r = s->locations; r; r = r->next)
    info.locations.push_back({r->start, r->storage_class, r->memory_class, r->value});
  return get_addr_M40(info, &memory_class);
}

const char* symbol_name(const symbol_rec_M01* s) {
  return s->kind == 18 ? name_at(s->name_index) : name_by_index_M01(s->name_index);
}

}  // namespace

void read_in_addr_to(expr_operand_M32& op) {
  switch (op.kind) {
    case kOpValue: case kOpString: expr_error(110);
    case kOpName: unknown_identifier_112(op);
    case kOpAddress: case kOpAttr15: case kOpAttr14: case kOpMacroVar: case kOpMacroParam:
    case kOpPointer: return;
    case kOpVariable: break;
    default: internal_error_M00("read_in_addr_to - M32", "Funny flag", op.kind, 0); return;
  }
  op.kind = kOpAddress;
  op.lvalue = 1;
  const uint8_t k = type_kind_M32(op.type);
  if (k == kTypeArray || k == kTypeFunction || k == kTypeFunctionBody) op.lvalue = 0;
  else if (k == 0 || k == 12 || k == 13) expr_error(115);
  else if (!((k >= 1 && k <= 11) || k == 15 || k == 19 || (k >= 44 && k <= 48) || k == 50 ||
             k == 52 || k == 54 || k == 255 || k == kTypeReference))
    internal_error_M00("read_in_mean", "wrong type", k, 0);
  symbol_rec_M01* s = op.symbol;
  if (g_eval.evaluate && s) {
    uint8_t memory_class = s->memory_class;
    const uint32_t address = symbol_address(s, memory_class);
    op.value = push_int_value(14, static_cast<int32_t>(address));
    op.memory_class = memory_class;
    if (memory_class == 7) {
      set_message_text_M00(MessageTable::info, symbol_name(s));
      info_M00(1);
    }
  } else {
    op.value = push_zero_value(14);
    if (s) op.memory_class = s->memory_class;
  }
  op.memory_kind = type_memory_kind_M32(op.type);
  if (s) g_eval.last_identifier = symbol_name(s);
  op.symbol = nullptr;
  op.scope = 0;
  if (k == kTypeReference) {
    type_rec_M01* target = type_link_M32(op.type);
    op.value = load_object_value(*op.value, op.memory_class, op.memory_kind, op.type);
    op.type = target;
    check_operand_address_M32(op);
    const uint8_t tk = type_kind_M32(target);
    op.lvalue = (tk == kTypeArray || tk == kTypeFunction || tk == kTypeFunctionBody) ? 0 : 1;
  }
}

void read_bitfield_M32(expr_operand_M32& op) {
  auto* bits = static_cast<bits_type_M01*>(strip_type_M32(op.type));
  type_rec_M01* base = guarded(bits->base.type);
  SsValue* unit = load_object_value(*op.value, op.memory_class, op.memory_kind, base);
  const debugger::SsAbstractType* t = unit->type;
  SsValue mask(t), shift(t), one(t);
  t->FromInt32(one, 1);
  t->FromInt32(shift, bits->bit_width);
  mask.become(one);
  t->ShlAssign(mask, shift);
  t->SubAssign(mask, one);
  t->FromInt32(shift, bits->bit_offset);
  t->ShrAssign(*unit, shift);
  t->AndAssign(*unit, mask);
  if (t->is_signed() && bits->bit_width > 0) t->SignExtendAssign(*unit, bits->bit_width);
  op.value = unit;
  op.type = base;
  op.kind = kOpValue;
  op.lvalue = 0;
}

void write_bitfield_M32(expr_operand_M32& target, const SsValue& value) {
  auto* bits = static_cast<bits_type_M01*>(strip_type_M32(target.type));
  type_rec_M01* base = guarded(bits->base.type);
  SsValue* unit = load_object_value(*target.value, target.memory_class, target.memory_kind, base);
  const debugger::SsAbstractType* t = unit->type;
  SsValue mask(t), shift(t), one(t), field(t);
  t->FromInt32(one, 1);
  t->FromInt32(shift, bits->bit_width);
  mask.become(one);
  t->ShlAssign(mask, shift);
  t->SubAssign(mask, one);
  t->FromInt32(shift, bits->bit_offset);
  t->ShlAssign(mask, shift);
  t->CastAssign(field, value);
  t->ShlAssign(field, shift);
  t->AndAssign(field, mask);
  t->ComplementAssign(mask);
  t->AndAssign(*unit, mask);
  t->OrAssign(*unit, field);
  if (g_eval.evaluate)
    write_typed_value_M40(*unit, *target.value, target.memory_class, target.memory_kind, base);
}

void read_in_const(expr_operand_M32& op) {
  switch (op.kind) {
    case kOpValue: return;
    case kOpVariable: read_in_addr_to(op); break;
    case kOpName: unknown_identifier_112(op);
    case kOpAddress: case kOpPointer: break;
    case kOpAttr15: case kOpAttr14: load_operand_value_M32(op); return;
    case kOpLabel: op.kind = kOpValue; op.symbol = nullptr; return;
    case kOpMacroVar: case kOpMacroParam: {
      if (!g_macro_hooks.read_variable) expr_error(110);
      g_macro_hooks.read_variable(op, 0);
      // A pointer kept in a variable designates its object like a pointer
      // read from memory, so arithmetic, "*" and "[]" work on it.
      const uint8_t k = type_kind_M32(op.type);
      if (k != kTypePointer && k != kTypePtrToMember) return;
      type_rec_M01* pointer = op.type;
      check_operand_address_M32(op);
      op.kind = kOpPointer;
      op.type = type_link_M32(pointer);
      op.lvalue = 1;
      return;
    }
    default: internal_error_M00("read_in_const - M32", "Funny flag", op.kind, 0); return;
  }
  op.kind = kOpValue;
  op.lvalue = 0;
  const uint8_t k = type_kind_M32(op.type);
  if ((k >= 1 && k <= 11) || (k >= 44 && k <= 48) || k == 54 || k == 255) {
    op.value = load_object_value(*op.value, op.memory_class, op.memory_kind, op.type);
    return;
  }
  if (k == kTypePointer || k == kTypePtrToMember) {
    type_rec_M01* pointer = op.type;
    op.value = load_object_value(*op.value, op.memory_class, op.memory_kind, op.type);
    check_operand_address_M32(op);
    op.kind = kOpPointer;
    op.type = type_link_M32(pointer);
    op.lvalue = 1;
    return;
  }
  if (k == kTypeBits) {
    op.kind = kOpAddress;
    read_bitfield_M32(op);
    return;
  }
  if (k == 0 || k == 12 || k == 13 || k == 16 || k == 20 || k == 22 || k == 52) expr_error(115);
  internal_error_M00("read_in_mean", "wrong type", k, 0);
}

void check_flag(expr_operand_M32& op) {
  switch (op.kind) {
    case kOpAddress: case kOpAttr15: case kOpAttr14: case kOpMacroVar: case kOpMacroParam:
    case kOpPointer: return;
    case kOpVariable: read_in_addr_to(op); return;
    case kOpName: unknown_identifier_110(op);
    default: expr_error(110);
  }
}

void write_register_object_M32(expr_operand_M32& op, const expr_operand_M32& target) {
  SsValue* address = push_int_value(14, static_cast<int32_t>(target.symbol ? target.symbol->value
                                                                          : value_word0(*target.value)));
  write_object_M32(*op.value, *address, operand_memory_class_M32(target), target.memory_kind, target.type);
  op.kind = kOpValue;
  op.lvalue = 0;
  op.symbol = nullptr;
}

void check_value_status_M32(const SsValue& value, int operator_code) {
  static const char* const kTexts[] = {"*", "&", "+", "-", "!", "~", "++", "--", "cast", "/", "%",
                                       "<<", ">>", "<", ">", "<=", ">=", "==", "!=", "^", "|", "&&",
                                       "||", "=", "+=", "-=", "*=", "/=", "%=", ">>=", "<<=", "&=",
                                       "^=", "|="};
  const char* status = nullptr;
  switch (value.flags) {
    case 1: status = "Overflow"; break;
    case 2: status = "Underflow"; break;
    case 4: status = "Division by zero"; break;
    case 8: status = "Illegal operation"; break;
    case 16: status = "Inexact result"; break;
    default: return;
  }
  const char* op = operator_code >= 0 && operator_code < 34 ? kTexts[operator_code] : "undefined";
  expr_error_text(124, std::string(status) + "; operator '" + op + "'");
}

}  // namespace rimz80
