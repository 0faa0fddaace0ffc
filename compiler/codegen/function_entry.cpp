// Function entry: the checks of the declaration against the memory model,
// the current function record, the prologue of each frame kind and the
// register parameters; the return statement and the debugger NOP marks.
#include "compiler/codegen/function_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/compound_asg.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/loads.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

constexpr int kEntParmDirect = 95, kEntParm = 94, kEntAutoDirect = 97, kEntAuto = 96, kMonitor = 138;
constexpr int32_t kLargestFrame = 0xF800;

[[noreturn]] void user_fatal(const char* text) {
  front_end().report_error_text(154, text);
  front_end().fatal_abort();
  std::abort();  // the fatal abort does not come back
}

void emit(int16_t opcode, const asm_rec& a) { emit_instr_P50(opcode, &a, nullptr); }
void emit(int16_t opcode, const asm_rec& a, const asm_rec& b) { emit_instr_P50(opcode, &a, &b); }
void emit(int16_t opcode) { emit_instr_P50(opcode, nullptr, nullptr); }

bool has_letter(uint32_t letter) { return (encoder_state().z80_ext_flags & letter) != 0; }

// PUSH IX; LD IX,0; ADD IX,SP.
void set_up_ix_frame() {
  codegen_state().fp_reg = R_IX;
  emit(op::PUSH, kOpIX);
  emit(op::LD, kOpIX, const_op_P50(0, 16));
  emit(op::ADD, kOpIX, kOpSP);
}

void interrupt_prologue_P03() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  if (f.int_modifiers & IM_ALTERNATE_SET) {
    if (has_letter(EXT_ALTERNATE)) {
      front_end().report_error_text(154, "Cannot have both '-ua' and ALTERNATE_SET interrupts");
    } else {
      emit(op::EX, kOpAF, static_reg(R_AF_ALT));
      emit(op::EXX);
    }
  }
  if (f.frame_size != 0 && codegen_state().generation_variant == 0) set_up_ix_frame();
  f.frame_point = get_current_node_P50();
  (void)s;
}

void inline_speed_prologue() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  s.save_point = get_current_node_P50();
  if (f.fn_kind == 0) return;
  if (codegen_state().generation_variant == 0) set_up_ix_frame();
  if (f.has_params && !has_ellipsis_P03(*f.info)) {
    const FunctionVariable* first = get_reg_parm_P03(1);
    const FunctionVariable* second = get_reg_parm_P03(2);
    if (first) {
      const int bits = parst_size_bits(first->parst);
      const bool second_fits = second && parst_size_bits(second->parst) <= 16;
      if (bits == 8 || bits == 16) {
        if (second_fits) {
          s.parm_push[1] = emit_instr_P50(op::PUSH, &kOpBC, nullptr);
          s.pushed_parm[1] = second->am;
          f.no_save_regs |= bit(R_BC);
        }
      } else if (bits == 24 || bits == 32) {
        emit(op::PUSH, kOpBC);
        f.no_save_regs |= bit(R_BC);
      } else {
        internal_error_P20("inline_speed_prologue - P03", "illegal parm_size", bits, 0);
      }
      s.parm_push[0] = emit_instr_P50(op::PUSH, &kOpDE, nullptr);
      s.pushed_parm[0] = first->am;
      f.no_save_regs |= bit(R_DE);
    }
  }
  if (f.fn_kind != 1) f.frame_point = get_current_node_P50();
}

void entry_routine_prologue() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  switch (f.fn_kind) {
    case 0: break;
    case 1:
      codegen_state().fp_reg = R_IX;
      call_library_P03(kEntParmDirect, kEntParm, -1, nullptr, 0);
      f.saved_by_entry = 1;
      break;
    case 2:
    case 3: {
      codegen_state().fp_reg = R_IX;
      if (f.frame_size > kLargestFrame) user_fatal("Too large stack frame");
      call_library_P03(kEntAutoDirect, kEntAuto, -1, nullptr, 0);
      const asm_rec size = const_op_P50(static_cast<int16_t>(-f.frame_size), 16);  // the 16-bit image of -F
      s.frame_size_word = emit_instr_P50(op::DEFINE, &size, nullptr);
      f.saved_by_entry = 1;
      f.prologue_kills |= bit(R_DE);
      break;
    }
    default: internal_error_P20("gen_CVM_enter_P03", "illegal fcn type", f.fn_kind, 0);
  }
  s.save_point = get_current_node_P50();
}

