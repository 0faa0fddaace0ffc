#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <string>
#include <vector>

#include "linker/elf/output_buffer.h"
#include "linker/elf/vorda_tan_out.h"
#include "linker/input/expression_start.h"
#include "linker/output/dump_context.h"
#include "linker/output/nop_void.h"
#include "linker/output/output_filter.h"
#include "linker/output/range_high.h"
#include "tests/linker_driver/run_capture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using linker::object_format_output_buffer;
using linker_test::capture;

class OutputServicesTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    linker::reset_vorda_output_warnings();
  }
};

template <class Write>
Bytes written(Write write) {
  object_format_output_buffer buffer;
  write(buffer);
  return buffer.bytes();
}

TEST_F(OutputServicesTest, Varints) {
  struct Unsigned {
    std::uint64_t value;
    Bytes bytes;
  };
  for (const Unsigned& c : {Unsigned{0, {0x00}}, Unsigned{127, {0x7F}}, Unsigned{300, {0xAC, 0x02}},
                            Unsigned{0xFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}}) {
    EXPECT_EQ(written([&](auto& b) { linker::put_varint(b, c.value); }), c.bytes) << c.value;
  }
  struct Signed {
    std::int64_t value;
    Bytes bytes;
  };
  for (const Signed& c : {Signed{0, {0x00}}, Signed{-1, {0x7F}}, Signed{63, {0x3F}},
                          Signed{64, {0xC0, 0x00}}, Signed{-64, {0x40}}, Signed{-65, {0xBF, 0x7F}},
                          Signed{INT64_MIN, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F}}}) {
    EXPECT_EQ(written([&](auto& b) { linker::vorda_out_varint(b, c.value); }), c.bytes) << c.value;
  }
}

TEST_F(OutputServicesTest, FixedFieldsAndTheirLimits) {
  EXPECT_EQ(written([](auto& b) { linker::vorda_out_byte(b, 0xFF); }), (Bytes{0xFF}));
  EXPECT_EQ(written([](auto& b) { linker::vorda_out_u16(b, 0x1234); }), (Bytes{0x12, 0x34}));
  EXPECT_EQ(written([](auto& b) { linker::vorda_out_split_word(b, 0x12345678); }),
            (Bytes{0x12, 0x34, 0x56, 0x78}));
  struct Case {
    std::function<void(object_format_output_buffer&)> write;
    const char* text;
  };
  const Case cases[] = {
      {[](auto& b) { linker::vorda_out_u16(b, 0x10000); }, "(value 65536 > 65535)"},
      {[](auto& b) { linker::vorda_out_byte(b, 256); }, "(value 256 > 255)"},
  };
  for (const Case& c : cases) {
    object_format_output_buffer buffer;
    const auto run = capture([&] { c.write(buffer); });
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.output.find(std::string("Diagnostic: Object format limit exceeded ") + c.text + "\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(buffer.size(), 0u);
  }
}

TEST_F(OutputServicesTest, TimestampInLocalTime) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(written([](auto& b) { linker::vorda_out_timestamp(946684800, b); }),
            (Bytes{0, 0, 0, 1, 1, 100}));
  EXPECT_EQ(written([](auto& b) { linker::vorda_out_timestamp(946684800 + 3661, b); }),
            (Bytes{1, 1, 1, 1, 1, 100}));
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(written([](auto& b) { linker::vorda_out_timestamp(946684800, b); }),
            (Bytes{0, 0, 19, 31, 12, 99}));
  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST_F(OutputServicesTest, PairsRangesAndBitSets) {
  EXPECT_EQ(written([](auto& b) { linker::vorda_out_packed_pair({0x123, 5}, b); }),
            (Bytes{0x03, 0x12, 0x05}));
  EXPECT_EQ(written([](auto& b) { linker::vorda_out_packed_pair({0x2A, 5}, b); }),
            (Bytes{0x0A, 0x02, 0x05}));
  EXPECT_EQ(written([](auto& b) { linker::vorda_out_source_range({3, 1}, {5, 7}, b); }),
            (Bytes{0x03, 0x01, 0x02, 0x07}));
  const std::uint32_t nine_of_ten[] = {0x1FF};
  EXPECT_EQ(written([&](auto& b) { linker::vorda_out_bit_set(nine_of_ten, 10, b); }),
            (Bytes{0xFF, 0x80}));
  const std::uint32_t two_words[] = {0x80000000u, 0x1};
  EXPECT_EQ(written([&](auto& b) { linker::vorda_out_bit_set(two_words, 33, b); }),
            (Bytes{0x00, 0x00, 0x00, 0x01, 0x80}));
  EXPECT_TRUE(written([&](auto& b) { linker::vorda_out_bit_set({}, 0, b); }).empty());
}

TEST_F(OutputServicesTest, TanOutOperations) {
  object_format_output_buffer buffer;
  linker::VordaOutTanOut out(buffer, linker::kTanNewFormat);
  out.Byte(7);
  out.Word16(0x0102);
  out.Word32(0x03040506);
  out.Varint(300);
  const std::uint8_t raw[] = {9, 8};
  out.Bytes(raw, 2);
  out.Text8("ab");
  EXPECT_EQ(buffer.bytes(), (Bytes{7, 1, 2, 3, 4, 5, 6, 0xAC, 0x02, 9, 8, 2, 'a', 'b'}));
}

TEST_F(OutputServicesTest, LongNamesAreCutWithOneWarning) {
  const std::string first(300, 'a'), second(300, 'b');
  object_format_output_buffer buffer;
  linker::VordaOutTanOut out(buffer, 0);
  const auto run = capture([&] {
    out.Text8(first);
    out.Text8(second);
  });
  EXPECT_EQ(run.status, -1);
  const std::string warning = "Warning[w58]: The name \"" + first +
                              "\" was too long (more than 255 characters) and has been truncated to "
                              "fit the chosen output format. This warning is only issued once.\n";
  EXPECT_EQ(run.output, warning);
  ASSERT_EQ(buffer.size(), 2u * 256);
  EXPECT_EQ(buffer.bytes()[0], 0xFF);
  EXPECT_EQ(buffer.bytes()[255], 'a');
  EXPECT_EQ(buffer.bytes()[256], 0xFF);
  EXPECT_EQ(buffer.bytes()[511], 'b');
  // 255 characters fit as they are.
  object_format_output_buffer exact;
  linker::VordaOutTanOut fits(exact, 0);
  fits.Text8(std::string(255, 'c'));
  EXPECT_EQ(exact.size(), 256u);
}

class BareFilter : public linker::OutputFilterM08 {
 public:
  void SourceFile(const linker::SourceStatement&, std::uint8_t) override {}
  void FileReference(std::int32_t, const std::vector<const linker::DiFile*>&) override {}
  void LinkerSymbol(const char*, std::uint32_t) override {}
};

struct CountingEmitter : linker::RelocationByteEmitter {
  void Emit(std::uint8_t) override { ++count; }
  int count = 0;
};

TEST_F(OutputServicesTest, FilterDefaults) {
  BareFilter bare;
  EXPECT_FALSE(bare.UsesRelocationItems(3));
  EXPECT_FALSE(bare.WantsCallFrameInfo());
  CountingEmitter emitter;
  const auto run = capture([&] { bare.RelocationItem(3, {}, emitter); });
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find("Diagnostic: Missing format override\n"), std::string::npos) << run.output;

  linker::DefaultOutputFilterM08 quiet;
  linker::OutputFilterM08& filter = quiet;
  filter.RelocationItem(3, {}, emitter);
  filter.LinkerSymbol("x", 1);
  EXPECT_FALSE(filter.UsesRelocationItems(3));
  EXPECT_EQ(emitter.count, 0);
  linker::nop_void();
}

