// gen_instr_B00 in two steps: the form of the record is checked and its
// prefix and opcode bytes worked out into a plan, touching no output; only a
// record that passed every check is written. So a failing legality test
// costs no more than its checks, and nothing of a failing instruction
// reaches the object or the text.
#include "compiler/encoder/encoder.h"

#include <cstddef>

#include "compiler/encoder/asm_text.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/encoder_tables.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

using tables::RegTable;

// How an operand is written into the text (and its data into the object).
enum Style : uint8_t {
  S_REG,        // reg
  S_COND,       // cond
  S_BIT,        // the bit number, text only
  S_ADDRESS,    // "(" value(0) ")"
  S_TARGET,     // value(0), "LWRD " before it in the banked model
  S_IMMEDIATE,  // value(1)
  S_IMM_LWRD,   // value(1), "LWRD " before it when flags2 has 0x200
  S_RELATIVE,   // value(2)
  S_INDIRECT,   // "(" reg [disp] ")"
  S_REG_PAREN,  // "(" reg ")" of JP (HL)
};

// The worked-out instruction. code holds the opcode bytes that come before the operand data, while
// size counts the whole instruction, so each form adds its operand bytes to size itself. LD
// (IX+5),7 has DD 36 in code and a size of 4.
struct Plan {
  uint8_t code[4] = {};
  uint8_t ncode = 0;
  int16_t tail = -1;  // the last opcode byte of the CB group after a displacement
  Style style[2] = {S_REG, S_REG};
  int size = 0;

  // Counts the byte in size as well, so forms add to size only for what does not pass through
  // here.
  void byte(uint8_t b) {
    code[ncode++] = b;
    ++size;
  }
};

// An encoder error: the code and, from 600 on, its own message.
struct Err {
  // Zero means success, which lets callers write `if (Err e = ...) return e;` and pass the first
  // failure up unchanged.
  int code = 0;
  const char* message = nullptr;
  explicit operator bool() const { return code != 0; }
};
constexpr Err kOk{};
constexpr Err fail(int code, const char* message = nullptr) { return {code, message}; }

// What the form functions share: the record and the state are read only, the plan is filled as
// checks pass. A failing function may leave a half-filled plan, which gen_instr_B00 drops.
struct Ctx {
  const instr_rec& r;
  const EncoderState& s;
  Plan& p;
  const asm_rec& a() const { return r.op[0]; }
  const asm_rec& b() const { return r.op[1]; }
  bool undocumented_allowed() const { return (s.z80_ext_flags & EXT_UNDOCUMENTED) != 0; }
  bool hd64180() const { return s.processor == 1; }
};

// --- registers and conditions -------------------------------------------------------

// valid_reg: the register's code in the table (undocumented halves keep
// their marks), or an error.
Err valid_reg(const Ctx& c, const RegTable& table, int reg, uint8_t& code) {
  // The range test must come first, because reg indexes the table directly.
  if (reg < 0 || reg > 31) return fail(601, "valid_reg - Unknown register");
  code = table[reg];
  if (code == tables::X) return fail(602, "valid_reg - Invalid register");
  if ((code & tables::kUndocumented) && !c.undocumented_allowed())
    return fail(614, "valid_reg - Undocumented register access");
  return kOk;
}

Err valid_op_flag(const tables::CondTable& table, int cond, uint8_t& code) {
  // The table then decides which of the eight conditions the instruction accepts; JR uses a
  // smaller set than JP, CALL and RET.
  if (cond < 0 || cond > 7) return fail(603, "valid_op_flag - Unknown flag");
  code = table[cond];
  if (code == tables::X) return fail(604, "valid_op_flag - Invalid flag");
  return kOk;
}

bool is_half(uint8_t code) { return (code & tables::kUndocumented) != 0; }
uint8_t half_prefix(uint8_t code) { return (code & tables::kHalfOfIX) ? 0xDD : 0xFD; }
// Answers FD for anything but IX, so it is meaningful only after is_index has said yes.
uint8_t index_prefix(int reg) { return reg == R_IX ? 0xDD : 0xFD; }
bool is_index(int reg) { return reg == R_IX || reg == R_IY; }

// The prefix of an undocumented half, when the code is one.
void prefix_for(Plan& p, uint8_t code) {
  // An index half is encoded as H or L behind a DD or FD prefix, so this must run before the
  // opcode byte is added.
  if (is_half(code)) p.byte(half_prefix(code));
}

// --- values -------------------------------------------------------------------------