// The banked model: non-banked (and interrupt) functions and banked ones
// may not share a module.
void check_banked_model() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  if (front_end().words->memory_model != 1) return;
  const uint32_t kind = (f.info->flags & FI_INTERRUPT) ? 0x210 : f.info->attr & 0x2f0;
  constexpr const char* kSeparate = "non_banked/interrupt functions must be defined in a separate module";
  if (kind == 0x210 && !(f.info->flags & FI_REALLY_NON_BANKED)) {
    if (s.module_has_banked) {
      front_end().report_error_text(154, kSeparate);
    } else {
      if (front_end().set_code_segment_name) front_end().set_code_segment_name("RCODE");
      s.module_has_non_banked = true;
    }
  } else if (kind == 0x220) {
    if (s.module_has_non_banked) front_end().report_error_text(154, kSeparate);
    else s.module_has_banked = true;
  }
}

void fill_function_record(Cvm* cvm, const FunctionFacts& facts) {
  FrameState& s = frame_state();
  s.current ^= 1;
  CurrentFunction& f = s.records[s.current];
  f = CurrentFunction();
  f.facts = facts;
  f.info = &f.facts;
  f.enter_cvm = cvm;
  f.frame_size = facts.frame_size;
  f.has_params = facts.has_params;
  f.return_label = facts.return_label;
  f.returns_left = static_cast<uint16_t>(facts.return_count);
  f.vars = facts.vars;
  f.var_count = facts.var_count;
  f.single_variant = (facts.flags & FI_MONITOR) ? 1 : 0;
  f.int_kind = static_cast<int32_t>(facts.flags & 0x70);
  f.int_modifiers = static_cast<int16_t>((f.int_kind & FI_USING) ? facts.using_value : 0);
  f.ret_addr_size = is_banked_function_P03(facts) ? 4 : 2;
  codegen_state().single_variant = f.single_variant != 0;
  AllocState& a = codegen_state().alloc;
  a.used_regs = 0;
  a.regvar_mask = 0;
}

// --- register variables ----------------------------------------------------

constexpr const char* kCreate = "create_reg_var_vopers - P03";
constexpr uint32_t kLargeFrame = 110;

// A parameter that arrives in reg starts the distribution from these
// costs, one per register class (D/E, DE, index halves, IX/IY, B'..E',
// BC', DE'); 99 keeps a class the parameter's size cannot use out of
// reach.
constexpr int16_t kWordParameterCosts[7] = {99, 0, 99, 3, 99, 4, 4};
constexpr int16_t kByteParameterCosts[7] = {0, 99, 2, 99, 4, 99, 99};

compiler::RegParamDesc register_parameter_desc(int reg, const void* am) {
  compiler::RegParamDesc d = {};
  d.register_kind = static_cast<uint32_t>(bit(reg));
  d.register_count = 1;
  const int16_t* costs = reg == R_DE || reg == R_BC ? kWordParameterCosts : kByteParameterCosts;
  for (int k = 0; k < 7; ++k) d.costs[k] = costs[k];
  d.am = static_cast<compiler::Am*>(const_cast<void*>(am));
  return d;
}

