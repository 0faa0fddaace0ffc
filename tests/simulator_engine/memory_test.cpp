// Memory models, the MMU, the I/O space and the attribute bits.
#include "engine_fixture.h"

namespace enginetest {
namespace {

using engineMemory = EngineFixture;

const std::vector<std::string> kMmu = {"-v1", "-setmmu", "84", "10"};

TEST_F(engineMemory, NeverWrittenMemoryHoldsHaltAndPortsHoldZero) {
  for (const auto& options : {std::vector<std::string>{"-v0"}, kMmu}) {
    start(options);
    EXPECT_EQ(peek(0x1234), 0x76);
    EXPECT_EQ(e().dump_S00(0x55, rimz80::kMemIo), 0u);
  }
}

TEST_F(engineMemory, MmuMapsBankAreaThroughBbrAndCommonAreaThroughCbr) {
  start(kMmu);
  EXPECT_EQ(e().mem.ba, 0x4000);
  EXPECT_EQ(e().mem.ca1, 0x8000);
  EXPECT_EQ(e().mem.cbr, 0x10);
  const uint8_t bbr = 0x10;
  e().write_E00(34, rimz80::kMemRegister, &bbr, 1);
  e().set_S00(0x15000, 0xAB, rimz80::kMemPhysical);
  e().set_S00(0x03000, 0xCD, rimz80::kMemPhysical);
  e().set_S00(0x19000, 0xEF, rimz80::kMemPhysical);
  // LD A,(5000h); LD B,A; LD A,(3000h); LD C,A; LD A,(9000h); HALT
  poke(0, {0x3A, 0x00, 0x50, 0x47, 0x3A, 0x00, 0x30, 0x4F, 0x3A, 0x00, 0x90, 0x76});
  go();
  EXPECT_EQ(reg(1), 0xABu);
  EXPECT_EQ(reg(2), 0xCDu);
  EXPECT_EQ(reg(7), 0xEFu);
  EXPECT_EQ(e().logical_to_banked(0x5000), 0x105000u);
  EXPECT_EQ(e().logical_to_banked(0x3000), 0x3000u);
  EXPECT_EQ(rimz80::Engine::banked_to_physical(0x105000), 0x15000u);
  // Only the pages the program touched exist.
  int pages = 0;
  for (const auto& p : e().mem.pages) pages += p != nullptr;
  EXPECT_LE(pages, 4);
}

TEST_F(engineMemory, CpcOfPcInBankArea) {
  start(kMmu);
  const uint8_t bbr = 0x10;
  e().write_E00(34, rimz80::kMemRegister, &bbr, 1);
  set_reg(30, 0x5000);
  uint8_t buf[3] = {};
  e().read_E00(30, rimz80::kMemRegister, buf, 3);
  EXPECT_EQ(buf[0], 0x00);
  EXPECT_EQ(buf[1], 0x50);
  EXPECT_EQ(buf[2], 0x10);
  // Writing C-PC inside the bank area moves BBR and port 39h with it.
  const uint8_t cpc[3] = {0x00, 0x60, 0x22};
  e().write_E00(31, rimz80::kMemRegister, cpc, 3);
  EXPECT_EQ(reg(30), 0x6000u);
  EXPECT_EQ(e().mem.bbr, 0x22);
  EXPECT_EQ(e().dump_S00(0x39, rimz80::kMemIo), 0x22u);
}

TEST_F(engineMemory, OutToCbrOnlyThroughTheMaskedPort) {
  struct Case {
    std::vector<std::string> options;
    uint8_t cbr;
  };
  std::vector<std::string> masked = kMmu;
  masked.insert(masked.end(), {"-umask", "00FF"});
  for (const Case& c : {Case{kMmu, 0x10}, Case{masked, 0x20}}) {
    start(c.options);
    poke(0, {0x01, 0x38, 0x01, 0x3E, 0x20, 0xED, 0x79, 0x76});  // LD BC,0138h; LD A,20h; OUT (C),A
    go();
    EXPECT_EQ(e().mem.cbr, c.cbr);
  }
}

TEST_F(engineMemory, OutToPort38ChangesCbrAndReadsBack) {
  start(kMmu);
  poke(0, {0x3E, 0x31, 0xD3, 0x38, 0x3E, 0x00, 0xDB, 0x38, 0x76});
  go();
  EXPECT_EQ(e().mem.cbr, 0x31);
  EXPECT_EQ(reg(7), 0x31u);
}

TEST_F(engineMemory, WriteAttributeStopsAfterTheWrite) {
  start({"-v0"});
  const rimz80::BreakEvent write_break{0x8000, 1, rimz80::kAttrWrite, nullptr};
  e().set_break_attributes_E00(&write_break, 1);
  poke(0, {0x3E, 0x55, 0x32, 0x00, 0x80, 0x00, 0x76});  // LD A,55h; LD (8000h),A
  const RunResult r = go();
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.entries, 2);
  EXPECT_EQ(peek(0x8000), 0x55);
  EXPECT_EQ(record.entry[0].type, 0u);
  EXPECT_EQ(record.entry[0].address, 5u);
  EXPECT_EQ(record.entry[1].address, 0x8000u);
  EXPECT_EQ(record.entry[1].memory_kind, 1);
  EXPECT_EQ(record.entry[1].type, 0x04u);
}

TEST_F(engineMemory, ProtectedRangeIsStillWritten) {
  start({"-v0"});
  e().setMap_E00(0x8000, 0x80FF, rimz80::kMemBanked, rimz80::kAttrProtected);
  poke(0, {0x21, 0x10, 0x80, 0x36, 0x99, 0x00, 0x76});  // LD HL,8010h; LD (HL),99h
  const RunResult r = go();
  EXPECT_EQ(r.entries, 2);
  EXPECT_EQ(peek(0x8010), 0x99);
  EXPECT_EQ(record.entry[1].type, 0x40u);
  EXPECT_EQ(reg(30), 5u);
}

TEST_F(engineMemory, FetchBreakpointAndImmediateRead) {
  start({"-v0"});
  const rimz80::BreakEvent list[2] = {{3, 1, rimz80::kAttrFetch, nullptr},
                                      {0x4000, 1, rimz80::kAttrReadImm, nullptr}};
  e().set_break_attributes_E00(list, 2);
  poke(0, {0x3A, 0x00, 0x40, 0x00, 0x76});  // LD A,(4000h); NOP
  go();
  EXPECT_EQ(reg(30), 3u);
  EXPECT_EQ(record.entry[0].type, 1u);
  ASSERT_EQ(fake::kernel().immediate.size(), 1u);
  EXPECT_EQ(fake::kernel().immediate[0].address, 0x4000u);
  EXPECT_EQ(fake::kernel().immediate[0].type, 0x08u);
  // Withdrawn, the breakpoint no longer stops the run.
  e().clear_break_attributes_E00(list, 1);
  go();
  EXPECT_EQ(reg(30), 4u);
}

// A run tests for a breakpoint after each instruction: a go or a step from
// a breakpoint runs the instruction there, and a loop back to it stops again.
TEST_F(engineMemory, AGoFromABreakpointRunsItsInstructionAndStopsOnTheNextVisit) {
  start({"-v0"});
  const rimz80::BreakEvent bp{2, 1, rimz80::kAttrFetch, nullptr};
  e().set_break_attributes_E00(&bp, 1);
  poke(0, {0x06, 0x02, 0x00, 0x10, 0xFD, 0x76});  // LD B,2; loop: NOP; DJNZ loop; HALT
  go();
  EXPECT_EQ(reg(30), 2u);
  EXPECT_EQ(record.entry[0].type, 1u);
  go();
  EXPECT_EQ(reg(30), 2u) << "the DJNZ came back to the breakpoint";
  EXPECT_EQ(reg(1), 1u) << "once round the loop";
  EXPECT_EQ(record.entry[0].type, 1u);
  step();
  EXPECT_EQ(reg(30), 3u) << "a step runs the NOP at the breakpoint";
  go();
  EXPECT_EQ(reg(30), 5u) << "out of the loop to the HALT";
  EXPECT_EQ(reg(1), 0u) << "B counted down to 0";
}

// A go without data checks, or without any break, tests fewer attributes:
// a break set, withdrawn and set again, before a go or during one (from the
// host's poll after the first instruction), is found every time, on both
// models, and the executed marks stay right.
TEST_F(engineMemory, BreaksSetWithdrawnOrSetDuringAGoAreFoundOnBothModels) {
  // LD A,55h; NOP; LD (8000h),A; NOP; HALT
  const std::initializer_list<uint8_t> program = {0x3E, 0x55, 0x00, 0x32, 0x00, 0x80, 0x00, 0x76};
  const rimz80::BreakEvent fetch_break{6, 1, rimz80::kAttrFetch, nullptr};
  const rimz80::BreakEvent write_break{0x8000, 1, rimz80::kAttrWrite, nullptr};
  const rimz80::BreakEvent far_break{0x7F00, 1, rimz80::kAttrFetch, nullptr};
  struct Case {
    const char* name;
    const rimz80::BreakEvent* before;  // set before the go, or null
    const rimz80::BreakEvent* during;  // set at the first poll, or null
    uint32_t pc;                       // where the go stops: 7 is the HALT
    int entries;                       // of the run record, when not at the HALT
  };
  const Case cases[] = {
      {"none", nullptr, nullptr, 7, 1},
      {"fetch before", &fetch_break, nullptr, 6, 1},
      {"write before", &write_break, nullptr, 6, 2},
      {"fetch during", nullptr, &fetch_break, 6, 1},
      {"write during", nullptr, &write_break, 6, 2},
      {"fetch during, another armed", &far_break, &fetch_break, 6, 1},
      {"write during, another armed", &far_break, &write_break, 6, 2},
  };
  for (const auto& options : {std::vector<std::string>{"-v0"}, kMmu}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + options[0]);
      start(options);
      poke(0, program);
      if (c.before) e().set_break_attributes_E00(c.before, 1);
      fake::kernel().on_poll = [&] {
        if (c.during && fake::kernel().polls == 1) e().set_break_attributes_E00(c.during, 1);
      };
      // The HALT ends a run through the kernel's stop, which does not return.
      const auto expect_stop = [&](const RunResult& r, uint32_t pc, int entries) {
        EXPECT_EQ(reg(30), pc);
        if (pc == 7) {
          EXPECT_EQ(r.error, -1);
          return;
        }
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.entries, entries);
        EXPECT_EQ(record.entry[0].type, entries == 1 ? 1u : 0u);
        if (entries == 2) {
          EXPECT_EQ(record.entry[1].type, uint32_t{rimz80::kAttrWrite});
        }
      };
      const RunResult r = go();
      fake::kernel().on_poll = nullptr;
      expect_stop(r, c.pc, c.entries);
      for (uint32_t a = 0; a < 8; ++a)
        EXPECT_EQ(e().check_if_executed_E00(a, 1), a < c.pc || (a == 7 && c.pc == 7) ? 1 : 0) << a;
      // Withdrawn, every break lets the program run to its HALT, and set
      // again it stops the next run as before.
      for (const rimz80::BreakEvent* b : {c.before, c.during})
        if (b) e().clear_break_attributes_E00(b, 1);
      set_reg(30, 0);
      expect_stop(go(), 7, 1);
      if (c.during) {
        e().set_break_attributes_E00(c.during, 1);
        set_reg(30, 0);
        expect_stop(go(), c.pc, c.entries);
      }
      fake::reset();
    }
  }
}

