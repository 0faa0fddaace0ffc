// The engine interface: registers by number, memory by type, the run record,
// maps, the description record and the register table.
#include <cstring>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using engineInterface = EngineFixture;

// Calls the engine through the entry points a kernel would use and checks both the results and
// what the fake kernel recorded. Bad arguments do not throw here: they leave a record in the
// kernel's list of internal errors, and the call returns. The tests also cover breakpoints, the
// callbacks in the description record, the register tables for both address layouts, and the calls
// patched in for monitor mode.
TEST_F(engineInterface, RegisterReadsAndWrites) {
  start({"-v1", "-setmmu", "84", "10"});
  uint8_t buf[4] = {};
  const uint8_t cbr = 0x20;
  e().write_E00(33, rimz80::kMemRegister, &cbr, 1);
  EXPECT_EQ(e().mem.cbr, 0x20);  // a register write of CBR is a port write
  e().read_E00(32, rimz80::kMemRegister, buf, 1);
  EXPECT_EQ(buf[0], 0x84);  // CBAR from port 3Ah
  // Register 32 can be read through read_E00 but not through dump_S00, which reports an internal
  // error and returns 0.
  EXPECT_EQ(e().dump_S00(32, rimz80::kMemRegister), 0u);
  ASSERT_EQ(fake::kernel().internals.size(), 1u);
  EXPECT_EQ(fake::kernel().internals[0].function, "dump_S00");
  EXPECT_EQ(fake::kernel().internals[0].diagnostic, "illegal reg");

  set_reg(26, 0xC5);
  EXPECT_EQ(reg(26), 0xC5u);
  // IFF1 sits in bit 4 and IFF2 in bit 0 of register 39, so 10h sets IFF1 alone.
  set_reg(39, 0x10);
  EXPECT_EQ(e().cpu.iff1, 1);
  EXPECT_EQ(e().cpu.iff2, 0);
  EXPECT_EQ(reg(39), 0x10u);
  // The counter is passed as four bytes, low byte first, here 12345678h.
  const uint8_t cycles[4] = {0x78, 0x56, 0x34, 0x12};
  e().write_E00(40, rimz80::kMemRegister, cycles, 4);
  e().read_E00(40, rimz80::kMemRegister, buf, 4);
  EXPECT_EQ(std::memcmp(buf, cycles, 4), 0);
}

TEST_F(engineInterface, InternalErrorsGoOnWithZero) {
  start({"-v0"});
  uint8_t buf[3] = {1, 2, 3};
  e().read_E00(30, rimz80::kMemRegister, buf, 0);
  e().read_E00(30, rimz80::kMemRegister, buf, 1);
  e().read_E00(41, rimz80::kMemRegister, buf, 1);
  e().write_E00(50, rimz80::kMemRegister, buf, 1);
  e().dump_S00(0, 4);
  e().check_if_executed_E00(0, 3);
  e().setMap_E00(0, 10, 1, 0x01);
  const auto& in = fake::kernel().internals;
  // The seven calls above give eight records, so one of them reports twice. The records are
  // compared by position, so the order of the calls matters.
  ASSERT_EQ(in.size(), 8u);
  EXPECT_EQ(in[0].diagnostic, "illegal count");
  EXPECT_EQ(in[1].diagnostic, "Illegal PC size");
  EXPECT_EQ(in[2].diagnostic, "Illegal register");
  EXPECT_EQ(in[3].diagnostic, "illegal reg");
  EXPECT_EQ(in[4].diagnostic, "illegal memory type");
  EXPECT_EQ(in[5].diagnostic, "Nonexisting memory space");
  EXPECT_EQ(in[6].diagnostic, "Illegal seg_type");
  EXPECT_EQ(in[7].diagnostic, "Illegal break type");
  EXPECT_EQ(in[7].function, "setMap_E00");
  // Address 5 lies inside the range of the refused map, so a 0 here shows that nothing was marked.
  EXPECT_EQ(e().mem.flat_attr[5], 0);
}

TEST_F(engineInterface, DefaultMemoryTypeIsMemory) {
  start({"-v0"});
  poke(0x1234, {0x11, 0x22});
  uint8_t buf[2] = {};
  // poke writes with the banked type, so this shows that the default type reaches the same bytes.
  e().read_E00(0x1234, rimz80::kMemDefault, buf, 2);
  EXPECT_EQ(buf[0], 0x11);
  EXPECT_EQ(buf[1], 0x22);
}