// The parameters in DE or E and in BC or C, for the distribution.
void describe_register_parameters(RegvarHooks& h) {
  CurrentFunction& f = current_function();
  const FunctionVariable* first = get_reg_parm_P03(1);
  const FunctionVariable* second = get_reg_parm_P03(2);
  int n = 0;
  if (first && parst_size_bits(first->parst) <= 16) {
    if (f.parm_regs & bit(R_DE)) f.reg_param_desc[n++] = register_parameter_desc(R_DE, first->am);
    else if (f.parm_regs & bit(R_E)) f.reg_param_desc[n++] = register_parameter_desc(R_E, first->am);
    if (n == 1 && second) {
      if (f.parm_regs & bit(R_BC)) f.reg_param_desc[n++] = register_parameter_desc(R_BC, second->am);
      else if (f.parm_regs & bit(R_C)) f.reg_param_desc[n++] = register_parameter_desc(R_C, second->am);
    }
  }
  h.reg_param_desc = n ? f.reg_param_desc : nullptr;
  h.reg_param_count = static_cast<uint16_t>(n);
}

bool is_register_variable_register(int reg) {
  switch (reg) {
    case R_DE: case R_D: case R_E: case R_IY: case R_IYH: case R_IYL: case R_IX: case R_IXH: case R_IXL:
    case R_BC_ALT: case R_B_ALT: case R_C_ALT: case R_DE_ALT: case R_D_ALT: case R_E_ALT: return true;
    default: return false;
  }
}

// The lock of a register variable on reg, taken before anything uses it.
RegRef* lock_register(int16_t reg) {
  RegRef* lock = nullptr;
  get_reg_P20(reg, &lock, nullptr);
  set_priority_P32(lock, kRegvarLevel);
  return lock;
}

// A parameter that arrives on the stack and is kept in a register: its
// value is read from the frame copy into A or a pair (the load of the
// object as a frame object).
Voper* load_frame_copy(const AddressRecord& record, int16_t parst, int bits) {
  AddressRecord plain = record;
  plain.kind &= ~uint32_t{compiler::kAddressInRegister | compiler::kAddressParameter};
  plain.reg_count = 0;
  plain.reg_number = 0;
  Cvm load = {};
  load.op = -182;
  load.parst = 16;
  set_cvm_pointer(&load, &plain);
  Pref into;
  init_pref_P20(&into, const_group(bits == 8 ? grp_A : grp_r16), 5, parst);
  Voper* c = gen_CVM_load_rel_addr_P04(&load, into);
  if (!c || c->loc[0]->kind != AK_REG || c->parts != 1) internal_error_P20(kCreate, "got bad voper back", record.reg_number, -2);
  return c;
}

// A voper of its own for the variable am.
Voper* new_variable_voper(const void* am) {
  Voper* v = new_temp_voper_P20();
  v->variable = am;
  v->refs = 0;
  v->uses_left_2 = 1;
  return v;
}

// One entry of the optimizer's list: its voper (a register parameter's
// own, with the value moved into the chosen register, or a new one) gets
// the register as its home and holds it for the whole function.
void make_register_variable(const AddressRecord& record) {
  const void* am = record.am;
  if (!am) internal_error_P20(kCreate, "null amp", 0, 0);
  if (record.reg_count != 1) internal_error_P20(kCreate, "bad # of registers", record.reg_count, 0);
  const auto reg = static_cast<int16_t>(record.reg_number);
  const int16_t parst = front_end().object_info(am).parst;
  const int bits = parst_size_bits(parst);
  if (!is_register_variable_register(reg) || (bits != 8 && bits != 16) || sizeof_reg_P20(reg) != bits)
    internal_error_P20(kCreate, "got bad voper back", reg, parst);
  Voper* v = find_voper_of_var_P30(am);
  RegRef* lock = nullptr;
  const bool parameter = (record.kind & compiler::kAddressParameter) || front_end().object_info(am).value < kLocalBase;
  if (!v && parameter) {
    Voper* c = load_frame_copy(record, parst, bits);
    lock = lock_register(reg);
    move_into_regvar_P01(reg, c->loc[0]->reg, bits);
    release_voper_P20(c);
    v = find_voper_of_var_P30(am);
    if (v) release_vop_regs_P20(v);
    else v = new_variable_voper(am);
  } else if (v && v->loc[0]->kind == AK_REG && v->loc[0]->reg == reg && v->loc_ref[0]) {
    // A register parameter that stays where it arrived.
    lock = clone_reg_P32(v->loc_ref[0], kRegvarLevel);
  } else if (v) {
    // A register parameter moved from where it arrived, or from its frame
    // copy through a pair, into the register.
    lock = lock_register(reg);
    int16_t from = v->loc[0]->kind == AK_REG ? v->loc[0]->reg : static_cast<int16_t>(R_NONE);
    Voper* copy = nullptr;
    if (from == R_NONE) {
      ++v->refs;
      Pref into;
      init_pref_P20(&into, const_group(bits == 8 ? grp_A : grp_r16), 1, v->parst);
      copy = move_to_pref_P19(&into, v);
      if (!copy || copy->loc[0]->kind != AK_REG) internal_error_P20(kCreate, "got bad voper back", reg, -1);
      from = copy->loc[0]->reg;
    }
    move_into_regvar_P01(reg, from, bits);
    if (copy && copy != v) release_voper_P20(copy);
    else if (copy) --v->refs;
  } else {
    lock = lock_register(reg);
    v = new_variable_voper(am);
  }
  if (v->variable) {
    release_vop_regs_P20(v);
    free_asm_recs_P30(v->home, 2);
  }
  v->parst = parst;
  v->parts = 1;
  v->uses_left = 30001;
  v->flags &= static_cast<uint16_t>(~VF_PUSHED_ASIDE);
  v->home[0] = new_asm_rec_P30();
  *v->home[0] = static_reg(reg);
  v->home[0]->expr = am;  // the variable is found by its home
  v->home[1] = nullptr;
  v->home_ref = lock;
  point_home(v);
  codegen_state().alloc.regvar_mask |= bit(reg);
  current_function().regvars.push_back({am, reg});
}

