// Loading Intel hex and S-record files through the load buffer, and reading
// the result back through the memory exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_host.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel/program_loader.h"

namespace {

using kerneltest::RecordingHost;

// An Intel hex data record.
std::string intel_record(uint16_t address, const std::vector<uint8_t>& data, uint8_t type = 0) {
  char text[16];
  // The checksum covers the count, both address bytes, the type and the data. For 34 12 at address
  // 0 the sum is 02 + 34 + 12 = 48 hex, so the record ends in B8.
  uint32_t sum = static_cast<uint32_t>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  std::snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
  std::string line = text;
  for (const uint8_t b : data) {
    std::snprintf(text, sizeof text, "%02X", b);
    line += text;
    sum += b;
  }
  // The outer mask matters when the low byte of the sum is 0: 0x100 - 0 would otherwise print as
  // three digits.
  std::snprintf(text, sizeof text, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
  return line + text;
}

class Loader : public ::testing::Test {
 protected:
  void TearDown() override { rimz80::exitKernel_M00(); }

  // The host is installed before the first kernel call, so that messages and callbacks from
  // start-up are recorded. processCommandLine_M00 takes the path and options as one line and fills
  // name, which startKernel_M00 then loads.
  void start(const std::string& content, const std::string& options = "") {
    const std::string path = kerneltest::scratch_path("program.hex");
    kerneltest::write_file(path, content);
    host.install();
    char name[RIMZ80_PROGRAM_NAME_SIZE];
    rimz80::processCommandLine_M00((path + " " + options).c_str(), name);
    rimz80::startKernel_M00(name, 0, flags);
  }

  std::vector<uint8_t> memory(uint32_t address, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    // A leading 1 asks for single bytes, copied into the caller's buffer, which must hold count of
    // them. With a leading 2, as in the low-byte-first test, the bytes come back joined in
    // record.value and no buffer is passed.
    rimz80_memory record{1, address, 1, count, bytes.data(), 0};
    EXPECT_EQ(rimz80::readMemory_M51(&record), 1);
    return bytes;
  }

  RecordingHost host;
  uint32_t flags[8] = {};
};

TEST_F(Loader, ContiguousRecordsFillTheBufferAcrossRecords) {
  std::string file;
  std::vector<uint8_t> expected;
  // Thirty records of 16 bytes cover 0x100 to 0x2DF without a gap, 480 bytes in all. The byte
  // values start again at 0 after 256, so a block stored in the wrong place would mostly differ
  // from expected.
  for (int r = 0; r < 30; ++r) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 16; ++i) data.push_back(static_cast<uint8_t>(r * 16 + i));
    file += intel_record(static_cast<uint16_t>(0x100 + r * 16), data);
    expected.insert(expected.end(), data.begin(), data.end());
  }
  // An end record may carry an address, and here it becomes the program start.
  file += intel_record(0x1234, {}, 1);
  start(file);
  EXPECT_TRUE(host.callbacks.empty());
  EXPECT_EQ(memory(0x100, 480), expected);
  EXPECT_EQ(rimz80::load_state_M01().program_start, 0x1234u);
  // Start-up goes on after the load with the warnings of a program without
  // debug information or exit label.
  EXPECT_EQ(host.texts(RIMZ80_MSG_TEXT).front(), "Download completed, 480 bytes loaded\n");
}

// The first record ends at 0x11 and the next begins at 0x40. The byte at 0x12 must keep its
// initial 0x76, which shows that the gap is not filled from the load buffer.
TEST_F(Loader, AGapInTheAddressesStartsANewBlock) {
  start(intel_record(0x10, {1, 2}) + intel_record(0x40, {3}) + intel_record(0, {}, 1));
  // Memory never written holds HALT.
  EXPECT_EQ(memory(0x10, 3), (std::vector<uint8_t>{1, 2, 0x76}));
  EXPECT_EQ(memory(0x40, 1), (std::vector<uint8_t>{3}));
}

TEST_F(Loader, ALinearBaseKeepsTheEngineStartAddress) {
  // The type 4 record sets a linear base, here 0. With it present the end record's 0x55 is not
  // taken as the start address, in contrast to the 0x1234 of the first test.
  start(intel_record(0, {0, 0}, 4) + intel_record(0x20, {9}) + intel_record(0x55, {}, 1));
  EXPECT_EQ(memory(0x20, 1), (std::vector<uint8_t>{9}));
  EXPECT_EQ(rimz80::load_state_M01().program_start, 0u);
}

