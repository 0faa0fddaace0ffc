/*
 * Turns the CVM operations of a function into flow graphs and sends the chosen graph on to code
 * output. Module set-up resets the shared codegen and encoder state, copies the dispatch table
 * into it and installs the hooks that the front end and the optimizer call. For a function, one
 * graph is generated, sometimes a second without a frame pointer, and the smaller is kept.
 * Generation walks the CVM list and runs the routine that the table names for an op code; routines
 * come back through the same dispatcher for their operands. Exceptions unwind an attempt that
 * cannot go on, so the state it left must be cleaned and the CVM position rewound before another
 * begins.
 */
#include "compiler/codegen/driver.h"

#include <pthread.h>

#include <array>

#include "compiler/codegen/bitfields.h"
#include "compiler/codegen/bitwise.h"
#include "compiler/codegen/add_sub.h"
#include "compiler/codegen/calls.h"
#include "compiler/codegen/compare.h"
#include "compiler/codegen/compound_asg.h"
#include "compiler/codegen/casts.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/function_entry.h"
#include "compiler/codegen/inc_dec.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/intrinsics.h"
#include "compiler/codegen/jumps.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/loads.h"
#include "compiler/codegen/mul_div.h"
#include "compiler/codegen/shifts.h"
#include "compiler/codegen/placement.h"
#include "compiler/codegen/stores.h"
#include "compiler/codegen/super_asm.h"
#include "compiler/codegen/switch_statement.h"
#include "compiler/codegen/target_hooks.h"
#include "compiler/codegen/target_option.h"
#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/cost_model.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

// An operation that changes the object its left operand addresses. Through
// a pointer that names no variable it may change any object a callee
// could: their register copies are forgotten afterwards, as after a call.
template <CvmRoutine Routine>
Voper* writes_through_left(Cvm* cvm, const Pref& pref) {
  // The operation is generated before anything is forgotten, so register copies made while
  // generating it are covered by the uncaching too.
  Voper* result = Routine(cvm, pref);
  if (!is_address_operand_P04(cvm_left(cvm))) uncache_call_visible_vopers();
  return result;
}

