// The target description record: the Z80 entries, and the checks that stop
// a run whose record is inconsistent.
#include <gtest/gtest.h>

#include <functional>

#include "compiler/codegen/target_cfe_data.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/target_record.h"
#include "compiler_test_host.h"

namespace compiler_test {
namespace {

using compiler::CfeData;

// Every test builds its own instance, because check() can rewrite fields of the record. The
// constructor's order matters: the defaults are filled in first and the Z80 entries are laid over
// them.
struct Z80Record {
  CfeData record{};
  compiler::CfeBehaviour behaviour{};
  Z80Record() {
    install_test_host();
    compiler::start_new_run();
    compiler::default_cfe_data_M00(&record, 0);
    compiler::target_cfe_data_P00(&record, &behaviour, 0);
  }
  // The internal error's banner, or "" when the checks passed.
  std::string check() {
    // A failed check leaves by throwing TestExit, so modify_cfe_data runs only on a record that
    // check_cfe_data accepted.
    try {
      compiler::check_cfe_data(&record, 0);
      compiler::modify_cfe_data(&record);
    } catch (const TestExit&) {
      return test_host().console;
    }
    return "";
  }
};

TEST(CompilerTargetRecord, Z80EntriesPassTheChecks) {
  Z80Record z80;
  EXPECT_STREQ(z80.record.revision, "4.06A");
  EXPECT_STREQ(z80.record.notice_year, "2001");
  EXPECT_NE(z80.behaviour.generic_u_option, nullptr);
  EXPECT_EQ(z80.check(), "");
  EXPECT_EQ(z80.record.int_size, 2);
  EXPECT_EQ(z80.record.double_size, 4);
  EXPECT_EQ(z80.record.memory_model, 0);
  EXPECT_EQ(z80.record.bit_sfr_flags, 2);
}

TEST(CompilerTargetRecord, InconsistentRecordsStop) {
  const struct {
    // Applied to a complete Z80 record, so the changed fields are all that can trip a check.
    std::function<void(CfeData&)> change;
    const char* banner;
  } cases[] = {
      {[](CfeData& r) { r.return_size = 1; }, "modify_cfe_data - M00|return_size no good|P0: 1"},
      {[](CfeData& r) { r.return_size = 9; }, "modify_cfe_data - M00|return_size no good|P0: 9"},
      {[](CfeData& r) { r.push_min = 0; }, "modify_cfe_data - M00|push_min no good|P0: 0"},
      {[](CfeData& r) { r.variable_int = 1; r.int_size = 0; },
       "check_cfe_data - M00|CFE can't handle not variable double and variable int|P0: 0"},
      {[](CfeData& r) { r.data_memory_keywords[2] = "near"; r.dptr_size[2] = 2; },
       "modify_cfe_data - M00|cfe_data_M00.dptr_index[i] not initialized|P0: 2"},
      {[](CfeData& r) { r.revision = "4-06A"; }, "check_cfe_data - M00|Revision wrong set|P0: 0"},
      {[](CfeData& r) { r.envpar = "JEBU80"; }, "check_cfe_data - M00|Envpar wrongly set|P0: 0"},
      {[](CfeData& r) { r.attr_code_default = 0x110; }, "modify_cfe_data - M00|attr_code_default no good|P0: 272"},
  };
  // The expected text is cut at its two bars. "modify_cfe_data - M00|return_size no good|P0: 1"
  // gives the function, the diagnostic and "P0: 1". A record that passes yields an empty banner,
  // so both searches fail.
  for (const auto& c : cases) {
    Z80Record z80;
    c.change(z80.record);
    std::string banner = z80.check();
    std::string expected = c.banner;
    std::string function = expected.substr(0, expected.find('|'));
    std::string rest = expected.substr(expected.find('|') + 1);
    std::string diagnostic = rest.substr(0, rest.find('|'));
    std::string p0 = rest.substr(rest.find('|') + 1);
    EXPECT_NE(banner.find("In function: " + function + "\nDiagnostic: " + diagnostic + "\n"), std::string::npos)
        << banner;
    // The trailing space ends the number; without it "P0: 2" would also be found in "P0: 272", the
    // decimal form of 0x110.
    EXPECT_NE(banner.find(p0 + " "), std::string::npos) << banner;
  }
}

TEST(CompilerTargetRecord, PresetSizesWinOverVariableOnes) {
  Z80Record z80;
  z80.record.variable_int = 1;
  z80.record.variable_double = 1;
  // Clearing the size removes the preset, so variable_double survives, while int_size keeps its
  // Z80 value of 2 and cancels variable_int.
  z80.record.double_size = 0;
  // The flags are read only after this call, since the checks are what settle them.
  EXPECT_EQ(z80.check(), "");
  // int_size was preset, so the int size is not variable.
  EXPECT_EQ(z80.record.variable_int, 0);
  EXPECT_EQ(z80.record.variable_double, 1);
  EXPECT_EQ(z80.record.int_is_long, 0);
}

}  // namespace
}  // namespace compiler_test
