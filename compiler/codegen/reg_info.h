// Register-content records: what each register is known to hold before an
// instruction (constants, the contents of a variable byte plus an offset,
// address constants), their operations, the propagation of the records over
// a function's graph to a fixed point, and the walk that offers every
// instruction to the target together with the contents before it.
#pragma once

#include <cstdint>

#include "compiler/codegen/flow_graph.h"

namespace codegen {

enum : int16_t { FACT_CONST = 1, FACT_MEMORY = 2, FACT_ADDRESS = 3 };

// kind 1: value; kind 2: ref is the variable byte, offset its distance;
// kind 3: ref is an address-constant handle.
struct Fact {
  Fact* next;
  const void* ref;
  int32_t value;
  int32_t offset;
  int16_t kind;
};

constexpr int kFactRegs = 27;
constexpr int32_t kMaxFactOffset = 4000;

struct RegInfo {
  RegInfo* link;
  Fact* lists[kFactRegs];
  // Owned by the target's tracking: the registers the Z and S flags
  // reflect, whether Z is set exactly when they are zero, and whether the
  // main names denote the alternate set.
  uint32_t flag_mask;
  uint32_t exact;
  uint32_t alternate;
};

struct AddressConstant;  // the target's handle of an address constant

struct RegInfoState {
  RegInfo* free_records = nullptr;
  Fact* free_facts = nullptr;
  bool offset_facts_enabled = false;
  uint32_t propagation_rounds = 0;  // walks of the last propagation
  AddressConstant* free_address_constants = nullptr;
};
RegInfoState& reg_info_state();

// Installs the processor-independent record operations in the slots the
// target left empty.
void install_reg_info_defaults_P62(GraphSettings& s);

// The defaults of the slots.
RegInfo* new_reg_info_P62();
void free_reg_info_P62(RegInfo* record);
RegInfo* copy_reg_info_P62(const RegInfo* record);
Fact* copy_fact_list_P62(const Fact* list);
void clear_reg_info_P62(RegInfo* record);
void forget_reg_P62(RegInfo* record, int reg);
RegInfo* join_reg_info_P62(RegInfo* record, const RegInfo* other);
Fact* first_constant_fact_P62(RegInfo* record, int reg);
Fact* first_address_fact_P62(RegInfo* record, int reg);
int holds_operand_P62(const RegInfo* record, int reg, const asm_rec& operand, int exact);
Fact* get_reg_info_node_P62(const asm_rec& operand);
Fact* set_constant_P62(RegInfo* record, int reg, int32_t value);
void put_constant_P62(RegInfo* record, int reg, int32_t value);
int32_t constant_of_P62(const RegInfo* record, int reg);
void load_reg_P62(RegInfo* record, int reg, const asm_rec& operand);
void store_op_P62(RegInfo* record, int reg, const asm_rec& operand);
void kill_operand_P62(RegInfo* record, const asm_rec& operand, int except_reg);
void shift_memory_facts_P62(RegInfo* record, int reg, int32_t delta);
void forget_marked_facts_P62(RegInfo* record);
void drop_marked_facts_P62(Fact** list);
Fact* get_variable_info_node_P62(RegInfo* record, int reg, const asm_rec& operand, int must);

// Further operations for the target's tracking.
int find_reg_holding_P62(const RegInfo* record, int first, int last, const asm_rec& operand, int exact);
void drop_address_facts_P62(RegInfo* record, int reg);
Fact* new_fact_P62();
void free_fact_list_P62(Fact* list);
int reg_info_member(const Fact* fact, const Fact* list);
int reg_info_equal_P62(const RegInfo* a, const RegInfo* b);
int reg_info_covered_P62(const RegInfo* a, const RegInfo* b);
void copy_reg_facts_P62(RegInfo* record, int from, int to);
void set_constant_zero_P62(RegInfo* record, int reg);
int count_facts_P62(const RegInfo* record, int reg);
int32_t remove_operand_facts_P62(RegInfo* record, int reg, const void* var_byte);

// The passes.
void build_deep_reg_info_P62(FlowGraph* graph);
int optimize_register_info_P62(FlowGraph* graph);

}  // namespace codegen
