// Fuzz target: the code generator's expansion and encoder over arbitrary
// instruction records, 16 bytes each (the first byte of the input picks the
// processor, the memory model and the "-u" letters).
//
// A legality test answers without reporting; a record it calls legal must
// then expand and encode without an error and write as many bytes as its
// dry size (except a DJNZ to a label, which exists only to be sized, and a
// value kind that only writing checks); a record it calls illegal must end
// in the encoder's internal error when encoded for real. A record that the
// expansion itself refuses (an odd CLEAN count, TEST of a pair) is refused
// the same way by the legality test and by the real encoding. Anything else
// aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler/codegen/driver.h"
#include "compiler/codegen/instruction_building.h"
#include "compiler/encoder/encoder.h"
#include "compiler/encoder/encoder_state.h"
#include "fake_front_end.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using namespace codegen;

constexpr uint16_t kKinds[] = {AK_REG, AK_COND, AK_DIRECT, AK_RELATIVE, AK_IMMEDIATE, AK_INDIRECT,
                               AK_FRAME_ADDR, AK_PORT, AK_NONE};
constexpr uint32_t kValueKinds[] = {VK_CONST, VK_RELOC, VK_PCREL, 0x80000};

[[noreturn]] void violated(const char* what, const instr_rec& r) {
  std::fprintf(stderr, "encoder property violated: %s (opcode %d, count %d, kinds %u/%u, regs %d/%d)\n", what,
               r.opcode, r.count, r.op[0].kind, r.op[1].kind, r.op[0].reg, r.op[1].reg);
  std::abort();
}

asm_rec operand(const uint8_t* b) {
  asm_rec o = {};
  o.kind = kKinds[b[0] % 9];
  o.reg = static_cast<int16_t>(b[1] % 34);
  const uint32_t vk = kValueKinds[b[2] & 3];
  o.flags = vk | (static_cast<uint32_t>((b[2] >> 2) & 3) << 8) | ((b[2] & 0x10) ? FLAG_LOW_BYTE : 0);
  o.value = static_cast<int32_t>(static_cast<int16_t>(b[3] | (b[4] << 8))) * ((b[2] & 0x20) ? 4 : 1);
  o.expr = vk == VK_CONST ? nullptr : harness::symbol("s");
  o.flags2 = (b[2] & 0x40) ? FLAG2_LWRD : 0;
  return o;
}

bool value_kinds_writable(const instr_rec& r) {
  for (int i = 0; i < r.count && i < 2; ++i) {
    const uint32_t vk = r.op[i].flags & VK_MASK;
    if (vk != VK_CONST && vk != VK_RELOC && vk != VK_PCREL) return false;
  }
  return true;
}

size_t written_bytes() {
  size_t n = 0;
  for (const harness::Line& line : harness::recorder().lines)
    for (const std::string& item : line.items) n += item[0] == 'R' ? 0 : 1;
  return n;
}

bool has_relocation() {
  for (const harness::Line& line : harness::recorder().lines)
    for (const std::string& item : line.items)
      if (item[0] == 'R') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  begin_codegen_run();
  harness::reset_fake_front_end();
  harness::recorder().words.processor_option = data[0] & 1;
  harness::recorder().words.memory_model = (data[0] >> 1) & 1;
  encoder_state().z80_ext_flags = (data[0] >> 2) & 7;
  init_target_P00();
  for (size_t at = 1; at + 16 <= size; at += 16) {
    const uint8_t* b = data + at;
    instr_rec r;
    r.opcode = static_cast<int16_t>(b[0] % 100);
    r.count = static_cast<int16_t>(b[1] % 4);
    r.op[0] = operand(b + 2);
    r.op[1] = operand(b + 7);
    const instr_rec original = r;
    int legal = 0, dry = 0;
    std::string refused;
    try {
      legal = test_instr_P50(r);
      dry = legal ? instr_size_P50(r) : 0;
    } catch (const harness::InternalError& e) {
      refused = e.function + ": " + e.diagnostic;
    }
    harness::recorder().lines.clear();
    bool failed = false;
    instr_rec real = original;
    try {
      gen_instruction_P51(real, nullptr, nullptr);
    } catch (const harness::InternalError& e) {
      failed = true;
      if (!refused.empty() && refused != e.function + ": " + e.diagnostic) violated("a different refusal", r);
      if (legal && e.function != "gen_instr_B00") violated("an internal error other than the encoder's", r);
    }
    if (!refused.empty()) {
      if (!failed) violated("a refused record encoded", r);
      continue;
    }
    const bool djnz_label = r.opcode == op::DJNZ && r.count == 1 && r.op[0].kind == AK_DIRECT;
    if (!legal && !failed) violated("an illegal record encoded", r);
    if (legal && failed && !djnz_label && value_kinds_writable(r)) violated("a legal record failed", r);
    if (legal && !failed && !has_relocation() && static_cast<int>(written_bytes()) != dry)
      violated("written bytes differ from the dry size", r);
  }
  return 0;
}