// The profits of the register variables in DE and in IY: what their
// list entries say they save (the entry's aux carries its cost, negative
// for a saving).
void set_regvar_profits(const Cvm* list) {
  AllocState& a = codegen_state().alloc;
  a.de_regvar_profit = 0;
  a.iy_regvar_profit = 0;
  GraphRecord* g = codegen_state().current_graph ? codegen_state().current_graph->graph_record : nullptr;
  for (const Cvm* e = list; e; e = e->next) {
    const AddressRecord* r = register_variable_record(e);
    if (!r) continue;
    const int reg = r->reg_number;
    if (reg == R_DE || reg == R_D || reg == R_E) {
      a.de_regvar_profit -= e->aux;
      if (g) g->flags |= reg == R_DE ? 0x08u : reg == R_D ? 0x10u : 0x20u;
    } else if (reg == R_IY || reg == R_IYH || reg == R_IYL) {
      a.iy_regvar_profit -= e->aux;
    }
  }
}

// The register parameters still in a register-variable register where
// they arrived: while the distribution chooses, that register is free, so
// the parameter may keep it (or another variable may have it).
struct ArrivalHold {
  Voper* voper;
  int16_t reg;
};

int free_arrival_registers(const RegvarHooks& h, ArrivalHold* held) {
  int n = 0;
  for (int k = 0; k < h.reg_param_count; ++k) {
    Voper* v = find_voper_of_var_P30(h.reg_param_desc[k].am);
    if (!v || v->parts != 1 || v->loc[0]->kind != AK_REG || !v->loc_ref[0]) continue;
    const int16_t reg = v->loc[0]->reg;
    if (!is_register_variable_register(reg)) continue;
    release_reg_P32(v->loc_ref[0]);
    v->loc_ref[0] = nullptr;
    held[n++] = {v, reg};
  }
  return n;
}

void retake_arrival_registers(const ArrivalHold* held, int n) {
  for (int k = 0; k < n; ++k) get_this_reg_P32(find_reg_P32(held[k].reg), kCachedLevel, &held[k].voper->loc_ref[0]);
}

