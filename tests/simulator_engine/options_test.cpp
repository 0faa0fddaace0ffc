// Target options, MMU symbols, module checks, number texts and addresses.
#include "engine_fixture.h"
#include "simulator/engine/number_text.h"

namespace enginetest {
namespace {

using engineOptions = EngineFixture;

// Only the first fatal of each row is compared, so a row may raise more. Two processor choices, or
// the same switch twice, give 3. An unknown option, a missing operand or an unusable value gives
// 4: 1FFFF, for instance, needs 17 bits where the port mask holds 16.
TEST_F(engineOptions, BadOptionsAreFatal) {
  struct Case {
    std::vector<std::string> words;
    int fatal;
  };
  const Case cases[] = {
      {{"-v0", "-v1"}, 3},        {{"-uu", "-uu"}, 3},       {{"-v2"}, 4},
      {{"-setmmu", "x", "10"}, 4}, {{"-umask", "1FFFF"}, 4}, {{"-umask", "123456789h"}, 4},
      {{"-setmmu", "100000000", "10"}, 4}, {{"-q"}, 4},     {{"-setmmu", "84"}, 4},
  };
  for (const Case& c : cases) {
    // Both resets are needed for each row. The fake kernel's error flag stays set after a fatal
    // and would turn the next one into a throw of 46 that records nothing, and a kept engine would
    // carry its settings into the next row.
    fake::reset();
    engine_.reset();
    const std::vector<int> fatals = parse(c.words);
    ASSERT_FALSE(fatals.empty()) << c.words[0];
    EXPECT_EQ(fatals[0], c.fatal) << c.words[0] << " " << (c.words.size() > 1 ? c.words[1] : "");
  }
}

TEST_F(engineOptions, BadOptionsChangeNothing) {
  parse({"-umask", "1FFFF"});
  EXPECT_EQ(e().settings.port_mask, 0xFFFF);
  // This clears the error flag left by the first fatal but keeps the engine, so the second bad
  // option meets the same settings.
  fake::reset();
  parse({"-setmmu", "x", "10"});
  EXPECT_FALSE(e().settings.setmmu_given);
  EXPECT_EQ(e().settings.config_cbr, 0);
}

TEST_F(engineOptions, MissingLogNameIsFatal10) {
  parse({"-L"});
  ASSERT_FALSE(fake::kernel().fatals.empty());
  EXPECT_EQ(fake::kernel().fatals[0].number, 10);
  EXPECT_EQ(fake::kernel().fatals[0].text, "Please give a terminal I/O log file after -L name");
}

// Covers a name the kernel accepts, which is echoed to the host, and one it refuses, which becomes
// the text of fatal 10. The fake refuses by comparing the name with this exact path, so no file
// system is involved.
TEST_F(engineOptions, TerminalLog) {
  parse({"-L", "term.out"});
  EXPECT_EQ(fake::kernel().termio_logs, std::vector<std::string>{"term.out"});
  EXPECT_EQ(fake::kernel().output, "Terminal I/O will be logged on:\nterm.out\n");
  fake::reset();
  engine_.reset();
  parse({"-L", "/nonexistent/dir/log.out"});
  ASSERT_FALSE(fake::kernel().fatals.empty());
  EXPECT_EQ(fake::kernel().fatals[0].number, 10);
  EXPECT_EQ(fake::kernel().fatals[0].text, "/nonexistent/dir/log.out");
}

// The order of the switches counts: -v1 turns the MMU on, so a -nommu before it is undone while
// one after it holds.
TEST_F(engineOptions, ProcessorAndMmuSwitches) {
  parse({"-v1", "-nommu"});
  EXPECT_EQ(e().settings.processor, 1);
  EXPECT_FALSE(e().settings.mmu);
  engine_.reset();
  parse({"-nommu", "-v1"});
  EXPECT_TRUE(e().settings.mmu);
  engine_.reset();
  // Values are hexadecimal with or without the trailing h. The high digit of 84h gives CA1 = 8000h
  // and the low digit BA = 4000h.
  parse({"-setmmu", "84h", "10", "-umask", "0FFh", "-uu"});
  EXPECT_EQ(e().settings.config_ca1, 0x8000);
  EXPECT_EQ(e().settings.config_ba, 0x4000);
  EXPECT_EQ(e().settings.config_cbr, 0x10);
  EXPECT_EQ(e().settings.port_mask, 0xFF);
  EXPECT_TRUE(e().settings.undocumented);
  EXPECT_TRUE(fake::kernel().fatals.empty());
}

TEST_F(engineOptions, MmuOnWithoutCbarValueIsFatal60) {
  start({"-v1"});
  ASSERT_GE(fake::kernel().fatals.size(), 1u);
  EXPECT_EQ(fake::kernel().fatals[0].number, 60);
  EXPECT_EQ(fake::kernel().fatals[0].text, "CBAR_value undefined");
}

// The symbols must be in the fake kernel before start, because the warnings and settings checked
// here come from it. C8h splits into CA1 = C000h and BA = 8000h, replacing the 8000h and 4000h
// that -setmmu 84 would give, and CBR becomes 20h instead of 10h.
TEST_F(engineOptions, CbarSymbolWinsOverSetmmu) {
  fake::kernel().symbols = {{"CBAR_value", 0xC8}, {"CBR_value", 0x20}};
  start({"-v1", "-setmmu", "84", "10"});
  ASSERT_EQ(fake::kernel().warnings.size(), 2u);
  EXPECT_EQ(fake::kernel().warnings[0].number, 60);
  EXPECT_EQ(fake::kernel().warnings[0].text, "Symbol CBAR_value found, setmmu ignored (CBAR)");
  EXPECT_EQ(fake::kernel().warnings[1].text, "Symbol CBR_value found, setmmu ignored (CBR)");
  EXPECT_EQ(e().settings.config_ca1, 0xC000);
  EXPECT_EQ(e().settings.config_ba, 0x8000);
  EXPECT_EQ(e().settings.config_cbr, 0x20);
  EXPECT_EQ(e().mem.cbar, 0xC8);  // the reset's bank-port set-up
  EXPECT_EQ(e().mem.cbr, 0x20);
  EXPECT_EQ(e().register_rows(), 40);
}

// With the MMU off the symbol causes a warning, not a fatal, and the register display has 36 rows
// instead of the 40 it has with the MMU.
TEST_F(engineOptions, NommuWarnsAboutMmuSymbols) {
  fake::kernel().symbols = {{"CBAR_value", 0x84}};
  start({"-v1", "-nommu"});
  ASSERT_EQ(fake::kernel().warnings.size(), 1u);
  EXPECT_EQ(fake::kernel().warnings[0].text, "Symbol CBAR_value found, but -nommu ordered");
  EXPECT_FALSE(e().settings.mmu);
  EXPECT_EQ(e().register_rows(), 36);
}

TEST_F(engineOptions, BankSwitchPortSymbol) {
  // CBAR_value and CBR_value are supplied so that the wrong port, 38h instead of 39h, is the only
  // thing left to fail.
  fake::kernel().symbols = {{"?BANK_SWITCH_PORT_L08", 0x38}, {"CBAR_value", 0x84}, {"CBR_value", 0x10}};
  start({"-v1"});
  ASSERT_FALSE(fake::kernel().fatals.empty());
  EXPECT_EQ(fake::kernel().fatals[0].text, "?BANK_SWITCH_PORT_L08 must be 39H");
}

// The option word holds a number from bit 8 up and flags below it. Numbers 23 and 4 pass and 5 is
// fatal 21. Under -v0, flag 10h asks for -v1 and flag 80h for -uu. The fake is reset after each
// fatal, since a second one would throw instead of being recorded.
TEST_F(engineOptions, ModuleChecks) {
  start({"-v0"});
  e().check_module_options_P10(23 << 8, "ok");
  EXPECT_TRUE(fake::kernel().fatals.empty());
  e().check_module_options_P10(23 << 8 | 0x10, "banked");
  ASSERT_EQ(fake::kernel().fatals.size(), 1u);
  EXPECT_EQ(fake::kernel().fatals[0].number, 60);
  EXPECT_EQ(fake::kernel().fatals[0].text, "Module banked compiled with -v1");
  fake::reset();
  e().check_module_options_P10(5 << 8, "other");
  ASSERT_EQ(fake::kernel().fatals.size(), 1u);
  EXPECT_EQ(fake::kernel().fatals[0].number, 21);
  fake::reset();
  e().check_module_options_P10(4 << 8 | 0x80, "undoc");
  ASSERT_EQ(fake::kernel().fatals.size(), 1u);
  EXPECT_EQ(fake::kernel().fatals[0].text, "Module undoc compiled with -uu");
}

// Digits are hexadecimal unless a suffix says otherwise: o or q octal, y binary, t decimal, so 17o
// is 1 * 8 + 7 = 15. The form is 1 without a colon, 2 with nothing before it and 3 with both
// sides, where 12:3456 becomes 12h << 16 | 3456h. Parsing stops at a blank, so "12 " has length 2,
// while a malformed text returns null.
TEST(engineNumberText, Notations) {
  struct Case {
    const char* text;
    bool number;
    uint32_t value;
    int form;
    int length;
  };
  const Case cases[] = {
      {"1F", true, 0x1F, 1, 2},       {"$1F", true, 0x1F, 1, 3},   {"0x1f", true, 0x1F, 1, 4},
      {"17o", true, 15, 1, 3},        {"17Q", true, 15, 1, 3},     {"101y", true, 5, 1, 4},
      {"99t", true, 99, 1, 3},        {"0FFh", true, 0xFF, 1, 4},  {"12:3456", true, 0x123456, 3, 7},
      {":10", true, 0x10, 2, 3},      {"1:2:3", false, 0, 0, 0},   {"2y", false, 0, 0, 0},
      {"8o", false, 0, 0, 0},         {"g", false, 0, 0, 0},       {"$", false, 0, 0, 0},
      {"12 ", true, 0x12, 1, 2},
  };
  for (const Case& c : cases) {
    int kind = 0, form = 0;
    uint32_t value = 0;
    const char* end = rimz80::parse_number_text(c.text, kind, value, form);
    ASSERT_EQ(end != nullptr, c.number) << c.text;
    if (!end) continue;
    EXPECT_EQ(kind, 5) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(form, c.form) << c.text;
    EXPECT_EQ(end - c.text, c.length) << c.text;
  }
}

// With a last argument of 0 the address is cut to the width of its memory kind: 12345h becomes
// 2345h at 16 bits, and 123456h becomes 23456h at 20 bits. With 1 the result tells whether the
// address is out of range, as register 41 is under -v0.
TEST_F(engineOptions, AddressValidation) {
  start({"-v0"});
  EXPECT_EQ(e().validateAddress_P10(0x12345, 10, 0), 0x2345u);
  EXPECT_EQ(e().validateAddress_P10(0x12345, 10, 1), 1u);
  EXPECT_EQ(e().validateAddress_P10(0x12345, 1, 0), 0x2345u);
  EXPECT_EQ(e().validateAddress_P10(0x123456, 9, 0), 0x23456u);
  EXPECT_EQ(e().validateAddress_P10(41, 2, 1), 1u);
  EXPECT_TRUE(fake::kernel().internals.empty());
  e().validateAddress_P10(7, 4, 0);
  ASSERT_EQ(fake::kernel().internals.size(), 1u);
  EXPECT_EQ(fake::kernel().internals[0].diagnostic, "illegal memory type");
  char text[32];
  // The expected 7 is one more than the six characters of the name.
  EXPECT_EQ(e().get_segtype_P10(text, sizeof text, 1), 7);
  EXPECT_STREQ(text, "Memory");
  EXPECT_EQ(e().segtype_from_name_P10("I/O-Space"), 3);
  EXPECT_EQ(e().segtype_from_name_P10("Physical Address"), -1);  // not offered without the MMU
}

// The address packs register numbers a byte each, the lowest first: 11 | 10 << 8 reads register 11
// and then register 10. A 16-bit register fills two bytes, low byte first, and an 8-bit one fills
// a single byte.
TEST_F(engineOptions, RegisterVariables) {
  start({"-v0"});
  set_reg(11, 0x1234);
  set_reg(10, 0x5678);
  uint8_t buf[4] = {};
  e().read_E00(11 | 10 << 8, rimz80::kMemRegVar, buf, 4);
  EXPECT_EQ(buf[0], 0x34);
  EXPECT_EQ(buf[1], 0x12);
  EXPECT_EQ(buf[2], 0x78);
  EXPECT_EQ(buf[3], 0x56);
  const uint8_t out[2] = {0xAA, 0xBB};
  e().write_E00(7 | 1 << 8, rimz80::kMemRegVar, out, 2);
  EXPECT_EQ(reg(7), 0xAAu);
  EXPECT_EQ(reg(1), 0xBBu);
  // Three bytes end in the middle of the second 16-bit register, which is an internal error.
  e().read_E00(11 | 10 << 8, rimz80::kMemRegVar, buf, 3);
  ASSERT_EQ(fake::kernel().internals.size(), 1u);
  EXPECT_EQ(fake::kernel().internals[0].diagnostic, "buffer size exceeded");
}

}  // namespace
}  // namespace enginetest
