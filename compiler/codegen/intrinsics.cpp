/*
 * Turns calls of built-in functions into inline Z80 or HD64180 instructions, or into library calls
 * with arguments in registers. init_intrinsics_P40 gives the scanner each name with its number,
 * and intrinsic_P40 later dispatches on that number, which it finds in the call's aux field.
 * Arguments are evaluated one by one into register groups; earlier ones are held while later ones
 * are computed, then taken back in reverse order before the instructions that use them. Values
 * pass through result_to_pref to reach the place the caller prefers. A call declared with an
 * unsuitable result type is first generated with its natural type and then cast.
 */
#include "compiler/codegen/intrinsics.h"

#include <array>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binop.h"
#include "compiler/codegen/casts.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/flow_graph.h"
#include "compiler/codegen/library_calls.h"
#include "compiler/codegen/operator_forms.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/result_pref.h"
#include "compiler/codegen/spill.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

constexpr int32_t kLoadConst = -178, kLoadDirect = -179;

struct IntrinsicName {
  const char* name;
  int number;
};
// In the order the scanner receives them; the last three only on the HD64180.
constexpr std::array<IntrinsicName, 33> kNames = {{
    {"memcpy", 220}, {"strcpy", 221}, {"strlen", 222}, {"strcat", 223}, {"memset", 224}, {"memcmp", 226},
    {"strcmp", 227}, {"strchr", 228}, {"__dgetexp", 229}, {"__dnormexp", 230}, {"__daddexp", 231}, {"fabs", 232},
    {"enable_interrupt", 200}, {"disable_interrupt", 201}, {"input", 202}, {"output", 203}, {"halt", 204},
    {"interrupt_mode_0", 205}, {"interrupt_mode_1", 206}, {"interrupt_mode_2", 207}, {"load_I_register", 208},
    {"dump_I_register", 209}, {"_opc", 211}, {"input_block_inc", 212}, {"input_block_dec", 213},
    {"output_block_inc", 214}, {"output_block_dec", 215}, {"address_24_of", 225}, {"input8", 216},
    {"output8", 217}, {"sleep", 210}, {"output_memory_block_inc", 218}, {"output_memory_block_dec", 219},
}};
// The number of names cut from the end of kNames for other processors, so HD64180-only entries
// must stay last: 33 names there, 30 elsewhere.
constexpr int kHd64180Only = 3;

// The byte registers open to IN0. C is among them because the port is a constant there and
// occupies no register.
constexpr LocMask kBytesA = bit(R_B) | bit(R_C) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L) | bit(R_A);

// The call's arguments in source order (the CVM holds the last one, each
// leading to the one before).
struct Arguments {
  // Entries past the actual arguments stay null, so the count must be tested before an entry is
  // used.
  Cvm* at[4] = {};
  int count = 0;
};
// Reverses the chain: for memcpy(d, s, n) it runs n, s, d and at[] becomes d, s, n. A call with
// five arguments reports count 5 although at[] keeps the first four, so checked still sees the
// mismatch.
Arguments arguments_of(const Cvm* cvm) {
  Cvm* chain[8];
  int n = 0;
  for (Cvm* a = cvm_left(cvm); a && n < 8; a = a->next) chain[n++] = a;
  Arguments args;
  args.count = n;
  for (int i = 0; i < n && i < 4; ++i) args.at[i] = chain[n - 1 - i];
  return args;
}
// Demands the exact number of arguments, while the port functions below test only for a minimum.
Arguments checked(const Cvm* cvm, int count, const char* function) {
  Arguments a = arguments_of(cvm);
  if (a.count != count) internal_error_P20(function, "Illegal number of params", a.count, count);
  return a;
}

// In this code flags 0 is passed only for operands that the generated instructions read without
// changing.
Voper* evaluate(Cvm* arg, ConstGroup g, int16_t parst, uint32_t flags = 1) {
  return execute_cvm_P20(arg, operand_pref(const_group(g), parst, flags));
}
Voper* evaluate_in(Cvm* arg, RegGroup* g, int16_t parst, uint32_t flags = 1) {
  return execute_cvm_P20(arg, operand_pref(g, parst, flags));
}