TEST_F(engineMemory, ExecutedBitsCoverOperandBytesAndResetClearsThem) {
  start({"-v0"});
  poke(0, {0xC3, 0x10, 0x00});
  poke(0x10, {0x76});
  go();
  for (uint32_t a : {0u, 1u, 2u, 0x10u}) EXPECT_EQ(e().check_if_executed_E00(a, 1), 1) << a;
  EXPECT_EQ(e().check_if_executed_E00(3, 1), 0);
  e().reset_engine_E00();
  EXPECT_EQ(e().check_if_executed_E00(0, 1), 0);
}

// A reset with nothing marked since the last one skips the walk; a mark
// from an attribute update or from a run is still cleared, on both models.
TEST_F(engineMemory, ResetClearsEveryExecutedMarkOnBothModels) {
  for (const auto& options : {std::vector<std::string>{"-v0"}, kMmu}) {
    start(options);
    e().reset_engine_E00();
    e().update_attributes_S00(0x20, 3, rimz80::kAttrExecuted, rimz80::kMemBanked);
    EXPECT_EQ(e().check_if_executed_E00(0x20, 1), 1);
    e().reset_engine_E00();
    EXPECT_EQ(e().check_if_executed_E00(0x20, 1), 0);
    poke(0, {0x00, 0x76});
    go();
    EXPECT_EQ(e().check_if_executed_E00(1, 1), 1);
    e().reset_engine_E00();
    e().reset_engine_E00();
    EXPECT_EQ(e().check_if_executed_E00(1, 1), 0);
  }
}