// Above level 5: the distribution of the register variables, the layout
// of the locals that stay in the frame, and the register variables' vopers.
void enter_register_variables(Cvm* cvm) {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  RegvarHooks* h = front_end().regvar;
  if (!h) return;
  h->regvar_list = nullptr;
  describe_register_parameters(*h);
  set_regvar_classes_P20();
  if (front_end().distribute_registers) {
    ArrivalHold held[2];
    const int n = free_arrival_registers(*h, held);
    const int32_t F = front_end().distribute_registers(cvm, !(f.info->flags & FI_NO_LAYOUT),
                                                       static_cast<uint32_t>(f.facts.frame_size) > kLargeFrame);
    retake_arrival_registers(held, n);
    // An entry made without a frame has no place to allocate one: the
    // function is started again with the frame the layout needs.
    if (F > 0 && (f.fn_kind == 0 || f.fn_kind == 1)) throw CodegenRestart{kFrameLayoutRestart};
    if (F != f.frame_size) {
      f.frame_size = F;
      if (s.frame_size_word) {
        auto* code = static_cast<CodeNodeInfo*>(s.frame_size_word->payload);
        if (code && code->instr) code->instr->op[0] = const_op_P50(static_cast<int16_t>(-F), 16);
      }
    }
  }
  create_reg_var_vopers();
  if (codegen_state().alloc.regvar_mask) set_regvar_profits(static_cast<const Cvm*>(h->regvar_list));
}

}  // namespace

void create_reg_var_vopers() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  codegen_state().alloc.regvar_mask = 0;
  f.regvars.clear();
  const RegvarHooks* h = front_end().regvar;
  const Cvm* list = h ? static_cast<const Cvm*>(h->regvar_list) : nullptr;
  // A register parameter kept in a register needs no frame copy.
  for (const Cvm* e = list; e; e = e->next) {
    const AddressRecord* r = register_variable_record(e);
    for (int i = 0; r && i < 2; ++i) {
      if (!s.parm_push[i] || r->am != s.pushed_parm[i]) continue;
      f.no_save_regs |= bit(i == 0 ? R_DE : R_BC);
      if (f.frame_point == s.parm_push[i]) f.frame_point = s.parm_push[i]->prev;
      if (s.save_point == s.parm_push[i]) s.save_point = s.parm_push[i]->prev;
      discard_node_P61(codegen_state().current_graph, s.parm_push[i], false);
      s.parm_push[i] = nullptr;
      shift_reg_parm_homes_P03(-2, i);
    }
  }
  for (const Cvm* e = list; e; e = e->next)
    if (const AddressRecord* r = register_variable_record(e)) make_register_variable(*r);
  if (GraphRecord* g = codegen_state().current_graph ? codegen_state().current_graph->graph_record : nullptr) {
    g->function_flags = static_cast<uint32_t>(codegen_state().alloc.regvar_mask);
    const size_t n = f.regvars.size();
    auto* kept = n ? static_cast<RegisterVariable*>(get_memory_P61(n * sizeof(RegisterVariable))) : nullptr;
    for (size_t k = 0; k < n; ++k) kept[k] = f.regvars[k];
    g->register_variables = kept;
    g->register_variable_count = static_cast<int32_t>(n);
  }
}

namespace {

bool in_register(const GraphRecord& g, const void* am) {
  for (int32_t k = 0; k < g.register_variable_count; ++k)
    if (g.register_variables[k].am == am) return true;
  return false;
}

}  // namespace