// An argument kept in its register while the later ones are computed.
void hold(Voper* v) {
  // The lowered priority, combined with the current depth, lets the register be given up if a
  // later argument needs it; logging the voper is what lets take_back find out whether that
  // happened.
  set_register_priority_P20(v, kTempLevel | static_cast<uint32_t>(codegen_state().cvm_depth));
  log_spill_voper_P21(v);
}
void take_back(Voper** v) {
  // Only a value that was really spilled is restored. In either case it is then locked, so that
  // fetching the next operand cannot push it out again.
  if (logout_spill_voper_P21(v)) {
    push_spilled_parts_P21(*v);
    spill_done_P21();
    restore_spilled_voper_stack_P21(*v, nullptr, nullptr, nullptr);
  }
  set_register_priority_P20(*v, kLockedLevel);
}

// Reports an error in the user's source, unlike internal_error_P20, which is used for calls the
// code generator should not have been given.
void user_error(const char* text) { front_end().report_error_text(154, text); }

void emit0(int16_t opcode) { emit_instr_P50(opcode, nullptr, nullptr); }

// Narrows the set by the caller's preference before taking a register. The reference returned
// through ref must end up in a voper or be released.
int16_t take_one_of(LocMask set, const Pref& pref, RegRef** ref) {
  return get_one_reg_of_P20(preferred_regs_P20(set, &pref, true), false, true, ref, nullptr);
}

// A constant port as the direct port address of IN/OUT.
asm_rec port_address(const asm_rec& immediate) {
  asm_rec p = immediate;
  p.kind = AK_DIRECT;
  // The direct forms have an 8-bit port address, so a constant 0x142 becomes port 0x42, and the
  // size flags are set to match.
  p.value &= 0xFF;
  p.flags = (p.flags & ~SIZE_MASK) | SIZE_8;
  return p;
}
asm_rec via_c() { return {AK_INDIRECT, R_C, 0, 0, nullptr, nullptr, 0, 0}; }

Voper* input(Cvm* cvm, const Pref& pref) {
  Arguments a = arguments_of(cvm);
  if (a.count < 1) internal_error_P20("intrinsic_P40", "Bad no of args.", a.count, 1);
  // The port takes all of BC because IN r,(C) puts B on the upper half of the address bus.
  Voper* port = evaluate(a.at[0], grp_BC, static_cast<int16_t>(a.at[0]->parst));
  RegRef* r = nullptr;
  // B and C are left out since they still hold the port when the result register is chosen.
  const int16_t reg = take_one_of(bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L) | bit(R_A), pref, &r);
  const asm_rec d = reg_op_P50(reg), c = via_c();
  emit_instr_P50(op::IN, &d, &c);
  release_voper_P20(port);
  return make_reg_voper_P20(r, nullptr, static_cast<int16_t>(cvm->parst));
}

Voper* output(Cvm* cvm) {
  Arguments a = arguments_of(cvm);
  if (a.count < 2) internal_error_P20("intrinsic_P40", "Bad no of args.", a.count, 2);
  Voper* port = nullptr;
  Voper* value = nullptr;
  // binop_P19 evaluates both operands, so neither destroys the other. The value written is also
  // the value of the call.
  binop_P19(a.at[0], operand_pref(const_group(grp_BC), static_cast<int16_t>(a.at[0]->parst), 1), a.at[1],
            operand_pref(const_group(grp_A_or_r8), 2, 0), 0, &port, &value, R_NO_REG);
  const asm_rec c = via_c();
  emit_instr_P50(op::OUT, &c, value->loc[0]);
  release_voper_P20(port);
  return value;
}

