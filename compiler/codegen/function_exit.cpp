// Function exit: the epilogue of each frame kind, the inline allocation and
// release of the locals, the saving and restoring of the registers the
// function used, and the completion of the flow graph.
#include <cstdint>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/calling_convention.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/expansion.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/function_entry.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/super_asm.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/variables.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/operands.h"

namespace codegen {

namespace {

// Numbers of the library routines a function leaves through. A frame released by the library
// leaves with kLeaveDirect and kLeave together for results of up to 16 bits and with kLeave32 for
// wider ones; the kBank names are their counterparts for banked functions.
constexpr int kBankLeaveDirect = 91, kBankLeave = 90, kBankFastLeave = 92, kBankLeave32 = 93, kLeaveDirect = 99,
              kLeave = 98, kLeave32 = 100;

FlowNode* emit(int16_t opcode, const asm_rec& a) { return emit_instr_P50(opcode, &a, nullptr); }
FlowNode* emit(int16_t opcode, const asm_rec& a, const asm_rec& b) { return emit_instr_P50(opcode, &a, &b); }
FlowNode* emit(int16_t opcode) { return emit_instr_P50(opcode, nullptr, nullptr); }

bool has_letter(uint32_t letter) { return (encoder_state().z80_ext_flags & letter) != 0; }

// A scratch register of a frame sequence counts as used, so that the
// register saving keeps the caller's value.
void take_scratch(int r) {
  if (possible_to_get_reg_P20(r)) flush_reg_P20(r);
  else codegen_state().alloc.used_regs |= bit(r);
}

// Whether the function's result comes back in HL, H or L.
bool result_in_hl() {
  // Decides which register free_frame_P03 may destroy. A non-banked function returning 8 bits has
  // its result in A, so HL is free there; a 16-bit result occupies HL, so the release has to work
  // around it.
  const CurrentFunction& f = current_function();
  const int bits = sizeof_return_value();
  if (bits == 0) return false;
  if (bits == 8) return is_banked_function_P03(*f.info);  // L, else A
  return true;  // HL, C:HL, BC:HL
}

// Inserts at a node: the records emitted in `insert` go after it; gives the
// last of them (the node itself when nothing was emitted).
template <typename F>
FlowNode* insert_after(FlowNode* node, F insert) {
  // A caller that inserts at the same point again must store the returned node as the new point,
  // otherwise the second sequence lands in front of the first. The last node is read before
  // end_patch_P50, while the patch is still the place of emission.
  start_patch_P50(node, false);
  insert();
  FlowNode* last = get_current_node_P50();
  end_patch_P50();
  return last ? last : node;
}

// frame is 0 without a frame pointer, 1 for an inline frame and 2 for a frame the library
// releases. Frames 0 and 1 distinguish 8-bit results, frame 2 those wider than 16 bits: a
// non-banked function with an inline frame and an 8-bit result gets 106.
int monitor_leave_routine(int frame) {
  const CurrentFunction& f = current_function();
  const bool banked = is_banked_function_P03(*f.info);
  const int bits = sizeof_return_value();
  switch (frame) {
    case 0:
      if (banked) return 107;
      return bits == 8 ? 102 : 101;
    case 1:
      if (banked) return 110;
      return bits == 8 ? 106 : 105;
    default:
      if (banked) return bits > 16 ? 109 : 108;
      return bits > 16 ? 104 : 103;
  }
}

// The registers the function must give back unchanged, by the rules of its kind.
LocMask registers_to_save() {
  CurrentFunction& f = current_function();
  AllocState& a = codegen_state().alloc;
  LocMask m = a.used_regs;
  if (is_interrupt_function_P03()) {
    // An interrupt function that makes calls saves AF' and HL' even if its own code does not use
    // them. They also go into used_regs, which gen_CVM_leave_P03 later copies into the graph.
    if (f.has_calls && has_letter(EXT_ALTERNATE)) {
      m |= bit(R_AF_ALT) | bit(R_HL_ALT);
      a.used_regs |= bit(R_AF_ALT) | bit(R_HL_ALT);
    }
    m &= bit(R_HL) | bit(R_BC) | bit(R_DE) | bit(R_IY) | bit(R_IX) | bit(R_HL_ALT) | bit(R_BC_ALT) | bit(R_DE_ALT) |
         bit(R_AF_ALT);
  } else {
    // Outside interrupt functions AF and HL are not preserved. The frame pointer register is left
    // out because the frame code restores it itself.
    m &= bit(R_BC) | bit(R_DE) | bit(R_IY) | bit(R_IX) | bit(R_BC_ALT) | bit(R_DE_ALT);
    if (codegen_state().fp_reg != R_NO_REG) m &= ~bit(codegen_state().fp_reg);
  }
  m &= ~f.no_save_regs;
  if (f.saved_by_entry) m &= ~(bit(R_BC) | bit(R_DE));
  // AF is in neither mask above, so it comes in here, used or not. This follows the no_save_regs
  // step, which therefore cannot take it out again.
  if (is_interrupt_function_P03() && !(f.int_modifiers & IM_ALTERNATE_SET)) m |= bit(R_AF);
  return m;
}

bool is_alternate(int r) { return (r >= R_HL_ALT && r <= R_L_ALT) || r == R_AF_ALT; }
int16_t main_set_of(int r) { return r == R_AF_ALT ? static_cast<int16_t>(R_AF) : unprim_reg_P20(r); }

// The saving pushes at the save point and the pops at r; the bytes pushed.
int32_t save_registers(FlowNode* save_point, FlowNode* restore_point, LocMask mask) {
  // The list runs in ascending register number; the pops walk it backwards so that each value
  // returns to its own register. Registers of the alternate set cannot be pushed by name: they are
  // pushed under their main-set names between two EXX.
  int order[32];
  int n = 0;
  for (int r = 0; r < 32; ++r)
    if (mask & bit(r)) order[n++] = r;
  if (n == 0) return 0;
  bool alternates = false;
  for (int i = 0; i < n; ++i) alternates |= is_alternate(order[i]);
  insert_after(save_point, [&] {
    for (int i = 0; i < n; ++i)
      if (!is_alternate(order[i])) emit(op::PUSH, static_reg(static_cast<int16_t>(order[i])));
    if (!alternates) return;
    emit(op::EXX);
    for (int i = 0; i < n; ++i) {
      if (!is_alternate(order[i])) continue;
      // EX brings AF' into AF, where PUSH can reach it. At the restore point the order is
      // reversed: POP fills AF, then EX hands the value back to AF'.
      if (order[i] == R_AF_ALT) emit(op::EX, kOpAF, static_reg(R_AF_ALT));
      emit(op::PUSH, static_reg(main_set_of(order[i])));
    }
    emit(op::EXX);
  });
  insert_after(restore_point, [&] {
    // The alternates were pushed last, so they have to be popped first.
    if (alternates) {
      emit(op::EXX);
      for (int i = n - 1; i >= 0; --i) {
        if (!is_alternate(order[i])) continue;
        emit(op::POP, static_reg(main_set_of(order[i])));
        if (order[i] == R_AF_ALT) emit(op::EX, kOpAF, static_reg(R_AF_ALT));
      }
      emit(op::EXX);
    }
    for (int i = n - 1; i >= 0; --i)
      if (!is_alternate(order[i])) emit(op::POP, static_reg(static_cast<int16_t>(order[i])));
  });
  // Two bytes a register: a mask of three registers gives 6, the amount by which the frame offsets
  // must move.
  return 2 * n;
}

void leave_by_return() {
  if (is_banked_function_P03(*current_function().info)) jump_library_P03(kBankFastLeave);
  else emit(op::RET);
}

}  // namespace

// Up to 8 bytes are made by pushes whose contents do not matter: n = 5 gives two PUSH AF and a DEC
// SP. Larger frames compute SP in HL, so 20 bytes become LD HL,-20, ADD HL,SP, LD SP,HL, and HL is
// lost. The node of that LD is kept in the frame state.
void alloc_frame_P03(int32_t n) {
  if (n > 8) {
    take_scratch(R_HL);
    const asm_rec size = const_op_P50(static_cast<int16_t>(-n), 16);
    frame_state().frame_size_word = emit(op::LD, kOpHL, size);
    emit(op::ADD, kOpHL, kOpSP);
    emit(op::LD, kOpSP, kOpHL);
    return;
  }
  for (int32_t i = 0; i + 1 < n; i += 2) emit(op::PUSH, kOpAF);
  if (n & 1) emit(op::DEC, kOpSP);
}

// Must leave the function's result intact. Small frames are popped into AF when the result is in
// HL, and into HL otherwise, since A may then hold the result: n = 7 gives three POPs and an INC
// SP. The large form leaves A and BC alone, so the upper part of a C:HL or BC:HL result survives.
void free_frame_P03(int32_t n) {
  if (n == 0) return;
  const bool through_af = result_in_hl();
  if (n > 8) {
    // With the result in HL, HL is kept in DE meanwhile.
    if (through_af) {
      take_scratch(R_DE);
      emit(op::EX, kOpDE, kOpHL);
    } else {
      take_scratch(R_HL);
    }
    emit(op::LD, kOpHL, const_op_P50(n, 16));
    emit(op::ADD, kOpHL, kOpSP);
    emit(op::LD, kOpSP, kOpHL);
    if (through_af) emit(op::EX, kOpDE, kOpHL);
    return;
  }
  const asm_rec& scratch = through_af ? kOpAF : kOpHL;
  if (!through_af) take_scratch(R_HL);
  for (int32_t i = 0; i + 1 < n; i += 2) emit(op::POP, scratch);
  if (n & 1) emit(op::INC, kOpSP);
}

// Runs when the body has been generated, because the frame size and the used registers are known
// only then. It goes back to the recorded points: the allocation goes in at frame_point, the
// release and the leaving instruction at epilogue_point, and the register saving at save_point.
void gen_epilogue_P03() {
  CurrentFunction& f = current_function();
  FrameState& s = frame_state();
  CodegenState& cs = codegen_state();
  const bool variant_1 = cs.generation_variant == 1;
  const bool has_fp = cs.fp_reg != R_NO_REG;
  // Copied now because the code below enlarges f.frame_size and f.parm_area, while
  // keep_frame_places_P03 needs the values the displacements were made with.
  const int32_t frame_size = f.frame_size, parm_area = f.parm_area;
  FlowNode* restore = nullptr;
  if (is_interrupt_function_P03()) {
    if (f.frame_size != 0) {
      if (f.frame_point) insert_after(f.frame_point, [&] { alloc_frame_P03(f.frame_size); });
      if (s.epilogue_point) {
        s.epilogue_point = insert_after(s.epilogue_point, [&] {
          if (variant_1) {
            free_frame_P03(f.frame_size);
          } else {
            // Drops the locals whatever their size and restores the interrupted code's IX from the
            // stack. That is why IX then joins no_save_regs: saving it again would be superfluous.
            emit(op::LD, kOpSP, kOpIX);
            emit(op::POP, kOpIX);
          }
        });
        if (!variant_1) f.no_save_regs |= bit(R_IX);
      }
    }
    if (s.epilogue_point) {
      s.epilogue_point = insert_after(s.epilogue_point, [&] {
        // Swapping the sets back returns the interrupted code's AF, BC, DE and HL untouched, so
        // they need no pushes.
        if ((f.int_modifiers & IM_ALTERNATE_SET) && !has_letter(EXT_ALTERNATE)) {
          emit(op::EX, kOpAF, static_reg(R_AF_ALT));
          emit(op::EXX);
          f.no_save_regs |= bit(R_HL) | bit(R_BC) | bit(R_DE) | bit(R_AF);
        }
        // The register pops are inserted after this node, that is behind the swap but ahead of EI.
        // Interrupts stay disabled until the registers are restored, and EI itself takes effect
        // only after the instruction that follows it.
        restore = get_current_node_P50();
        if (f.int_modifiers & IM_NMI) {
          emit((f.int_modifiers & IM_PLAIN_RET) ? op::RET : op::RETN);
        } else {
          emit(op::EI);
          emit((f.int_modifiers & IM_PLAIN_RET) ? op::RET : op::RETI);
        }
      });
    }
  } else {
    if (f.frame_point && ((has_fp && front_end().words->optimize_for_speed) || variant_1))
      insert_after(f.frame_point, [&] { alloc_frame_P03(f.frame_size); });
    if (s.epilogue_point) {
      const int bits = sizeof_return_value();
      const bool banked = is_banked_function_P03(*f.info);
      s.epilogue_point = insert_after(s.epilogue_point, [&] {
        if (f.single_variant) {
          const int frame = !has_fp ? 0 : inline_frame() ? 1 : 2;
          restore = get_current_node_P50();
          jump_library_P03(monitor_leave_routine(frame));
        } else if (!has_fp) {
          if (variant_1) {
            // The pushed register parameters are released together with the locals: 6 bytes of
            // locals and 4 of parameters make free_frame_P03(10), already the ADD form. The
            // allocation above was emitted earlier with the locals alone.
            f.frame_size += f.parm_area;
            free_frame_P03(f.frame_size);
          }
          restore = get_current_node_P50();
          leave_by_return();
        } else if (inline_frame()) {
          emit(op::LD, kOpSP, kOpIX);
          emit(op::POP, kOpIX);
          restore = get_current_node_P50();
          leave_by_return();
        } else {
          restore = get_current_node_P50();
          if (banked) {
            if (bits <= 16) call_library_P03(kBankLeaveDirect, kBankLeave, -1, nullptr, 0);
            else jump_library_P03(kBankLeave32);
          } else {
            if (bits <= 16) call_library_P03(kLeaveDirect, kLeave, -1, nullptr, 0);
            else jump_library_P03(kLeave32);
          }
        }
      });
    }
  }
  int32_t pushed = 0;
  LocMask mask = 0;
  // Saving needs both ends: without a restore point no pushes are made either, which keeps the
  // stack balanced.
  if (!is_C_task_P03() && restore && s.save_point) {
    mask = registers_to_save();
    pushed = save_registers(s.save_point, restore, mask);
    if (pushed && !is_interrupt_function_P03()) {
      // The pushes move the frame objects relative to the stack, so displacements already in the
      // graph are corrected by the same number of bytes.
      adjust_frame_offsets_P51(cs.current_graph, pushed);
      if (inline_frame()) f.parm_area += pushed;
    }
  }
  keep_frame_places_P03(frame_size, parm_area, pushed, mask);
}

Voper* gen_CVM_leave_P03(Cvm*, const Pref&) {
  CodegenState& cs = codegen_state();
  FrameState& s = frame_state();
  // A function without a return statement runs off its end into the epilogue.
  if (!s.epilogue_point) s.epilogue_point = get_current_node_P50();
  // Comes before used_regs is copied into the graph, because the epilogue's scratch registers and
  // the alternates it saves are added to that mask. The graph is completed and optimized only
  // after this, when its last instructions are in place.
  gen_epilogue_P03();
  if (s.fp_lock) {
    release_reg_P32(s.fp_lock);
    s.fp_lock = nullptr;
  }
  FlowGraph* g = cs.current_graph;
  g->graph_used_regs[0] = static_cast<uint32_t>(cs.alloc.used_regs);
  graph_done_P60(g);
  assign_variable_bits_P04(g);
  post_optimize_graph_P50(g);
  end_function_P00();
  undo_label_refs_P11();
  return nullptr;
}

}  // namespace codegen