namespace {

// The debugger's kind of a variable that no place holds.
constexpr int32_t kOptimizedAway = 7;

int index_register_of(int reg) {
  switch (reg) {
    case R_IX: case R_IXH: case R_IXL: return R_IX;
    case R_IY: case R_IYH: case R_IYL: return R_IY;
    default: return R_NO_REG;
  }
}

// What the kept code names, gathered in one walk: the objects its operands
// address, how many instructions name IX and IY, whether it exchanges DE
// with HL.
struct KeptCode {
  std::unordered_set<const void*> named;
  int32_t naming_ix = 0, naming_iy = 0;
  bool exchanges_de = false;
};

KeptCode kept_code(const FlowGraph* graph) {
  KeptCode k;
  for (FlowNode* n = graph->head.next; n && n != &graph->head; n = n->next) {
    if (n->kind != CODE_NODE) continue;
    const instr_rec* r = code_info(n)->instr;
    if (r->opcode == op::EX && r->count == 2 && r->op[0].kind == AK_REG && r->op[0].reg == R_DE) k.exchanges_de = true;
    bool ix = false, iy = false;
    for (int i = 0; i < r->count; ++i) {
      const asm_rec& a = r->op[i];
      if (a.expr) k.named.insert(a.expr);
      if (a.kind != AK_REG && a.kind != AK_INDIRECT) continue;
      const int index = index_register_of(a.reg);
      ix |= index == R_IX;
      iy |= index == R_IY;
    }
    k.naming_ix += ix;
    k.naming_iy += iy;
  }
  return k;
}

// A register variable whose register does not hold it at every statement:
// one in DE, D or E when the code exchanges DE with HL (its value may be in
// HL at a statement), or one given IX or IY that the code keeps elsewhere,
// no instruction naming the register but the entry's save and the exit's
// restore. (Other registers are also used without being named.)
bool never_held(const KeptCode& code, uint64_t saved_registers, int reg) {
  if (reg == R_DE || reg == R_D || reg == R_E) return code.exchanges_de;
  const int index = index_register_of(reg);
  if (index == R_NO_REG) return false;
  const int32_t naming = index == R_IX ? code.naming_ix : code.naming_iy;
  return naming <= ((saved_registers & bit(index)) != 0 ? 2 : 0);
}

}  // namespace

// The debugger finds a frame object at its place counted from the stack
// pointer at the function's first byte, where its call stack takes the
// frame from, so the place holds at every statement whatever the function
// pushes meanwhile; a register variable it finds by its register.
void emit_lokar_info_P03(FlowGraph* kept) {
  const GraphRecord* g = kept ? kept->graph_record : nullptr;
  if (!g || !front_end().set_variable_location) return;
  const KeptCode code = kept_code(kept);
  for (int32_t k = 0; k < g->frame_place_count; ++k) {
    const FramePlace& p = g->frame_places[k];
    const ObjectInfo o = front_end().object_info(p.am);
    // A frame auto whose slot no instruction reads or writes lives in
    // registers only (the stores to the slot were dead): the slot holds
    // whatever was there before. Only a scalar whose address is never
    // taken is judged: an array element or an object reached through a
    // pointer is addressed by computed displacements that do not name it.
    const bool scalar = o.value >= kLocalBase && !o.address_taken && parst_size_bits(o.parst) > 0;
    if (p.kind == 0 && scalar && !code.named.contains(p.am))
      front_end().set_variable_location(p.am, kOptimizedAway, 0);
    else
      front_end().set_variable_location(p.am, p.kind, p.place);
  }
  for (int32_t k = 0; k < g->register_variable_count; ++k) {
    const RegisterVariable& r = g->register_variables[k];
    if (never_held(code, g->saved_registers, r.reg))
      front_end().set_variable_location(r.am, kOptimizedAway, 0);
    else
      front_end().set_variable_location(r.am, 3, lokar_register_code(r.reg));
  }
}

namespace {

// Bytes from the stack pointer at the first byte down to the base that the
// locals' frame displacements count from. The frame register of the entry
// routines lies below the return address, the caller's BC and DE and the
// saved IX, and the registers they save go below the frame; an in-line
// frame register lies below the saved registers and IX (a monitor
// function saves its registers below the frame). Without a frame register
// the base lies below the saved registers.
int32_t frame_base_depth(int32_t saved) {
  const CurrentFunction& f = current_function();
  const bool has_fp = codegen_state().fp_reg != R_NO_REG;
  const bool interrupt = is_interrupt_function_P03();
  if (has_fp && !interrupt && !inline_frame()) return 6;
  const int32_t above = interrupt || !f.single_variant ? saved : 0;
  return above + (has_fp ? 2 : 0);
}

// A parameter's place, or none. The entry routines push both register
// parameters; the in-line prologue pushes them unless a push was dropped.
// Stack parameters lie above the return address; the saves above the
// frame base moved their displacements already.
bool parameter_place(const FunctionVariable& v, int32_t offset, int32_t saved, int32_t* place) {
  const CurrentFunction& f = current_function();
  const FrameState& s = frame_state();
  const bool has_fp = codegen_state().fp_reg != R_NO_REG;
  if (is_interrupt_function_P03() || f.single_variant) return false;
  const int32_t d = frame_displacement_P03(offset);
  if (has_fp && !inline_frame()) {
    *place = d - 6;
    return true;
  }
  const bool on_stack = has_ellipsis_P03(*f.info) || first_parm_is_struct_P03(*f.info) || offset < -f.parm_area_init;
  if (on_stack) {
    *place = d - (has_fp ? 2 : 0);
    return true;
  }
  for (int i = 0; i < 2; ++i)
    if (s.pushed_parm[i] == v.am && s.parm_push[i]) {
      *place = d - saved - (has_fp ? 2 : 0);
      return true;
    }
  return false;
}

}  // namespace