TEST_F(OutputServicesTest, RangeHigh) {
  const auto range = linker::AreaRange::FromFirstLast(
      linker::AreaAddress(linker::CheckedInt64::FromUnsigned32(0x100), linker::VoArea::FromKind(1)),
      linker::AreaAddress(linker::CheckedInt64::FromUnsigned32(0x1FF), linker::VoArea::FromKind(1)));
  linker::CheckedInt64 high;
  linker::range_high(range, high);
  EXPECT_EQ(high.Magnitude(), 0x1FFu);
}

struct FakeStream {
  std::uint64_t position = 0;
  std::uint16_t checksum = 0;
  int checksum_calls = 0;
};
std::uint64_t stream_offset(const FakeStream& s) { return s.position; }
std::uint16_t stream_update_checksum(FakeStream& s) {
  ++s.checksum_calls;
  return s.checksum;
}

TEST_F(OutputServicesTest, ExpressionStartOnlyOnEmptyStack) {
  FakeStream stream{120, 0xBEEF};
  linker::VordaReadFields state;
  state.check_counter = 4;
  linker::mark_expression_start(stream, state, 0x5D, 1);
  EXPECT_EQ(state.start.tag, 0);
  EXPECT_EQ(state.check_counter, 4u);
  linker::mark_expression_start(stream, state, 0x5D, 0);
  EXPECT_EQ(state.start.position, 120u);
  EXPECT_EQ(state.start.checksum, 0xBEEF);
  EXPECT_EQ(state.start.tag, 0x5D);
  EXPECT_EQ(state.check_counter, 0u);
  state.start_locked = true;
  stream.position = 200;
  linker::mark_expression_start(stream, state, 0x61, 0);
  EXPECT_EQ(state.start.position, 120u);
  EXPECT_EQ(stream.checksum_calls, 1);
}

}  // namespace