// The dispatch table: slot k serves op code -130 - k. Every slot holds the
// error routine until the routine of its operation is written; the comment
// names the routine that belongs there.
constexpr std::array<CvmRoutine, kCvmSlots> kDispatch = [] {
  // Built at compile time: an op code whose index fell outside the array would stop the build
  // instead of writing past the table.
  std::array<CvmRoutine, kCvmSlots> t{};
  // Filling the table first leaves no slot null, which matters because execute_cvm_P20 calls a
  // slot without testing it.
  for (CvmRoutine& r : t) r = gen_CVM_error_P19;
  // Op codes run downwards, so the index is the first op minus this one: -144 gives -130 + 144 =
  // slot 14.
  auto slot = [&t](int32_t op, CvmRoutine r) { t[static_cast<size_t>(kFirstCvmOp - op)] = r; };
  slot(-144, gen_CVM_enter_P03);
  slot(-145, gen_CVM_return_P03);
  slot(-146, gen_CVM_leave_P03);
  slot(-209, gen_CVM_nop_P03);
  slot(-210, gen_CVM_monitor_nops_P03);
  slot(-178, gen_CVM_load_const_P04);
  slot(-179, gen_CVM_load_dir_addr_P04);
  slot(-182, gen_CVM_load_rel_addr_P04);
  slot(-193, gen_CVM_load_ind_P04);
  slot(-199, gen_CVM_block_copy_P04);
  slot(-189, gen_CVM_store_fret_P05);
  slot(-194, gen_CVM_store_ind_P05);
  // -131 intrinsic_P40, -134 gen_CVM_call_ind_P03, -135 gen_CVM_jump_P11,
  // -136/-137 gen_CVM_jump_true_false_P11, -138 gen_CVM_s_switch_P13,
  // -139 gen_CVM_v_switch_P13, -140..-143 gen_CVM_case_P13,
  // -144 gen_CVM_enter_P03, -145 gen_CVM_return_P03, -146 gen_CVM_leave_P03,
  // -147/-148 gen_CVM_notneg_P07, -149 gen_CVM_add_P02, -150 gen_CVM_sub_P02,
  // -151 gen_CVM_mul_P02, -152/-153 gen_CVM_divmod_P02, -154 gen_CVM_ptr_diff_P09,
  // -155/-157/-167/-168/-169 gen_CVM_asg_commutative_P01,
  // -156/-158/-159 gen_CVM_asg_non_commutative_P01, -160 gen_CVM_R_shift_P02,
  // -161 gen_CVM_L_shift_P02, -162/-163 gen_CVM_shift_asg_P01,
  // -164..-166 gen_CVM_andxor_P02, -170 gen_CVM_cast_P06, -171..-176 gen_CVM_cmp_P08,
  // -178 gen_CVM_load_const_P04, -179 gen_CVM_load_dir_addr_P04,
  // -180 gen_CVM_store_bits_P09, -181 gen_CVM_load_bits_P09,
  // -182 gen_CVM_load_rel_addr_P04, -189 gen_CVM_store_fret_P05,
  // -190 gen_CVM_expr_stmt_P03, -193 gen_CVM_load_ind_P04, -194 gen_CVM_store_ind_P05,
  // -195/-196 gen_CVM_post_incdec_P07, -197/-198 gen_CVM_pre_incdec_P07,
  // -199 gen_CVM_block_copy_P04, -200 gen_CVM_asg_commutative_alt_P09,
  // -201 gen_CVM_asg_non_commutative_alt_P09, -204 gen_CVM_ptr_add_P09,
  // -205 gen_CVM_ptr_sub_P09, -209 gen_CVM_nop_P03, -210 gen_CVM_monitor_nops_P03,
  // -211/-212 gen_CVM_notneg_asg_P01, -213/-214 gen_CVM_bit_post_inc_P09,
  // -215/-216 gen_CVM_bit_pre_incdec_P09, -217..-228 the bit-field assignments,
  // -229/-230 gen_CVM_q_mark_P11, -232 gen_CVM_jump_list_P11, -234 gen_CVM_comma_P03.
  // Calls, conditions, jumps, switches, addition and subtraction.
  slot(-134, gen_CVM_call_ind_P03);
  slot(-190, gen_CVM_expr_stmt_P03);
  slot(-234, gen_CVM_comma_P03);
  slot(-138, gen_CVM_s_switch_P13);
  slot(-139, gen_CVM_v_switch_P13);
  for (int32_t op = -140; op >= -143; --op) slot(op, gen_CVM_case_P13);
  slot(-135, gen_CVM_jump_P11);
  slot(-136, gen_CVM_jump_true_false_P11);
  slot(-137, gen_CVM_jump_true_false_P11);
  slot(-232, gen_CVM_jump_list_P11);
  slot(-229, gen_CVM_q_mark_P11);
  slot(-230, gen_CVM_q_mark_P11);
  for (int32_t op = -171; op >= -176; --op) slot(op, gen_CVM_cmp_P08);
  slot(-149, gen_CVM_add_P02);
  // Op codes -149 and -204 share one routine, and -150, -205 and -154 another; the routine
  // receives the cvm, whose op still tells them apart.
  slot(-204, gen_CVM_add_P02);
  slot(-150, gen_CVM_sub_P02);
  slot(-205, gen_CVM_sub_P02);
  slot(-154, gen_CVM_sub_P02);
  // Multiplication, division and remainder.
  slot(-151, gen_CVM_mul_P02);
  slot(-152, gen_CVM_divmod_P02);
  slot(-153, gen_CVM_divmod_P02);
  slot(-160, gen_CVM_R_shift_P02);
  slot(-161, gen_CVM_L_shift_P02);
  for (int32_t op = -164; op >= -166; --op) slot(op, gen_CVM_andxor_P02);
  slot(-170, gen_CVM_cast_P06);
  slot(-131, intrinsic_P40);
  slot(-147, gen_CVM_notneg_P07);
  slot(-148, gen_CVM_notneg_P07);
  // The wrapped routine is a template argument, so each instance is an ordinary function that fits
  // a slot and needs no data of its own.
  slot(-195, writes_through_left<gen_CVM_post_incdec_P07>);
  slot(-196, writes_through_left<gen_CVM_post_incdec_P07>);
  slot(-197, writes_through_left<gen_CVM_pre_incdec_P07>);
  slot(-198, writes_through_left<gen_CVM_pre_incdec_P07>);
  // Compound assignments and changes in place.
  for (int32_t op : {-155, -157, -167, -168, -169}) slot(op, writes_through_left<gen_CVM_asg_commutative_P01>);
  for (int32_t op : {-156, -158, -159}) slot(op, writes_through_left<gen_CVM_asg_non_commutative_P01>);
  slot(-200, writes_through_left<gen_CVM_asg_commutative_alt_P09>);
  slot(-201, writes_through_left<gen_CVM_asg_non_commutative_alt_P09>);
  slot(-162, writes_through_left<gen_CVM_shift_asg_P01>);
  slot(-163, writes_through_left<gen_CVM_shift_asg_P01>);
  slot(-211, writes_through_left<gen_CVM_notneg_asg_P01>);
  slot(-212, writes_through_left<gen_CVM_notneg_asg_P01>);
  // Bit-fields.
  slot(-181, gen_CVM_load_bits_P09);
  slot(-180, gen_CVM_store_bits_P09);
  // All sixteen op codes from -213 down to -228 go to one routine, without the uncaching wrapper.
  for (int32_t op = -213; op >= -228; --op) slot(op, gen_CVM_bit_asg_P09);
  return t;
}();