Voper* input8(Cvm* cvm, const Pref& pref) {
  Arguments a = arguments_of(cvm);
  if (a.count < 1) internal_error_P20("intrinsic_P40", "Bad no of args.", a.count, 1);
  const auto parst = static_cast<int16_t>(cvm->parst);
  // null_voper_P20 takes a pointer to a Pref that is not const, hence the copy.
  Pref result = pref;
  if (on_hd64180()) {
    // IN0 has its port number in the instruction, so a port computed at run time is reported as an
    // error and an empty value stands in for the result.
    if (a.at[0]->op != kLoadConst) {
      user_error("Constant argument required");
      return null_voper_P20(&result, parst);
    }
    Voper* port = evaluate(a.at[0], grp_imm, static_cast<int16_t>(a.at[0]->parst), 0);
    RegRef* r = nullptr;
    const int16_t reg = take_one_of(kBytesA, pref, &r);
    const asm_rec d = reg_op_P50(reg), n = port_address(*port->loc[0]);
    emit_instr_P50(op::IN0, &d, &n);
    release_voper_P20(port);
    return make_reg_voper_P20(r, nullptr, parst);
  }
  Voper* port = evaluate(a.at[0], grp_C_imm, 2, 0);
  RegRef* r = nullptr;
  if (port->loc[0]->kind == AK_IMMEDIATE) {
    // IN with a constant port can load only A, so A is requested whatever the caller prefers.
    get_reg_P20(R_A, &r, nullptr);
    const asm_rec n = port_address(*port->loc[0]);
    emit_instr_P50(op::IN, &kOpA, &n);
  } else {
    // Only C holds the port here, so B is available for the result, unlike in input.
    const int16_t reg = take_one_of(bit(R_B) | bit(R_D) | bit(R_E) | bit(R_H) | bit(R_L) | bit(R_A), pref, &r);
    const asm_rec d = reg_op_P50(reg), c = via_c();
    emit_instr_P50(op::IN, &d, &c);
  }
  release_voper_P20(port);
  return make_reg_voper_P20(r, nullptr, parst);
}

Voper* output8(Cvm* cvm) {
  Arguments a = arguments_of(cvm);
  if (a.count < 2) internal_error_P20("intrinsic_P40", "Bad no of args.", a.count, 2);
  Voper* port = nullptr;
  Voper* value = nullptr;
  if (on_hd64180()) {
    if (a.at[0]->op != kLoadConst) {
      user_error("Constant argument required");
      // The null result goes back through intrinsic_P40 as a call without a value.
      return nullptr;
    }
    binop_P19(a.at[0], operand_pref(const_group(grp_imm), static_cast<int16_t>(a.at[0]->parst), 0), a.at[1],
              operand_pref(const_group(grp_r8a), 2, 0), 0, &port, &value, R_NO_REG);
    const asm_rec n = port_address(*port->loc[0]);
    emit_instr_P50(op::OUT0, &n, value->loc[0]);
    release_voper_P20(port);
    return value;
  }
  binop_P19(a.at[0], operand_pref(const_group(grp_C_imm), 2, 0), a.at[1], operand_pref(const_group(grp_A_or_r8), 2, 0),
            0, &port, &value, R_NO_REG);
  // A port in C can be written from whichever byte register holds the value; a constant port can
  // be written from A alone.
  if (port->loc[0]->kind != AK_IMMEDIATE) {
    const asm_rec c = via_c();
    emit_instr_P50(op::OUT, &c, value->loc[0]);
  } else {
    const asm_rec n = port_address(*port->loc[0]);
    RegRef* acc = nullptr;
    const bool in_a = value->loc[0]->kind == AK_REG && value->loc[0]->reg == R_A;
    // A is taken only if the value is elsewhere, and released right after the OUT. The voper
    // returned still names the value's own register.
    if (!in_a) {
      get_reg_P20(R_A, &acc, nullptr);
      emit_instr_P50(op::LD, &kOpA, value->loc[0]);
    }
    emit_instr_P50(op::OUT, &n, &kOpA);
    if (acc) release_reg_P20(&acc);
  }
  release_voper_P20(port);
  return value;
}