void keep_frame_places_P03(int32_t frame_size, int32_t parm_area, int32_t saved, uint64_t saved_mask) {
  CodegenState& cs = codegen_state();
  GraphRecord* g = cs.current_graph ? cs.current_graph->graph_record : nullptr;
  if (!g) return;
  g->saved_registers = saved_mask;
  CurrentFunction& f = current_function();
  // The displacements are those the attempt's code was made with.
  const int32_t final_frame_size = f.frame_size, final_parm_area = f.parm_area;
  f.frame_size = frame_size;
  f.parm_area = parm_area;
  std::vector<FramePlace> places;
  for (int32_t i = 0; i < f.var_count; ++i) {
    const FunctionVariable& v = f.vars[i];
    if (in_register(*g, v.am)) continue;
    // The optimizer may have laid the frame out again: its offset word now.
    const int32_t offset = front_end().object_info(v.am).value;
    if (offset < kLocalBase) {
      int32_t place = 0;
      const bool placed = parameter_place(v, offset, saved, &place);
      places.push_back({v.am, placed ? 0 : kOptimizedAway, place});
      continue;
    }
    if (v.kind != 0 && v.kind != 3) continue;
    places.push_back({v.am, 0, frame_displacement_P03(offset) - frame_base_depth(saved)});
  }
  f.frame_size = final_frame_size;
  f.parm_area = final_parm_area;
  auto* kept = places.empty() ? nullptr
                              : static_cast<FramePlace*>(get_memory_P61(
                                    static_cast<uint32_t>(places.size() * sizeof(FramePlace))));
  std::copy(places.begin(), places.end(), kept);
  g->frame_places = kept;
  g->frame_place_count = static_cast<int32_t>(places.size());
}

// The places of the live vopers in the frame are worked out again from
// their variables' offset words with the new register-parameter area.
void shift_reg_parm_homes_P03(int32_t delta, int which) {
  (void)which;
  CurrentFunction& f = current_function();
  f.parm_area += delta;
  const int16_t fp = static_cast<int16_t>(codegen_state().fp_reg);
  for (Voper* v = find_next_voper_P30(nullptr); v; v = find_next_voper_P30(v)) {
    if (!v->variable) continue;
    const ObjectInfo info = front_end().object_info(v->variable);
    const bool parameter = info.value < kLocalBase;
    const int32_t d = frame_displacement_P03(parameter ? reg_parm_offset(v->variable) : info.value);
    for (int i = 0; i < 2; ++i)
      for (asm_rec* a : {v->home[i], v->loc[i]})
        if (a && a->kind == AK_INDIRECT && a->reg == fp) a->value = d + 2 * i;
  }
}

FrameState& frame_state() { return codegen_state().frame; }
CurrentFunction& current_function() { return frame_state().records[frame_state().current]; }

bool is_C_task_P03() { return (current_function().info->flags & FI_C_TASK) != 0; }
bool is_interrupt_function_P03() { return current_function().int_kind != 0; }

void gen_prologue_P03() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  if (is_interrupt_function_P03()) {
    s.save_point = get_current_node_P50();
    interrupt_prologue_P03();
  } else if (inline_frame()) {
    inline_speed_prologue();
  } else {
    entry_routine_prologue();
  }
  if (f.single_variant && !is_interrupt_function_P03()) {
    emit(op::LD, kOpA, static_reg(R_I));
    emit(op::PUSH, kOpAF);
    emit(op::DI);
    s.save_point = get_current_node_P50();
  }
}

