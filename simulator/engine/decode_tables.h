// What every opcode of every decoding group means, as constant tables of
// {operation, operand, operand}. The interpreter's handler tables are
// generated from these at compile time; a row with Op::illegal has no
// handler, so the byte sequence raises the illegal-opcode stop.
//
// Operand conventions: r is the 3-bit register field (0 B, 1 C, 2 D, 3 E,
// 4 H, 5 L, 7 A; 6 never reaches an operation that takes a register), p the
// register pair field (0 BC, 1 DE, 2 HL or the index register, 3 SP or AF),
// cc the condition field, and the ALU field 0 ADD, 1 ADC, 2 SUB, 3 SBC,
// 4 AND, 5 XOR, 6 OR, 7 CP. Rotate fields: 0 RLC, 1 RRC, 2 RL, 3 RR, 4 SLA,
// 5 SRA, 7 SRL.
#pragma once

#include <array>
#include <cstdint>

namespace rimz80 {

// Splits an opcode byte into bit fields and names the operation and its operands, with no
// behaviour attached. Each decoder below is a pure function of the byte, and build runs it over
// all 256 values to fill one constant table per decoding group. The prefix operations of the main
// table, and index_cb of the index table, mark where a later byte is looked up in another table.
// Code such as block_memory_step reads these rows in constant expressions, so the decoders must
// stay constexpr.
enum class Op : uint8_t {
  // Stays first: its value is 0, so a zero-initialized row is an illegal one.
  illegal,
  // unprefixed
  nop, ld_rr_nn, ld_ind_a, ld_a_ind, inc_rr, dec_rr, inc_r, dec_r, inc_m, dec_m,
  ld_r_n, ld_m_n, rlca, rrca, rla, rra, ex_af, add_hl_rr, djnz, jr, jr_cc,
  ld_nn_hl, ld_hl_nn, ld_nn_a, ld_a_nn, daa, cpl, scf, ccf, ld_r_r, ld_r_m,
  ld_m_r, halt, alu_r, alu_m, alu_n, ret_cc, pop, jp_cc, jp, call_cc, push,
  rst, ret, call, out_n_a, exx, in_a_n, ex_sp_hl, jp_hl, ex_de_hl, di, ei,
  ld_sp_hl, prefix_cb, prefix_ed, prefix_dd, prefix_fd,
  // CB
  rot_r, rot_m, bit_r, bit_m, res_r, res_m, set_r, set_m,
  // ED, both processors
  in_r_c, in_c, out_c_r, sbc_hl, adc_hl, ld_nn_pair, ld_pair_nn, neg, retn, reti,
  im, ld_i_a, ld_r_a, ld_a_i, ld_a_r, rrd, rld, ldi, ldd, ldir, lddr, cpi,
  cpd, cpir, cpdr, ini, ind, inir, indr, outi, outd, otir, otdr,
  // ED, HD64180 only
  in0_r, in0, out0_r, tst_r, tst_m, tst_n, tstio, mlt, slp, otim, otdm, otimr,
  otdmr,
  // DD / FD
  add_x_rr, ld_x_nn, ld_nn_x, ld_x_ind, inc_x, dec_x, inc_xd, dec_xd, ld_xd_n,
  ld_r_xd, ld_xd_r, alu_xd, pop_x, ex_sp_x, push_x, jp_x, ld_sp_x, index_cb,
  // DD CB d / FD CB d
  rot_xd, bit_xd, res_xd, set_xd,
  // undocumented index halves ("-uu"); register field 4 and 5 mean the halves
  inc_h, dec_h, ld_h_n, ld_h_h, alu_h,
};

// What a and b mean depends on op. An unused operand is 0, which is also the code of register B,
// of BC and of bit 0, so only op tells whether an operand counts.
struct Decoded {
  Op op;
  uint8_t a;
  uint8_t b;
};

using DecodeTable = std::array<Decoded, 256>;

namespace decode_detail {

// For example 0x7E is 01 111 110: x = 1, y = 7, z = 6, which gives ld_r_m with operand 7, LD
// A,(HL). The field y is also read as p (its upper two bits) and q (its lowest bit).
constexpr Decoded unprefixed(int b) {
  const int x = b >> 6, y = (b >> 3) & 7, z = b & 7, p = y >> 1, q = y & 1;
  const auto u = [](int v) { return static_cast<uint8_t>(v); };
  // Tested before the x == 1 block, where y = 6 and z = 6 would make it a ld_m_r with register 6.
  if (b == 0x76) return {Op::halt, 0, 0};
  if (x == 1) {
    // Field 6 stands for the byte at HL, so the memory forms carry only the other register. With
    // 0x76 gone, y and z are not both 6, and no register operand here is 6.
    if (y == 6) return {Op::ld_m_r, u(z), 0};
    if (z == 6) return {Op::ld_r_m, u(y), 0};
    return {Op::ld_r_r, u(y), u(z)};
  }
  if (x == 2) return z == 6 ? Decoded{Op::alu_m, u(y), 0} : Decoded{Op::alu_r, u(y), u(z)};
  if (x == 0) {
    switch (z) {
      case 0:
        if (y == 0) return {Op::nop, 0, 0};
        if (y == 1) return {Op::ex_af, 0, 0};
        if (y == 2) return {Op::djnz, 0, 0};
        if (y == 3) return {Op::jr, 0, 0};
        // Only four conditions exist for JR, so 4 to 7 become 0 to 3: 0x38 has y = 7 and gives
        // condition 3, C.
        return {Op::jr_cc, u(y - 4), 0};
      case 1: return q == 0 ? Decoded{Op::ld_rr_nn, u(p), 0} : Decoded{Op::add_hl_rr, u(p), 0};
      case 2:
        // BC and DE (p 0 and 1) hold the address themselves; for p 2 and 3 it follows the opcode.
        // 0x1A has p = 1, q = 1 and gives LD A,(DE), while 0x3A has p = 3, q = 1 and gives
        // ld_a_nn.
        if (p < 2) return {q == 0 ? Op::ld_ind_a : Op::ld_a_ind, u(p), 0};
        if (p == 2) return {q == 0 ? Op::ld_nn_hl : Op::ld_hl_nn, 0, 0};
        return {q == 0 ? Op::ld_nn_a : Op::ld_a_nn, 0, 0};
      case 3: return {q == 0 ? Op::inc_rr : Op::dec_rr, u(p), 0};
      case 4: return y == 6 ? Decoded{Op::inc_m, 0, 0} : Decoded{Op::inc_r, u(y), 0};
      case 5: return y == 6 ? Decoded{Op::dec_m, 0, 0} : Decoded{Op::dec_r, u(y), 0};
      case 6: return y == 6 ? Decoded{Op::ld_m_n, 0, 0} : Decoded{Op::ld_r_n, u(y), 0};
      default: {
        // Indexed by y, so the order is part of the encoding: 0x27 has y = 4 and gives daa.
        constexpr Op ops[8] = {Op::rlca, Op::rrca, Op::rla, Op::rra,
                               Op::daa,  Op::cpl,  Op::scf, Op::ccf};
        return {ops[y], 0, 0};
      }
    }
  }
  switch (z) {
    case 0: return {Op::ret_cc, u(y), 0};
    case 1:
      // Pair 3 means AF for pop and push, but SP for the pair operations of the x == 0 block.
      if (q == 0) return {Op::pop, u(p), 0};
      if (p == 0) return {Op::ret, 0, 0};
      if (p == 1) return {Op::exx, 0, 0};
      if (p == 2) return {Op::jp_hl, 0, 0};
      return {Op::ld_sp_hl, 0, 0};
    case 2: return {Op::jp_cc, u(y), 0};
    case 3: {
      constexpr Op ops[8] = {Op::jp,       Op::prefix_cb, Op::out_n_a, Op::in_a_n,
                             Op::ex_sp_hl, Op::ex_de_hl,  Op::di,      Op::ei};
      return {ops[y], 0, 0};
    }
    case 4: return {Op::call_cc, u(y), 0};
    case 5:
      if (q == 0) return {Op::push, u(p), 0};
      if (p == 0) return {Op::call, 0, 0};
      if (p == 1) return {Op::prefix_dd, 0, 0};
      if (p == 2) return {Op::prefix_ed, 0, 0};
      return {Op::prefix_fd, 0, 0};
    case 6: return {Op::alu_n, u(y), 0};
    // The operand is the field, not the address, which is eight times as much: 0xFF gives 7, for
    // 0x38.
    default: return {Op::rst, u(y), 0};
  }
}

constexpr Decoded cb(int b) {
  const int x = b >> 6, y = (b >> 3) & 7, z = b & 7;
  const auto u = [](int v) { return static_cast<uint8_t>(v); };
  if (x == 0) {
    // Rejected for registers and memory alike, which is why alu::rotate can treat every field
    // above 5 as SRL.
    if (y == 6) return {Op::illegal, 0, 0};  // SLL
    return z == 6 ? Decoded{Op::rot_m, u(y), 0} : Decoded{Op::rot_r, u(y), u(z)};
  }
  // Element 0 only fills the place of x == 0, which has returned above. 0x5F has x = 1, y = 3, z =
  // 7 and gives bit_r with 3 and 7, BIT 3,A.
  constexpr Op on_reg[4] = {Op::illegal, Op::bit_r, Op::res_r, Op::set_r};
  constexpr Op on_mem[4] = {Op::illegal, Op::bit_m, Op::res_m, Op::set_m};
  return z == 6 ? Decoded{on_mem[x], u(y), 0} : Decoded{on_reg[x], u(y), u(z)};
}

// ED second bytes of both processors.
constexpr Decoded ed(int b) {
  const int y = (b >> 3) & 7, z = b & 7, p = y >> 1, q = y & 1;
  const auto u = [](int v) { return static_cast<uint8_t>(v); };
  if (b >= 0x40 && b <= 0x7F) {
    switch (z) {
      // Field 6 names no register, so 0x70 gets an operation of its own instead of an operand 6.
      case 0: return y == 6 ? Decoded{Op::in_c, 0, 0} : Decoded{Op::in_r_c, u(y), 0};
      case 1: return y == 6 ? Decoded{Op::illegal, 0, 0} : Decoded{Op::out_c_r, u(y), 0};
      case 2: return {q == 0 ? Op::sbc_hl : Op::adc_hl, u(p), 0};
      case 3: return {q == 0 ? Op::ld_nn_pair : Op::ld_pair_nn, u(p), 0};
      // Only 0x44 is NEG. Other bytes of this column belong to ed180: 0x4C, 0x5C, 0x6C and 0x7C
      // are MLT, 0x64 and 0x74 the TST forms.
      case 4: return b == 0x44 ? Decoded{Op::neg, 0, 0} : Decoded{Op::illegal, 0, 0};
      case 5:
        if (b == 0x45) return {Op::retn, 0, 0};
        if (b == 0x4D) return {Op::reti, 0, 0};
        return {Op::illegal, 0, 0};
      case 6:
        // The operand is the InterruptModeCode value (kIm0, kIm1, kIm2), not the mode's number, so
        // the two must change together.
        if (b == 0x46) return {Op::im, 2, 0};
        if (b == 0x56) return {Op::im, 4, 0};
        if (b == 0x5E) return {Op::im, 8, 0};
        return {Op::illegal, 0, 0};
      default: {
        constexpr Op ops[8] = {Op::ld_i_a, Op::ld_r_a, Op::ld_a_i, Op::ld_a_r,
                               Op::rrd,    Op::rld,    Op::illegal, Op::illegal};
        return {ops[y], 0, 0};
      }
    }
  }
  // block_memory_step takes the kind, direction and repetition of a memory instruction from these
  // operations at compile time. repeats_block and repeat_block know the repeating ones by their
  // byte values, so both sides must agree.
  switch (b) {
    case 0xA0: return {Op::ldi, 0, 0};
    case 0xA1: return {Op::cpi, 0, 0};
    case 0xA2: return {Op::ini, 0, 0};
    case 0xA3: return {Op::outi, 0, 0};
    case 0xA8: return {Op::ldd, 0, 0};
    case 0xA9: return {Op::cpd, 0, 0};
    case 0xAA: return {Op::ind, 0, 0};
    case 0xAB: return {Op::outd, 0, 0};
    case 0xB0: return {Op::ldir, 0, 0};
    case 0xB1: return {Op::cpir, 0, 0};
    case 0xB2: return {Op::inir, 0, 0};
    case 0xB3: return {Op::otir, 0, 0};
    case 0xB8: return {Op::lddr, 0, 0};
    case 0xB9: return {Op::cpdr, 0, 0};
    case 0xBA: return {Op::indr, 0, 0};
    case 0xBB: return {Op::otdr, 0, 0};
    default: return {Op::illegal, 0, 0};
  }
}

// ED second bytes of the HD64180 alone.
constexpr Decoded ed180(int b) {
  // No byte has an operation both here and in ed, so the order in which the two tables are
  // consulted cannot change a meaning.
  const int y = (b >> 3) & 7, z = b & 7, p = y >> 1;
  const auto u = [](int v) { return static_cast<uint8_t>(v); };
  if (b < 0x40) {
    if (z == 0) return y == 6 ? Decoded{Op::in0, 0, 0} : Decoded{Op::in0_r, u(y), 0};
    if (z == 1) return y == 6 ? Decoded{Op::illegal, 0, 0} : Decoded{Op::out0_r, u(y), 0};
    if (z == 4) return y == 6 ? Decoded{Op::tst_m, 0, 0} : Decoded{Op::tst_r, u(y), 0};
    return {Op::illegal, 0, 0};
  }
  // Odd y gives 0x4C, 0x5C, 0x6C and 0x7C, with p running from BC to SP. The even 0x64 and 0x74
  // fall through to the switch.
  if (b <= 0x7F && z == 4 && (y & 1) == 1) return {Op::mlt, u(p), 0};
  switch (b) {
    case 0x64: return {Op::tst_n, 0, 0};
    case 0x74: return {Op::tstio, 0, 0};
    case 0x76: return {Op::slp, 0, 0};
    case 0x83: return {Op::otim, 0, 0};
    case 0x8B: return {Op::otdm, 0, 0};
    case 0x93: return {Op::otimr, 0, 0};
    case 0x9B: return {Op::otdmr, 0, 0};
    default: return {Op::illegal, 0, 0};
  }
}

// Documented DD/FD second bytes.
constexpr Decoded index(int b) {
  const int x = b >> 6, y = (b >> 3) & 7, z = b & 7;
  const auto u = [](int v) { return static_cast<uint8_t>(v); };
  // The mask drops the two pair bits, so this matches 0x09, 0x19, 0x29 and 0x39. For 0x29 the
  // operand is 2, the index register added to itself.
  if ((b & 0xCF) == 0x09) return {Op::add_x_rr, u(y >> 1), 0};
  if (x == 1) {
    // Must come before the z == 6 test, which would turn it into a load of register 6.
    if (b == 0x76) return {Op::illegal, 0, 0};
    // Fields 4 and 5 are the real H and L here, not index halves: 0x66 loads H from the indexed
    // address.
    if (z == 6) return {Op::ld_r_xd, u(y), 0};
    if (y == 6) return {Op::ld_xd_r, u(z), 0};
    return {Op::illegal, 0, 0};
  }
  if (x == 2) return z == 6 ? Decoded{Op::alu_xd, u(y), 0} : Decoded{Op::illegal, 0, 0};
  switch (b) {
    case 0x21: return {Op::ld_x_nn, 0, 0};
    case 0x22: return {Op::ld_nn_x, 0, 0};
    case 0x2A: return {Op::ld_x_ind, 0, 0};
    case 0x23: return {Op::inc_x, 0, 0};
    case 0x2B: return {Op::dec_x, 0, 0};
    case 0x34: return {Op::inc_xd, 0, 0};
    case 0x35: return {Op::dec_xd, 0, 0};
    case 0x36: return {Op::ld_xd_n, 0, 0};
    case 0xE1: return {Op::pop_x, 0, 0};
    case 0xE3: return {Op::ex_sp_x, 0, 0};
    case 0xE5: return {Op::push_x, 0, 0};
    case 0xE9: return {Op::jp_x, 0, 0};
    case 0xF9: return {Op::ld_sp_x, 0, 0};
    case 0xCB: return {Op::index_cb, 0, 0};
    default: return {Op::illegal, 0, 0};
  }
}

// The operation byte of DD CB d op / FD CB d op.
constexpr Decoded index_cb(int b) {
  const int x = b >> 6, y = (b >> 3) & 7, z = b & 7;
  const auto u = [](int v) { return static_cast<uint8_t>(v); };
  // Only the memory column is accepted; 0x4E has y = 1, z = 6 and gives bit_xd with bit 1.
  if (z != 6) return {Op::illegal, 0, 0};
  if (x == 0) return y == 6 ? Decoded{Op::illegal, 0, 0} : Decoded{Op::rot_xd, u(y), 0};
  constexpr Op ops[4] = {Op::illegal, Op::bit_xd, Op::res_xd, Op::set_xd};
  return {ops[x], u(y), 0};
}

// Undocumented DD/FD second bytes on the index halves (register field 4
// means IXH/IYH and 5 IXL/IYL here); offered only with "-uu".
constexpr Decoded index_undocumented(int b) {
  const int x = b >> 6, y = (b >> 3) & 7, z = b & 7;
  const auto u = [](int v) { return static_cast<uint8_t>(v); };
  const auto half = [](int r) { return r == 4 || r == 5; };
  if (x == 0 && (y == 4 || y == 5)) {
    if (z == 4) return {Op::inc_h, u(y), 0};
    if (z == 5) return {Op::dec_h, u(y), 0};
    if (z == 6) return {Op::ld_h_n, u(y), 0};
    return {Op::illegal, 0, 0};
  }
  // At least one side must be a half, and field 6 is kept out because those bytes are the indexed
  // loads of index. 0x7C gives 7 and 4, the high half into A; 0x78 names no half and stays
  // illegal.
  if (x == 1 && y != 6 && z != 6 && (half(y) || half(z))) return {Op::ld_h_h, u(y), u(z)};
  if (x == 2 && half(z)) return {Op::alu_h, u(y), u(z)};
  return {Op::illegal, 0, 0};
}

// Takes any constexpr callable from int to Decoded. Every row is overwritten, so a decoder must
// return a row for each byte, illegal ones included.
template <class F>
constexpr DecodeTable build(F decode) {
  DecodeTable t{};
  for (int b = 0; b < 256; ++b) t[b] = decode(b);
  return t;
}

}  // namespace decode_detail

inline constexpr DecodeTable kMainDecode = decode_detail::build(decode_detail::unprefixed);
inline constexpr DecodeTable kCbDecode = decode_detail::build(decode_detail::cb);
inline constexpr DecodeTable kEdDecode = decode_detail::build(decode_detail::ed);
inline constexpr DecodeTable kEd180Decode = decode_detail::build(decode_detail::ed180);
inline constexpr DecodeTable kIndexDecode = decode_detail::build(decode_detail::index);
inline constexpr DecodeTable kIndexCbDecode = decode_detail::build(decode_detail::index_cb);
// Kept apart from kIndexDecode so that the undocumented rows can be left out; the two share no
// byte with an operation.
inline constexpr DecodeTable kIndexUndocDecode =
    decode_detail::build(decode_detail::index_undocumented);

}  // namespace rimz80