int data_bytes(uint32_t flags) { return static_cast<int>((flags & SIZE_MASK) >> 8) + 1; }
// The bytes an operand value is written as: a PC-relative value is always
// one displacement byte, any other the bytes of its size code.
int value_bytes(const asm_rec& o) { return (o.flags & VK_MASK) == VK_PCREL ? 1 : data_bytes(o.flags); }
bool in_range(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

Err check_byte(const asm_rec& o, int code) {
  // Both signed and unsigned readings are accepted: -1 and 255 give the same byte. A relocatable
  // value has no known number yet, so only its size is checked.
  if (is_pure_const(o.flags) && !in_range(o.value, -128, 255)) return fail(code);
  if ((o.flags & SIZE_MASK) != SIZE_8) return fail(code);
  return kOk;
}
Err check_word(const asm_rec& o, int code) {
  // As for bytes, -32768 to 65535 covers the signed and the unsigned reading of a word.
  if (is_pure_const(o.flags) && !in_range(o.value, -32768, 65535)) return fail(code);
  if ((o.flags & SIZE_MASK) != SIZE_16) return fail(code);
  return kOk;
}
Err check_disp(const asm_rec& o, int code) {
  // Displacements are always signed constants, so neither the kind nor the size flags are
  // consulted.
  return in_range(o.value, -128, 127) ? kOk : fail(code);
}
Err check_rel(const asm_rec& o, int code) {
  // A jump distance is signed, so 128 to 255, which check_byte accepts, is refused here.
  if (is_pure_const(o.flags) && !in_range(o.value, -128, 127)) return fail(code);
  if ((o.flags & SIZE_MASK) != SIZE_8) return fail(code);
  return kOk;
}

// An (IX+d)/(IY+d) operand: the prefix now, the displacement byte counted.
Err indexed(const Ctx& c, const asm_rec& o, int disp_code) {
  // Must be called before the opcode byte is planned, since the prefix leads the instruction. The
  // caller still has to count the displacement byte.
  if (Err e = check_disp(o, disp_code)) return e;
  c.p.byte(index_prefix(o.reg));
  return kOk;
}

// --- the forms, by mnemonic ---------------------------------------------------------

Err enc_arith(const Ctx& c, const tables::ArithRow& row) {
  // The destination picks the form: A takes a register, a constant or memory, and a register pair
  // takes only another pair.
  Plan& p = c.p;
  if (c.r.count != 2) return fail(200);
  if (c.a().kind != AK_REG) return fail(610, "First op not a register");
  uint8_t acc;
  if (Err e = valid_reg(c, *row.accumulator, c.a().reg, acc)) return e;
  const int d = c.a().reg;
  const asm_rec& s = c.b();
  p.style[0] = S_REG;
  if (s.kind == AK_IMMEDIATE) {
    if (d != R_A) return fail(303);
    if (Err e = check_byte(s, 1)) return e;
    p.byte(row.a_imm);
    p.style[1] = S_IMMEDIATE;
    p.size += value_bytes(s);
    return kOk;
  }
  if (s.kind == AK_INDIRECT) {
    if (d != R_A) return fail(304);
    uint8_t base;
    if (Err e = valid_reg(c, tables::kMemoryBase, s.reg, base)) return e;
    p.style[1] = S_INDIRECT;
    // ADD A,(IX+5) becomes DD 86 05: the prefix, the counted displacement and the opcode make a
    // size of 3, though only two bytes are in code.
    if (is_index(s.reg)) {
      if (Err e = indexed(c, s, 2)) return e;
      p.size += 1;
    }
    p.byte(row.a_ind);
    return kOk;
  }
  if (s.kind != AK_REG) return fail(400);
  uint8_t code;
  if (d == R_A) {
    if (Err e = valid_reg(c, tables::kR, s.reg, code)) return e;
    prefix_for(p, code);
    // The mask strips the marks of an index half and leaves the three-bit register field.
    p.byte(row.a_reg + (code & 7));
    return kOk;
  }
  // Under a DD or FD prefix the HL slot of the pair field means IX or IY, so each destination has
  // its own table of permitted sources.
  const RegTable& pairs = d == R_IX ? tables::kRRAddIX : d == R_IY ? tables::kRRAddIY : tables::kRR;
  if (Err e = valid_reg(c, pairs, s.reg, code)) return e;
  if (is_index(d)) p.byte(index_prefix(d));
  // Zero means no extra prefix. The pair code is already in its bit position, so it is simply
  // added: ADD HL,DE is 09 + 10 = 19 hex.
  if (row.hl_prefix) p.byte(row.hl_prefix);
  p.byte(row.hl_rr + code);
  return kOk;
}

Err enc_logic(const Ctx& c, const tables::LogicRow& row) {
  // The accumulator is implied here, so these instructions have one operand; writing A as a first
  // operand fails the count check.
  Plan& p = c.p;
  if (c.r.count != 1) return fail(201);
  const asm_rec& o = c.a();
  if (o.kind == AK_REG) {
    uint8_t code;
    if (Err e = valid_reg(c, tables::kR, o.reg, code)) return e;
    prefix_for(p, code);
    p.byte(row.reg + (code & 7));
    p.style[0] = S_REG;
    return kOk;
  }
  if (o.kind == AK_IMMEDIATE) {
    // The constant's bytes are only counted here; write_operand emits them after the opcode.
    if (Err e = check_byte(o, 3)) return e;
    p.byte(row.imm);
    p.style[0] = S_IMMEDIATE;
    p.size += value_bytes(o);
    return kOk;
  }
  if (o.kind == AK_INDIRECT) {
    uint8_t base;
    if (Err e = valid_reg(c, tables::kMemoryBase, o.reg, base)) return e;
    if (is_index(o.reg)) {
      if (Err e = indexed(c, o, 4)) return e;
      p.size += 1;
    }
    p.byte(row.ind);
    p.style[0] = S_INDIRECT;
    return kOk;
  }
  return fail(401);
}

Err enc_bit(const Ctx& c, const tables::BitRow& row) {
  // The first operand is the bit number and the second the register or memory byte.
  Plan& p = c.p;
  if (c.r.count != 2) return fail(202);
  if (c.a().kind != AK_IMMEDIATE) return fail(402);
  const asm_rec& o = c.b();
  if (o.kind != AK_REG && o.kind != AK_INDIRECT) return fail(403);
  uint8_t code = 0;
  if (o.kind == AK_REG) {
    // The table of documented registers is used, so index halves are refused even when
    // undocumented access is enabled.
    if (Err e = valid_reg(c, tables::kRDocumented, o.reg, code)) return e;
  } else if (Err e = valid_reg(c, tables::kMemoryBase, o.reg, code)) {
    return e;
  }
  const int32_t bit = c.a().value;
  if (!in_range(bit, 0, 7)) return fail(611, "Bit number out of range");
  p.style[0] = S_BIT;
  p.style[1] = o.kind == AK_REG ? S_REG : S_INDIRECT;
  // The bit number sits in bits 3 to 5, hence the factor 8: BIT 5,A is 40 + 7 + 28 = 6F hex.
  const uint8_t last = static_cast<uint8_t>((o.kind == AK_REG ? row.reg + code : row.ind) + 8 * bit);
  if (o.kind == AK_INDIRECT && is_index(o.reg)) {
    if (Err e = indexed(c, o, 5)) return e;
    p.byte(0xCB);
    // For an indexed operand the last opcode byte follows the displacement, so it cannot go into
    // code. BIT 3,(IX+5) is DD CB 05 5E: two bytes are planned, and the 2 added to size stands for
    // the displacement and the tail.
    p.tail = last;
    p.size += 2;
    return kOk;
  }
  p.byte(0xCB);
  p.byte(last);
  return kOk;
}

Err enc_shift(const Ctx& c, const tables::BitRow& row) {
  // Laid out like the bit instructions, including the tail byte of the indexed form, but with a
  // single operand and no bit number.
  Plan& p = c.p;
  if (c.r.count != 1) return fail(203);
  const asm_rec& o = c.a();
  if (o.kind == AK_REG) {
    uint8_t code;
    if (Err e = valid_reg(c, tables::kRDocumented, o.reg, code)) return e;
    p.byte(0xCB);
    p.byte(row.reg + code);
    p.style[0] = S_REG;
    return kOk;
  }
  if (o.kind != AK_INDIRECT) return fail(404);
  uint8_t base;
  if (Err e = valid_reg(c, tables::kMemoryBase, o.reg, base)) return e;
  p.style[0] = S_INDIRECT;
  if (is_index(o.reg)) {
    if (Err e = indexed(c, o, 6)) return e;
    p.byte(0xCB);
    p.tail = row.ind;
    p.size += 2;
    return kOk;
  }
  p.byte(0xCB);
  p.byte(row.ind);
  return kOk;
}

Err enc_incdec(const Ctx& c, const tables::IncDecRow& row) {
  Plan& p = c.p;
  if (c.r.count != 1) return fail(204);
  const asm_rec& o = c.a();
  if (o.kind == AK_REG) {
    p.style[0] = S_REG;
    const int reg = o.reg;
    // Pairs have their own opcodes, with the pair code in bits 4 and 5: INC DE is 03 + 10 = 13
    // hex.
    if (reg == R_HL || reg == R_BC || reg == R_DE || reg == R_SP) {
      p.byte(row.rr + tables::kRR[reg]);
      return kOk;
    }
    if (is_index(reg)) {
      p.byte(index_prefix(reg));
      p.byte(row.index);
      return kOk;
    }
    // This table holds codes already shifted to bits 3 to 5, so INC A is 04 + 38 = 3C hex. The
    // range is tested here rather than in valid_reg, so an unknown register also reports 305.
    const uint8_t code = reg >= 0 && reg < 32 ? tables::kRShifted[reg] : tables::X;
    if (code == tables::X) return fail(305);
    if (is_half(code)) {
      if (!c.undocumented_allowed()) return fail(615, "gen_instr_B00 - Undocumented register access");
      p.byte(half_prefix(code));
    }
    // kCodeBits removes the half marks; masking with 7 would be wrong for a shifted code.
    p.byte(row.r + (code & tables::kCodeBits));
    return kOk;
  }
  if (o.kind != AK_INDIRECT) return fail(405);
  uint8_t base;
  if (Err e = valid_reg(c, tables::kMemoryBase, o.reg, base)) return e;
  p.style[0] = S_INDIRECT;
  if (is_index(o.reg)) {
    if (Err e = indexed(c, o, 7)) return e;
    p.size += 1;
  }
  p.byte(row.ind);
  return kOk;
}

Err enc_jp_call(const Ctx& c) {
  // The kind of the first operand selects the form: a register jump, a conditional target or a
  // plain target.
  Plan& p = c.p;
  const bool call = c.r.opcode == op::CALL;
  const asm_rec& a = c.a();
  if (c.r.count >= 1 && a.kind == AK_REG) {
    if (call) return fail(420);
    if (c.r.count != 1) return fail(215);
    // The jump through a register arrives as a register operand, not as an indirect one, and takes
    // no displacement. The parentheses exist only in the text, which is why it has a style of its
    // own.
    if (a.reg == R_HL) {
      p.byte(0xE9);
    } else if (is_index(a.reg)) {
      p.byte(index_prefix(a.reg));
      p.byte(0xE9);
    } else {
      return fail(315);
    }
    p.style[0] = S_REG_PAREN;
    return kOk;
  }
  if (c.r.count >= 1 && a.kind == AK_COND) {
    if (c.r.count != 2) return fail(214);
    if (c.b().kind != AK_DIRECT) return fail(419);
    uint8_t cc;
    if (Err e = valid_op_flag(tables::kCC, a.reg, cc)) return e;
    if (Err e = check_word(c.b(), 13)) return e;
    // The condition code is already in bits 3 to 5: JP Z is C2 + 08 = CA hex and CALL Z is C4 + 08
    // = CC hex.
    p.byte((call ? 0xC4 : 0xC2) + cc);
    p.style[0] = S_COND;
    p.style[1] = S_TARGET;
    p.size += value_bytes(c.b());
    return kOk;
  }
  if (c.r.count >= 1 && a.kind == AK_DIRECT) {
    if (c.r.count != 1) return fail(213);
    if (Err e = check_word(a, 12)) return e;
    p.byte(call ? 0xCD : 0xC3);
    p.style[0] = S_TARGET;
    p.size += value_bytes(a);
    return kOk;
  }
  return fail(421);
}

Err enc_jr_djnz(const Ctx& c) {
  // DJNZ shares the relative form with JR but has no conditional form.
  Plan& p = c.p;
  const bool djnz = c.r.opcode == op::DJNZ;
  const asm_rec& a = c.a();
  if (a.kind == AK_COND) {
    if (djnz || c.r.count != 2) return fail(217);
    if (c.b().kind != AK_RELATIVE) return fail(422);
    uint8_t cc;
    if (Err e = valid_op_flag(tables::kCCJR, a.reg, cc)) return e;
    if (Err e = check_rel(c.b(), 15)) return e;
    // JR can test only zero and carry, so it has its own condition table; JR Z is 20 + 08 = 28
    // hex.
    p.byte(0x20 + cc);
    p.style[0] = S_COND;
    p.style[1] = S_RELATIVE;
    p.size += value_bytes(c.b());
    return kOk;
  }
  if (a.kind == AK_DIRECT) {
    // A DJNZ to a label is only sized; the expansion gives it its displacement.
    if (!djnz || c.r.count != 1) return fail(428);
    // Outside simulation this form is an error, because no opcode byte is planned for it. The size
    // of 2 stands for the opcode and one displacement byte.
    if (c.s.simulation_depth == 0) return fail(429);
    p.size = 2;
    return kOk;
  }
  if (a.kind == AK_RELATIVE) {
    if (c.r.count != 1) return fail(216);
    if (Err e = check_rel(a, 14)) return e;
    p.byte(djnz ? 0x10 : 0x18);
    p.style[0] = S_RELATIVE;
    p.size += value_bytes(a);
    return kOk;
  }
  return fail(423);
}

Err enc_ret(const Ctx& c) {
  // Only the conditional form comes here; a plain RET has no operands and is served by the fixed
  // rows in plan. RET NC is C0 + 10 = D0 hex.
  if (c.r.count != 1) return fail(212);
  if (c.a().kind != AK_COND) return fail(418);
  uint8_t cc;
  if (Err e = valid_op_flag(tables::kCC, c.a().reg, cc)) return e;
  c.p.byte(0xC0 + cc);
  c.p.style[0] = S_COND;
  return kOk;
}

Err enc_ex(const Ctx& c) {
  Plan& p = c.p;
  if (c.r.count != 2) return fail(207);
  const asm_rec& d = c.a();
  const asm_rec& s = c.b();
  if (s.kind != AK_REG) return fail(412);
  if (d.kind == AK_REG) {
    // The operand order is fixed: EX DE,HL is accepted, while HL,DE is refused with 312.
    if (d.reg == R_AF && s.reg == R_AF_ALT) {
      p.byte(0x08);
    } else if (d.reg == R_DE && s.reg == R_HL) {
      p.byte(0xEB);
    } else {
      return fail(312);
    }
    p.style[0] = p.style[1] = S_REG;
    return kOk;
  }
  if (d.kind != AK_INDIRECT) return fail(413);
  // The stack top is the only memory operand EX has, and it exchanges with HL, IX or IY only.
  if (d.reg != R_SP) return fail(310);
  if (s.reg == R_HL) {
    p.byte(0xE3);
  } else if (is_index(s.reg)) {
    p.byte(index_prefix(s.reg));
    p.byte(0xE3);
  } else {
    return fail(311);
  }
  p.style[0] = S_INDIRECT;
  p.style[1] = S_REG;
  return kOk;
}

Err enc_push_pop(const Ctx& c) {
  Plan& p = c.p;
  const bool push = c.r.opcode == op::PUSH;
  if (c.r.count != 1) return fail(208);
  const asm_rec& o = c.a();
  if (o.kind != AK_REG) return fail(414);
  p.style[0] = S_REG;
  if (is_index(o.reg)) {
    p.byte(index_prefix(o.reg));
    p.byte(push ? 0xE5 : 0xE1);
    return kOk;
  }
  // PUSH and POP use their own pair table, since the slot that means SP elsewhere means AF here:
  // PUSH AF is C5 + 30 = F5 hex.
  const uint8_t qq = o.reg >= 0 && o.reg < 32 ? tables::kQQ[o.reg] : tables::X;
  if (qq == tables::X) return fail(313);
  p.byte((push ? 0xC5 : 0xC1) + qq);
  return kOk;
}

// IN and IN0: r,(n) and r,(C).
Err enc_in(const Ctx& c) {
  Plan& p = c.p;
  const bool in0 = c.r.opcode == op::IN0;
  if (in0 && !c.hd64180()) return fail(101);
  if (c.r.count != 2) return fail(205);
  const asm_rec& d = c.a();
  const asm_rec& s = c.b();
  if (d.kind != AK_REG) return fail(406);
  p.style[0] = S_REG;
  if (s.kind == AK_DIRECT) {
    uint8_t code = 0;
    // IN0 can load any documented register from a port number, whereas IN with a port number loads
    // only A.
    if (in0) {
      if (Err e = valid_reg(c, tables::kRDocumented, d.reg, code)) return e;
    } else if (d.reg != R_A) {
      return fail(307);
    }
    if (Err e = check_byte(s, 8)) return e;
    if (in0) {
      p.byte(0xED);
      // The register goes into bits 3 to 5 from an unshifted code, so IN0 C,(n) has 8 * 1 = 08 as
      // its second byte.
      p.byte(8 * code);
    } else {
      p.byte(0xDB);
    }
    p.style[1] = S_ADDRESS;
    p.size += value_bytes(s);
    return kOk;
  }
  if (s.kind == AK_INDIRECT) {
    if (in0) return fail(407);
    // The port register is written as C alone; IN A,(C) becomes ED 78, from 40 + 8 * 7 in hex 40 +
    // 38.
    if (s.reg != R_C) return fail(306);
    uint8_t code;
    if (Err e = valid_reg(c, tables::kRDocumented, d.reg, code)) return e;
    p.byte(0xED);
    p.byte(0x40 + 8 * code);
    p.style[1] = S_INDIRECT;
    return kOk;
  }
  return fail(408);
}

// OUT and OUT0: (n),r and (C),r.
Err enc_out(const Ctx& c) {
  // The mirror image of enc_in: the port comes first and the register second, so the styles of the
  // two operands swap.
  Plan& p = c.p;
  const bool out0 = c.r.opcode == op::OUT0;
  if (out0 && !c.hd64180()) return fail(102);
  if (c.r.count != 2) return fail(206);
  const asm_rec& d = c.a();
  const asm_rec& s = c.b();
  if (s.kind != AK_REG) return fail(409);
  p.style[1] = S_REG;
  if (d.kind == AK_DIRECT) {
    uint8_t code = 0;
    if (out0) {
      if (Err e = valid_reg(c, tables::kRDocumented, s.reg, code)) return e;
    } else if (s.reg != R_A) {
      return fail(309);
    }
    if (Err e = check_byte(d, 9)) return e;
    if (out0) {
      p.byte(0xED);
      // One above the matching IN0 opcode: OUT0 (n),A is 01 + 38 = 39 hex after the ED.
      p.byte(0x01 + 8 * code);
    } else {
      p.byte(0xD3);
    }
    p.style[0] = S_ADDRESS;
    p.size += value_bytes(d);
    return kOk;
  }
  if (d.kind == AK_INDIRECT) {
    if (out0) return fail(410);
    if (d.reg != R_C) return fail(308);
    uint8_t code;
    if (Err e = valid_reg(c, tables::kRDocumented, s.reg, code)) return e;
    p.byte(0xED);
    // OUT (C),E gives 41 + 18 = 59 hex after the ED.
    p.byte(0x41 + 8 * code);
    p.style[0] = S_INDIRECT;
    return kOk;
  }
  return fail(411);
}

Err enc_mlt(const Ctx& c) {
  // The processor is checked before the operands, so on a plain Z80 the error is 105 whatever the
  // operand. MLT DE is ED 5C, from 4C + 10.
  if (!c.hd64180()) return fail(105);
  if (c.r.count != 1) return fail(211);
  if (c.a().kind != AK_REG) return fail(417);
  uint8_t rr;
  if (Err e = valid_reg(c, tables::kRR, c.a().reg, rr)) return e;
  c.p.byte(0xED);
  c.p.byte(0x4C + rr);
  c.p.style[0] = S_REG;
  return kOk;
}

Err enc_tst(const Ctx& c) {
  Plan& p = c.p;
  if (!c.hd64180()) return fail(103);
  if (c.r.count != 1) return fail(209);
  const asm_rec& o = c.a();
  if (o.kind == AK_REG) {
    uint8_t code;
    if (Err e = valid_reg(c, tables::kRDocumented, o.reg, code)) return e;
    p.byte(0xED);
    // Register codes sit in bits 3 to 5: TST D is ED 14, from 04 + 8 * 2.
    p.byte(0x04 + 8 * code);
    p.style[0] = S_REG;
    return kOk;
  }
  if (o.kind == AK_IMMEDIATE) {
    if (Err e = check_byte(o, 10)) return e;
    p.byte(0xED);
    p.byte(0x64);
    p.style[0] = S_IMMEDIATE;
    p.size += value_bytes(o);
    return kOk;
  }
  if (o.kind == AK_INDIRECT) {
    // Only HL can address memory here; there is no indexed form.
    if (o.reg != R_HL) return fail(314);
    p.byte(0xED);
    p.byte(0x34);
    p.style[0] = S_INDIRECT;
    return kOk;
  }
  return fail(415);
}

Err enc_tstio(const Ctx& c) {
  if (!c.hd64180()) return fail(104);
  if (c.r.count != 1) return fail(210);
  if (c.a().kind != AK_IMMEDIATE) return fail(416);
  // One opcode pair and one data byte, so a valid instruction has size 3.
  if (Err e = check_byte(c.a(), 11)) return e;
  c.p.byte(0xED);
  c.p.byte(0x74);
  c.p.style[0] = S_IMMEDIATE;
  c.p.size += value_bytes(c.a());
  return kOk;
}

bool is_pair(int reg) { return reg == R_HL || reg == R_BC || reg == R_DE || reg == R_SP; }
bool is_wide(int reg) { return is_pair(reg) || is_index(reg); }

// LD with a register destination.
Err enc_ld_to_reg(const Ctx& c) {
  Plan& p = c.p;
  const int d = c.a().reg;
  const asm_rec& s = c.b();
  p.style[0] = S_REG;
  if (s.kind == AK_REG) {
    p.style[1] = S_REG;
    if (d == R_SP && (s.reg == R_HL || is_index(s.reg))) {
      if (is_index(s.reg)) p.byte(index_prefix(s.reg));
      p.byte(0xF9);
      return kOk;
    }
    if (d == R_SP) return fail(318);
    if (d == R_I || d == R_R) {
      if (s.reg != R_A) return fail(d == R_I ? 316 : 317);
      p.byte(0xED);
      p.byte(d == R_I ? 0x47 : 0x4F);
      return kOk;
    }
    if (s.reg == R_I || s.reg == R_R) {
      if (d != R_A) return fail(s.reg == R_I ? 319 : 320);
      p.byte(0xED);
      p.byte(s.reg == R_I ? 0x57 : 0x5F);
      return kOk;
    }
    uint8_t dc, sc;
    if (Err e = valid_reg(c, tables::kR, d, dc)) return e;
    if (Err e = valid_reg(c, tables::kR, s.reg, sc)) return e;
    // One prefix governs the whole instruction, so halves of IX and IY cannot meet in one move.
    if (is_half(dc) && is_half(sc) && half_prefix(dc) != half_prefix(sc)) return fail(326);
    // Behind a prefix the codes of H and L mean the index halves: LD H,IXL would come out as LD
    // IXH,IXL, so the mix is refused.
    const bool h_or_l = d == R_H || d == R_L || s.reg == R_H || s.reg == R_L;
    if ((is_half(dc) || is_half(sc)) && h_or_l) return fail(327);
    // When both operands are halves of the same index register, a single prefix serves both.
    if (is_half(dc)) {
      p.byte(half_prefix(dc));
    } else if (is_half(sc)) {
      p.byte(half_prefix(sc));
    }
    // Destination in bits 3 to 5, source in bits 0 to 2: LD B,C is 41 hex, and LD A,IXL is DD 7D,
    // from 40 + 38 + 5.
    p.byte(0x40 + 8 * (dc & 7) + (sc & 7));
    return kOk;
  }
  if (s.kind == AK_DIRECT) {
    // HL, IX, IY and A have short opcodes and must be caught before the ED form, which is one byte
    // longer than the one for HL. LD DE,(nn) is ED 5B plus the address, size 4.
    if (d == R_HL || is_index(d)) {
      if (is_index(d)) p.byte(index_prefix(d));
      p.byte(0x2A);
    } else if (d == R_A) {
      p.byte(0x3A);
    } else {
      uint8_t rr;
      if (Err e = valid_reg(c, tables::kRR, d, rr)) return e;
      p.byte(0xED);
      p.byte(0x4B + rr);
    }
    // A failure this late does no harm, as the bytes planned so far are dropped with the plan.
    if (Err e = check_word(s, 17)) return e;
    p.style[1] = S_ADDRESS;
    p.size += value_bytes(s);
    return kOk;
  }
  if (s.kind == AK_IMMEDIATE) {
    // A 16-bit destination demands a word-sized constant, an 8-bit one a byte-sized constant; the
    // sizes are never converted.
    if (is_wide(d)) {
      if (Err e = check_word(s, 20)) return e;
      if (is_index(d)) {
        p.byte(index_prefix(d));
        p.byte(0x21);
      } else {
        p.byte(0x01 + tables::kRR[d]);
      }
      p.style[1] = S_IMM_LWRD;
      p.size += value_bytes(s);
      return kOk;
    }
    uint8_t code;
    if (Err e = valid_reg(c, tables::kRShifted, d, code)) return e;
    // Tested ahead of check_byte so that a wrong size reports 612 with its own message and not the
    // range error 19.
    if ((s.flags & SIZE_MASK) != SIZE_8) return fail(612, "Invalid size in op_type");
    if (Err e = check_byte(s, 19)) return e;
    prefix_for(p, code);
    // LD L,n is 06 + 28 = 2E hex; for an index half the same opcode follows the prefix.
    p.byte(0x06 + (code & tables::kCodeBits));
    p.style[1] = S_IMMEDIATE;
    p.size += value_bytes(s);
    return kOk;
  }
  if (s.kind == AK_INDIRECT) {
    p.style[1] = S_INDIRECT;
    if (s.reg == R_BC || s.reg == R_DE) {
      // Memory addressed by BC or DE can only be loaded into A.
      if (d != R_A) return fail(321);
      p.byte(s.reg == R_BC ? 0x0A : 0x1A);
      return kOk;
    }
    if (s.reg != R_HL && !is_index(s.reg)) return fail(322);
    uint8_t code;
    // Index halves are refused with a memory source, because the prefix already belongs to the
    // address and H and L keep their own meaning there.
    if (Err e = valid_reg(c, tables::kRShiftedDocumented, d, code)) return e;
    if (is_index(s.reg)) {
      if (Err e = indexed(c, s, 18)) return e;
      p.size += 1;
    }
    p.byte(0x46 + code);
    return kOk;
  }
  return fail(425);
}

// LD with a memory destination: (nn), (HL), (BC), (DE), (IX+d), (IY+d).
Err enc_ld_to_memory(const Ctx& c) {
  Plan& p = c.p;
  const asm_rec& d = c.a();
  const asm_rec& s = c.b();
  if (d.kind == AK_DIRECT) {
    if (s.kind != AK_REG) return fail(424);
    // As in loading, the short forms are taken first: HL uses 22, and BC falls to ED 43, which is
    // one byte longer.
    if (s.reg == R_HL || is_index(s.reg)) {
      if (is_index(s.reg)) p.byte(index_prefix(s.reg));
      p.byte(0x22);
    } else if (s.reg == R_A) {
      p.byte(0x32);
    } else {
      uint8_t rr;
      if (Err e = valid_reg(c, tables::kRR, s.reg, rr)) return e;
      p.byte(0xED);
      p.byte(0x43 + rr);
    }
    if (Err e = check_word(d, 16)) return e;
    p.style[0] = S_ADDRESS;
    p.style[1] = S_REG;
    p.size += value_bytes(d);
    return kOk;
  }
  // enc_ld passes on only direct and indirect destinations, so from here on the destination is
  // memory addressed by a register.
  p.style[0] = S_INDIRECT;
  if (s.kind == AK_REG) {
    p.style[1] = S_REG;
    if (d.reg == R_BC || d.reg == R_DE) {
      if (s.reg != R_A) return fail(323);
      p.byte(d.reg == R_BC ? 0x02 : 0x12);
      return kOk;
    }
    if (d.reg != R_HL && !is_index(d.reg)) return fail(324);
    uint8_t code;
    if (Err e = valid_reg(c, tables::kRDocumented, s.reg, code)) return e;
    if (is_index(d.reg)) {
      if (Err e = indexed(c, d, 21)) return e;
      p.size += 1;
    }
    // The source register is in the low three bits, so its code is added unshifted: LD (HL),E is
    // 70 + 3 = 73 hex.
    p.byte(0x70 + code);
    return kOk;
  }
  if (s.kind == AK_IMMEDIATE) {
    p.style[1] = S_IMMEDIATE;
    if (d.reg != R_HL && !is_index(d.reg)) return fail(325);
    if (Err e = check_byte(s, 22)) return e;
    // LD (IX+5),7 is DD 36 05 07. The displacement belongs to the first operand and the constant
    // to the second, so writing the operands in order also gives the right byte order.
    if (is_index(d.reg)) {
      if (Err e = indexed(c, d, 23)) return e;
      p.size += 1;
    }
    p.byte(0x36);
    p.size += value_bytes(s);
    return kOk;
  }
  return fail(426);
}

Err enc_ld(const Ctx& c) {
  if (c.r.count != 2) return fail(218);
  if (c.a().kind == AK_REG) return enc_ld_to_reg(c);
  if (c.a().kind == AK_DIRECT || c.a().kind == AK_INDIRECT) return enc_ld_to_memory(c);
  return fail(427);
}

Err enc_define(const Ctx& c) {
  // DEFINE emits data and not an instruction: no opcode byte is planned, and the size is that of
  // the value alone.
  if (c.r.count != 1) return fail(219);
  const asm_rec& o = c.a();
  switch (o.flags & SIZE_MASK) {
    case SIZE_8:
      if (Err e = check_byte(o, 24)) return e;
      break;
    case SIZE_16:
      if (Err e = check_word(o, 25)) return e;
      break;
    // A 32-bit value needs no range check, since the value field is itself 32 bits wide.
    case SIZE_32: break;
    default: return fail(614, "Invalid dump size");
  }
  c.p.style[0] = S_IMM_LWRD;
  c.p.size = value_bytes(o);
  return kOk;
}

template <typename Row, std::size_t N>
const Row* row_of(const std::array<Row, N>& rows, int16_t opcode) {
  // Returns null when no row matches. The callers dereference the result at once, so a mnemonic
  // added to one of their cases needs a row in that table too.
  for (const Row& row : rows)
    if (row.opcode == opcode) return &row;
  return nullptr;
}

Err plan_with_operands(const Ctx& c) {
  // The mnemonic selects the function and, for families that differ only in opcode bytes, the
  // table row passed to it.
  const int16_t opcode = c.r.opcode;
  switch (opcode) {
    case op::ADC:
    case op::SBC:
    case op::ADD: return enc_arith(c, *row_of(tables::kArith, opcode));
    case op::AND:
    case op::OR:
    case op::XOR:
    case op::CP:
    case op::SUB: return enc_logic(c, *row_of(tables::kLogic, opcode));
    case op::BIT:
    case op::SET:
    case op::RES: return enc_bit(c, *row_of(tables::kBits, opcode));
    case op::RLC:
    case op::RL:
    case op::RRC:
    case op::RR:
    case op::SLA:
    case op::SRA:
    case op::SRL: return enc_shift(c, *row_of(tables::kShifts, opcode));
    case op::INC:
    case op::DEC: return enc_incdec(c, *row_of(tables::kIncDec, opcode));
    case op::JP:
    case op::CALL: return enc_jp_call(c);
    case op::JR:
    case op::DJNZ: return enc_jr_djnz(c);
    case op::RET: return enc_ret(c);
    case op::EX: return enc_ex(c);
    case op::PUSH:
    case op::POP: return enc_push_pop(c);
    case op::LD: return enc_ld(c);
    case op::IN:
    case op::IN0: return enc_in(c);
    case op::OUT:
    case op::OUT0: return enc_out(c);
    case op::MLT: return enc_mlt(c);
    case op::TST: return enc_tst(c);
    case op::TSTIO: return enc_tstio(c);
    default: return fail(613, "Invalid instruction");
  }
}

Err plan(const Ctx& c) {
  const int16_t opcode = c.r.opcode;
  // DEFINE is taken out before the range check and never indexes the mnemonic table; write treats
  // it apart in the same way.
  if (opcode == op::DEFINE) return enc_define(c);
  if (opcode < 0 || opcode >= op::kMnemonics) return fail(608, "Unknown instruction");
  if (c.r.count == 0) {
    const uint8_t row = tables::kMnemonicRows[opcode].fixed_row;
    // A row number past the last fixed row marks a mnemonic that cannot stand without operands.
    if (row > tables::kLastFixedRow) return fail(609, "No operands given for this instruction");
    // The fixed rows below this limit are the HD64180 instructions, so their place in the table
    // matters.
    if (row < tables::kHd64180FixedRows && !c.hd64180()) return fail(100);
    const tables::FixedRow& f = tables::kFixed[row];
    for (int i = 0; i < f.count; ++i) c.p.byte(f.bytes[i]);
    return kOk;
  }
  return plan_with_operands(c);
}

// --- writing ------------------------------------------------------------------------

void write_indirect(const asm_rec& o) {
  put_asm_char_M30('(');
  put_reg(o.reg);
  // Text and displacement byte are produced by the same call. The operand's value is used only
  // with IX and IY.
  if (is_index(o.reg)) put_operand_value_B00(nullptr, VK_CONST, o.value, VM_DISPLACEMENT);
  put_asm_char_M30(')');
}

// What the text's "LWRD " asks of the object: a 16-bit relocatable value
// becomes its low word, so that a banked address fits.
uint32_t low_word(uint32_t flags) {
  // Only a plain 16-bit relocatable value is changed; constants, other sizes and values with any
  // of the low eight flag bits set pass through as they are.
  const bool plain16 = (flags & VK_MASK) == VK_RELOC && (flags & SIZE_MASK) == SIZE_16 && (flags & 0xFF) == 0;
  return plain16 ? flags | PART_LOW_WORD : flags;
}

// Writes one operand in the style its form function chose. The value styles emit object data along
// with the text, so operands must be written in their order in the instruction.
void write_operand(const asm_rec& o, Style style, const EncoderState& s) {
  switch (style) {
    case S_REG: return put_reg(o.reg);
    case S_COND: return put_cond_B00(o.reg);
    case S_BIT: return put_asm_number_M30(o.value);
    case S_ADDRESS:
      put_asm_char_M30('(');
      put_operand_value_B00(o.expr, o.flags, o.value, VM_ADDRESS);
      return put_asm_char_M30(')');
    case S_TARGET:
      // Only the banked model needs the low word of the target, and there text and relocation
      // flags must change together.
      if (s.memory_model != 1) return put_operand_value_B00(o.expr, o.flags, o.value, VM_ADDRESS);
      put_asm_string_M30("LWRD ");
      return put_operand_value_B00(o.expr, low_word(o.flags), o.value, VM_ADDRESS);
    case S_IMM_LWRD:
      if (!(o.flags2 & FLAG2_LWRD)) return put_operand_value_B00(o.expr, o.flags, o.value, VM_IMMEDIATE);
      put_asm_string_M30("LWRD ");
      return put_operand_value_B00(o.expr, low_word(o.flags), o.value, VM_IMMEDIATE);
    case S_IMMEDIATE: return put_operand_value_B00(o.expr, o.flags, o.value, VM_IMMEDIATE);
    case S_RELATIVE: return put_operand_value_B00(o.expr, o.flags, o.value, VM_RELATIVE);
    case S_INDIRECT: return write_indirect(o);
    case S_REG_PAREN:
      put_asm_char_M30('(');
      put_reg(o.reg);
      return put_asm_char_M30(')');
  }
}

// Writes a plan that passed its checks: the opcode bytes, then each operand's text with its data,
// then the tail. This order is the byte order in the object.
void write(const instr_rec& r, const Plan& p, const EncoderState& s) {
  reserve_code_space_M30();
  for (int i = 0; i < p.ncode; ++i) dump_rel_object_M30(nullptr, VK_CONST, p.code[i]);
  put_asm_char_M30('\t');
  // The directive is chosen by the size code of the operand, as DEFINE has no mnemonic text.
  if (r.opcode == op::DEFINE)
    put_asm_string_M30(tables::kDataDirectives[(r.op[0].flags & SIZE_MASK) >> 8]);
  else
    put_asm_string_M30(tables::kMnemonicRows[r.opcode].text);
  for (int i = 0; i < r.count; ++i) {
    put_asm_char_M30(i == 0 ? '\t' : ',');
    write_operand(r.op[i], p.style[i], s);
  }
  // Comes last because the displacement was emitted by the indirect operand above: DD CB, then 05,
  // then 5E for BIT 3,(IX+5).
  if (p.tail >= 0) dump_rel_object_M30(nullptr, VK_CONST, p.tail);
}

}  // namespace

