// The calling convention and the frame layout.
#include "compiler/codegen/calling_convention.h"

#include <cstdlib>

#include "compiler/codegen/allocation.h"
#include "compiler/codegen/binding.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/driver.h"
#include "compiler/codegen/function_record.h"
#include "compiler/codegen/reg_desc.h"
#include "compiler/codegen/variables.h"
#include "compiler/codegen/voper.h"

namespace codegen {

namespace {

// Being noreturn, it lets the switches below end in a default that gives no value.
[[noreturn]] void fail(const char* function, const char* text, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_P20(function, text, p0, p1);
}

[[noreturn]] void user_fatal(const char* text) {
  front_end().report_error_text(154, text);
  front_end().fatal_abort();
  std::abort();  // the fatal abort does not come back
}

bool is_aggregate(int16_t parst) { return parst == 33 || parst == 34; }

int argument_bits(const Cvm* arg) { return parst_size_bits(static_cast<int16_t>(arg->parst)); }

// The register group of a parameter place.
ConstGroup place_group(int place, const char* function, const char* text) {
  // These numbers are the 4-bit place fields that fcn_type packs; 0, for no register, must be
  // sorted out before the call.
  switch (place) {
    case 1: return grp_A;
    case 2: return grp_E;
    case 3: return grp_DE;
    case 4: return grp_DE_C;
    case 5: return grp_P18;
    case 6: return grp_C;
    case 7: return grp_BC;
    case 8: return grp_L;
    case 9: return grp_HL;
    case 10: return grp_P17;
    default: fail(function, text, place);
  }
}

void fill_pref(Pref* pref, ConstGroup g, const Cvm* arg) {
  init_pref_P20(pref, const_group(g), 1, static_cast<int16_t>(arg->parst));
}

// The last elements of a list linked through `next`: out[0] the last.
int last_elements(Cvm* list, Cvm** out, int n) {
  int count = 0;
  for (Cvm* c = list; c; c = c->next) ++count;
  // Slots that the list is too short to fill stay null, and callers test for that.
  for (int i = 0; i < n; ++i) out[i] = nullptr;
  int index = 0;
  for (Cvm* c = list; c; c = c->next, ++index) {
    // For a list a, b, c and n = 2, c is 0 from the end and goes to out[0], b goes to out[1], and
    // a, at 2, is left out.
    const int from_end = count - 1 - index;
    if (from_end < n) out[from_end] = c;
  }
  return count;
}

int version_3_first_place(int bits) {
  switch (bits) {
    case 8: return 8;
    case 16: return 9;
    case 32: return 10;
    case 24: user_fatal("Compability functions cannot take a banked pointer as argument");
    default: fail("fcn_type - P03", "bad parst1 size", bits);
  }
}

// The place depends on the first argument's size: beside a first one of 8 or 16 bits the second
// goes to E or DE, beside one of 32 bits to C or BC. 0 means no register.
int version_3_second_place(int bits, int first_bits) {
  switch (bits) {
    case 8: return first_bits == 32 ? 6 : 2;
    case 16: return first_bits == 32 ? 7 : 3;
    case 32: return first_bits == 32 ? 0 : 5;
    case 24: user_fatal("Compability functions cannot take a banked pointer as argument");
    default: fail("fcn_type - P03", "bad parst2 size", bits);
  }
}

CurrentFunction& cf() { return current_function(); }

}  // namespace

int parst_size_bits(int16_t parst) {
  // A parst not listed, aggregates included, gives -1, which callers catch in their default case
  // or avoid by asking is_aggregate first.
  switch (parst) {
    case 0: return 0;
    case 1: case 2: return 8;
    case 3: case 4: return 16;
    case 5: case 6: case 8: return 32;
    case 25: return 24;
    default: return parst >= 16 && parst <= 24 ? 16 : -1;
  }
}

uint16_t fcn_type(const Cvm* args, const Callee& callee) {
  // The code has four 4-bit fields: result kind in bits 12 to 15, third place in 8 to 11, first
  // place in 4 to 7, second place in 0 to 3. A 16-bit result with a first argument of 8 bits and a
  // second of 16 gives 0x1000 + 0x20 + 0x07 = 0x1027.
  const int16_t result = callee.result_parst;
  int kind = 0;
  if (result == 0) {
    kind = 0;
  } else if (is_aggregate(result)) {
    // An aggregate shares the kind of a 16-bit result, so HL is its return register.
    kind = 1;
  } else {
    const int bits = parst_size_bits(result);
    if (!callee.version_3) {
      switch (bits) {
        // A banked function gives its byte back in L (kind 3), others in A (kind 2).
        case 8: kind = callee.banked ? 3 : 2; break;
        case 16: kind = 1; break;
        case 24: kind = 5; break;
        case 32: kind = 4; break;
        default: fail("fcn_type - P03", "bad size", bits);
      }
    } else {
      switch (bits) {
        case 8: kind = 6; break;
        case 16: kind = 7; break;
        case 32: kind = 8; break;
        case 24: user_fatal("Compability functions cannot return banked pointers");
        default: fail("fcn_type - P03", "bad size", bits);
      }
    }
  }
  uint16_t code = static_cast<uint16_t>(kind << 12);
  // With an ellipsis no argument is given a register, so only the result kind is set;
  // get_reg_parm_P03 follows the same rule on the callee's side.
  if (!args || callee.has_ellipsis) return code;
  Cvm* last[3];
  last_elements(const_cast<Cvm*>(args), last, 3);
  // The list runs from the last argument to the first, so its last element is the function's first
  // argument.
  Cvm* first = last[0];
  Cvm* second = last[1];
  if (!callee.version_3) {
    // An argument with op -187 takes no register. As the first it rules out registers for the
    // second as well; as the second it only drops itself.
    if (first->op == -187) return code;
    if (second && second->op == -187) second = nullptr;
    // The two share registers only if both fit in 16 bits, since a wider first one takes DE and C
    // or BC by itself.
    if (second && (argument_bits(first) > 16 || argument_bits(second) > 16)) second = nullptr;
    switch (argument_bits(first)) {
      case 8: code |= 2 << 4; break;
      case 16: code |= 3 << 4; break;
      case 24: code |= 4 << 4; break;
      case 32: code |= 5 << 4; break;
      default: fail("fcn_type - P03", "bad parst1 size", argument_bits(first));
    }
    if (second) {
      switch (argument_bits(second)) {
        case 8: code |= 6; break;
        case 16: code |= 7; break;
        default: fail("fcn_type - P03", "bad parst2 size", argument_bits(second));
      }
    }
    return code;
  }
  Cvm* third = last[2];
  // A third argument implies a second, so `second` can be read here. One argument above 16 bits is
  // enough to leave the third without a register.
  if (third && (argument_bits(first) > 16 || argument_bits(second) > 16 || argument_bits(third) > 16)) third = nullptr;
  if (second && argument_bits(first) > 16 && argument_bits(second) > 16) second = nullptr;
  const int first_bits = argument_bits(first);
  // Three byte arguments and a byte result give places 8, 2 and 6 and kind 6, so the code is
  // 0x6682.
  code |= static_cast<uint16_t>(version_3_first_place(first_bits) << 4);
  if (second) code |= static_cast<uint16_t>(version_3_second_place(argument_bits(second), first_bits));
  if (third) {
    switch (argument_bits(third)) {
      case 8: code |= 6 << 8; break;
      case 16: code |= 7 << 8; break;
      case 24: user_fatal("Compability functions cannot take a banked pointer as argument");
      default: fail("fcn_type - P03", "bad size", argument_bits(third));
    }
  }
  return code;
}

void mark_register_params(Cvm* args, uint16_t code, Pref* pref1, Pref* pref2, Cvm** arg1, Cvm** arg2) {
  *arg1 = *arg2 = nullptr;
  // With no place set, both arguments stay null and the Prefs are left untouched, so callers must
  // look at the arguments first.
  if (!first_place(code) && !second_place(code)) return;
  Cvm* last[2];
  last_elements(args, last, 2);
  const int p1 = first_place(code);
  if (p1 < 1 || p1 > 5) fail("mark_register_params - P03", "illegal first parm place", p1);
  *arg1 = last[0];
  fill_pref(pref1, place_group(p1, "mark_register_params - P03", "illegal first parm place"), last[0]);
  // Turns the second field back into a register group; only 6 (C) and 7 (BC) can stand here, the
  // two values fcn_type gives for this convention.
  if (const int p2 = second_place(code)) {
    if (p2 < 6 || p2 > 7) fail("mark_register_params - P03", "illegal second parm place", p2);
    *arg2 = last[1];
    fill_pref(pref2, place_group(p2, "mark_register_params - P03", "illegal second parm place"), last[1]);
  }
}

void mark_register_params_v3(Cvm* args, uint16_t code, Pref* prefs, Cvm** out) {
  out[0] = out[1] = out[2] = nullptr;
  Cvm* last[3];
  last_elements(args, last, 3);
  const int places[3] = {first_place(code), second_place(code), third_place(code)};
  if (!places[0]) {
    if (!last[0]) return;
    // The first argument is handed back even without a register; prefs[0] is not filled then,
    // because the loop passes over place 0.
    out[0] = last[0];
  }
  for (int i = 0; i < 3; ++i) {
    const int p = places[i];
    if (!p || !last[i]) continue;
    static constexpr const char* kTexts[3] = {"illegal first parm place", "illegal second parm place",
                                              "illegal third parm place"};
    // The accepted sets mirror what fcn_type can give for each position in this convention: 8 to
    // 10 for the first, 2, 3 and 5 to 7 for the second, 6 and 7 for the third.
    const bool ok = i == 0 ? p >= 8 && p <= 10 : i == 1 ? (p == 2 || p == 3 || p == 5 || p == 6 || p == 7) : p == 6 || p == 7;
    if (!ok) fail("mark_register_params_v3 - P03", kTexts[i], p);
    out[i] = last[i];
    fill_pref(&prefs[i], place_group(p, "mark_register_params_v3 - P03", kTexts[i]), last[i]);
  }
}

void get_return_registers_P03(uint16_t code, int16_t* reg, int16_t* reg2) {
  static constexpr int16_t kRegs[9][2] = {{R_NO_REG, R_NO_REG}, {R_HL, R_NO_REG}, {R_A, R_NO_REG},
                                          {R_L, R_NO_REG},      {R_BC, R_HL},     {R_C, R_HL},
                                          {R_C, R_NO_REG},      {R_BC, R_NO_REG}, {R_BC, R_DE}};
  const int kind = result_kind(code);
  // The table has nine rows, while a 4-bit kind could go up to 15.
  if (kind > 8) fail("get_return_registers_P03", "bad return type", kind);
  *reg = kRegs[kind][0];
  *reg2 = kRegs[kind][1];
}

int sizeof_return_value() {
  // The size is in bits. An aggregate counts as 16, in line with its result kind, and a function
  // without a result gives 0.
  const int16_t parst = cf().info->result_parst;
  if (is_aggregate(parst) || parst == 16 || parst == 24) return 16;
  const int bits = parst_size_bits(parst);
  if (bits < 0) fail("sizeof_return_value - P03", "bad parst", parst);
  return bits;
}

bool is_banked_function_P03(const FunctionFacts& f) {
  if (front_end().words->memory_model != 1) return false;
  uint32_t attr = f.attr;
  if (f.flags & FI_INTERRUPT) return false;  // made non-banked (0x210)
  if (f.flags & FI_REALLY_NON_BANKED) return false;
  // Changes a local copy only. An attr of 0x220 becomes 0x240, which fails the test below, so a
  // static function that is not reachable from other banks counts as non-banked.
  if ((attr & 0x2f0) == 0x220 && f.is_static && !(f.flags & FI_BANK_REACHABLE)) attr = (attr & ~0xf0u) | 0x40;
  return (attr & 0x220) == 0x220;
}

bool has_ellipsis_P03(const FunctionFacts& f) { return f.has_ellipsis; }

bool first_parm_is_struct_P03(const FunctionFacts& f) {
  // With an aggregate result the hidden result pointer is the first parameter, and that is no
  // struct. The facts passed in serve only when there is no current function info.
  if (is_aggregate(cf().info ? cf().info->result_parst : f.result_parst)) return false;
  for (int i = 0; i < f.var_count; ++i)
    if (f.vars[i].offset < kLocalBase) return is_aggregate(f.vars[i].parst);
  return false;
}

bool inline_frame() {
  return front_end().words->optimize_for_speed || codegen_state().generation_variant == 1;
}

const FunctionVariable* get_reg_parm_P03(int n) {
  CurrentFunction& f = cf();
  if (has_ellipsis_P03(*f.info)) return nullptr;
  // The hidden result pointer counts as parameter 1, so a request for 2 gives vars[0]. Its record
  // lives in the current function's state and is written again on each such call.
  if (is_aggregate(f.info->result_parst)) {
    if (n == 1) {
      f.hidden_result = {f.info->result_pointer_am, -2, 1, 16};
      return &f.hidden_result;
    }
    --n;
  }
  if (!f.has_params) return nullptr;
  if (n < 1 || n > f.var_count) return nullptr;
  // A local among the first n variables means that there are fewer than n parameters.
  for (int i = 0; i < n; ++i)
    if (f.vars[i].offset >= kLocalBase) return nullptr;
  const FunctionVariable& v = f.vars[n - 1];
  const int16_t p = v.parst;
  const bool scalar = (p >= 1 && p <= 6) || p == 8 || p == 16 || p == 24 || p == 25;
  return v.kind == 1 && scalar ? &v : nullptr;
}

void set_up_reg_parm_vopers() {
  CurrentFunction& f = cf();
  const FunctionVariable* first = get_reg_parm_P03(1);
  if (!first) return;
  const FunctionVariable* second = get_reg_parm_P03(2);
  const int bits = parst_size_bits(first->parst);
  const int second_bits = second ? parst_size_bits(second->parst) : 0;
  const bool second_fits = second && second_bits <= 16;
  // The registers must be those the caller loaded by fcn_type: E, DE, DE with C, or DE with BC for
  // the first, and C or BC for the second. A first parameter of 24 or 32 bits leaves none for the
  // second.
  switch (bits) {
    case 8:
    case 16:
      // Set before the vopers are made, as make_reg_parm_voper_P03 works out home positions from
      // these two fields. A byte parameter still takes 2 bytes, so the area is 2 or 4.
      f.parm_area = f.parm_area_init = second_fits ? 4 : 2;
      if (second_fits) make_reg_parm_voper_P03(second, second_bits == 8 ? R_C : R_BC, R_NO_REG);
      make_reg_parm_voper_P03(first, bits == 8 ? R_E : R_DE, R_NO_REG);
      break;
    case 24:
      f.parm_area = f.parm_area_init = 4;
      make_reg_parm_voper_P03(first, R_DE, R_C);
      break;
    case 32:
      f.parm_area = f.parm_area_init = 4;
      make_reg_parm_voper_P03(first, R_DE, R_BC);
      break;
    default: fail("set_up_reg_parm_vopers - P03", "illegal amp size", bits);
  }
}

Voper* make_reg_parm_voper_P03(const FunctionVariable* parm, int reg, int high_reg) {
  CurrentFunction& f = cf();
  const bool two = high_reg != R_NO_REG;
  f.parm_regs |= bit(reg);
  if (two) f.parm_regs |= bit(high_reg);
  VariableRec* record = new_variable_rec_P04(parm->am, true);
  if (record) {
    record->cached_regs[0] = static_cast<int16_t>(reg);
    record->cached_regs[1] = static_cast<int16_t>(high_reg);
  }
  Voper* v = new_temp_voper_P20();
  v->parts = two ? 2 : 1;
  v->parst = parm->parst;
  v->variable = parm->am;
  v->refs = 1;
  v->uses_left = 30001;
  v->uses_left_2 = 1;
  const bool mark_all = (f.single_variant && front_end().words->optimize_for_speed) || !inline_frame();
  // Each part is a 16-bit step from here: for a 32-bit parameter, DE belongs at d and BC at d + 2.
  const int32_t d = frame_displacement_P03(reg_parm_offset(parm->am));
  for (int i = 0; i < v->parts; ++i) {
    asm_rec* h = new_asm_rec_P30();
    h->kind = AK_INDIRECT;
    h->reg = static_cast<int16_t>(codegen_state().fp_reg);
    h->flags = 0x22000;
    h->value = d + 2 * i;
    h->expr = parm->am;
    h->var_byte = find_variable_byte_P04(parm->am, 2 * i);
    h->flags2 = mark_all ? 0x10 : 0;
    v->home[i] = h;
    // The location starts as a copy of the home, so it keeps the variable's expression, and is
    // then turned into the register that holds the value now.
    copy_asm_rec_P30(v->loc[i] ? v->loc[i] : (v->loc[i] = new_asm_rec_P30()), h);
    v->loc[i]->kind = AK_REG;
    v->loc[i]->reg = static_cast<int16_t>(i == 0 ? reg : high_reg);
    v->loc[i]->var_byte = nullptr;
    v->loc[i]->flags2 = 0;
    get_reg_P20(v->loc[i]->reg, &v->loc_ref[i], nullptr);
    set_priority_P32(v->loc_ref[i], kCachedLevel);
  }
  // The count was 1 while the parts were built; it returns to 0, so the caller gets a voper that
  // nothing refers to yet.
  --v->refs;
  return v;
}

int32_t reg_parm_offset(const void* am) {
  CurrentFunction& f = cf();
  // The hidden pointer is not among the variables, so its offset is given here, the same -2 that
  // get_reg_parm_P03 writes in its record.
  if (is_aggregate(f.info->result_parst) && am == f.info->result_pointer_am) return -2;
  for (int i = 0; i < f.var_count; ++i)
    if (f.vars[i].am == am && f.vars[i].offset < kLocalBase) return f.vars[i].offset;
  fail("reg_parm_offset - P03", "amp not found");
}

int32_t frame_displacement_P03(int32_t v) {
  CurrentFunction& f = cf();
  const bool inl = inline_frame();
  const bool variant_1 = codegen_state().generation_variant == 1;
  const int32_t F = f.frame_size, R = f.parm_area, P = f.parm_area_init, A = f.ret_addr_size;
  // Locals lie below the frame pointer, and in the inline form also below the register parameters.
  // With F = 10 and R = 2, the local at kLocalBase is at -12 inline and at -10 otherwise.
  if (v >= kLocalBase) return v - kLocalBase - F - (inl ? R : 0);
  int32_t d;
  if (has_ellipsis_P03(*f.info) || first_parm_is_struct_P03(*f.info)) {
    d = A - v + (inl ? 0 : 4);
  } else if (v >= -P) {
    // When the area went from 4 bytes to 2, the parameter at -4 takes the one slot left. With R =
    // P = 4, offsets -2 and -4 give -4 and -2 inline, and 2 and 4 otherwise.
    if (v == -4 && R == 2 && P == 4) v = -2;
    return inl ? -R - v - 2 : -v;
  } else {
    // Parameters passed on the stack lie beyond the return address. With A = 2, P = R = 2 and v =
    // -4, d starts at 6 and becomes 4 inline or 8 otherwise.
    d = A - v;
    if (!inl && R == 2) d += 2;
    if (inl) d -= P;
  }
  // Reached only for stack parameters; locals and register parameters have returned above without
  // this shift.
  return variant_1 ? d - 2 : d;
}

int32_t sp_displacement_P03(int32_t d) {
  const CurrentFunction& f = cf();
  // Adds what lies between the stack pointer and the frame pointer. The inline local at -12, with
  // a frame of 10, an area of 2 and nothing pushed, is at 0; after 4 pushed bytes it is at 4.
  return d + f.frame_size + codegen_state().spill.push_depth + (inline_frame() ? f.parm_area : 0);
}

int is_out_of_IX_range_P03(int32_t d, int16_t parst, int force) {
  // Without a frame pointer no displacement can be used; `force` asks for the range test all the
  // same.
  if (codegen_state().fp_reg == R_NO_REG && !force) return 1;
  int low = 0, high = 0;
  switch (parst_size_bits(parst)) {
    case 8: low = -128; high = 127; break;
    case 16: low = -127; high = 126; break;
    case 24: low = -126; high = 125; break;
    case 32: low = -125; high = 124; break;
    default: fail("is_out_of_IX_range_P03", "bad parst size", parst);
  }
  // The upper limits let the value's last byte still be reached: a 16-bit one at 126 ends at 127.
  // The 12 taken off here lowers that limit to 114.
  high -= 12;
  return d < low || d > high ? 1 : 0;
}

}  // namespace codegen