// Lookups use the copy in the codegen state, not kDispatch, so a replaced slot lasts only until
// the table is copied in again.
std::array<CvmRoutine, kCvmSlots>& dispatch() { return codegen_state().dispatch; }

// Usage 4 asks for no value; the statement loop in gen_target_code_P00 therefore treats a returned
// voper as an internal error.
constexpr Pref kStatementPref = {nullptr, 0, 4, 0, nullptr};

const FrontEndServices& fe() { return front_end(); }

// Accepts memory models 0 and 1 only. It must run before init_target_P00 derives the default
// pointer attribute, which is taken from the data attributes set here.
void set_up_memory_model() {
  FrontEndWords& w = *fe().words;
  if (w.memory_model != 0 && w.memory_model != 1)
    internal_error_P20("init_target_P00", "Illegal memory model", w.memory_model, 0);
  for (int32_t& a : w.default_data_attrs) a = 0x110;
  w.default_function_attr = w.memory_model == 0 ? 0x210 : 0x220;
  if (w.memory_model == 1) w.target_flags |= 0x2;
}

void install_optimizer_hooks(int level) {
  if (RegvarHooks* r = fe().regvar) {
    // This level test agrees with the one for a second variant (above 7), while target flag 0x8 in
    // init_target_P00 needs a level above 8.
    if (level >= 8) {
      r->target_options |= 0x8000;
      r->allow_narrowing = allow_narrowing_P00;
    }
    r->clear_param_word_a = r->clear_param_word_b = clear_param_word_P00;
    r->function_info_hook = r->function_info_hook_2 = function_info_hook_P00;
    r->optimizer_query = optimizer_query_hook_P00;
    r->update_cost = update_cost_P17;
    r->intrinsic_effects = intrinsic_effects_P40;
    // The services and the cost table come with the register descriptors;
    // the intrinsic effects with the intrinsics.
  }
}

// Everything of an abandoned attempt goes before the next one starts.
void restart_clean_up() {
  // Does not move the CVM position: the caller must set it back itself, to the mark for a new
  // attempt or past the function when the first variant is kept.
  CodegenState& s = codegen_state();
  if (s.current_graph) discard_graph_P61(s.current_graph);
  s.current_graph = nullptr;
  // An exception leaves execute_cvm_P20 without passing its decrement, so the depth has to be
  // zeroed by hand.
  s.cvm_depth = 0;
  free_spill_stack_P21();
  release_all_reg_refs_P20();
  free_all_vopers_P30();
  reset_cvm_expression_P20();
  reset_reg_state_P20();
  undo_label_refs_P11();
}

}  // namespace

// Unlike init_target_P00, this replaces the whole encoder state with a fresh one, so settings read
// for an earlier run do not carry over.
void begin_codegen_run() {
  reset_codegen_state();
  codegen_state().dispatch = kDispatch;
  encoder_state() = EncoderState();
}