Voper* gen_CVM_enter_P03(Cvm* cvm, const Pref&) {
  const FunctionFacts facts = front_end().function_facts(cvm);
  if (facts.flags & FI_VERSION_3) user_fatal("Cannot create version 3 functions");
  if ((facts.flags & FI_REALLY_NON_BANKED) && !facts.is_static) user_fatal("__really_non_banked functions must be static");
  FrameState& s = frame_state();
  s.epilogue_point = nullptr;
  fill_function_record(cvm, facts);
  start_function_P00();
  codegen_state().fp_reg = R_NO_REG;
  s.parm_push[0] = s.parm_push[1] = nullptr;
  s.pushed_parm[0] = s.pushed_parm[1] = nullptr;
  s.frame_size_word = nullptr;
  s.save_point = nullptr;
  s.fp_lock = nullptr;
  CurrentFunction& f = current_function();
  if (f.int_modifiers > 15) {
    char text[300];
    std::snprintf(text, sizeof text, "Unknown interrupt modifier bits set in \"%s\"", facts.name ? facts.name : "");
    front_end().report_error_text(154, text);
  }
  check_banked_model();
  f.fn_kind = static_cast<int16_t>(3 - (f.frame_size == 0 ? 2 : 0) - (f.has_params ? 0 : 1));
  gen_prologue_P03();
  set_up_reg_parm_vopers();
  if (f.prologue_kills) {
    for (Voper *v = find_next_voper_P30(nullptr), *next = nullptr; v; v = next) {
      next = find_next_voper_P30(v);
      if (v->home[0] && (voper_reg_mask_P20(v) & affected_registers_P20(f.prologue_kills))) uncache_voper_P20(v);
    }
    forget_variable_regs_P04(f.prologue_kills);
  }
  if (sizeof_return_value() > 16) f.no_save_regs |= bit(R_BC);
  if (codegen_state().fp_reg != R_NO_REG) get_reg_P20(codegen_state().fp_reg, &s.fp_lock, nullptr);
  if (f.return_label) front_end().set_label_ref_count(f.return_label, 0);
  if (front_end().words->opt_level > 5) enter_register_variables(cvm);
  return nullptr;
}

Voper* gen_CVM_return_P03(Cvm*, const Pref&) {
  CurrentFunction& f = current_function();
  uncache_vopers_P20(nullptr);
  if (f.returns_left > 0) --f.returns_left;
  if (f.returns_left > 0) {
    jump_to_label_P50(f.return_label);
    add_label_refs_P11(f.return_label, 1);
  } else {
    uncache_vopers_P20(nullptr);
    frame_state().epilogue_point = get_current_node_P50();
  }
  return nullptr;
}

Voper* gen_CVM_nop_P03(Cvm*, const Pref&) {
  emit(op::NOP);
  return nullptr;
}

Voper* gen_CVM_monitor_nops_P03(Cvm*, const Pref&) {
  front_end().ref_library_symbol(kMonitor);
  for (int i = 0; i < 3; ++i) emit(op::NOP);
  return nullptr;
}

int32_t lokar_register_code(int reg) {
  switch (reg) {
    case R_DE: return 0x0304;
    case R_D: return 3;
    case R_E: return 4;
    case R_IY: return 0x2526;
    case R_IYH: return 37;
    case R_IYL: return 38;
    case R_IX: return 0x2324;
    case R_IXH: return 35;
    case R_IXL: return 36;
    case R_BC_ALT: return 0x0D0E;
    case R_B_ALT: return 13;
    case R_C_ALT: return 14;
    case R_DE_ALT: return 0x0F10;
    case R_D_ALT: return 15;
    case R_E_ALT: return 16;
    default: internal_error_P20("emit_lokar_info_P03", "bad reg", reg, 0);
  }
}

}  // namespace codegen
