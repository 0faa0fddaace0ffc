#include "linker/driver/memory_types.h"

#include <gtest/gtest.h>

#include <string>

#include "linker/driver/option_flags.h"
#include "linker/driver/processor.h"
#include "option_test_support.h"

namespace {

using linker::VoArea;
using options_test::capture;

class MemoryTypesTest : public options_test::LinkerTest {
 protected:
  void SetUp() override {
    LinkerTest::SetUp();
    linker::diag_text_arg(3, "-Z");
    linker::diag_text_arg(4, "");
  }
};

TEST_F(MemoryTypesTest, NamesAreValidPerProcessor) {
  linker::select_cpu(34);  // "740"
  const char* text = "NPAGE)";
  VoArea area;
  ASSERT_TRUE(linker::parse_memory_type_name(text, ")", area));
  EXPECT_EQ(area, VoArea::FromKind(3));
  EXPECT_EQ(*text, ')');

  linker::select_cpu(1);  // "z80"
  auto run = capture([&] {
    const char* npage = "NPAGE)";
    linker::parse_memory_type_name(npage, ")", area);
  });
  EXPECT_EQ(run.error(), 102);
  EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "Error[e102]: No such segment type: -Z");

  // Names are compared as written; a text without the terminator fails.
  for (const char* bad : {"code)", "CODE"}) {
    auto failed = capture([&] {
      const char* cursor = bad;
      linker::parse_memory_type_name(cursor, ")", area);
    });
    EXPECT_EQ(failed.error(), 102) << bad;
  }
}

TEST_F(MemoryTypesTest, UnderForcedDumpTheReadingFailsAndGoesOn) {
  linker::forced_dump_flag = 1;
  VoArea area;
  const char* text = "NOSUCH)";
  bool ok = true;
  auto run = capture([&] { ok = linker::parse_memory_type_name(text, ")", area); });
  EXPECT_EQ(run.status, -1);
  EXPECT_FALSE(ok);

  std::int32_t type = 0;
  const char* segment = "NOSUCH)";
  capture([&] { ok = linker::read_memory_segment_type(segment, type); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(type, 1);
  const char* unclosed = "DATA";
  EXPECT_FALSE(linker::read_memory_segment_type(unclosed, type));
}

TEST_F(MemoryTypesTest, PrefixesBeforeListsAndSegments) {
  linker::select_cpu(1);
  const char* plain = "100-1FF";
  VoArea area;
  ASSERT_TRUE(linker::read_memory_type_prefix(plain, area));
  EXPECT_EQ(area, VoArea::FromKind(1));
  EXPECT_STREQ(plain, "100-1FF");

  const char* typed = "(XDATA)100-1FF";
  ASSERT_TRUE(linker::read_memory_type_prefix(typed, area));
  EXPECT_EQ(area, VoArea::FromKind(3));
  EXPECT_STREQ(typed, "100-1FF");

  linker::PlacementPrefix prefix;
  const char* split = "(SPLIT-CODE)SEG=0-FF";
  ASSERT_TRUE(linker::read_placement_prefix(split, prefix));
  EXPECT_TRUE(prefix.split);
  EXPECT_EQ(prefix.segment_type, 1);
  EXPECT_EQ(prefix.area, VoArea::Canonical(VoArea::FromKind(1)));
  EXPECT_STREQ(split, "SEG=0-FF");

  const char* typed_segments = "(CODE:DATA)SEG";
  ASSERT_TRUE(linker::read_placement_prefix(typed_segments, prefix));
  EXPECT_FALSE(prefix.split);
  EXPECT_EQ(prefix.segment_type, 2);
  EXPECT_EQ(prefix.area, VoArea::FromKind(1));
  EXPECT_STREQ(typed_segments, "SEG");

  const char* none = "SEG";
  ASSERT_TRUE(linker::read_placement_prefix(none, prefix));
  EXPECT_EQ(prefix.segment_type, 1);
  EXPECT_EQ(prefix.area, VoArea::FromKind(1));
}

TEST_F(MemoryTypesTest, DeclaredAreasComeFirst) {
  const VoArea rom = VoArea::Get(1, "CODE");
  linker::declare_relocation_area("CODE", rom, 24);
  EXPECT_TRUE(linker::relocation_areas_declared());
  const char* text = "CODE)";
  VoArea area;
  ASSERT_TRUE(linker::parse_memory_type_name(text, ")", area));
  EXPECT_EQ(area, rom);
  EXPECT_EQ(linker::memory_address_bits(rom), 24);
  EXPECT_EQ(linker::memory_address_bits(VoArea::FromKind(1)), 32);
  EXPECT_EQ(linker::segment_memory_type_text(rom, 2), "CODE");
  linker::reset_relocation_areas();
  EXPECT_FALSE(linker::relocation_areas_declared());
}

TEST_F(MemoryTypesTest, TypeNamesFollowTheProcessor) {
  linker::select_cpu(1);
  EXPECT_EQ(linker::memory_type_name(2), "DATA");
  EXPECT_EQ(linker::memory_type_name(12), "NEARDATA");
  EXPECT_EQ(linker::memory_type_name(3), "XDATA");
  EXPECT_EQ(linker::memory_type_name(99), "- Unspecified -");
  linker::select_cpu(27);  // "65000"
  EXPECT_EQ(linker::memory_type_name(2), "IDATA0");
  EXPECT_EQ(linker::memory_type_name(4), "IDATA1");
  EXPECT_EQ(linker::segment_memory_type_text(VoArea::FromKind(4), 4), "IDATA1");
}

}  // namespace