// INIR and the other block transfers: count in B, port in C, buffer in HL.
void block_io(Cvm* cvm, int number) {
  Arguments a = arguments_of(cvm);
  if (a.count < 3) internal_error_P20("intrinsic_P40", "Bad no of args.", a.count, 3);
  start_cvm_expression_P20();
  // The count is evaluated first although it is the last argument; count and port are then held
  // while the buffer address, which may need many registers, is computed.
  Voper* count = evaluate(a.at[2], grp_B, 2, 1);
  hold(count);
  // OTIMR and OTDMR step C as they run, so for 218 and 219 the port operand is requested with flag
  // 1. The other block instructions leave C as it was.
  Voper* port = evaluate(a.at[0], grp_C, 2, number == 218 || number == 219 ? 1 : 0);
  hold(port);
  Voper* buffer = evaluate(a.at[1], grp_HL, 16, 1);
  // Taken back in the reverse of the order in which they were held.
  take_back(&port);
  take_back(&count);
  int16_t opcode = op::INIR;
  switch (number) {
    case 212: opcode = op::INIR; break;
    case 213: opcode = op::INDR; break;
    case 214: opcode = op::OTIR; break;
    case 215: opcode = op::OTDR; break;
    case 218: opcode = op::OTIMR; break;
    // Number 219 is the only one that arrives here, since intrinsic_P40 sends no others.
    default: opcode = op::OTDMR; break;
  }
  emit0(opcode);
  release_voper_P20(count);
  release_voper_P20(port);
  release_voper_P20(buffer);
  end_cvm_expression_P20();
}

Voper* opc(Cvm* cvm) {
  Arguments a = arguments_of(cvm);
  if (a.count < 1 || a.at[0]->op != kLoadConst) {
    user_error("Constant argument required");
    return nullptr;
  }
  Voper* k = evaluate(a.at[0], grp_imm, static_cast<int16_t>(a.at[0]->parst), 0);
  // Only the low byte goes into the code: an argument of 0x1CB emits 0xCB.
  const asm_rec byte = const_op_P50(k->loc[0]->value & 0xFF, 8);
  emit_instr_P50(op::DEFINE, &byte, nullptr);
  return k;
}

Voper* address_24_of(Cvm* cvm, const Pref& pref) {
  Arguments a = arguments_of(cvm);
  const auto parst = static_cast<int16_t>(cvm->parst);
  Pref result = pref;
  // The argument must be a direct load, because the result is built from the operand's address at
  // compile time and not from a computed value.
  if (a.count < 1 || a.at[0]->op != kLoadDirect) {
    user_error("Address argument required");
    return null_voper_P20(&result, parst);
  }
  Voper* v = evaluate(a.at[0], grp_imm, parst, 0);
  const asm_rec address = *v->loc[0];
  asm_rec bank = address;
  // The same address under different flags; this operand supplies the low byte of the upper word.
  bank.flags = 0x21010;
  // With usage 4 no registers are taken and no code is emitted.
  if (pref.usage == 4) return v;
  int16_t low = R_DE, high = R_BC;
  const bool pushed = pref.group && group_has_bit_P20(BIT_PUSHED, pref.group);
  // The lower word goes to DE or HL as the caller's group allows, with BC as the upper word. A
  // caller that accepts only the pushed form gets both words on the stack; otherwise BC:DE is
  // used.
  if (pref.group && group_has_bit_P20(R_BCDE, pref.group)) {
    low = R_DE;
  } else if (pref.group && group_has_bit_P20(R_BCHL, pref.group)) {
    low = R_HL;
  } else if (pushed) {
    RegRef* ref = nullptr;
    const int16_t r = get_one_reg_of_P20(bit(R_HL) | bit(R_BC) | bit(R_DE), false, true, &ref, nullptr);
    const asm_rec lo = reg_op_P50(low_P50(r)), rr = reg_op_P50(r);
    // The upper word is pushed first, so that with a stack growing downwards the lower word ends
    // at the lower address, in little-endian order. One register pair serves for both pushes.
    emit_instr_P50(op::LD, &lo, &bank);
    emit_reg_const(op::LD, high_P50(r), 0, 8);
    int32_t n1 = 0, n2 = 0;
    push_reg_P21(r, &n1);
    emit_instr_P50(op::LD, &rr, &address);
    push_reg_P21(r, &n2);
    release_reg_P20(&ref);
    release_voper_P20(v);
    Voper* w = new_temp_voper_P20();
    w->parst = 5;
    w->parts = 2;
    // A new temporary may come without a second location, and a value in two parts needs both.
    if (!w->loc[1]) w->loc[1] = new_asm_rec_P30();
    for (int i = 0; i < 2; ++i) {
      w->loc[i]->kind = AK_PUSHED_BIT | AK_REG;
      w->loc[i]->reg = r;
    }
    return w;
  }
  RegRef* lref = nullptr;
  RegRef* href = nullptr;
  // Both pairs are reserved before the first load, so that getting the second cannot disturb a
  // half-built result.
  get_reg_P20(low, &lref, nullptr);
  get_reg_P20(high, &href, nullptr);
  const asm_rec lo = reg_op_P50(low), b = reg_op_P50(low_P50(high));
  emit_instr_P50(op::LD, &lo, &address);
  emit_instr_P50(op::LD, &b, &bank);
  // The top byte of the four is always 0.
  emit_reg_const(op::LD, high_P50(high), 0, 8);
  release_voper_P20(v);
  return make_reg_voper_P20(lref, href, 5);
}

