// Virtual operands: where a value is now (one operand record per part),
// where it belongs (its home, for a variable), which register references
// it holds and how many uses are pending; with the live list, the free
// lists of vopers and operand records, and the records' helpers.
#pragma once

#include <cstdint>

#include "compiler/encoder/instr_rec.h"

namespace codegen {

struct RegRef;

// Field order and widths matter: the spill records copy parst, parts,
// flags, test_condition and variable together.
struct Voper {
  Voper* next;  // live list, or the free list
  Voper* prev;  // live list; itself while hidden; null while free
  asm_rec* loc[2];
  asm_rec* home[2];
  RegRef* loc_ref[2];
  RegRef* home_ref;  // a register variable's lock on its own register
  const void* variable;  // the variable's am; null for a temporary
  int16_t parts;
  uint16_t flags;
  int16_t refs;
  int32_t uses_left;  // 30000: uses not counted
  int16_t uses_left_2;
  int16_t parst;
  int16_t test_condition;
  int16_t alias_count;
};

// flags
constexpr uint16_t VF_LOGGED = 0x0001, VF_VOLATILE = 0x0004, VF_ALIAS = 0x0040, VF_PUSHED_ASIDE = 0x0080,
                   VF_ASSIGNED = 0x0100;
// An operand kind with this bit marks a part whose register was pushed.
constexpr uint16_t AK_PUSHED_BIT = 0x8000;

struct VoperLists {
  Voper live;  // head of the circular live list
  Voper* free_vopers = nullptr;
  asm_rec* free_asm_recs = nullptr;  // linked through expr
};

void init_voper_lists_P30();
Voper* new_voper_rec_P30();
void release_voper_rec_P30(Voper* v);
void clear_voper_rec_P30(Voper* v);
int voper_rec_state_P30(const Voper* v);  // 0 free, 1 live, 2 hidden
void hide_voper_rec_P30(Voper* v);
void unhide_voper_rec_P30(Voper* v);
Voper* find_next_voper_P30(Voper* v);
Voper* find_voper_of_var_P30(const void* variable_am);

asm_rec* new_asm_rec_P30();
void free_asm_rec_P30(asm_rec* a);
asm_rec* copy_asm_rec_P30(asm_rec* dst, const asm_rec* src);
void clear_asm_rec_P30(asm_rec* a);
void new_asm_recs_P30(asm_rec** array, int n);
void free_asm_recs_P30(asm_rec** array, int n);
void copy_asm_recs_P30(asm_rec** dst, asm_rec* const* src, int n);

// Every live and hidden voper of an abandoned attempt goes back to the free
// lists without checks.
void free_all_vopers_P30();

}  // namespace codegen
