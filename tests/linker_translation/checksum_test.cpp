/*
 * Checks the checksums the linker computes over an image and stores back into it. The fixture
 * turns "-J" option text into a ChecksumSpec through the option parser, ByteImage plays the output
 * memory, and Compute or write_checksums reads blocks from it and leaves the results in the spec.
 * Parsed requests and the command list are global, so a test that parses more than once calls
 * SetUp() in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "linker/driver/checksum_requests.h"
#include "linker/driver/option_flags.h"
#include "linker/input/segment_types.h"
#include "linker/placement/checksum_spec.h"
#include "option_run.h"

namespace {

using linker::AreaAddress;
using linker::AreaRange;
using linker::AreaRangeMap;
using linker::AreaRangeVector;
using linker::CheckedInt64;
using linker::ChecksumAlgorithm;
using linker::ChecksumSpec;
using linker::VoArea;

CheckedInt64 N(std::uint64_t v) { return CheckedInt64::FromUnsigned64(v); }
VoArea code() { return VoArea::Canonical(VoArea::FromKind(linker::OgSegmentConstants::CODE)); }
AreaRange R(std::uint64_t first, std::uint64_t last) {
  return AreaRange::FromFirstLast(AreaAddress(N(first), code()), AreaAddress(N(last), code()));
}

// Bytes by address; a gap ends a block.
class ByteImage : public linker::ChecksumImage {
 public:
  void Put(std::uint64_t address, const std::string& bytes) {
    // Going through unsigned char keeps bytes above 0x7F from turning negative. Bytes already
    // present are overwritten.
    for (unsigned char c : bytes) bytes_[address++] = c;
  }
  // Copies the unbroken run of bytes from the given address, at most max of them, and returns its
  // length, which is 0 when the address itself is a gap. The data pointer leads into block_, so it
  // holds until the next call.
  std::size_t Bytes(const AreaAddress& at, std::size_t max,
                    const std::uint8_t*& data) const override {
    block_.clear();
    for (std::uint64_t a = at.offset.Magnitude(); block_.size() < max; ++a) {
      const auto found = bytes_.find(a);
      if (found == bytes_.end()) break;
      block_.push_back(found->second);
    }
    data = block_.data();
    return block_.size();
  }
  void Store(const AreaAddress& at, std::uint8_t byte) override {
    bytes_[at.offset.Magnitude()] = byte;
  }
  // map::at throws for an address that was never written, so a missing byte fails the test instead
  // of passing as zero.
  int At(std::uint64_t address) const { return bytes_.at(address); }

 private:
  std::map<std::uint64_t, std::uint8_t> bytes_;
  mutable std::vector<std::uint8_t> block_;
};

class Checksum : public placement_options_test::OptionRunTest {
 protected:
  // The command of one "-J" option, its value to be stored at 0x100.
  linker::ChecksumSpecHolder command(const std::string& option) {
    placement_options_test::Captured parsed = run({"-H00", option});
    EXPECT_EQ(parsed.status, -1) << option << ": " << parsed.output;
    EXPECT_EQ(linker::checksum_requests().size(), 1u) << option;
    if (linker::checksum_requests().empty()) return nullptr;
    linker::ChecksumSpecHolder spec = linker::new_checksum_spec(linker::checksum_requests()[0], false);
    // The last address is inclusive: a value of 2 bytes takes 0x100-0x101, well away from the data
    // that value_over puts at 0.
    spec->location = R(0x100, 0x100 + spec->algorithm.size - 1);
    return spec;
  }
  // The bytes must not be empty, because the last address is size() - 1. A spec that could not be
  // made gives 0, after command() has already recorded the failure.
  std::uint32_t value_over(const std::string& option, const std::string& bytes) {
    linker::ChecksumSpecHolder spec = command(option);
    if (spec == nullptr) return 0;
    ByteImage image;
    image.Put(0, bytes);
    ChecksumSpec::Compute(*spec, image, {R(0, bytes.size() - 1)},
                          AreaRangeMap::FromRange(spec->location), nullptr);
    return spec->value;
  }
};

const std::string kCheck = "123456789";

TEST_F(Checksum, KnownValuesOverTheCheckString) {
  struct Case {
    const char* option;
    std::uint32_t value;
  };
  // The digits add up to 0x1DD, so a sum of one byte keeps 0xDD. Flag 2 negates and flag 1 inverts
  // that value, and both are kept in 32 bits: 0xFFFFFF23 and 0xFFFFFF22. Initial values are
  // hexadecimal, so 10 adds 0x10. A "#" marks a bytewise initial value, which is why #FFFF and
  // FFFF give different CRCs.
  const Case cases[] = {
      {"-J2,crc16=0-8", 0x31C3},
      {"-J2,crc16,m=0-8", 0x2189},
      {"-J2,crc16,,,,,#FFFF=0-8", 0x29B1},
      {"-J2,crc16,,,,,FFFF=0-8", 0xE5CC},
      {"-J4,crc32,1m,,,,#FFFFFFFF=0-8", 0xCBF43926},
      {"-J4,crc32=0-8", 0x89A1897F},
      {"-J4,crc=4C11DB7=0-8", 0x89A1897F},
      {"-J1,sum=0-8", 0xDD},
      {"-J2,sum=0-8", 0x1DD},
      {"-J1,sum,2=0-8", 0xFFFFFF23},
      {"-J1,sum,1=0-8", 0xFFFFFF22},
      {"-J2,sum,,,,,10=0-8", 0x1ED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(value_over(c.option, kCheck), c.value) << c.option;
    // Clears the request just parsed; command() expects to find exactly one.
    SetUp();
  }
}

TEST_F(Checksum, Crc16OverAJumpInstruction) {
  // jp 0x0100 / call 0x1234
  EXPECT_EQ(value_over("-J2,crc16=0-5", std::string("\xC3\x00\x01\xCD\x34\x12", 6)), 0x99E0u);
}

TEST_F(Checksum, InitialValuesConvertBothWays) {
  const ChecksumAlgorithm crc16{2, linker::kChecksumAlgorithmCrc16, 0x11021, 0, false};
  const ChecksumAlgorithm crc32{4, linker::kChecksumAlgorithmCrc32, 0x04C11DB7, 0, false};
  const ChecksumAlgorithm sum{2, linker::kChecksumAlgorithmSum, 0, 0, false};
  // A bitwise initial value is the bytewise one run backwards through as many zero bits as the
  // checksum is wide. Running 0x84CF forward through 16 zero bits gives 0xFFFF again, and 0xFFFF
  // run forward gives 0x1D0F.
  EXPECT_EQ(linker::checksum_unrun_initial(0xFFFF, crc16), 0x84CFu);
  EXPECT_EQ(linker::checksum_bytewise_initial(crc16, 0x84CF), 0xFFFFu);
  EXPECT_EQ(linker::checksum_bytewise_initial(crc16, 0xFFFF), 0x1D0Fu);
  for (std::uint32_t v : {0x0u, 0x1u, 0x12345678u, 0xFFFFFFFFu}) {
    EXPECT_EQ(linker::checksum_bytewise_initial(crc32, linker::checksum_unrun_initial(v, crc32)),
              v);
  }
  // A sum has no such difference, so both directions just cut the value to the 2 bytes of the
  // checksum.
  EXPECT_EQ(linker::checksum_unrun_initial(0x12345, sum), 0x2345u);
  EXPECT_EQ(linker::checksum_bytewise_initial(sum, 0x12345), 0x2345u);

  linker::ChecksumSpecHolder bytewise = command("-J2,crc16,,,,,#FFFF=0-8");
  ByteImage image;
  image.Put(0, kCheck);
  ChecksumSpec::Compute(*bytewise, image, {R(0, 8)}, AreaRangeMap(), nullptr);
  EXPECT_EQ(bytewise->alternative_initial, 0x84CFu);
  SetUp();
  linker::ChecksumSpecHolder bitwise = command("-J2,crc16,,,,,FFFF=0-8");
  ChecksumSpec::Compute(*bitwise, image, {R(0, 8)}, AreaRangeMap(), nullptr);
  // Here the value was given bitwise and comes back as it is, so alternative_initial holds the
  // bitwise form for both spellings.
  EXPECT_EQ(bitwise->alternative_initial, 0xFFFFu);
}

TEST_F(Checksum, EvenPolynomialWarnsOncePerValue) {
  // The lowest bit of 0x1102 is clear, so a CRC step cannot be undone without doubt. Three calls
  // with two different values give two lines: the repeated 0xFFFF stays silent.
  const ChecksumAlgorithm even{2, linker::kChecksumAlgorithmCrcPolynomial, 0x1102, 0, false};
  placement_options_test::Captured c = capture([&] {
    linker::checksum_unrun_initial(0xFFFF, even);
    linker::checksum_unrun_initial(0xFFFF, even);
    linker::checksum_unrun_initial(0x1234, even);
  });
  const std::string first =
      "Warning[w74]: The checksum polynomial 0x1102 is unsuitable for use with the bytewise "
      "initial value #0xffff as the polynomial can not always generate a bitwise equivalent for "
      "the bytewise initial value. Use a bitwise initial value or use a polynomial with the "
      "least significant bit set.\n";
  EXPECT_EQ(c.output.substr(0, first.size()), first);
  EXPECT_EQ(std::count(c.output.begin(), c.output.end(), '\n'), 2) << c.output;
}

TEST_F(Checksum, LaterChecksumsSkipPendingAndSumStoredValues) {
  // Two sums over 0-0x0F: the first checksum's value lies at 0x08, the
  // second's at 0x09, both inside both ranges.
  ByteImage image;
  image.Put(0, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x00\x00\x10\x20", 12));
  placement_options_test::Captured parsed = run({"-H00", "-J1,sum,,a=0-F", "-J1,sum,,b=0-F"});
  ASSERT_EQ(parsed.status, -1) << parsed.output;
  auto& commands = linker::checksum_commands();
  commands.clear();
  for (const linker::checksum_request& r : linker::checksum_requests()) {
    commands.push_back(linker::new_checksum_spec(r, false));
  }
  commands[0]->location = R(0x08, 0x08);
  commands[1]->location = R(0x09, 0x09);
  std::vector<std::pair<std::string, std::uint32_t>> announced;
  linker::write_checksums(image, {R(0, 11)}, nullptr,
                          [&](const std::string& name, std::uint32_t value) {
                            announced.emplace_back(name, value);
                          });
  // The first sum skips both value bytes and gives 0x54. The second skips its own byte but
  // includes the 0x54 now stored at 0x08, so it is twice as large, 0xA8.
  const std::uint32_t first = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 0x10 + 0x20;
  EXPECT_EQ(commands[0]->value, first);
  EXPECT_EQ(commands[1]->value, (2 * first) & 0xFF);
  EXPECT_EQ(image.At(0x08), static_cast<int>(first));
  EXPECT_EQ(image.At(0x09), static_cast<int>((2 * first) & 0xFF));
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[0].first, "a__value");
  EXPECT_EQ(announced[1].first, "b__value");
  // The skipped bytes are zero and would not change the sum, so the range count is the proof: 0-7
  // and 0xA-0xB, with a hole at 8-9.
  EXPECT_EQ(linker::AreaRangeMap::TotalCount(commands[0]->summed_ranges), 2u);
}

TEST_F(Checksum, TwoByteValuesAreStoredLowByteFirst) {
  ByteImage image;
  image.Put(0, kCheck);
  image.Put(9, std::string(2, '\0'));
  ASSERT_EQ(run({"-H00", "-J2,crc16=0-8"}).status, -1);
  auto& commands = linker::checksum_commands();
  commands.clear();
  commands.push_back(linker::new_checksum_spec(linker::checksum_requests()[0], false));
  // The value goes directly behind the summed bytes 0-8. The sum is 0x31C3, so C3 belongs at 9 and
  // 31 at 10.
  commands[0]->location = R(9, 10);
  linker::write_checksums(image, {R(0, 10)}, nullptr, nullptr);
  EXPECT_EQ(image.At(9), 0xC3);
  EXPECT_EQ(image.At(10), 0x31);
}

TEST_F(Checksum, OneRangeAtATimeStopsAtTheFirstGap) {
  ByteImage image;
  image.Put(0, "1234");
  image.Put(6, "56789");
  linker::ChecksumSpecHolder spec = command("-J1,sum==0-F");
  // The range list is empty here, so the image itself sets the limit. Summing ends at the gap at
  // 4, the digits from 6 on are not counted, and the recorded range ends at 3 instead of 0xF.
  ChecksumSpec::Compute(*spec, image, {}, AreaRangeMap::FromRange(spec->location), nullptr);
  EXPECT_EQ(spec->value, static_cast<std::uint32_t>('1' + '2' + '3' + '4'));
  ASSERT_EQ(spec->summed_range_list.size(), 1u);
  EXPECT_EQ(spec->summed_range_list[0].last, N(3));
}

TEST_F(Checksum, SegmentsThatCannotBeSummedAreErrors170And171) {
  linker::ChecksumSpecHolder spec = command("-J1,sum=0-8");
  // One name for each outcome of the lookup: GONE is not found, PACK is found but packed, and DATA
  // is placed and adds its single byte 5 to the sum. The errors come in the order of this list.
  spec->segment_refs = {"GONE", "PACK", "DATA"};
  ByteImage image;
  image.Put(0, kCheck);
  image.Put(0x20, "\x05");
  const linker::ChecksumSegmentLookup lookup = [](const std::string& name) {
    if (name == "PACK") return linker::ChecksumSegmentPlace{linker::ChecksumSegmentPlace::kPacked, {}};
    if (name == "DATA") return linker::ChecksumSegmentPlace{linker::ChecksumSegmentPlace::kPlaced, R(0x20, 0x20)};
    return linker::ChecksumSegmentPlace{};
  };
  linker::forced_dump_flag = 1;  // "-B": both errors are seen
  placement_options_test::Captured c = capture([&] {
    ChecksumSpec::Compute(*spec, image, {R(0, 8), R(0x20, 0x20)}, AreaRangeMap(), lookup);
    ChecksumSpec::Compute(*spec, image, {R(0, 8), R(0x20, 0x20)}, AreaRangeMap(), lookup);
  });
  linker::forced_dump_flag = 0;
  EXPECT_EQ(c.status, -1);
  const std::string both =
      "Error[e170]: The segment \"GONE\" that is used in a checksum command has not been "
      "defined.\nError[e171]: The segment \"PACK\" that is used in a checksum command is a "
      "packed segment.\n";
  EXPECT_EQ(c.output, both + both);
  // Computed twice, as for two outputs: the segment counts once each time.
  EXPECT_EQ(spec->value, 0xDDu + 5u);
}

}  // namespace
