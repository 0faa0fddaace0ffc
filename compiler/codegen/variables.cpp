/*
 * Gives the memory objects of a function byte-level identities that the post-passes can compare
 * and track. new_variable_rec_P04 puts a record on the list held by the current graph's record,
 * and the find and get functions then hand out pointers to its bytes. assign_variable_bits_P04
 * later maps those bytes to the graph's 64 live-set bits. Records given back through
 * free_variable_recs_P04 go to a free list that take_record searches before it allocates. The
 * pseudo-variables for the frame and the registers stay outside the function list, in their own
 * slots of the shared VariableState.
 */
#include "compiler/codegen/variables.h"

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

VariableState& vars() { return codegen_state().variables; }

// The head of the current function's list, in its graph's record.
GraphRecord* function_record() {
  FlowGraph* g = codegen_state().current_graph;
  return g ? g->graph_record : nullptr;
}
VariableRec* function_list() {
  GraphRecord* r = function_record();
  return r ? static_cast<VariableRec*>(r->variable_records) : nullptr;
}

// A value of 100000000 or more carries a frame offset on top of that bias, so 100000012 gives 12;
// a smaller value is already the offset.
int32_t frame_offset_of(int32_t am_value) {
  return am_value >= 100000000 ? am_value - 100000000 : am_value;
}

// A record with room for `size` bytes, reused from the free list when one
// there is large enough.
VariableRec* take_record(int32_t size) {
  VariableRec** link = &vars().free_records;
  // First fit, not best fit. Walking the links rather than the records lets the head be taken out
  // like any other entry.
  for (; *link; link = &(*link)->next)
    if ((*link)->capacity >= size) {
      VariableRec* r = *link;
      *link = r->next;
      return r;
    }
  auto* r = static_cast<VariableRec*>(front_end().allocate(sizeof(VariableRec)));
  // Capacity is set only here, so a record reused for a smaller object still remembers how much
  // its array can hold.
  r->capacity = size;
  r->bytes = size ? static_cast<VariableByte*>(front_end().allocate(sizeof(VariableByte) * size)) : nullptr;
  return r;
}

// Sets every field except bytes and capacity, because a reused record still holds its former
// object's data. Byte numbers run on from base: base 4 and size 2 give numbers 4 and 5 with
// indexes 0 and 1.
VariableRec* make_record(VarObject object, int16_t parst, int32_t size, int32_t base, uint16_t flags,
                         uint16_t byte_flags) {
  VariableRec* r = take_record(size);
  r->next = nullptr;
  r->object = object;
  r->parst = parst;
  r->size = size;
  r->base = base;
  r->flags = flags;
  r->cached_regs[0] = r->cached_regs[1] = R_NO_REG;
  for (int32_t i = 0; i < size; ++i)
    r->bytes[i] = {r, static_cast<int16_t>(base + i), static_cast<int16_t>(i), -1, byte_flags};
  r->end_marker = {r, kEndMarkerNumber, kEndMarkerNumber, -1, VB_END_MARKER};
  return r;
}

// Bytes of a basic parst; a pointer takes its type's own size.
int32_t parst_bytes(int16_t parst, uint32_t type_bytes) {
  switch (parst) {
    case 1: case 2: return 1;
    case 3: case 4: return 2;
    case 5: case 6: case 8: return 4;
    default: return static_cast<int32_t>(type_bytes);
  }
}

}  // namespace

VariableRec* find_variable_rec_P04(const void* object) {
  // The test on pseudo_number keeps a null object from matching a record that stands for a
  // pseudo-variable.
  for (VariableRec* r = function_list(); r; r = r->next)
    if (r->object.am == object && r->object.pseudo_number < 0) return r;
  return nullptr;
}

VariableRec* new_variable_rec_P04(const void* object, bool relative) {
  // An existing record is returned as it stands, so `relative` matters only on the first call for
  // an object.
  if (VariableRec* r = find_variable_rec_P04(object)) return r;
  const ObjectInfo o = front_end().object_info(object);
  int16_t parst = o.parst;
  // Objects over 8000 bytes or without a parst get no record, so callers must accept null.
  if (o.byte_size > kLargestTrackedObject || parst == 0) return nullptr;
  // With parst 5 the object counts as four bytes and not as an aggregate, whatever its byte_size
  // says.
  if (o.is_struct_result) parst = 5;
  const bool aggregate = parst == 33 || parst == 34;
  const int32_t size = aggregate ? static_cast<int32_t>(o.byte_size) : parst_bytes(parst, o.byte_size);
  if (aggregate || o.kind == 0) front_end().mark_object_tracked(object);
  uint16_t flags = VR_TRACKABLE;
  int32_t base = kFramePseudoNumber;
  if (o.value >= 100000000 || relative) {
    base = frame_offset_of(o.value);
    flags |= VR_FRAME_BASE;
  }
  // Such an object keeps its record and byte identities but gets no live-set bits later.
  if (o.is_sfr || o.is_volatile) flags &= ~VR_TRACKABLE;
  if (aggregate || o.kind == 0) flags |= VR_AGGREGATE;
  if (o.address_taken) flags |= VR_ADDRESS_TAKEN;
  VariableRec* r = make_record({object, -1}, parst, size, base, flags, 0);
  // Without a current graph the record is still returned but is on no list, so a later find does
  // not see it.
  if (GraphRecord* g = function_record()) {
    r->next = function_list();
    g->variable_records = r;
  }
  return r;
}

