// Pending interrupts, acceptance in every mode, identifiers and the poll.
#include "engine_fixture.h"

namespace enginetest {
namespace {

using engineInterrupts = EngineFixture;

// Orders interrupts by source number, then steps the engine and checks PC, the stack, the cycles
// and the tokens reported back to the kernel. An order only waits in the pending set; it is taken
// at the end of a later step, when the interrupt flags, the interrupt mode and the delay after EI
// allow it. Each order carries a token, which the kernel gets back when the order is done. The
// last tests cover the textual identifiers, the tick and the host poll.
void order(Engine& e, uint8_t source, uint32_t data, uint32_t token) {
  e.order_interrupt_E00({source, data}, token);
}

// Reads the word at SP, low byte first. It gives the return address only while nothing else has
// been pushed or popped since the interrupt.
uint16_t pushed_word(EngineFixture& t) {
  return static_cast<uint16_t>(t.e().dump_S00(t.reg(29), 1) | t.e().dump_S00(t.reg(29) + 1, 1) << 8);
}

TEST_F(engineInterrupts, AcceptedAfterTheInstructionFollowingEi) {
  start({"-v0"});
  poke(0, {0xFB, 0x00, 0x00});  // EI; NOP
  set_reg(29, 0x8000);
  order(e(), 2, 0xFF, 7);  // RST 38H on the bus
  step();
  EXPECT_EQ(reg(30), 1u);  // not after the EI
  EXPECT_EQ(reg(29), 0x8000u);
  step();
  EXPECT_EQ(reg(30), 0x38u);
  EXPECT_EQ(pushed_word(*this), 2u);
  // 24 cycles: 4 for EI, 4 for NOP, and 5 + 11 for taking the RST, all counted within the second
  // step.
  EXPECT_EQ(reg(40), 4u + 4u + 5u + 11u);
  EXPECT_EQ(e().cpu.iff1, 0);
  EXPECT_EQ(fake::kernel().done_tokens, std::vector<uint32_t>{7});
  EXPECT_EQ(e().pending.count, 0);
}

TEST_F(engineInterrupts, BusCallPushesTheInterruptedPc) {
  start({"-v0"});
  poke(0, {0xFB, 0x00, 0x00});
  set_reg(29, 0x8000);
  // The bytes of the data are taken from the top: CDh is the opcode, 12h the low and 34h the high
  // byte of the target.
  order(e(), 2, 0xCD1234, 1);  // CALL 3412h
  step();
  step();
  EXPECT_EQ(reg(30), 0x3412u);
  EXPECT_EQ(pushed_word(*this), 2u);
  EXPECT_EQ(reg(40), 4u + 4u + 5u + 17u);
}

TEST_F(engineInterrupts, BusNopReturnsToTheInterruptedPc) {
  start({"-v0"});
  poke(0, {0xFB, 0x00, 0x00});
  set_reg(29, 0x8000);
  // A NOP on the bus pushes nothing and does not jump, so PC and SP stay as the program left them.
  order(e(), 2, 0x00, 1);
  step();
  step();
  EXPECT_EQ(reg(30), 2u);
  EXPECT_EQ(reg(29), 0x8000u);
}

TEST_F(engineInterrupts, Im2TakesTheVectorFromTheTable) {
  start({"-v0"});
  poke(0, {0xED, 0x5E, 0xFB, 0x00, 0x00});  // IM 2; EI; NOP
  poke(0x8010, {0x34, 0x12});
  set_reg(25, 0x80);
  set_reg(29, 0x9000);
  // Register 25 (80h) gives the high byte and the data (10h) the low byte of the table address
  // 8010h, where 34h 12h is stored, so PC becomes 1234h.
  order(e(), 4, 0x10, 1);
  step();
  step();
  step();
  EXPECT_EQ(reg(30), 0x1234u);
  EXPECT_EQ(pushed_word(*this), 4u);
  EXPECT_EQ(reg(40), 8u + 4u + 4u + 18u);
}

TEST_F(engineInterrupts, InternalSourceVectorsThroughIl) {
  start({"-v1", "-nommu"});
  poke(0, {0xFB, 0x00, 0x00});
  poke(0x4064, {0x00, 0x20});
  set_reg(25, 0x40);
  set_reg(29, 0x9000);
  // The vector address is built from register 25 (40h), the value at port 33h (60h) and an offset
  // of 4 for source 7, giving 4064h. Source 5 has offset 0.
  e().set_S00(0x33, 0x60, rimz80::kMemIo);
  order(e(), 7, 0, 1);
  step();
  step();
  EXPECT_EQ(reg(30), 0x2000u);
}

TEST_F(engineInterrupts, ModeMismatchStaysPendingWhileALaterSourceIsTaken) {
  start({"-v1", "-nommu"});
  poke(0, {0xED, 0x56, 0xFB, 0x00, 0x00});  // IM 1; EI; NOP
  set_reg(29, 0x9000);
  order(e(), 2, 0xFF, 11);
  order(e(), 5, 0, 12);
  step();
  step();
  step();
  // Register 25 and port 33h were not set, so source 5 takes its vector from address 0. The
  // program's own first bytes, EDh 56h, are read there as 56EDh.
  EXPECT_EQ(reg(30), 0x56EDu);
  EXPECT_EQ(e().pending.count, 1);
  // Source 2 does not fit IM 1 and keeps waiting without blocking source 5.
  EXPECT_TRUE(e().pending.has(2));
  EXPECT_EQ(fake::kernel().done_tokens, std::vector<uint32_t>{12});
}

TEST_F(engineInterrupts, NmiIgnoresIff1AndRetnRestoresIt) {
  start({"-v0"});
  poke(0, {0x00, 0x00});
  poke(0x66, {0xED, 0x45});  // RETN
  set_reg(29, 0x9000);
  set_reg(39, 0x01);  // IFF1 0, IFF2 1
  order(e(), 1, 0, 3);
  step();
  EXPECT_EQ(reg(30), 0x66u);
  EXPECT_EQ(e().cpu.iff2, 0);  // the old IFF1
  EXPECT_EQ(reg(40), 4u + 14u);
  step();
  EXPECT_EQ(reg(30), 1u);
  // RETN copies IFF2 back into IFF1, and IFF2 had become 0 on acceptance.
  EXPECT_EQ(e().cpu.iff1, 0);
}

TEST_F(engineInterrupts, ResetSourceRestartsAtZeroWithoutPushing) {
  start({"-v0"});
  poke(0x100, {0x00});
  set_reg(30, 0x100);
  set_reg(29, 0x9000);
  order(e(), 3, 0, 21);
  order(e(), 0, 0, 20);
  step();
  EXPECT_EQ(reg(30), 0u);
  EXPECT_EQ(reg(29), 0x9000u);
  EXPECT_EQ(e().pending.count, 0);
  // Source 0 is served first although it was ordered last. It also drops the waiting source 3,
  // whose token is still reported so that the kernel gets both back.
  EXPECT_EQ(fake::kernel().done_tokens, (std::vector<uint32_t>{20, 21}));
}

TEST_F(engineInterrupts, OrderingTheSameSourceReplacesIt) {
  start({"-v0"});
  EXPECT_EQ(e().order_interrupt_E00({3, 0}, 100), 0u);
  // The token of the replaced order is returned to the caller, and the count stays at 1 because
  // there is one slot per source.
  EXPECT_EQ(e().order_interrupt_E00({3, 0}, 101), 100u);
  EXPECT_EQ(e().pending.count, 1);
  EXPECT_EQ(e().pending.entry[3].token, 101u);
}

TEST_F(engineInterrupts, IllegalSourceStopsWithError130) {
  start({"-v0"});
  poke(0, {0xFB, 0x00, 0x00});
  // Ordering source 20 is accepted; the error comes only when it is due to be taken, in the second
  // step because of the EI delay.
  order(e(), 20, 0, 1);
  step();
  const RunResult r = step();
  EXPECT_EQ(r.error, 130);
  ASSERT_FALSE(fake::kernel().stops.empty());
  EXPECT_EQ(fake::kernel().stops[0].text, "Illegal Interrupt Source");
}

TEST_F(engineInterrupts, Identifiers) {
  struct Id {
    const char* text;
    bool z80, hd;
  };
  // Sources 2 and 4 need an argument in closed brackets, and source 3 refuses one. Sources 5 and
  // 13 exist only with -v1, and 14 in neither mode. Text after the closing bracket refuses the
  // identifier.
  const Id ids[] = {
      {"5", false, true},      {"13", false, true},    {"14", false, false},
      {"2", false, false},     {"3[1]", false, false}, {"2[1]x", false, false},
      {"2[0xFF]", true, true}, {"4[0x10]", true, true}, {"0x3", true, true},
      {"1", true, true},       {"4", false, false},    {"2[", false, false},
  };
  for (bool hd : {false, true}) {
    fake::reset();
    start(hd ? std::vector<std::string>{"-v1", "-nommu"} : std::vector<std::string>{"-v0"});
    for (const Id& id : ids) {
      uint32_t source = 0, argument = 0;
      EXPECT_EQ(e().parse_interrupt_id_P10(id.text, source, argument), hd ? id.hd : id.z80)
          << id.text << (hd ? " (64180)" : " (Z80)");
    }
    EXPECT_EQ(e().interrupt_name_P10(5) != nullptr, hd);
  }
  uint32_t source = 0, argument = 0;
  ASSERT_TRUE(e().parse_interrupt_id_P10("2[0xCD1234]", source, argument));
  EXPECT_EQ(source, 2u);
  EXPECT_EQ(argument, 0xCD1234u);
  EXPECT_STREQ(e().interrupt_name_P10(2), "2[opcode]");
}

TEST_F(engineInterrupts, TickOnlyWhileSimulatedInterruptsAreOn) {
  start({"-v0"});
  poke(0, {0x00, 0x00, 0x76});
  go();
  EXPECT_EQ(fake::kernel().ticks, 0);
  e().simulated_interrupts = true;
  // The first run ended at the HALT, so PC goes back to 0 to run the same code again.
  set_reg(30, 0);
  go();
  // Two ticks for NOP, NOP, HALT: the HALT that ends the run adds none.
  EXPECT_EQ(fake::kernel().ticks, 2);
}

TEST_F(engineInterrupts, HostIsPolledAfterTheSecondInstructionThenEvery16385) {
  start({"-v0"});
  poke(0, {0x18, 0xFE});  // JR $
  fake::kernel().stop_at_poll = 3;
  const RunResult r = go();
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(fake::kernel().polls, 3);
  // The polls come after instructions 2, 16387 and 32772. At 12 cycles per jump that makes 393264
  // cycles when the third poll stops the run, which counts as a normal end and not as an error.
  EXPECT_EQ(reg(40), (2u + 2u * 16385u) * 12u);
  EXPECT_EQ(record.entry[0].type & rimz80::kStopRequestBit, rimz80::kStopRequestBit);
}

}  // namespace
}  // namespace enginetest
