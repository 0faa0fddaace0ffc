// The cross-check programs, written as machine code with the instruction in
// the comment. Each starts with the same prologue, which gives every
// compared register a known value (the two simulators reset them apart), and
// ends on a HALT.
#include "ucsim_cases.h"

#include <algorithm>
#include <iterator>

namespace crosscheck {

namespace {

// Flags compared after an instruction: S Z H P/V N C. Bits 5 and 3 are left
// out everywhere. Where ucsim 0.6.4 is not the documented Z80 (checked against
// the published flag tables; the engine follows them), the flag is left out
// for that instruction:
constexpr uint8_t kS = 0x80, kZ = 0x40, kH = 0x10, kPV = 0x04, kN = 0x02, kC = 0x01;
constexpr uint8_t kCompared = kS | kZ | kH | kPV | kN | kC;
constexpr uint8_t kAndH = kH;          // ucsim leaves H clear after AND
constexpr uint8_t kDecH = kH;          // ucsim's H after DEC is not the borrow from bit 4
constexpr uint8_t kCarryInH = kH;      // ucsim's H of ADC/SBC leaves a carry in out
constexpr uint8_t kAccRotatePV = kPV;  // ucsim changes P/V, which RLCA/RLA/RRCA/RRA keep
constexpr uint8_t kShiftPV = kPV;      // ucsim's parity after CB rotates and shifts
constexpr uint8_t kDigitN = kN;        // ucsim keeps N after RLD/RRD instead of clearing it
constexpr uint8_t kCpiC = kC;          // ucsim changes C after CPI, which keeps it

class Program {
 public:
  explicit Program(std::string name) { c_.name = std::move(name); c_.chunks.push_back({0, {}}); }

  Program& op(std::initializer_list<uint8_t> bytes) {
    auto& code = c_.chunks[0].bytes;
    code.insert(code.end(), bytes);
    return *this;
  }
  // PUSH AF: the flags of the instruction before it are compared, but for
  // the flags left out.
  Program& flags(uint8_t left_out = 0) { return push({0xF5}, kCompared & ~left_out); }
  // A push of a register pair compared in full (its low byte masked by
  // low_mask).
  Program& push(std::initializer_list<uint8_t> bytes, uint8_t low_mask = 0xFF) {
    op(bytes);
    ++depth_;
    if (static_cast<int>(slot_mask_.size()) < depth_) slot_mask_.resize(depth_);
    slot_mask_[depth_ - 1] = low_mask;
    return *this;
  }
  Program& pop(std::initializer_list<uint8_t> bytes) {
    op(bytes);
    --depth_;
    return *this;
  }
  Program& data(uint16_t address, std::initializer_list<uint8_t> bytes) {
    c_.chunks.push_back({address, bytes});
    return *this;
  }
  Program& compare(uint16_t address, uint16_t length) {
    c_.regions.push_back({address, length, {}});
    return *this;
  }
  Program& no_cycles() {
    c_.compare_cycles = false;
    return *this;
  }
  uint16_t here() const { return static_cast<uint16_t>(c_.chunks[0].bytes.size()); }

  Case halt() {
    c_.halt = here();
    op({0x76});  // HALT
    // The stack from its deepest slot up: low byte (F of an AF word), then
    // the high byte.
    const int slots = static_cast<int>(slot_mask_.size());
    if (slots) {
      Region stack{static_cast<uint16_t>(kStackTop - 2 * slots), static_cast<uint16_t>(2 * slots), {}};
      for (int d = slots; d >= 1; --d) {
        stack.masks.push_back(slot_mask_[d - 1]);
        stack.masks.push_back(0xFF);
      }
      c_.regions.push_back(stack);
    }
    return c_;
  }

