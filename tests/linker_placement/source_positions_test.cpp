/*
 * Checks that statement records stay sorted by address through inserts and merges, and that byte
 * blocks appended to a collection can be walked again in order. Line numbers serve as tags that
 * tell records with the same address apart. Blocks go through a chunked buffer first and are then
 * copied into one continuous byte vector, so the walk can hand out plain pointer pairs into it.
 */
#include "linker/placement/source_positions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "linker/placement/block_collection.h"
#include "linker/placement/byte_buffer.h"

namespace linker {
namespace {

// The line number fills both line fields of the record, and it is the tag by which order() tells
// equal addresses apart.
StatementRecord at(std::uint32_t address, std::uint16_t line = 0) {
  return StatementRecord{address, 1, line, 0, line, 0, 0};
}

// (address, line) of every record, in table order.
std::vector<std::pair<std::uint32_t, std::uint16_t>> order(const SourcePositionTable& table) {
  std::vector<std::pair<std::uint32_t, std::uint16_t>> out;
  for (const StatementRecord& r : table.statements) out.emplace_back(r.address, r.line);
  return out;
}

using Order = std::vector<std::pair<std::uint32_t, std::uint16_t>>;

TEST(SourcePositions, InsertKeepsAddressOrder) {
  SourcePositionTable table;
  // An empty table has no first record and reports address 0, the same as a record that really
  // lies at 0.
  EXPECT_EQ(first_statement_address(table), 0u);
  // 0x20 comes last and must move in front of 0x30, so appending alone does not pass.
  for (std::uint32_t address : {0x10u, 0x30u, 0x20u}) insert_statement_record(at(address), table);
  EXPECT_EQ(order(table), (Order{{0x10, 0}, {0x20, 0}, {0x30, 0}}));
  EXPECT_EQ(first_statement_address(table), 0x10u);
}

TEST(SourcePositions, EqualAddressesGoLastOrFirst) {
  SourcePositionTable table;
  insert_statement_record(at(0x10, 1), table);
  insert_statement_record(at(0x30, 2), table);
  insert_statement_record(at(0x30, 3), table);  // equals the last: behind it
  insert_statement_record(at(0x10, 4), table);  // equals an earlier one: in front
  EXPECT_EQ(order(table), (Order{{0x10, 4}, {0x10, 1}, {0x30, 2}, {0x30, 3}}));
}

TEST(SourcePositions, MergeInterleavesDestinationFirstAmongEquals) {
  SourcePositionTable source;
  SourcePositionTable destination;
  for (auto [address, line] : Order{{0x05, 1}, {0x30, 2}, {0x40, 3}})
    insert_statement_record(at(address, line), source);
  for (auto [address, line] : Order{{0x10, 4}, {0x30, 5}})
    insert_statement_record(at(address, line), destination);
  source.line_records.push_back({0x05, nullptr});
  destination.line_records.push_back({0x10, nullptr});
  merge_source_positions(source, destination);
  EXPECT_EQ(order(destination), (Order{{0x05, 1}, {0x10, 4}, {0x30, 5}, {0x30, 2}, {0x40, 3}}));
  ASSERT_EQ(destination.line_records.size(), 2u);
  // Line records are not merged by address: the source's are appended, so 0x10 stays ahead of
  // 0x05.
  EXPECT_EQ(destination.line_records[0].location, 0x10u);
  EXPECT_EQ(destination.line_records[1].location, 0x05u);
}

void note_block(const std::uint8_t* first, const std::uint8_t* end, void* context) {
  // The context pointer carries no type, so whoever passes this callback has to pass a vector of
  // exactly this pair type.
  auto* blocks =
      static_cast<std::vector<std::pair<const std::uint8_t*, const std::uint8_t*>>*>(context);
  blocks->emplace_back(first, end);
}

TEST(BlockCollection, BlocksLieBackToBackInReadingOrder) {
  BlockCollection collection;
  const std::uint8_t three[] = {1, 2, 3};
  const std::uint8_t five[] = {4, 5, 6, 7, 8};
  for (auto [bytes, n] : {std::pair{three, 3u}, std::pair{five, 5u}}) {
    bb_buffer buffer;
    // With the small chunk size the bytes of a block do not lie together in the buffer, and
    // append_block has to join them.
    bb_open(buffer, 2);  // several chunks per block
    bb_write(buffer, bytes, n);
    append_block(collection, buffer);
    bb_close(buffer, false);
  }
  EXPECT_EQ(collection.bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  std::vector<std::pair<const std::uint8_t*, const std::uint8_t*>> blocks;
  for_each_block(collection, &blocks, &note_block);
  // The noted pointers lead into collection.bytes. Appending another block could move that
  // storage, so they are compared before anything else is added.
  const std::uint8_t* base = collection.bytes.data();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].first - base, 0);
  // The end pointer is exclusive, so the first block's end, 3, is also the second block's start.
  EXPECT_EQ(blocks[0].second - base, 3);
  EXPECT_EQ(blocks[1].first - base, 3);
  EXPECT_EQ(blocks[1].second - base, 8);
}

}  // namespace
}  // namespace linker
