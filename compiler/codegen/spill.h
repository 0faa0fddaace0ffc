// Spilling: operands set aside while another is evaluated are logged on a
// spill stack with the place where they became available; only when their
// register is taken is a numbered PUSH put at that place, and a POP brings
// the value back when it is used. Also the push depth of the function and
// the removal of stack bytes after calls.
#pragma once

#include <cstdint>

#include "compiler/codegen/front_end.h"
#include "compiler/encoder/instr_rec.h"

namespace codegen {

struct FlowNode;
struct RegRef;
struct Voper;

struct SpillRec {
  SpillRec* next;
  Voper* held_voper;  // null once a part was spilled
  asm_rec* saved[2];
  Voper* copy;
  Voper* voper;
  RegRef* saved_ref[2];
  FlowNode* mark;
  bool spilled;
};

struct SpillState {
  SpillRec* stack = nullptr;
  SpillRec* free_records = nullptr;
  int32_t count = 0;
  bool done_pending = false;
  int32_t push_counter = 0;
  int32_t push_depth = 0;
};

void log_spill_voper_P21(Voper* v);
bool logout_spill_voper_P21(Voper** v);
void spill_done_P21();
void push_spilled_parts_P21(Voper* v);
void spill_P21(Voper* v, int r);
int spill_voper_logged_in_P21(Voper* v);
int spill_count_P21(const Voper* v);
int spill_lock_P21(RegRef* ref);
void spill_part_P21(SpillRec* record, int i);
void spill_reg_users_P21(int r);
void free_spill_stack_P21();
void leave_P21();
void spill_reg_P20(RegRef* ref);
int if_party_spilled_spill_all_P21(Voper* v);
struct Pref;
void restore_spilled_voper_stack_P21(Voper* v, Pref* pref_v, Pref* pref_other, Voper** other);
// Whether every pushed part of v finds a register to come back into beside
// the other operand (the choice restore_spilled_voper_stack_P21 makes).
bool spilled_parts_fit_P21(const Voper* v, const Voper* other);
// A partly spilled voper whose other parts are in registers goes wholly to
// the stack: those parts are spilled too, to be pushed at the logging
// point after the ones spilled before. False when a part is no register.
bool spill_whole_P21(Voper* v);
// The second operand of a store or a copy evaluated while the first one
// waits in its registers: the first is logged in the spill stack, so that
// a register the second one needs (HL to reach a frame object through SP,
// DE for a run-time multiply of an index) can be taken from it, and it is
// brought back afterwards.
Voper* second_operand_P21(Voper** first, Pref* first_pref, Cvm* cvm, Pref* pref);

int16_t push_reg_name_P21(int r);
FlowNode* push_reg_P21(int r, int32_t* number);
FlowNode* pop_reg_P21(int r, const int32_t* number);
void pop_bytes_P21(int32_t n, int r);
void adjust_stack_depth_P21(int32_t n);
int32_t stack_depth_P21();
void reset_reg_state_P20();

}  // namespace codegen
