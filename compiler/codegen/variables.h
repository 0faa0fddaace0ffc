// Variable records: the byte identities of the memory objects of a function
// that the post-passes follow. Each record has one variable byte per byte
// of its object; memory operands name the byte they address.
#pragma once

#include <cstdint>

#include "compiler/codegen/registers.h"

namespace compiler {
struct CvmRecord;
}

namespace codegen {

struct FlowGraph;
struct Voper;
using Cvm = compiler::CvmRecord;
struct VariableRec;

// What a record stands for: an object's am, or one of the pseudo-variables
// (the frame, 4711, and the register ones, numbered from 0).
struct VarObject {
  const void* am = nullptr;
  int32_t pseudo_number = -1;  // -1 for an am
  bool operator==(const VarObject&) const = default;
};

struct VariableByte {
  VariableRec* owner;
  int16_t number;  // base + index; -10000 for the end marker
  int16_t index;   // 0 is the lowest address; -10000 for the end marker
  int16_t bit;     // live-set bit, -1 until assigned
  uint16_t flags;
};
constexpr uint16_t VB_REFERENCED = 0x1, VB_END_MARKER = 0x2, VB_FRAME_PSEUDO = 0x4, VB_REGISTER_PSEUDO = 0x8;
constexpr int16_t kEndMarkerNumber = -10000;

struct VariableRec {
  VariableRec* next;
  VarObject object;
  VariableByte* bytes;  // `size` records in one array
  VariableByte end_marker;
  int16_t parst;
  int32_t size;
  int32_t base;  // the frame offset of automatics, else 4711
  uint16_t flags;
  int16_t cached_regs[2];  // 255: none
  int32_t capacity;  // bytes the array can hold when the record is reused
};
constexpr uint16_t VR_TRACKABLE = 0x1, VR_AGGREGATE = 0x2, VR_FRAME_BASE = 0x4, VR_ADDRESS_TAKEN = 0x8;

// Whether code outside the function (a callee, or a store through a pointer
// that names no variable) may read or write the object: every static
// object, and every automatic one whose address may have been taken.
inline bool escapes(const VariableRec* r) {
  return !(r->flags & VR_FRAME_BASE) || (r->flags & (VR_AGGREGATE | VR_ADDRESS_TAKEN));
}
constexpr int32_t kFramePseudoNumber = 4711;
constexpr uint32_t kLargestTrackedObject = 8000;

struct VariableState {
  VariableRec* free_records = nullptr;
  bool pseudo_made = false;
  int32_t pseudo_counter = 0;
  VariableRec* pseudo[6] = {};  // the frame, then the register pseudo-variables
};

VariableRec* new_variable_rec_P04(const void* object, bool relative);
VariableRec* find_variable_rec_P04(const void* object);
VariableByte* find_variable_byte_P04(const void* object, int index);
VariableByte* get_variable_byte_P04(VariableByte* byte, int n);
void refresh_variable_bytes_P04(Voper* v);
void assign_variable_bits_P04(FlowGraph* graph);
void forget_variable_regs_P04(LocMask mask);
void free_variable_recs_P04(VariableRec* list);
void init_pseudo_variables_P04();
VariableByte* new_pseudo_variable_P04(int16_t parst);
VariableByte* frame_pseudo_byte();
VariableByte* register_pseudo_byte(int n);  // n from 0

// The graph's live-set bit for a variable byte; -1 when all are taken.
int alloc_var_bit_P64(FlowGraph* graph, VariableByte* byte);

bool is_cacheable_object_P04(const void* object);
bool is_sfr_object_P04(const void* object);

}  // namespace codegen