// The pair that holds a float argument: those the caller allows, or all.
RegGroup* float_pair_group(const Pref& pref) {
  constexpr uint32_t kPairs = (1u << R_BCDE) | (1u << R_BCHL) | (1u << R_DEHL);
  // The restricted group is a new one that the caller must free with free_group_P20 after
  // evaluating the argument.
  return restrict_group_regs_P20(pref.group, kPairs, kPairs);
}
// The word with sign and exponent: the second part of a value in two parts, otherwise BC.
int16_t high_word(const Voper* v) { return v->parts > 1 ? v->loc[1]->reg : static_cast<int16_t>(R_BC); }

// A routine of the library with arguments in registers: the first ones
// held while the last is computed.
struct LibraryArg {
  int index;  // in source order
  ConstGroup group;
  int16_t parst;
};
// The order list gives the sequence of evaluation, and each index says which source argument is
// meant. memset lists 2, 0, 1: count to BC, destination to DE, then value to HL. result_index
// names the argument whose voper is reused as the result because the routine returns its value in
// that register; for memcmp that is argument 1, in HL.
Voper* library_form(Cvm* cvm, const Pref& pref, const char* function, int count, int code,
                    std::initializer_list<LibraryArg> order, int result_index) {
  Arguments a = checked(cvm, count, function);
  Voper* v[4] = {};
  const int n = static_cast<int>(order.size());
  int k = 0;
  for (const LibraryArg& arg : order) {
    v[arg.index] = evaluate(a.at[arg.index], arg.group, arg.parst, 1);
    // The last argument listed is not held, as nothing is computed after it.
    if (++k < n) hold(v[arg.index]);
  }
  // Starting at the last element and stepping back before each use skips the one that was never
  // held. For memset it takes back 0 and then 2; with a single argument the body does not run.
  for (auto it = order.end() - 1; it != order.begin();) {
    --it;
    take_back(&v[it->index]);
  }
  call_library_P03(code, 0, -1, nullptr, 0);
  for (int i = 0; i < count; ++i)
    if (i != result_index && v[i]) {
      // The argument registers no longer hold what they did before the call, so their contents are
      // forgotten before they are released.
      invalidate_voper_P20(v[i]);
      release_voper_P20(v[i]);
    }
  leave_variable_bytes(v[result_index]);
  return result_to_pref(v[result_index], pref);
}

// The type of what the function gives: a byte read (a port, the I
// register), the exponent byte, or the float it works on; 0 for the others.
int32_t natural_parst(int n) {
  switch (n) {
    case 202: case 209: case 216: return 2;
    case 229: return 1;
    case 230: case 231: case 232: return 8;
    default: return 0;
  }
}
bool is_float_parst(int32_t parst) { return parst >= 8 && parst <= 10; }
// A declared type is acceptable if it has as many bits as the natural one and both are floating or
// neither is. Natural type 0 accepts everything.
bool fits(int32_t natural, int32_t parst) {
  return natural == 0 || parst == natural ||
         (parst_bits(static_cast<int16_t>(parst)) == parst_bits(static_cast<int16_t>(natural)) &&
          is_float_parst(parst) == is_float_parst(natural));
}

