// Calls of the run-time library and the label reference log.
#include "compiler/codegen/library_calls.h"

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/codegen/library_table.h"
#include "compiler/encoder/encoder_state.h"

namespace codegen {

namespace {
constexpr int kLeaveDirect = 99, kBankLeaveDirect = 91;
}

// The routine's code travels in reg, where the liveness code reads it back to find the table row.
// An extra of -1 marks a plain library call; another value is the type code of a C call.
asm_rec library_operand_P03(int code, const void* var_byte, uint32_t flags2, int16_t extra) {
  asm_rec a = no_operand();
  a.kind = AK_DIRECT;
  a.reg = static_cast<int16_t>(code);
  a.flags = 0x21100;
  a.value = 0;
  a.expr = front_end().library_symbol(code);
  a.var_byte = var_byte;
  a.flags2 = flags2 | 0x4;
  a.extra = extra;
  return a;
}

FlowNode* call_library_P03(int code, int rst_code, int16_t extra, const asm_rec* named, uint32_t flags2) {
  const bool rst = rst_code != 0 && (encoder_state().z80_ext_flags & EXT_RST);
  // A leave routine becomes a jump only when no RST form is taken, and this path does not touch
  // push_depth.
  if (!rst && (code == kLeaveDirect || code == kBankLeaveDirect)) return jump_library_P03(code);
  const int routine = rst ? rst_code : code;
  const asm_rec target = library_operand_P03(routine, named ? named->var_byte : nullptr, flags2, extra);
  FlowNode* n = emit_instr_P50(rst ? op::RST_CALL : op::CALL, &target, nullptr);
  // Looked up for the routine really called. With push_depth 8 and code 33 the effect is -4,
  // leaving 4.
  codegen_state().spill.push_depth += lib_call_stack_effect_P50(routine);
  return n;
}

FlowNode* jump_library_P03(int code) {
  const asm_rec target = library_operand_P03(code, nullptr, 0, -1);
  return emit_instr_P50(op::JP, &target, nullptr);
}

// The change goes into the log as well as the count, so that an abandoned attempt can be reversed.
void add_label_refs_P11(const void* label, int change) {
  const FrontEndServices& f = front_end();
  f.set_label_ref_count(label, f.label_info(label).ref_count + change);
  codegen_state().frame.label_log.push_back({label, change});
}

void undo_label_refs_P11() {
  const FrontEndServices& f = front_end();
  auto& log = codegen_state().frame.label_log;
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    f.set_label_ref_count(it->label, f.label_info(it->label).ref_count - it->change);
  // Emptied so that a second undo cannot subtract the same changes again.
  log.clear();
}

}  // namespace codegen