// The host's poll during a go, and the end of the go, see PC and the cycle
// counter as the last instruction left them, on both models, with and
// without a FETCH break armed elsewhere.
TEST_F(engineMemory, PollAndStopOfAGoSeeTheStateOfTheLastInstruction) {
  // loop: INC B (4 T-states); JR loop (12 on the Z80, 8 on the HD64180)
  const std::initializer_list<uint8_t> program = {0x04, 0x18, 0xFD};
  const rimz80::BreakEvent far_break{0x7F00, 1, rimz80::kAttrFetch, nullptr};
  const std::pair<std::vector<std::string>, uint32_t> models[] = {{{"-v0"}, 12}, {kMmu, 8}};
  for (const auto& [options, jr] : models) {
    for (bool armed : {false, true}) {
      SCOPED_TRACE(options[0] + (armed ? " armed" : ""));
      start(options);
      poke(0, program);
      if (armed) e().set_break_attributes_E00(&far_break, 1);
      std::vector<std::pair<uint32_t, uint32_t>> seen;  // PC, cycles
      fake::kernel().on_poll = [&] { seen.emplace_back(reg(30), e().get_cycles_E00()); };
      fake::kernel().polls = 0;
      fake::kernel().stop_at_poll = 2;
      go();
      fake::kernel().on_poll = nullptr;
      // The first poll follows the second instruction, the next 16385 later:
      // 8194 INC B and 8193 JR.
      ASSERT_EQ(seen.size(), 2u);
      const uint32_t cycles = 8194 * 4 + 8193 * jr;
      EXPECT_EQ(seen[0], std::make_pair(uint32_t{0}, 4 + jr));
      EXPECT_EQ(seen[1], std::make_pair(uint32_t{1}, cycles));
      EXPECT_EQ(reg(30), 1u);
      EXPECT_EQ(e().get_cycles_E00(), cycles);
      EXPECT_EQ(reg(1), 8194u & 0xFF) << "B";
      EXPECT_EQ(reg(26), 16387u % 128) << "R";
    }
  }
}