// A call declared with another result type, as one without a prototype is
// (int), computes the function's own value and converts it, as a cast
// would.
Voper* fitted_result(Cvm* cvm, const Pref& pref, int32_t natural) {
  const int32_t declared = cvm->parst;
  Cvm cast = {};
  // A temporary cast node on the stack is wrapped around the call; it needs to live only until
  // gen_CVM_cast_P06 returns.
  cast.op = -170;
  cast.prev = cvm->prev;
  cast.left = cvm;
  cast.parst = declared;
  cast.aux = natural;
  // While the cast generates its operand, the call carries its natural type, so fits succeeds and
  // intrinsic_P40 does not come back here without end. The declared type is put back afterwards.
  cvm->parst = natural;
  Voper* v = gen_CVM_cast_P06(&cast, pref);
  cvm->parst = declared;
  return v;
}

}  // namespace

void init_intrinsics_P40() {
  const FrontEndServices& f = front_end();
  // The flag is set even when the front end offers no way to add keywords.
  f.words->intrinsics_available = 1;
  if (!f.add_keyword) return;
  const int count = static_cast<int>(kNames.size()) - (on_hd64180() ? 0 : kHd64180Only);
  for (int i = 0; i < count; ++i) f.add_keyword(kNames[static_cast<size_t>(i)].name, kNames[static_cast<size_t>(i)].number);
}

// Gives 1 for the single port reads, 2 for _opc, the block inputs and the routines that write
// through a pointer, and 0 for the rest. A new intrinsic falls into the 0 group unless it is added
// here.
int intrinsic_effects_P40(Cvm* cvm) {
  const int n = cvm->aux;
  if (n < kFirstIntrinsic || n > kLastIntrinsic) internal_error_P20("intrinsic_effects_P40", "Bad function no.", n, 0);
  switch (n) {
    case 202: case 216: return 1;
    case 211: case 212: case 213: case 220: case 221: case 223: case 224: return 2;
    default: return 0;
  }
}

Voper* intrinsic_P40(Cvm* cvm, const Pref& pref) {
  const int n = cvm->aux;
  if (n < kFirstIntrinsic || n > kLastIntrinsic) internal_error_P20("intrinsic_P40", "Bad function no.", n, 0);
  // Type 32 is exempt from the conversion.
  if (const int32_t natural = natural_parst(n); !fits(natural, cvm->parst) && cvm->parst != 32)
    return fitted_result(cvm, pref, natural);
  Voper* v = nullptr;
  switch (n) {
    // The cases that return at once have already applied the caller's preference; those that break
    // leave their value in v for the common end.
    case 220: return intrinsic_memcpy_P40(cvm, pref);
    case 221: return intrinsic_strcpy_P40(cvm, pref);
    case 222: return intrinsic_strlen_P40(cvm, pref);
    case 223: return intrinsic_strcat_P40(cvm, pref);
    case 224: return intrinsic_memset_P40(cvm, pref);
    case 226: return intrinsic_memcmp_P40(cvm, pref);
    case 227: return intrinsic_strcmp_P40(cvm, pref);
    case 228: return intrinsic_strchr_P40(cvm, pref);
    case 229: return intrinsic_dgetexp_P40(cvm, pref);
    case 230: return intrinsic_dnormexp_P40(cvm, pref);
    case 231: return intrinsic_daddexp_P40(cvm, pref);
    case 232: return intrinsic_fabs_P40(cvm, pref);
    case 200: emit0(op::EI); break;
    case 201: emit0(op::DI); break;
    case 204: emit0(op::HALT); break;
    case 205: emit0(op::IM_0); break;
    case 206: emit0(op::IM_1); break;
    case 207: emit0(op::IM_2); break;
    case 210: emit0(op::SLP); break;
    case 202: v = input(cvm, pref); break;
    case 203: v = output(cvm); break;
    case 208: {
      Arguments a = arguments_of(cvm);
      if (a.count < 1) internal_error_P20("intrinsic_P40", "Bad no of args.", a.count, 1);
      v = evaluate(a.at[0], grp_A, 2, 0);
      const asm_rec i = reg_op_P50(R_I);
      emit_instr_P50(op::LD, &i, &kOpA);
      break;
    }
    case 209: {
      RegRef* a = nullptr;
      get_reg_P20(R_A, &a, nullptr);
      const asm_rec i = reg_op_P50(R_I);
      emit_instr_P50(op::LD, &kOpA, &i);
      v = make_reg_voper_P20(a, nullptr, static_cast<int16_t>(cvm->parst));
      break;
    }
    case 211: v = opc(cvm); break;
    case 212: case 213: case 214: case 215: case 218: case 219: block_io(cvm, n); break;
    case 216: v = input8(cvm, pref); break;
    case 217: v = output8(cvm); break;
    case 225: v = address_24_of(cvm, pref); break;
    default: break;
  }
  // Plain instructions such as EI or HALT and the block transfers leave v null and give no value.
  if (!v) return nullptr;
  return result_to_pref(v, pref);
}