namespace {

// Room kept free below the deepest CVM routine for what it calls.
constexpr uintptr_t kStackReserve = uintptr_t{256} << 10;

// Gives the lowest address the CVM recursion may reach on the calling thread, or 0 when the bounds
// are unknown. With 0 the comparison in execute_cvm_P20 never holds, so nesting is not limited
// there.
uintptr_t stack_floor() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* base = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &base, &size) == 0;
  pthread_attr_destroy(&attributes);
  // A stack of 512 KiB or less gets no limit, since the reserve would take half of it or more.
  // With 8 MiB the floor lies 256 KiB above the base, leaving 7.75 MiB for nesting.
  if (!known || size <= 2 * kStackReserve) return 0;
  return reinterpret_cast<uintptr_t>(base) + kStackReserve;
}

}  // namespace

void init_target_P00() {
  // The run's settings (processor, model, "-u") survive; the rest starts afresh.
  reset_codegen_state();
  // The floor describes the thread that runs this set-up; execute_cvm_P20 compares its own stack
  // addresses with it, so generation has to run on the same thread.
  codegen_state().stack_floor = stack_floor();
  codegen_state().dispatch = kDispatch;
  reset_encoder_state();
  // The encoder's operand helpers (pointer steps) emit through instruction building.
  encoder_state().emit_instr = [](int16_t opcode, const asm_rec* a, const asm_rec* b) { emit_instr_P50(opcode, a, b); };
  // An operand stepped to a further byte names that byte of its variable.
  encoder_state().step_var_byte = [](const void* byte, int n) -> const void* {
    return get_variable_byte_P04(const_cast<VariableByte*>(static_cast<const VariableByte*>(byte)), n);
  };
  FrontEndWords& w = *fe().words;
  set_up_memory_model();
  if (w.opt_level > 8) w.target_flags |= 0x8;
  // The larger of the two data attributes becomes the pointer default; after set_up_memory_model
  // both are 0x110, so the result is 0x110.
  w.default_pointer_attr = w.default_data_attrs[0] > w.default_data_attrs[1] ? w.default_data_attrs[0]
                                                                              : w.default_data_attrs[1];
  if (fe().global) fe().global->post_opt = post_opt_P50;
  init_super_asm_P50(w.processor_option);
  init_intrinsics_P40();
  // gen_instruction_P51 records references to run-time routines only at depth 0, so real output
  // must start from there.
  encoder_state().simulation_depth = 0;
  w.promable_option = 1;
  if (TargetHookSlots* h = fe().hooks) {
    h->target_option = target_option_P00;
    h->function_modifier_conflict = function_modifier_conflict_P00;
    h->predefined_pointer_type = predefined_pointer_type_P00;
  }
  install_optimizer_hooks(w.opt_level);
  // The alternate-register alternatives follow the "-u" letters read before.
  init_reg_groups_P20();
  init_voper_lists_P30();
  install_placement_P19();
  init_regvar_services_P30();
  set_regvar_classes_P20();
}

// Variant 0 is generated first and is the fallback. The second is tried only if the state and the
// graph left by the first allow it, and it replaces the first only when strictly smaller: 118
// against 120 wins, 120 against 120 does not.
void gen_function_code_P00(Cvm* first, Cvm* last) {
  CodegenState& s = codegen_state();
  void* mark = fe().get_current_cvm();
  Cvm* end = nullptr;
  FlowGraph* kept = gen_target_code_P00(first, last, &end, 0);
  const GraphRecord* record = kept->graph_record;
  // fp_reg is read as variant 0 left it. A graph record with 15 IX conversions still permits the
  // second attempt, 16 rule it out, and a graph without a record is not held back by this test.
  const bool second = fe().words->opt_level > 7 && !s.single_variant && s.fp_reg != 255 &&
                      (!record || record->ix_conversions <= 15);
  if (second) {
    // Both variants read the same CVM operations. The position after the first is saved because an
    // abandoned second attempt stops somewhere in the middle.
    void* after_first = fe().get_current_cvm();
    fe().set_current_cvm(mark);
    // restart_clean_up discards whatever graph is current; clearing the pointer keeps the first
    // variant out of its reach until the second has a graph of its own.
    s.current_graph = nullptr;
    try {
      FlowGraph* b = gen_target_code_P00(first, last, nullptr, 1);
      // Both graphs are finished before their total sizes are compared.
      finish_graph_P61(kept);
      finish_graph_P61(b);
      if (b->size_total < kept->size_total) {
        discard_graph_P61(kept);
        kept = b;
      } else {
        discard_graph_P61(b);
      }
    } catch (const CodegenVariantAbandoned&) {
      restart_clean_up();
      fe().set_current_cvm(after_first);
      // The exception skipped the finishing calls in the try block, so the kept graph is finished
      // here.
      finish_graph_P61(kept);
    }
    // The current graph may by now be null or the discarded one, so it is pointed at the survivor
    // before output.
    s.current_graph = kept;
  }
  emit_lokar_info_P03(kept);
  generate_code_P61(kept);
}

