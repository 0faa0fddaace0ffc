/*
 * Drives an output buffer that stores its bytes in a linked list of chunks: data is written,
 * looked up by offset, summed, copied between buffers and flushed to a sink that gathers it in a
 * vector. The fixture installs the sink, and its teardown demands that no chunk descriptor is left
 * in use, so a test that opens a second buffer must close it itself. Internal errors arrive as
 * exceptions from a stub, which lets one test check several failures in a row.
 */
#include "linker/placement/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/linker_placement/internal_error_stub.h"

namespace linker {
namespace {

// Multiplying by 7 gives distinct bytes within each block of 256, and the XOR makes the blocks
// differ: with seed 0, byte 0 is 0 and byte 256 is 1. Data misplaced by a whole block therefore
// shows up.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint32_t seed = 0) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) ^ (i >> 8));
  return bytes;
}

std::vector<std::uint32_t> chunk_starts(const bb_buffer& buffer) {
  std::vector<std::uint32_t> starts;
  for (const bb_buf* chunk = buffer.head; chunk != nullptr; chunk = chunk->next)
    starts.push_back(chunk->start);
  return starts;
}

// The context is the vector given to bb_set_output_sink. Bytes are appended, so several calls
// build one stream, and a test must clear the vector between two dumps.
void collect(void* context, const std::uint8_t* bytes, std::size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  out->insert(out->end(), bytes, bytes + n);
}

// Installs a memory sink as the current output file for one test.
class ByteBuffer : public ::testing::Test {
 protected:
  void SetUp() override { bb_set_output_sink(&collect, &written); }
  void TearDown() override {
    // False discards the data instead of writing it. Many tests have closed the buffer already or
    // never opened it, so closing has to accept both states. It must come before the descriptor
    // count.
    bb_close(buffer, false);
    bb_set_output_sink(nullptr, nullptr);
    EXPECT_EQ(bb_descriptors_in_use(), 0u);
  }

  // The call must throw a report whose function, text and both parameters match; returning
  // normally counts as a failure.
  void expect_internal_error(auto&& call, const char* function, const char* diagnostic,
                             std::int32_t p0, std::int32_t p1) {
    try {
      call();
      ADD_FAILURE() << "no internal error";
    } catch (const test::InternalErrorReport& report) {
      EXPECT_EQ(report.function, function);
      EXPECT_EQ(report.diagnostic, diagnostic);
      EXPECT_EQ(report.p0, p0);
      EXPECT_EQ(report.p1, p1);
    }
  }