 private:
  Case c_;
  int depth_ = 0;
  std::vector<uint8_t> slot_mask_;  // by depth - 1: the mask of the last push there
};

Program with_prologue(std::string name) {
  Program p(std::move(name));
  p.op({0x31, 0x00, 0xFF})        // LD SP,FF00h
      .op({0x21, 0x00, 0x00})     // LD HL,0
      .op({0xE5, 0xF1})           // PUSH HL / POP AF
      .op({0x08})                 // EX AF,AF'
      .op({0xE5, 0xF1})           // PUSH HL / POP AF
      .op({0xD9})                 // EXX
      .op({0x01, 0x00, 0x00})     // LD BC,0
      .op({0x11, 0x00, 0x00})     // LD DE,0
      .op({0x21, 0x00, 0x00})     // LD HL,0
      .op({0xD9})                 // EXX
      .op({0x01, 0x00, 0x00})     // LD BC,0
      .op({0x11, 0x00, 0x00})     // LD DE,0
      .op({0xDD, 0x21, 0x00, 0x00})  // LD IX,0
      .op({0xFD, 0x21, 0x00, 0x00});  // LD IY,0
  return p;
}

Case alu8() {
  Program p = with_prologue("alu8");
  p.op({0x3E, 0x7F}).op({0xC6, 0x01}).flags()  // LD A,7Fh / ADD A,1: S H V
      .op({0xC6, 0x80}).flags()                // ADD A,80h: Z V C
      .op({0xCE, 0x00}).flags()                // ADC A,0: the carry in
      .op({0xD6, 0x02}).flags()                // SUB 2: borrow
      .op({0xDE, 0x7F}).flags(kCarryInH)       // SBC A,7Fh: V with the borrow in
      .op({0xE6, 0x0F}).flags(kAndH)           // AND 0Fh: H set
      .op({0xEE, 0xFF}).flags()                // XOR FFh
      .op({0xF6, 0x01}).flags()                // OR 1: parity
      .op({0xFE, 0xF1}).flags()                // CP F1h: equal
      .op({0xFE, 0xF2}).flags()                // CP F2h: below
      .op({0x3C}).flags()                      // INC A
      .op({0x3E, 0x80, 0x3D}).flags(kDecH)     // LD A,80h / DEC A: V H
      .op({0x3E, 0xFF, 0x3C}).flags()          // LD A,FFh / INC A: Z H, C kept
      .op({0xED, 0x44}).flags()                // NEG of 0
      .op({0x3E, 0x80, 0xED, 0x44}).flags()    // NEG of 80h: V C
      .op({0x2F}).flags()                      // CPL
      .op({0x37}).flags()                      // SCF
      .op({0x3F}).flags()                      // CCF: H from the old C
      .op({0x3E, 0xA5, 0x07}).flags(kAccRotatePV)  // LD A,A5h / RLCA
      .op({0x17}).flags(kAccRotatePV)          // RLA
      .op({0x0F}).flags(kAccRotatePV)          // RRCA
      .op({0x1F}).flags(kAccRotatePV)          // RRA
      .op({0x06, 0x7F, 0x04}).flags()          // LD B,7Fh / INC B
      .op({0x0E, 0x00, 0x0D}).flags(kDecH)     // LD C,0 / DEC C
      .op({0x3E, 0x55, 0xCB, 0x07}).flags(kShiftPV)  // LD A,55h / RLC A
      .op({0xCB, 0x2F}).flags(kShiftPV)        // SRA A
      .op({0xCB, 0x3F}).flags(kShiftPV)        // SRL A
      .op({0xCB, 0x27}).flags(kShiftPV)        // SLA A
      .op({0xCB, 0x1F}).flags(kShiftPV)        // RR A
      .op({0xCB, 0x11}).flags(kShiftPV)        // RL C
      .op({0x16, 0x80, 0xCB, 0x2A}).flags(kShiftPV)  // LD D,80h / SRA D
      .op({0x1E, 0x01, 0xCB, 0x0B}).flags(kShiftPV)  // LD E,1 / RRC E
      .op({0x80}).flags()                      // ADD A,B
      .op({0x99}).flags()                      // SBC A,C: no carry in
      .op({0xA2}).flags(kAndH)                 // AND D
      .op({0xB3}).flags();                     // OR E
  return p.halt();
}

Case alu16() {
  Program p = with_prologue("alu16");
  p.op({0x21, 0xFF, 0x7F}).op({0x01, 0x01, 0x00})  // LD HL,7FFFh / LD BC,1
      .op({0x09}).flags()                           // ADD HL,BC: H from bit 11
      .op({0xED, 0x4A}).flags()                     // ADC HL,BC
      .op({0xED, 0x42}).flags()                     // SBC HL,BC
      .op({0x11, 0x01, 0x00})                       // LD DE,1
      .op({0xED, 0x52}).flags()                     // SBC HL,DE: V
      .op({0xED, 0x5A}).flags()                     // ADC HL,DE: V
      .op({0x21, 0x00, 0x00})                       // LD HL,0
      .op({0xED, 0x42}).flags()                     // SBC HL,BC: S N C
      .op({0x23, 0x19}).flags()                     // INC HL / ADD HL,DE
      .op({0x21, 0x00, 0x80, 0x29}).flags()         // LD HL,8000h / ADD HL,HL: C Z kept
      .op({0x21, 0xFF, 0xFF, 0xED, 0x6A}).flags(kCarryInH)  // LD HL,FFFFh / ADC HL,HL
      .op({0xDD, 0x21, 0xFF, 0x0F})                 // LD IX,0FFFh
      .op({0xDD, 0x09}).flags()                     // ADD IX,BC
      .op({0xFD, 0x21, 0x00, 0x90})                 // LD IY,9000h
      .op({0xFD, 0x29}).flags()                     // ADD IY,IY
      .op({0x03, 0x13});                            // INC BC / INC DE: no flags
  return p.halt();
}

// DAA after BCD additions and subtractions, then on preset flags: after an
// addition (N clear) over every A and every H and C; after a subtraction
// only on what a BCD subtraction can leave. Beyond that the engine's
// correction comes from the flags alone while ucsim's follows A as well.
Case daa() {
  Program p = with_prologue("daa");
  struct Step {
    uint8_t a, op, b;
  };
  constexpr uint8_t kAdd = 0xC6, kSub = 0xD6, kSbc = 0xDE;
  const Step steps[] = {
      {0x09, kAdd, 0x01}, {0x99, kAdd, 0x01}, {0x15, kAdd, 0x27}, {0x50, kAdd, 0x50},
      {0x08, kAdd, 0x08}, {0x90, kAdd, 0x90}, {0x19, kAdd, 0x28}, {0x00, kAdd, 0x00},
      {0x10, kSub, 0x01}, {0x00, kSub, 0x01}, {0x42, kSub, 0x15}, {0x20, kSub, 0x21},
      {0x16, kSub, 0x07}, {0x91, kSub, 0x19}, {0x55, kSub, 0x55}, {0x30, kSbc, 0x29},
  };
  for (const Step& s : steps) p.op({0x3E, s.a, s.op, s.b, 0x27}).flags();  // LD A / op / DAA
  struct Preset {
    uint8_t a, f;
  };
  std::vector<Preset> presets;
  const uint8_t any_a[] = {0x00, 0x05, 0x09, 0x0A, 0x0F, 0x66, 0x99, 0x9A, 0xA0, 0xFA, 0xFF};
  const uint8_t addition_flags[] = {0x00, kC, kH, kH | kC};
  for (uint8_t a : any_a)
    for (uint8_t f : addition_flags) presets.push_back({a, f});
  // A BCD subtraction leaves: no borrow with both digits decimal; a borrow
  // from the low digit (H) with it 6 to F and the high one 0 to 8; a borrow
  // out (C) with the high digit 7 to F, or 6 to F together with H.
  const Preset after_subtraction[] = {
      {0x00, kN},      {0x45, kN},      {0x99, kN},      {0x06, kN | kH},      {0x0F, kN | kH},
      {0x8A, kN | kH}, {0x70, kN | kC}, {0xF9, kN | kC}, {0xA5, kN | kC},      {0x66, kN | kH | kC},
      {0xFF, kN | kH | kC}, {0x9C, kN | kH | kC},
  };
  presets.insert(presets.end(), std::begin(after_subtraction), std::end(after_subtraction));
  for (const Preset& s : presets)
    p.op({0x21, s.f, s.a}).push({0xE5}).pop({0xF1}).op({0x27}).flags();  // LD HL / PUSH HL / POP AF / DAA
  return p.halt();
}

// Block moves and compares. Their cycles are left out: ucsim charges 20
// cycles for each repeated LDIR/LDDR/CPIR/CPDR step, not 21. CPD is left out:
// ucsim moves HL up on it.
Case block() {
  Program p = with_prologue("block");
  p.data(0x8000, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
  p.op({0x21, 0x00, 0x80, 0x11, 0x00, 0x90, 0x01, 0x08, 0x00})  // HL 8000h, DE 9000h, BC 8
      .op({0xED, 0xB0}).flags()                               // LDIR
      .op({0x21, 0x07, 0x90, 0x11, 0x17, 0x90, 0x01, 0x04, 0x00})
      .op({0xED, 0xB8}).flags()                               // LDDR
      .op({0x21, 0x00, 0x80, 0x11, 0x20, 0x90, 0x01, 0x02, 0x00})
      .op({0xED, 0xA0}).flags()                               // LDI: BC 1, P/V set
      .op({0xED, 0xA0}).flags()                               // LDI: BC 0, P/V clear
      .op({0xED, 0xA8}).flags()                               // LDD: BC wraps to FFFFh
      .push({0xE5}).push({0xD5}).push({0xC5})                 // PUSH HL / DE / BC
      .op({0x21, 0x00, 0x80, 0x01, 0x08, 0x00, 0x3E, 0x44})
      .op({0xED, 0xB1}).flags()                               // CPIR: found
      .push({0xE5}).push({0xC5})                              // PUSH HL / BC
      .op({0x21, 0x07, 0x80, 0x01, 0x08, 0x00, 0x3E, 0x99})
      .op({0xED, 0xB9})                                       // CPDR: not found
      .push({0xE5}).push({0xC5})                              // PUSH HL / BC
      .op({0x21, 0x00, 0x80, 0x01, 0x02, 0x00, 0x3E, 0x05})
      .op({0xED, 0xA1}).flags(kCpiC)                          // CPI: below
      .op({0xB7});                                            // OR A: the F compared last
  p.compare(0x9000, 8).compare(0x9014, 4).compare(0x9020, 3).no_cycles();
  return p.halt();
}

// Nested loops with a call: the cycle count of taken and untaken jumps.
// (INC DE, not DEC DE, here and in alu16: ucsim charges DEC rr 7 cycles.)
Case loops() {
  Program p = with_prologue("loops");
  const uint16_t outer = static_cast<uint16_t>(p.here() + 2);
  const uint16_t sub = static_cast<uint16_t>(outer + 0x20);
  p.op({0x06, 0x0A});                                                  // LD B,10
  p.op({0xCD, static_cast<uint8_t>(sub), static_cast<uint8_t>(sub >> 8)});  // outer: CALL sub
  p.op({0x10, 0xFB});                                                  // DJNZ outer
  p.op({0x06, 0x00, 0x10, 0xFE});                                      // LD B,0 / DJNZ $
  const uint16_t again = static_cast<uint16_t>(p.here() + 2);
  p.op({0x3E, 0x05, 0x3D});                                            // LD A,5 / again: DEC A
  p.op({0xC2, static_cast<uint8_t>(again), static_cast<uint8_t>(again >> 8)});  // JP NZ,again
  p.op({0xC3, static_cast<uint8_t>(sub + 0x12), static_cast<uint8_t>((sub + 0x12) >> 8)});  // JP done
  while (p.here() < sub) p.op({0x00});                                 // NOP filler
  p.op({0xC5, 0x06, 0x14});                                            // sub: PUSH BC / LD B,20
  p.op({0x23, 0x13, 0xDD, 0x23});                                      // s1: INC HL / INC DE / INC IX
  p.op({0x10, 0xFA});                                                  // DJNZ s1
  p.op({0xC1, 0x78, 0xFE, 0x05});                                      // POP BC / LD A,B / CP 5
  p.op({0x20, 0x02, 0xFD, 0x23});                                      // JR NZ,skip / INC IY
  p.op({0xC9});                                                        // skip: RET
  p.op({0xB7});                                                        // done: OR A (not DEC's H)
  return p.halt();
}

// Indexed memory, exchanges and the digit rotations.
Case indexed() {
  Program p = with_prologue("indexed");
  p.op({0xDD, 0x21, 0x00, 0xA0, 0xFD, 0x21, 0x10, 0xA0})  // LD IX,A000h / LD IY,A010h
      .op({0x3E, 0x12, 0xDD, 0x77, 0x05})                 // LD A,12h / LD (IX+5),A
      .op({0xDD, 0x36, 0x02, 0xFF})                       // LD (IX+2),FFh
      .op({0xDD, 0x34, 0x02}).flags()                     // INC (IX+2)
      .op({0xDD, 0x36, 0xFF, 0x40})                       // LD (IX-1),40h
      .op({0xDD, 0x86, 0xFF}).flags()                     // ADD A,(IX-1)
      .op({0xFD, 0x36, 0x03, 0x81})                       // LD (IY+3),81h
      .op({0xFD, 0xCB, 0x03, 0x06}).flags(kShiftPV)       // RLC (IY+3)
      .op({0xDD, 0xCB, 0x05, 0x3E}).flags(kShiftPV)       // SRL (IX+5)
      .op({0xDD, 0x35, 0x05}).flags(kDecH)                // DEC (IX+5)
      .op({0xFD, 0xCB, 0x03, 0xFE})                       // SET 7,(IY+3)
      .op({0xDD, 0xCB, 0x02, 0x86})                       // RES 0,(IX+2)
      .op({0x21, 0x34, 0x12}).push({0xE5})                // LD HL,1234h / PUSH HL
      .op({0x11, 0x78, 0x56, 0xEB, 0xE3})                 // LD DE,5678h / EX DE,HL / EX (SP),HL
      .op({0xD9, 0x21, 0xAA, 0xAA, 0xD9})                 // EXX / LD HL,AAAAh / EXX
      .push({0xDD, 0xE5}).pop({0xFD, 0xE1})               // PUSH IX / POP IY
      .op({0x21, 0x05, 0xA0, 0x3E, 0x7A})                 // LD HL,A005h / LD A,7Ah
      .op({0xED, 0x6F}).flags(kDigitN)                    // RLD
      .op({0xED, 0x67}).flags(kDigitN)                    // RRD
      .op({0x08, 0x3E, 0x3C, 0x08})                       // EX AF,AF' / LD A,3Ch / EX AF,AF'
      .op({0xB7});                                        // OR A: the F compared last
  p.compare(0x9FFF, 1).compare(0xA002, 1).compare(0xA005, 1).compare(0xA013, 1);
  return p.halt();
}

}  // namespace

std::vector<Case> crosscheck_cases() { return {alu8(), alu16(), daa(), block(), loops(), indexed()}; }

}  // namespace crosscheck