// Generates one variant, starting over from the first CVM after each CodegenRestart. Within a call
// the register-variable permissions are only withdrawn, never given back; a new call allows both
// families again. CodegenVariantAbandoned is not caught here and passes to gen_function_code_P00.
FlowGraph* gen_target_code_P00(Cvm* first, Cvm* last, Cvm** end, int variant) {
  CodegenState& s = codegen_state();
  s.de_regvars_allowed = 1;
  s.iy_regvars_allowed = 1;
  uint32_t clear_mask = 0;
  int frame_restarts = 0;
  void* mark = fe().get_current_cvm();
  Cvm* c = first;
  for (;;) {
    try {
      s.generation_variant = variant;
      s.current_graph = new_graph_P61();
      // A restart discards the old graph along with its record, so the mask is applied again to
      // each new one. It is kept outside the loop and thus also survives a later restart for
      // another reason.
      if (clear_mask && s.current_graph->graph_record) s.current_graph->graph_record->flags &= ~clear_mask;
      for (c = first; c;) {
        s.current_cvm = c;
        if (c->op == kCvmLineMarker) {
          // A marker without a line record leaves the previous source position in force.
          if (const auto* line = static_cast<const LineRecord*>(cvm_pointer(c))) {
            fe().words->current_line = static_cast<int32_t>(line->line);
            fe().words->current_file = line->file;
          }
        } else if (c->op == kCvmLabel) {
          insert_label_P61(s.current_graph, c->left);
          // A label may be reached with other register contents.
          uncache_vopers_P20(nullptr);
        } else {
          new_CVM_node_P61(s.current_graph, c);
          if (execute_cvm_P20(c, kStatementPref)) internal_error_M30("gen_target_code_P00", "got a voper back", c->op, 0);
        }
        // Leaving before the step keeps c on the last operation handled, which is what the caller
        // receives through end; if the list runs out first, c is null.
        if (c == last) break;
        c = fe().next_cvm(c);
      }
      break;
    } catch (const CodegenRestart& r) {
      // Registers 2, 5 and 6 withdraw the DE family, and 9, 11 and 12 the IY family. The
      // frame-layout restart withdraws neither.
      switch (r.reg) {
        case 2:
        case 5:
        case 6:
          restart_clean_up();
          s.de_regvars_allowed = 0;
          clear_mask = 0x38;
          break;
        case 9:
        case 11:
        case 12:
          restart_clean_up();
          s.iy_regvars_allowed = 0;
          break;
        case kFrameLayoutRestart:
          restart_clean_up();
          // One new start is enough to read the new frame size; a second request is reported, so
          // the loop cannot go on forever for this reason.
          if (++frame_restarts > 1) internal_error_P20("gen_target_code_P00", "frame layout changed again", r.reg, 0);
          break;
        default: internal_error_P20("gen_target_code_P00", "bad longjmp reg", r.reg, 0);
      }
      fe().set_current_cvm(mark);
    }
  }
  if (end) *end = c;
  return s.current_graph;
}