Voper* intrinsic_memcpy_P40(Cvm* cvm, const Pref& pref) {
  Arguments a = checked(cvm, 3, "Intrinsic memcpy (P40)");
  Cvm* n = a.at[2];
  // Count, destination and source go straight into the registers LDIR expects, the first two being
  // held until the source is ready.
  Voper* count = evaluate(n, grp_BC, 3, 1);
  hold(count);
  Voper* dst = evaluate(a.at[0], grp_DE, 16, 1);
  hold(dst);
  Voper* src = evaluate(a.at[1], grp_HL, 16, 1);
  take_back(&dst);
  take_back(&count);
  // LDIR with BC = 0 would copy 65536 bytes: a count not known to be
  // non-zero is tested first.
  const bool guard = !(n->op == kLoadConst && (cvm_constant(n) & 0xFFFF) != 0);
  const void* skip = nullptr;
  if (guard) {
    skip = front_end().new_label(0, 0);
    RegRef* acc = nullptr;
    get_reg_P20(R_A, &acc, nullptr);
    // LD A,C and OR B set the zero flag only when both halves of the count are 0.
    emit_regs(op::LD, R_A, R_C);
    emit_a_reg(op::OR, R_B);
    const asm_rec z = kOpZ, target = label_op_P50(skip);
    emit_instr_P50(op::JP, &z, &target);
    release_reg_P20(&acc);
  }
  const bool wanted = pref.usage != 4;
  int32_t number = 0;
  // LDIR moves DE past the copied block, while memcpy returns the original destination, so DE is
  // saved if the result is wanted.
  if (wanted) push_reg_P21(R_DE, &number);
  emit0(op::LDIR);
  if (wanted) pop_reg_P21(R_DE, &number);
  // The label follows the POP, so a zero count jumps over both PUSH and POP. The stack stays
  // balanced and DE still holds the destination.
  if (guard) insert_label_P61(codegen_state().current_graph, skip);
  // LDIR has changed BC and HL, so what was known about them is dropped before release.
  invalidate_voper_P20(count);
  release_voper_P20(count);
  invalidate_voper_P20(src);
  release_voper_P20(src);
  return result_to_pref(dst, pref);
}