TEST_F(engineMemory, AttributeUpdateOutOfRangeIsError21) {
  start({"-v0"});
  EXPECT_THROW(e().update_attributes_S00(0x10000, 3, rimz80::kAttrFetch, rimz80::kMemBanked),
               fake::KernelExit);
  ASSERT_EQ(fake::kernel().errors.size(), 1u);
  EXPECT_EQ(fake::kernel().errors[0].number, 21);
  EXPECT_EQ(fake::kernel().errors[0].value, 0x10000);
  for (uint32_t a = 0; a < 0x10000; ++a) ASSERT_EQ(e().mem.flat_attr[a], 0) << a;
}

TEST_F(engineMemory, GuardedPortRecordsAnEvent) {
  start({"-v0"});
  e().setMap_E00(0x20, 0x20, rimz80::kMemIo, rimz80::kAttrGuarded);
  poke(0, {0xDB, 0x20, 0x00, 0x76});  // IN A,(20h)
  const RunResult r = go();
  EXPECT_EQ(r.entries, 2);
  EXPECT_EQ(record.entry[1].address, 0x20u);
  EXPECT_EQ(record.entry[1].memory_kind, 3);
  EXPECT_EQ(record.entry[1].type, 0x20u);
}

TEST_F(engineMemory, PhysicalToBankedConversion) {
  start(kMmu);
  EXPECT_EQ(e().physical_to_banked(0x3000), 0x3000u);             // common area 0
  EXPECT_EQ(e().physical_to_banked(0x18000), 0x108000u);          // common area 1
  EXPECT_EQ(e().physical_to_banked(0x9000), 0x9000u);             // below 64 KB
}

}  // namespace
}  // namespace enginetest
