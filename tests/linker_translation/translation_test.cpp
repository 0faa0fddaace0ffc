/*
 * Checks how logical code addresses map to physical ones. A case declares ranges, directly or
 * through -M options, and then queries the mapping or runs the checks that look for overlaps and
 * split content. The declared ranges outlive a single call, so a loop that needs an empty start
 * resets them or runs SetUp again between its cases. Bodies that print diagnostics run under a
 * capture, whose status is -1 when the body returned without ending the run.
 */
#include <gtest/gtest.h>

#include <string>

#include "linker/driver/option_flags.h"
#include "linker/input/segment_types.h"
#include "linker/placement/address_translation.h"
#include "option_run.h"

namespace {

using linker::AreaAddress;
using linker::AreaRange;
using linker::AreaRangeVector;
using linker::CheckedInt64;
using linker::VoArea;

CheckedInt64 N(std::uint64_t v) { return CheckedInt64::FromUnsigned64(v); }
VoArea code() { return VoArea::FromKind(linker::OgSegmentConstants::CODE); }
AreaAddress A(std::uint64_t offset) { return AreaAddress(N(offset), code()); }
// Both ends belong to the range: R(0x8000, 0xBFFF) covers 0x4000 bytes.
AreaRange R(std::uint64_t first, std::uint64_t last) {
  return AreaRange::FromFirstLast(A(first), A(last));
}

class Translation : public placement_options_test::OptionRunTest {
 protected:
  void SetUp() override {
    OptionRunTest::SetUp();
    linker::forced_dump_flag = 1;  // errors go on, so one test sees every message
  }
  void TearDown() override {
    // The flag is a global of the linker, so it must be cleared here or later tests would run with
    // it set.
    linker::forced_dump_flag = 0;
    OptionRunTest::TearDown();
  }
  // The output of a body that must not end the run.
  std::string output_of(const std::function<void()>& body) {
    placement_options_test::Captured c = capture(body);
    // A fatal assertion cannot be used in a function that returns a value, so this one only
    // records the failure and the output is still returned.
    EXPECT_EQ(c.status, -1);
    return c.output;
  }
};

TEST_F(Translation, DeclarationsPairBytesInOrder) {
  struct Case {
    const char* name;
    AreaRangeVector logical, physical;
    bool pairs;
    std::size_t entries;
  };
  const Case cases[] = {
      {"one window", {R(0x8000, 0xBFFF)}, {R(0x18000, 0x1BFFF)}, true, 1},
      {"split physical", {R(0x8000, 0xBFFF)}, {R(0x10000, 0x11FFF), R(0x20000, 0x21FFF)}, true, 2},
      {"short physical", {R(0x8000, 0xBFFF)}, {R(0x10000, 0x12FFF)}, false, 0},
      {"short logical", {R(0x8000, 0x9FFF)}, {R(0x10000, 0x12FFF)}, false, 0},
  };
  for (const Case& c : cases) {
    // Each case counts entries from zero, so the previous case's ranges have to go first.
    linker::reset_address_translation();
    EXPECT_EQ(linker::declare_address_translation(c.logical, c.physical), c.pairs) << c.name;
    // A null list counts as no entries. The 0x4000 logical bytes of the split case fill two
    // physical ranges of 0x2000 each, hence two entries, while unequal totals leave nothing
    // behind.
    const auto* entries = linker::translation_entries(VoArea::Canonical(code()));
    EXPECT_EQ(entries == nullptr ? 0 : entries->size(), c.entries) << c.name;
    EXPECT_EQ(linker::address_translation_exists(), c.pairs) << c.name;
  }
}

TEST_F(Translation, AddressesTranslateInTheirOwnArea) {
  ASSERT_TRUE(linker::declare_address_translation({R(0x8000, 0xBFFF)}, {R(0x18000, 0x1BFFF)}));
  struct Case {
    std::uint64_t logical, physical;
  };
  // 0x9000 is 0x1000 into the logical range and so lands at 0x18000 + 0x1000. The last two lie one
  // byte outside either end and come back unchanged.
  const Case cases[] = {{0x8000, 0x18000}, {0x9000, 0x19000}, {0xBFFF, 0x1BFFF},
                        {0x7FFF, 0x7FFF},  {0xC000, 0xC000}};
  for (const Case& c : cases) {
    const AreaAddress out = linker::translate_address(A(c.logical), false);
    EXPECT_EQ(out.offset, N(c.physical)) << std::hex << c.logical;
    EXPECT_EQ(out.area, code());
  }
  EXPECT_TRUE(linker::translate_address(AreaAddress(), true).IsNull());
}

TEST_F(Translation, UntranslatedAddressInPhysicalRangeWarnsOnce) {
  // Logical 0x9000 maps to 0x1000, which is also an address that is not translated itself. Both
  // 0x1000 and 0x2000 conflict in this way, yet only the first is reported.
  ASSERT_TRUE(linker::declare_address_translation({R(0x8000, 0xBFFF)}, {R(0x0000, 0x3FFF)}));
  const std::string out = output_of([] {
    EXPECT_EQ(linker::translate_address(A(0x1000), true).offset, N(0x1000));
    linker::translate_address(A(0x2000), true);
    linker::translate_address(A(0x9000), true);
  });
  EXPECT_EQ(out,
            "Warning[w53]: Some untranslated addresses overlap translation ranges. Example: "
            "Address 0x1000 (untranslated) conflicts with logical address 0x9000 (translated "
            "to 0x1000)\n");
  EXPECT_EQ(output_of([] { linker::translate_address(A(0x1000), false); }), "");
}

TEST_F(Translation, OverlappingRangesAreError120OnEitherSide) {
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  // The first pair overlaps on the logical side from 0x80, the second on the physical side from
  // 0x180. In the last, 100-1FF is physical in one option and logical in the other, which is no
  // overlap.
  const Case cases[] = {
      {{"-M0-FF=100-1FF", "-M80-17F=300-3FF"},
       "Error[e120]: Overlapping address ranges for address translation. Logical address 0x80 "
       "is in more than one range\n"},
      {{"-M0-FF=100-1FF", "-M200-2FF=180-27F"},
       "Error[e120]: Overlapping address ranges for address translation. Physical address "
       "0x180 is in more than one range\n"},
      {{"-M0-FF=100-1FF", "-M100-1FF=200-2FF"}, ""},
  };
  for (const Case& c : cases) {
    placement_options_test::Captured parsed = run(c.options);
    ASSERT_EQ(parsed.status, -1) << parsed.output;
    EXPECT_EQ(output_of([] { linker::finish_translation(); }), c.message) << c.options[1];
    SetUp();
  }
}

TEST_F(Translation, ContentMustTranslateAsOnePiece) {
  ASSERT_TRUE(linker::declare_address_translation(
      {R(0x8000, 0xBFFF)}, {R(0x10000, 0x11FFF), R(0x20000, 0x21FFF)}));
  // The mapping jumps at 0xA000, so a run that starts at 0x9000 stops there. The end is exclusive,
  // and an untranslated stretch runs to its own end.
  EXPECT_EQ(linker::translation_run_end(A(0x9000), A(0xA800)).offset, N(0xA000));
  EXPECT_EQ(linker::translation_run_end(A(0x9000), A(0xA000)).offset, N(0xA000));
  EXPECT_EQ(linker::translation_run_end(A(0x100), A(0x200)).offset, N(0x200));
  EXPECT_EQ(output_of([] { linker::check_single_translation(A(0xA000), A(0x8000)); }), "");

  // The end comes first and is exclusive, so 0xA800 is printed as 0xa7ff. This error ends the run
  // even with the forced flag set.
  placement_options_test::Captured c =
      capture([] { linker::check_single_translation(A(0xA800), A(0x9000)); });
  EXPECT_EQ(c.status, 3);
  EXPECT_EQ(c.output,
            std::string("Error[e121]: Segment part or absolute content at logical addresses "
                        "0x9000 - 0xa7ff would be translated into more than one physical "
                        "address range\n") +
                placement_options_test::kFatalLine);
}

TEST_F(Translation, AdjacentEntriesFormOneRun) {
  // Three declarations that continue each other on both sides.
  ASSERT_TRUE(linker::declare_address_translation({R(0x8000, 0x8FFF)}, {R(0x18000, 0x18FFF)}));
  ASSERT_TRUE(linker::declare_address_translation({R(0xA000, 0xAFFF)}, {R(0x1A000, 0x1AFFF)}));
  // Declared last, this range fills the gap between the other two, so joining must not depend on
  // the order of declaration.
  ASSERT_TRUE(linker::declare_address_translation({R(0x9000, 0x9FFF)}, {R(0x19000, 0x19FFF)}));
  EXPECT_EQ(output_of([] { linker::check_single_translation(A(0xB000), A(0x8800)); }), "");
  EXPECT_EQ(linker::translate_address(A(0x9ABC), false).offset, N(0x19ABC));
  // Logically adjacent but physically apart: two runs.
  linker::reset_address_translation();
  ASSERT_TRUE(linker::declare_address_translation({R(0x8000, 0x8FFF)}, {R(0x18000, 0x18FFF)}));
  ASSERT_TRUE(linker::declare_address_translation({R(0x9000, 0x9FFF)}, {R(0x30000, 0x30FFF)}));
  EXPECT_EQ(linker::translation_run_end(A(0x8800), A(0x9800)).offset, N(0x9000));
}

TEST_F(Translation, SlotValueBeyond32BitsIsInternalError) {
  ASSERT_TRUE(linker::declare_address_translation(
      {R(0x100000000, 0x1000000FF)}, {R(0x0, 0xFF)}));
  ASSERT_TRUE(linker::declare_address_translation(
      {R(0x100000080, 0x10000017F)}, {R(0x200, 0x2FF)}));
  // The two logical ranges overlap from 0x100000080, which does not fit in 32 bits, so the run
  // ends with an internal error.
  placement_options_test::Captured c = capture([] { linker::finish_translation(); });
  EXPECT_NE(c.status, -1);
  EXPECT_NE(c.output.find("Value is too large to be represented as a unsigned 32-bit quantity."),
            std::string::npos)
      << c.output;
}

}  // namespace