  bb_buffer buffer;
  std::vector<std::uint8_t> written;
};

TEST_F(ByteBuffer, WritesSplitAcrossChunks) {
  const auto bytes = pattern(250);
  bb_open(buffer, 100);
  bb_write(buffer, bytes.data(), 250);
  // 250 bytes in chunks of 100 fill two and leave 50 in the third.
  EXPECT_EQ(chunk_starts(buffer), (std::vector<std::uint32_t>{0, 100, 200}));
  EXPECT_EQ(bb_tell(buffer), 250u);
  // At a chunk's end the pointer is the next chunk's first byte.
  std::uint8_t* at100 = bb_get_ptr(100, buffer);
  EXPECT_EQ(at100, buffer.head->next->data);
  EXPECT_EQ(*at100, bytes[100]);
  EXPECT_EQ(*bb_get_ptr(249, buffer), bytes[249]);
  EXPECT_EQ(*bb_get_ptr(0, buffer), bytes[0]);
  EXPECT_EQ(bb_find_buf(150, buffer), buffer.head->next);
  // Offset 250 is the end of the data. The lookup still accepts it, so the error comes from
  // bb_get_ptr and carries the last chunk's start, 200; from 251 on the lookup itself fails.
  expect_internal_error([&] { bb_get_ptr(250, buffer); }, "bb_get_ptr - M15", "no data", 250, 200);
  expect_internal_error([&] { bb_find_buf(251, buffer); }, "bb_find_buf - M15", "missing data", 251,
                        0);
}

TEST_F(ByteBuffer, SumsAndTheirLimits) {
  const auto bytes = pattern(200);
  bb_open(buffer, 100);
  bb_write(buffer, bytes.data(), 200);
  std::uint32_t expected = 0;
  // Offsets 90 to 129 take 10 bytes from the first chunk and 30 from the second.
  for (std::size_t i = 90; i < 130; ++i) expected += bytes[i];
  EXPECT_EQ(bb_sum_string(buffer, 90, 40), expected);
  // A count of zero is valid even at the very end.
  EXPECT_EQ(bb_sum_string(buffer, 200, 0), 0u);
  // 190 is inside the data but 190 + 20 runs past 200; a start of 300 is outside from the
  // beginning and gets another text.
  expect_internal_error([&] { bb_sum_string(buffer, 190, 20); }, "bb_sum_string",
                        "passed end of buffer", 190, 20);
  expect_internal_error([&] { bb_sum_string(buffer, 300, 1); }, "bb_sum_string", "missing data",
                        300, 1);
  // True flushes the bytes to the sink and leaves the buffer empty, so the calls below report that
  // there is no data.
  bb_close(buffer, true);
  EXPECT_EQ(written, bytes);
  EXPECT_EQ(buffer.head, nullptr);
  EXPECT_EQ(bb_tell(buffer), 0u);
  expect_internal_error([&] { bb_sum_string(buffer, 0, 1); }, "bb_sum_string", "no data", 0, 1);
  expect_internal_error([&] { bb_find_buf(0, buffer); }, "bb_find_buf - M15", "no data", 0, 0);
  expect_internal_error([&] { bb_dump_string(buffer, 4, 2); }, "bb_dump_string - M15", "no data", 4,
                        2);
}

TEST_F(ByteBuffer, SumOfUnsignedBytes) {
  const std::uint8_t bytes[] = {0xFF, 0x01};
  bb_open(buffer, 16);
  bb_write(buffer, bytes, 2);
  // Signed bytes would give -1 + 1 = 0, and an 8-bit total would wrap to 0 as well.
  EXPECT_EQ(bb_sum_string(buffer, 0, 2), 256u);
  EXPECT_EQ(bb_sum_all(buffer), 256u);
}

TEST_F(ByteBuffer, DumpWritesTheRangeAcrossChunks) {
  const auto bytes = pattern(300);
  bb_open(buffer, 64);
  bb_write(buffer, bytes.data(), 300);
  // Offsets 60 to 159 take 4 bytes from the first 64-byte chunk, all of the second and 32 from the
  // third.
  bb_dump_string(buffer, 60, 100);
  EXPECT_EQ(written, std::vector<std::uint8_t>(bytes.begin() + 60, bytes.begin() + 160));
  written.clear();
  bb_dump_string(buffer, 10, 0);
  EXPECT_TRUE(written.empty());
  expect_internal_error([&] { bb_dump_string(buffer, 290, 20); }, "bb_dump_string - M15",
                        "passed end of buffer", 290, 20);
  expect_internal_error([&] { bb_dump_string(buffer, 301, 1); }, "bb_dump_string - M15",
                        "missing data", 301, 1);
}

TEST_F(ByteBuffer, ConsolidatesAfterTwentyChunksIntoTenfoldChunks) {
  const auto bytes = pattern(2101);
  bb_open(buffer, 100);
  // Single bytes make the chunks grow one by one; 2100 bytes fill exactly 21 chunks without a
  // change of chunk size.
  for (std::size_t i = 0; i < 2100; ++i) bb_write(buffer, &bytes[i], 1);
  EXPECT_EQ(chunk_starts(buffer).size(), 21u);
  EXPECT_EQ(buffer.chunk_size, 100u);
  bb_write(buffer, &bytes[2100], 1);  // needs a 22nd chunk
  EXPECT_EQ(chunk_starts(buffer), (std::vector<std::uint32_t>{0, 1000, 2000}));
  EXPECT_EQ(buffer.chunk_size, 1000u);
  // This is the capacity of the current chunk, not of the whole buffer; that chunk holds 101
  // bytes.
  EXPECT_EQ(buffer.end, 1000u);
  EXPECT_EQ(bb_tell(buffer), 2101u);
  bb_close(buffer, true);
  EXPECT_EQ(written, bytes);
}

TEST_F(ByteBuffer, AReservationLargerThanAChunkConsolidates) {
  const auto bytes = pattern(30);
  bb_open(buffer, 16);
  bb_write(buffer, bytes.data(), 10);
  // Ten chunks would be 160 bytes, twice the request is 1000, and the larger wins. The ten bytes
  // already written must survive the move.
  bb_reserve(buffer, 500);
  EXPECT_EQ(buffer.chunk_size, 1000u);  // twice the request beats ten chunks
  EXPECT_GE(buffer.end - buffer.fill, 500u);
  EXPECT_EQ(bb_tell(buffer), 10u);
  bb_write(buffer, bytes.data() + 10, 20);
  bb_close(buffer, true);
  EXPECT_EQ(written, bytes);
}

TEST_F(ByteBuffer, FirstWriteOpensAnUnopenedBuffer) {
  const auto bytes = pattern(40);
  bb_write(buffer, bytes.data(), 40);
  EXPECT_EQ(bb_tell(buffer), 40u);
  EXPECT_EQ(*bb_get_ptr(39, buffer), bytes[39]);
  bb_close(buffer, true);
  EXPECT_EQ(written, bytes);
}

TEST_F(ByteBuffer, AppendAndCopyChunks) {
  // Different seeds make the two sources distinguishable, and the chunk sizes of 64 and 32 keep
  // their chunk borders from lining up.
  const auto first = pattern(150, 1);
  const auto second = pattern(70, 2);
  bb_buffer other;
  bb_open(buffer, 64);
  bb_write(buffer, first.data(), 150);
  bb_open(other, 32);
  bb_write(other, second.data(), 70);
  bb_append(other, buffer);
  EXPECT_EQ(bb_tell(buffer), 220u);
  bb_copy_chunks(other, buffer);
  // The source grows while it is read, so copying has to stop at the 290 bytes present at the
  // start; the result is 580.
  bb_append(buffer, buffer);  // a buffer appended to itself doubles
  // Closing the source before the flush shows that the destination no longer needs its chunks.
  bb_close(other, false);
  bb_close(buffer, true);
  std::vector<std::uint8_t> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  expected.insert(expected.end(), second.begin(), second.end());
  std::vector<std::uint8_t> twice = expected;
  twice.insert(twice.end(), expected.begin(), expected.end());
  EXPECT_EQ(written, twice);
}

// A descriptor returned to the pool and taken by another buffer must not be
// found through the lookup cache of the first buffer.
TEST_F(ByteBuffer, LookupCacheForgetsReleasedChunks) {
  const std::uint8_t a[] = {1, 2, 3, 4};
  const std::uint8_t b[] = {9, 9, 9, 9, 9, 9, 9, 9};
  bb_open(buffer, 8);
  bb_write(buffer, a, 4);
  // This lookup fills the cache that the close below has to invalidate.
  EXPECT_EQ(*bb_get_ptr(1, buffer), 2);
  bb_close(buffer, false);
  bb_buffer other;
  bb_open(other, 8);
  bb_write(other, b, 8);
  // A stale cache entry could hand out a 9 from the other buffer instead of failing.
  expect_internal_error([&] { bb_get_ptr(1, buffer); }, "bb_find_buf - M15", "no data", 1, 0);
  bb_close(other, false);
}

TEST_F(ByteBuffer, PoolTakesBlocksOfOneHundredAndFreesThemWhenUnused) {
  std::vector<bb_buf*> taken;
  for (int i = 0; i < 250; ++i) taken.push_back(bb_new_buf());
  EXPECT_EQ(bb_descriptors_in_use(), 250u);
  for (bb_buf* d : taken) {
    EXPECT_EQ(d->next, nullptr);
    EXPECT_EQ(d->length, 0u);
  }
  // Give them back through a buffer that does not own the data.
  bb_buffer holder;
  // These descriptors were taken without any data blocks, so closing must release the descriptors
  // alone.
  holder.owns_data = false;
  holder.head = taken.front();
  // Chains them in the order taken; the last one keeps the null next checked above and ends the
  // list.
  for (std::size_t i = 0; i + 1 < taken.size(); ++i) taken[i]->next = taken[i + 1];
  holder.current = taken.back();
  bb_close(holder, false);
  EXPECT_EQ(bb_descriptors_in_use(), 0u);
}

}  // namespace
}  // namespace linker