const char* encoder_message(const char* message, int code) {
  // Below 600 the hundreds of the code name the class of the error and any message passed in is
  // ignored, so 303 reads "Illegal register". From 600 on the message itself is used, with a
  // fallback when it is null or empty.
  if (code >= 0 && code < 100) return "Op data out of range";
  if (code >= 100 && code < 200) return "Tried to generate a 64180 instruction";
  if (code >= 200 && code < 300) return "Wrong number of ops";
  if (code >= 300 && code < 400) return "Illegal register";
  if (code >= 400 && code < 500) return "Invalid EA";
  return message && *message ? message : "Unknown error";
}

void encoder_error_B00(const char* message, int code) {
  EncoderState& s = encoder_state();
  // The flag and the count are set in either case; during a legality test they are the only trace
  // of the failure, and the caller goes on.
  s.error = true;
  ++s.error_count;
  if (s.legality_depth != 0) return;
  internal_error_M30("gen_instr_B00", encoder_message(message, code), code, 0);
}

void gen_instr_B00(const instr_rec& record) {
  EncoderState& s = encoder_state();
  // Cleared for each instruction, so afterwards the flag speaks of this record alone, while
  // error_count keeps adding up.
  s.error = false;
  Plan p;
  const Ctx c{record, s, p};
  // Returning here leaves both the output and byte_total as they were.
  if (Err e = plan(c)) return encoder_error_B00(e.message, e.code);
  if (s.simulation_depth == 0) {
    write(record, p, s);
    // A text routine's own check can fail only while writing.
    if (s.error) return;
  }
  // Grows in simulation too, where nothing is written, so a simulated run still measures the
  // length of the code.
  s.byte_total += p.size;
}

}  // namespace codegen