VariableByte* find_variable_byte_P04(const void* object, int index) {
  VariableRec* r = find_variable_rec_P04(object);
  if (!r) return nullptr;
  // A bad index is an internal error here, whereas get_variable_byte_P04 answers null.
  if (index < 0 || index >= r->size) internal_error_M30("find_variable_byte_P04", "bad offset", r->size, index);
  r->bytes[index].flags |= VB_REFERENCED;
  return &r->bytes[index];
}

VariableByte* get_variable_byte_P04(VariableByte* byte, int n) {
  if (!byte) return nullptr;
  // The end marker stands for itself at any distance; its index of -10000 must not enter the sum
  // below.
  if (byte->flags & VB_END_MARKER) return byte;
  const int32_t i = byte->index + n;
  VariableRec* r = byte->owner;
  if (i < 0 || i >= r->size) return nullptr;
  r->bytes[i].flags |= VB_REFERENCED;
  return &r->bytes[i];
}

void refresh_variable_bytes_P04(Voper* v) {
  // Each part covers two bytes, so part 0 names byte 0 and part 1 names byte 2 of its object.
  for (int i = 0; i < v->parts; ++i)
    if (asm_rec* part = v->loc[i]) part->var_byte = find_variable_byte_P04(part->expr, 2 * i);
}

int alloc_var_bit_P64(FlowGraph* graph, VariableByte* byte) {
  // Takes the lowest clear bit; bit 3 of the second word, for example, is returned as 35 and
  // indexes var_slots the same way.
  for (int w = 0; w < 2; ++w) {
    if (graph->var_mask[w] == ~uint32_t{0}) continue;
    for (int b = 0; b < 32; ++b) {
      if (graph->var_mask[w] & (uint32_t{1} << b)) continue;
      graph->var_mask[w] |= uint32_t{1} << b;
      graph->var_slots[w * 32 + b] = byte;
      return w * 32 + b;
    }
  }
  return -1;
}

void assign_variable_bits_P04(FlowGraph* graph) {
  if (!graph->graph_record) return;
  auto* list = static_cast<VariableRec*>(graph->graph_record->variable_records);
  // Objects with parst below 32 go first, so that aggregates cannot use up the bits before them.
  // Once the bits run out, the remaining bytes get -1, the same as unassigned.
  for (int pass = 0; pass < 2; ++pass)
    for (VariableRec* r = list; r; r = r->next) {
      if (!(r->flags & VR_TRACKABLE) || (pass == 0) != (r->parst < 32)) continue;
      for (int32_t i = 0; i < r->size; ++i) r->bytes[i].bit = static_cast<int16_t>(alloc_var_bit_P64(graph, &r->bytes[i]));
    }
}

void forget_variable_regs_P04(LocMask mask) {
  if (mask == 0) return;
  // The mask is widened first, so that a cached register is also dropped when only a register
  // overlapping it changed.
  mask = affected_registers_P20(mask);
  for (VariableRec* r = function_list(); r; r = r->next)
    for (int16_t& reg : r->cached_regs)
      if (reg >= 0 && reg < 64 && (mask & bit(reg))) reg = R_NO_REG;
}

void free_variable_recs_P04(VariableRec* list) {
  while (list) {
    // The link must be read before it is overwritten. The byte arrays stay with their records, so
    // old VariableByte pointers may soon describe another object.
    VariableRec* next = list->next;
    list->next = vars().free_records;
    vars().free_records = list;
    list = next;
  }
}

VariableByte* new_pseudo_variable_P04(int16_t parst) {
  VariableState& s = vars();
  const int32_t number = s.pseudo_counter++;
  VariableRec* r = make_record({nullptr, number}, parst, 2, 0, VR_TRACKABLE | VR_FRAME_BASE, VB_REGISTER_PSEUDO);
  // The first empty slot is taken, which makes the order of creation decide the slot.
  for (VariableRec*& slot : s.pseudo)
    if (!slot) {
      slot = r;
      break;
    }
  return &r->bytes[0];
}

void init_pseudo_variables_P04() {
  VariableState& s = vars();
  if (s.pseudo_made) return;
  s.pseudo_made = true;
  // The frame must be made first to own slot 0; register pseudo-variable n then lands in slot n +
  // 1. It does not use the counter, so the register ones are numbered from 0.
  s.pseudo[0] = make_record({nullptr, kFramePseudoNumber}, 16, 2, 0, VR_TRACKABLE | VR_FRAME_BASE, VB_FRAME_PSEUDO);
  const int registers = (encoder_state().z80_ext_flags & EXT_ALTERNATE) ? 5 : 3;
  for (int i = 0; i < registers; ++i) new_pseudo_variable_P04(3);
}

VariableByte* frame_pseudo_byte() { return vars().pseudo[0] ? &vars().pseudo[0]->bytes[0] : nullptr; }
VariableByte* register_pseudo_byte(int n) {
  VariableRec* r = n >= 0 && n < 5 ? vars().pseudo[n + 1] : nullptr;
  return r ? &r->bytes[0] : nullptr;
}

bool is_sfr_object_P04(const void* object) { return front_end().object_info(object).is_sfr; }

bool is_cacheable_object_P04(const void* object) {
  const ObjectInfo o = front_end().object_info(object);
  return o.parst > 0 && o.parst < 32 && o.byte_size <= 4 && !o.is_volatile && !o.is_sfr;
}

}  // namespace codegen