Voper* intrinsic_strcpy_P40(Cvm* cvm, const Pref& pref) {
  return library_form(cvm, pref, "Intrinsic strcpy (P40)", 2, 139, {{1, grp_DE, 16}, {0, grp_HL, 16}}, 0);
}
Voper* intrinsic_strlen_P40(Cvm* cvm, const Pref& pref) {
  return library_form(cvm, pref, "Intrinsic strlen (P40)", 1, 140, {{0, grp_HL, 16}}, 0);
}
Voper* intrinsic_strcat_P40(Cvm* cvm, const Pref& pref) {
  return library_form(cvm, pref, "Intrinsic strcat (P40)", 2, 141, {{1, grp_DE, 16}, {0, grp_HL, 16}}, 0);
}
Voper* intrinsic_memset_P40(Cvm* cvm, const Pref& pref) {
  // The count is evaluated first and the fill value last; the result is the destination's voper,
  // in DE.
  return library_form(cvm, pref, "Intrinsic memset (P40)", 3, 142, {{2, grp_BC, 3}, {0, grp_DE, 16}, {1, grp_HL, 3}},
                      0);
}
Voper* intrinsic_memcmp_P40(Cvm* cvm, const Pref& pref) {
  return library_form(cvm, pref, "Intrinsic memcmp (P40)", 3, 143, {{2, grp_BC, 3}, {0, grp_DE, 16}, {1, grp_HL, 16}},
                      1);
}
Voper* intrinsic_strcmp_P40(Cvm* cvm, const Pref& pref) {
  // The result replaces the second argument, because that is the one held in HL.
  return library_form(cvm, pref, "Intrinsic strcmp (P40)", 2, 144, {{0, grp_DE, 16}, {1, grp_HL, 16}}, 1);
}
Voper* intrinsic_strchr_P40(Cvm* cvm, const Pref& pref) {
  return library_form(cvm, pref, "Intrinsic strchr (P40)", 2, 145, {{1, grp_DE, 3}, {0, grp_HL, 16}}, 0);
}
Voper* intrinsic_daddexp_P40(Cvm* cvm, const Pref& pref) {
  return library_form(cvm, pref, "Intrinsic __daddexp (P40)", 2, 176, {{0, grp_P18, 8}, {1, grp_L, 1}}, 0);
}

Voper* intrinsic_dgetexp_P40(Cvm* cvm, const Pref& pref) {
  Arguments a = checked(cvm, 1, "Intrinsic __dgetexp (P40)");
  RegGroup* g = float_pair_group(pref);
  Voper* x = evaluate_in(a.at[0], g, 8, 0);
  // The group was made for this evaluation only; the voper keeps its register without it.
  free_group_P20(g);
  const int16_t hw = high_word(x);
  RegRef* acc = nullptr;
  get_reg_P20(R_A, &acc, nullptr);
  // The exponent's low bit is bit 7 of the third byte, its other bits
  // the top byte below the sign.
  emit_regs(op::LD, R_A, low_P50(hw));
  emit0(op::RLCA);
  emit_regs(op::LD, R_A, high_P50(hw));
  emit0(op::RLA);
  emit_a_const(op::SUB, 0x7E);
  release_voper_P20(x);
  return result_to_pref(make_reg_voper_P20(acc, nullptr, 1), pref);
}

Voper* intrinsic_dnormexp_P40(Cvm* cvm, const Pref& pref) {
  Arguments a = checked(cvm, 1, "Intrinsic __dnormexp (P40)");
  RegGroup* g = float_pair_group(pref);
  Voper* x = evaluate_in(a.at[0], g, static_cast<int16_t>(cvm->parst), 1);
  free_group_P20(g);
  const int16_t hw = high_word(x);
  RegRef* acc = nullptr;
  get_reg_P20(R_A, &acc, nullptr);
  // Forces the exponent to 7E and keeps sign and mantissa, which puts the magnitude from 0.5 up to
  // but below 1. For 8.0 the upper word 4100 becomes 0100, and OR 3F makes it 3F00, which is 0.5.
  emit_bit(op::RES, 6, reg_op_P50(high_P50(hw)));
  emit_bit(op::RES, 7, reg_op_P50(low_P50(hw)));
  emit_reg_const(op::LD, R_A, 0x3F, 8);
  emit_a_reg(op::OR, high_P50(hw));
  emit_regs(op::LD, high_P50(hw), R_A);
  // A is needed only for the OR, as the result stays in the register pair of x.
  release_reg_P20(&acc);
  leave_variable_bytes(x);
  return result_to_pref(x, pref);
}

Voper* intrinsic_fabs_P40(Cvm* cvm, const Pref& pref) {
  Arguments a = checked(cvm, 1, "Intrinsic fabs (P40)");
  RegGroup* g = float_pair_group(pref);
  Voper* x = evaluate_in(a.at[0], g, static_cast<int16_t>(cvm->parst), 1);
  free_group_P20(g);
  // Clearing the sign bit is enough: an upper word of C000, for -2.0, becomes 4000.
  emit_bit(op::RES, 7, reg_op_P50(high_P50(high_word(x))));
  leave_variable_bytes(x);
  return result_to_pref(x, pref);
}

}  // namespace codegen