TEST_F(Loader, SegmentAddressesWrapInsideTheSegment) {
  // Segment 0x1000 stands for base 0x10000. The first byte goes to offset 0xFFFF, address 0x1FFFF.
  // The offset then wraps to 0, so the second byte lands at 0x10000 and not at 0x20000.
  start(intel_record(0, {0x10, 0x00}, 2) + intel_record(0xFFFF, {7, 8}) + intel_record(0, {}, 1),
        "-v1 -setmmu 0x84 0x10");
  EXPECT_EQ(memory(0x1FFFF, 1), (std::vector<uint8_t>{7}));
  EXPECT_EQ(memory(0x10000, 1), (std::vector<uint8_t>{8}));
}

TEST_F(Loader, CodeBeyondFlatMemoryIsFatalError36) {
  // The linear base 0x0001 puts the byte at 0x10000, the first address after 64 KB. The tests that
  // load there pass extra options, and this one passes none.
  start(intel_record(0, {0x00, 0x01}, 4) + intel_record(0, {1}) + intel_record(0, {}, 1));
  ASSERT_EQ(host.callbacks.size(), 1u);
  EXPECT_EQ(host.callbacks[0].text,
            "Fatal error[36]: Incompatible memory models, address 0x10000 in segment \"Memory\" is "
            "out of range");
}

TEST_F(Loader, SRecordsWithHeaderAndTwentyFourBitAddresses) {
  // The S2 record counts 6 bytes: three of address, two of data and the checksum. That checksum is
  // the ones' complement of the sum, so 06 + 01 + 01 + 02 = 0A gives F5. The S0 header adds
  // nothing to memory.
  start("S00600004844521B\nS2060100000102F5\nS9030000FC\n", "-v1 -setmmu 0x84 0x10");
  EXPECT_TRUE(host.callbacks.empty());
  EXPECT_EQ(memory(0x10000, 2), (std::vector<uint8_t>{1, 2}));
}

TEST_F(Loader, ThePseudoModuleMakesValuesLowByteFirst) {
  start(intel_record(0, {0x34, 0x12}) + intel_record(0, {}, 1));
  rimz80_memory record{2, 0, 1, 2, nullptr, 0};
  EXPECT_EQ(rimz80::readMemory_M51(&record), 1);
  EXPECT_EQ(record.value, 0x1234u);
  EXPECT_TRUE(rimz80::program_little_endian_M51());
}

TEST_F(Loader, CachedReadsHoldUntilTheNextRun) {
  start(intel_record(0, {0x11, 0x22, 0x33}) + intel_record(0, {}, 1));
  EXPECT_EQ(rimz80::VIRTUAL_READ(0, 1, 1), 0x11u);
  const uint8_t changed = 0x99;
  // Writes straight to the engine, past both counters. The cache filled by the read at address 0
  // also covers address 1, so the next read still gives the old 0x22.
  rimz80::kernel_engine().write_E00(1, 1, &changed, 1);
  EXPECT_EQ(rimz80::VIRTUAL_READ(1, 1, 0), 0x22u);
  // A new run makes the cached bytes stale. The two-byte read then finds 99 33 and joins them low
  // byte first to 0x3399.
  ++rimz80::run_counter_M50();
  EXPECT_EQ(rimz80::VIRTUAL_READ(1, 1, 2), 0x3399u);
  // A host write or the line assembler advances the memory-change counter:
  // the next read sees the new bytes without a run.
  const uint8_t patched = 0x77;
  rimz80::kernel_engine().write_E00(1, 1, &patched, 1);
  ++rimz80::memory_write_counter_M51();
  EXPECT_EQ(rimz80::VIRTUAL_READ(1, 1, 1), 0x77u);
  host.callbacks.clear();
  // 300 is 0x12C and does not fit in one byte. The call reports an internal error but still stores
  // the low byte, 0x2C.
  rimz80::VIRTUAL_SET(2, 300, 1);
  EXPECT_EQ(memory(2, 1), (std::vector<uint8_t>{0x2C}));
  ASSERT_EQ(host.callbacks.size(), 1u);
  EXPECT_NE(host.callbacks[0].text.find("illegal parameter(s)"), std::string::npos);
}

TEST_F(Loader, RegisterWritesFollowTheProgramCounter) {
  start(intel_record(0, {0}) + intel_record(0, {}, 1));
  rimz80::SetReg_M23(30, 0x1234);
  EXPECT_EQ(rimz80::GetReg_M23(30), 0x1234u);
  // The write to register 30 must leave register 10 at its initial 0.
  EXPECT_EQ(rimz80::GetReg_M23(10), 0u);
  host.callbacks.clear();
  // 31 is refused as a register number. The read reports this through the callback and returns, so
  // no recovery point is needed.
  rimz80::GetReg_M23(31);
  ASSERT_EQ(host.callbacks.size(), 1u);
  EXPECT_EQ(host.callbacks[0].text, "func GetReg_M23, diag illegal reg no, P0 31, P1 0");
  EXPECT_EQ(rimz80::format_cycles_M23(7), "0000000007");
}

}  // namespace