// Single entry for generating any CVM operation, called again by routines for nested operands. The
// result belongs to the routine's own contract and is passed through unchanged, null included.
Voper* execute_cvm_P20(Cvm* cvm, const Pref& pref) {
  if (pref.group && pref.group->count > 5)
    internal_error_P20("execute_cvm_P20", "too large group count", pref.group->count, 5);
  CodegenState& s = codegen_state();
  // Held operands are recognised before the range test, so they are served whether or not their op
  // code lies within the table.
  if (cvm->op == kHeldOperandOp) return gen_held_operand(cvm, pref);
  // An op code outside the table is no operation of this code generator.
  if (cvm->op > kFirstCvmOp || cvm->op < kLastCvmOp) return gen_CVM_error_P19(cvm, pref);
  // An expression nested deeper than the thread's stack can take ends the
  // compile with a report instead of a fault.
  const char here = 0;
  // The address of a local stands for the current stack depth, as the stack grows downwards: an
  // address below the floor means the reserve has been reached.
  if (reinterpret_cast<uintptr_t>(&here) < s.stack_floor)
    internal_error_P20("execute_cvm_P20", "expression nested too deeply", s.cvm_depth, 0);
  ++s.cvm_depth;
  // The range test above makes the index valid: -130 gives slot 0 and -236 slot 106.
  Voper* v = dispatch()[static_cast<size_t>(kFirstCvmOp - cvm->op)](cvm, pref);
  --s.cvm_depth;
  return v;
}

// Works on a copy, so the caller's record is untouched; flags and extra carry over. A null group
// means "keep the group of pref" and cannot be used to remove it.
Voper* execute_cvm_with_pref_P20(Cvm* cvm, const Pref& pref, int16_t parst, int16_t usage, RegGroup* group) {
  Pref p = pref;
  p.parst = parst;
  p.usage = usage;
  if (group) p.group = group;
  return execute_cvm_P20(cvm, p);
}

// Register variable classes are set after the register state has been reset, the last step here as
// in init_target_P00.
void start_function_P00() {
  codegen_state().case_chains.clear();
  codegen_state().cleanup_used_de = false;
  reset_super_asm_P50();
  init_pseudo_variables_P04();
  // The cache vopers of the last function (or of the other variant) hold
  // references that the reset below ends.
  free_all_vopers_P30();
  reset_reg_descs_P32();
  reset_reg_state_P20();
  set_regvar_classes_P20();
}
// Per-function state is not dropped here but at the next start_function_P00.
void end_function_P00() {}

// Has an effect only in variant 1: an indirect operand with no base register, while the function
// has no frame pointer, cannot be addressed there. A null operand is accepted.
void require_frame_pointer(const asm_rec* operand) {
  const CodegenState& s = codegen_state();
  if (operand && operand->kind == AK_INDIRECT && operand->reg == R_NO_REG && s.fp_reg == R_NO_REG &&
      s.generation_variant == 1)
    throw CodegenVariantAbandoned{};
}

void internal_error_P20(const char* function, const char* diagnostic, int32_t p0, int32_t p1) {
  internal_error_M30(function, diagnostic, p0, p1);
}

// No return statement is needed, because internal_error_P20 is declared noreturn.
Voper* gen_CVM_error_P19(Cvm* cvm, const Pref&) { internal_error_P20("gen_CVM_error_P19", "Illegal CVM", cvm->op, 0); }

Voper* gen_CVM_unimplemented_P20(Cvm* cvm, const Pref&) {
  internal_error_P20("gen_CVM_unimplemented_P20", "as it says", cvm->op, 0);
}

// Gives null outside -130 to -236, whereas execute_cvm_P20 reports such an op code as an error.
CvmRoutine cvm_routine(int32_t op) {
  return op > kFirstCvmOp || op < kLastCvmOp ? nullptr : dispatch()[static_cast<size_t>(kFirstCvmOp - op)];
}

// An op code outside the table is ignored silently. The routine must not be null, since the
// dispatcher calls it unchecked, and the change is lost at the next init_target_P00.
void set_cvm_routine(int32_t op, CvmRoutine routine) {
  if (op <= kFirstCvmOp && op >= kLastCvmOp) dispatch()[static_cast<size_t>(kFirstCvmOp - op)] = routine;
}

int gen_vector_entry_P00(const void* function_am) {
  const FrontEndServices& f = fe();
  const FunctionAmInfo info = f.function_info(function_am);
  int entries = 2;
  // Both bits are required for the jump form. The opcode byte has to precede the address it jumps
  // to: one byte plus two gives 3, the address alone 2.
  if ((info.type_attr & 0x40) && (info.flags & 0x10)) {
    f.make_cvm_op(-110, 1, 195, nullptr, nullptr);  // JP
    entries = 3;
  }
  f.make_cvm_op(-107, 2, 0, function_am, nullptr);
  return entries;
}

}  // namespace codegen