TEST_F(engineInterface, BreakpointHitWhileTheUserPressedStop) {
  start({"-v0"});
  poke(0, {0x00, 0x00, 0x76});
  const rimz80::BreakEvent bp{1, 1, rimz80::kAttrFetch, nullptr};
  e().set_break_attributes_E00(&bp, 1);
  fake::kernel().stop_at_poll = 1;  // the poll that follows the run
  go();
  // Both reasons share one entry: the type carries the user's stop as well as the breakpoint, and
  // the address is still that of the breakpoint.
  EXPECT_EQ(record.entry[0].type, 0x10000001u);
  EXPECT_EQ(record.entry[0].address, 1u);
  // A step makes no final poll.
  fake::kernel().polls = 0;
  // The first poll would request a stop, so a step that polled would show it both in the count and
  // in the entry.
  fake::kernel().stop_at_poll = 1;
  step();
  EXPECT_EQ(fake::kernel().polls, 0);
  EXPECT_EQ(record.entry[0].type & rimz80::kStopRequestBit, 0u);
}

TEST_F(engineInterface, DescriptionRecord) {
  start({"-v0"});
  EXPECT_EQ(record_.engine_kind, 1u);
  EXPECT_EQ(record_.access_breaks_supported, 1);
  EXPECT_EQ(record_.call_tracking_default, 1);
  EXPECT_STREQ(record_.help_file, "rimz80.hlp");
  EXPECT_EQ(record_.idle_operation, nullptr);
  // The callbacks act on the current engine.
  set_reg(40, 1234);
  EXPECT_EQ(record_.cycle_counter(), 1234u);
  // The end address is part of the range, which is why 101h is the one checked.
  record_.map_operation(1, 0x100, 0x101, 1, rimz80::kAttrGuarded);
  EXPECT_EQ(e().mem.flat_attr[0x101], rimz80::kAttrGuarded);
  const rimz80::InterruptRequest request{3, 0};
  // A return of 0 means that no earlier order for source 3 was replaced.
  EXPECT_EQ(record_.interrupt_order(&request, 9), 0u);
  EXPECT_EQ(e().pending.count, 1);
}

TEST_F(engineInterface, RegisterTables) {
  start({"-v0"});
  const rimz80::RegisterRow* flat = e().register_table();
  EXPECT_EQ(e().register_rows(), 36);
  // A row without a name ends the table, one past the counted rows.
  EXPECT_EQ(flat[36].name, nullptr);
  EXPECT_STREQ(flat[8].name, "F");
  // One letter per bit from bit 7 down, with a dash for bits 5 and 3.
  EXPECT_STREQ(flat[8].flag_letters, "SZ-H-ONC");
  EXPECT_STREQ(flat[35].name, "AF");
  // The symbols have to be in place before start(), which looks them up while setting up the MMU.
  fake::kernel().symbols = {{"CBAR_value", 0x84}, {"CBR_value", 0x10}};
  start({"-v1"});
  const rimz80::RegisterRow* mmu = e().register_table();
  EXPECT_EQ(e().register_rows(), 40);
  EXPECT_STREQ(mmu[8].name, "C-PC");
  EXPECT_EQ(mmu[8].width, 6);
  EXPECT_STREQ(mmu[36].name, "E'");
  // A row's position is not its register number: row 36 describes register 16. Callers have to use
  // the number field.
  EXPECT_EQ(mmu[36].number, 16);
  EXPECT_STREQ(mmu[20].name, "CYCLES");
  EXPECT_EQ(mmu[20].display_kind, 2);
}

TEST_F(engineInterface, SecondEngineStartsClean) {
  start({"-v0", "-uu"});
  poke(0x100, {0x12});
  set_reg(12, 0x4444);
  start({"-v0"});
  // Fresh memory reads 76h, the HALT opcode, so the 12h written to the first engine is gone.
  EXPECT_EQ(peek(0x100), 0x76);
  EXPECT_EQ(reg(12), 0u);
  EXPECT_FALSE(e().settings.undocumented);
}

TEST_F(engineInterface, MonitorPatches) {
  fake::kernel().symbols = {{"?MONITOR", 0x1234}};
  start({"-v0"});
  const rimz80::BreakEvent at{0x200, 1, 0, nullptr};
  // With monitor mode off the call only leaves an internal error.
  e().setMonBreak_P10(&at, 1);
  ASSERT_EQ(fake::kernel().internals.size(), 1u);
  EXPECT_EQ(fake::kernel().internals[0].diagnostic, "illegal call");
  e().settings.monitor_mode = true;
  // The patch is a three-byte CALL at 200h to 202h. With PC at 201h the engine would run the
  // middle of it, so PC is moved back to its start.
  set_reg(30, 0x201);
  e().setMonBreak_P10(&at, 1);
  EXPECT_EQ(reg(30), 0x200u);  // PC was on the patched call's second byte
  EXPECT_EQ(peek(0x200), 0xCD);
  // The address of ?MONITOR, 1234h, is stored low byte first.
  EXPECT_EQ(peek(0x201), 0x34);
  EXPECT_EQ(peek(0x202), 0x12);
  EXPECT_EQ(fake::kernel().positions, std::vector<uint32_t>{0x200});
  e().clear_mon_break_P10(&at, 1);
  EXPECT_EQ(peek(0x200), 0x00);
}

}  // namespace
}  // namespace enginetest
