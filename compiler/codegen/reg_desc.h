// Register descriptors: who holds each allocatable register and with what
// priority. Holders take references; a descriptor's priority is the highest
// of its own references and of its family's (a 16-bit register and its two
// byte halves), so that taking L makes HL busy and taking HL makes H and L
// busy. The same descriptors serve the optimizer's register distribution.
#pragma once

#include <array>
#include <cstdint>

#include "compiler/codegen/registers.h"

namespace codegen {

struct RegRef;

struct RegDesc {
  int16_t regno;
  RegDesc* parent;    // the 16-bit register of a byte half
  RegDesc* parts[2];  // the byte halves of a 16-bit register (high, low)
  uint32_t priority;  // effective; 0 free
  int32_t taken;      // taken in the current function
  RegRef* refs_head;
  uint32_t class_mask;  // register-variable classes it can serve
};

struct RegRef {
  RegRef* next;  // of the same descriptor; the free list
  RegDesc* desc;
  int32_t zero;
  uint32_t priority;
  int16_t regno;
};

// Priority levels.
constexpr uint32_t kCachedLevel = 0x10000, kTempLevel = 0x20000, kLockedLevel = 0x30000, kRegvarLevel = 0x40000;
inline uint32_t level_of(uint32_t priority) { return priority & 0xFFFF0000u; }

constexpr int kRegDescs = 22;

struct RegDescState {
  std::array<RegDesc, kRegDescs> descs = {};  // sorted by register number
  RegRef* free_refs = nullptr;
};

void init_regvar_services_P30();
void set_regvar_classes_P20();
RegDesc* find_reg_P32(int r);
RegDesc* find_reg_or_null(int r);
uint32_t reg_priority_of_P32(int r);
int16_t get_this_reg_P32(RegDesc* d, uint32_t priority, RegRef** slot);
int16_t get_related_reg_P32(RegDesc* d, uint32_t priority, RegRef** slot);
uint32_t release_reg_P32(RegRef* ref);
RegRef* clone_reg_P32(RegRef* ref, uint32_t priority);
void set_priority_P32(RegRef* ref, uint32_t priority);
void leave_register_P32();
void reset_reg_descs_P32();
// Every reference of every descriptor released (restart clean-up).
void release_all_refs_P32();

// The optimizer's services (regvar_X00 words 3-11).
int get_reg_P32(RegDesc** out, uint32_t class_mask);
int get_parent_reg_P32(RegDesc** d, uint32_t class_mask, int n);
int get_part_reg_P32(RegDesc** d, uint32_t class_mask, int n);
void release_xmodule_reg(RegDesc* d);
uint32_t reg_class_mask_P30(RegDesc* d);
int find_free_part_reg_P32(RegDesc** d, uint32_t class_mask);
int is_reg_free_P32(RegDesc* d);
int take_reg_P32(RegDesc* d);
int reg_number_P32(RegDesc* d);

// The register-class cost table (regvar_X00 word 13).
struct RegClassCost {
  uint32_t class_mask;
  int16_t cost_a;
  int16_t cost_b;
};
extern const std::array<RegClassCost, 7> kRegClassCosts;

}  // namespace codegen
