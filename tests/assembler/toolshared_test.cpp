// The routines the compiler and the assembler share.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/toolshared/argument_list.h"
#include "runtime/toolshared/crc16.h"
#include "runtime/toolshared/date_time_texts.h"
#include "runtime/toolshared/list_words.h"
#include "runtime/toolshared/listing_options.h"
#include "runtime/toolshared/object_staging.h"
#include "test_host.h"

namespace {

// Bit by bit: the data byte enters reflected, the register shifts left.
std::uint16_t crc16_reference(std::uint16_t reg, std::uint8_t byte) {
  // Bit 0 moves to bit 7, bit 1 to bit 6 and so on: 0x01 becomes 0x80.
  unsigned reflected = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (byte & (1u << bit)) reflected |= 0x80u >> bit;
  // The register is wider than 16 bits, so shifted-out bits pile up above bit 15; the test looks
  // at bit 15 only and the final cast drops the rest. For register 0 and byte 0x80, r starts at
  // 0x0100, reaches 0x8000 after seven shifts, and the eighth gives 0x18005, cut to 0x8005.
  unsigned r = reg ^ (reflected << 8);
  for (int bit = 0; bit < 8; ++bit) r = (r & 0x8000) ? (r << 1) ^ 0x8005 : r << 1;
  return static_cast<std::uint16_t>(r);
}

TEST(Crc16, MatchesTheBitwiseDefinition) {
  std::uint16_t table = 0, bitwise = 0;
  for (int i = 0; i < 1000; ++i) {
    // The term i >> 3 keeps the bytes from repeating every 256 steps, as i * 37 alone would.
    auto byte = static_cast<std::uint8_t>(i * 37 + (i >> 3));
    table = toolshared::crc16_update(table, byte);
    bitwise = crc16_reference(bitwise, byte);
    // Both registers carry over from byte to byte, so going on after the first difference would
    // only repeat the failure.
    ASSERT_EQ(table, bitwise) << i;
  }
  EXPECT_EQ(toolshared::crc16_update(0, 0x80), 0x8005);  // 0x80 reflected is 1
}

TEST(ListingOptions, PageLengthAndTabs) {
  struct Case {
    const char* text;
    int invalid;
    int value;
  };
  // Both ends of the range 10 to 150 are accepted and their outer neighbours refused. The whole
  // text must be a number, and one too long for an int is refused instead of wrapping into range.
  // After a refusal the value is still 0.
  const Case pages[] = {{"10", 0, 10}, {"150", 0, 150}, {"9", 1, 0}, {"151", 1, 0},
                        {"1a", 1, 0},  {"", 1, 0},      {"99999999999999", 1, 0}};
  for (const Case& c : pages) {
    int value = 0;
    EXPECT_EQ(toolshared::set_page_length_option(c.text, value), c.invalid) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  const Case tabs[] = {{"2", 0, 2}, {"9", 0, 9}, {"1", 1, 0}, {"10", 1, 0}, {"4x", 1, 0}, {"", 1, 0}};
  for (const Case& c : tabs) {
    int value = 0;
    EXPECT_EQ(toolshared::set_tab_option(c.text, value), c.invalid) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(DateTimeTexts, QuotedFromTheStartTime) {
  // tm_year counts from 1900 and tm_mon from 0, so 101 and 1 mean February 2001. The quotes belong
  // to the text, and a one-digit day is padded with a blank.
  std::tm t{};
  t.tm_year = 101;
  t.tm_mon = 1;
  t.tm_mday = 3;
  t.tm_hour = 4;
  t.tm_min = 5;
  t.tm_sec = 6;
  EXPECT_STREQ(toolshared::time_text(t).text, "\"04:05:06\"");
  EXPECT_STREQ(toolshared::date_text(t).text, "\"Feb  3 2001\"");
}

std::string read_back(std::FILE* file) {
  // C requires repositioning between writing and reading the same stream; this also goes back to
  // the first byte.
  std::rewind(file);
  std::string text;
  // c stays an int so that a byte 0xFF can be told from EOF.
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  return text;
}

TEST(ListWords, LineNumbersAndFramedWords) {
  tool_host_table host = assembler_test::test_host_table();
  std::FILE* list = std::tmpfile();
  toolshared::print_line_number(host, list, 0, 42);
  toolshared::print_line_number(host, list, 3, 42);
  toolshared::print_line_number(host, list, 12, 42);
  toolshared::print_argument_word(host, list, {nullptr, "-S", toolshared::kFirstOfVariable});
  toolshared::print_argument_word(host, list, {nullptr, "-w", toolshared::kLastOfVariable});
  toolshared::print_argument_word(host, list, {nullptr, "x", toolshared::kFirstOfCommandFile | toolshared::kLastOfCommandFile});
  // Each line number fills nine columns, and a third argument of 0 leaves out the colon part. A
  // bracket opens at the first word of a group and closes at the last; "x" carries both flags and
  // gets both parentheses. A blank follows each word.
  EXPECT_EQ(read_back(list), "       42     42:3    42:12[-S -w] (x) ");
  std::fclose(list);
}

// Kept at file scope so that collect, a plain function without captures, can reach it; it must be
// cleared before each string.
std::vector<std::uint8_t> written;
void collect(std::uint8_t byte) { written.push_back(byte); }

TEST(ObjectStaging, BigEndianNumbersAndCountedNames) {
  std::uint8_t data[8] = {};
  toolshared::StagingBuffer buffer{data, 0};
  toolshared::put_buffer_word(buffer, 0x1234);
  toolshared::put_buffer_long(buffer, 0xA1B2C3D4);
  // The word takes 2 bytes and the long 4, so the position is also the offset of the next free
  // byte.
  EXPECT_EQ(buffer.position, 6u);
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + 6), (std::vector<std::uint8_t>{0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4}));
  written.clear();
  toolshared::put_object_string("AB", collect);
  EXPECT_EQ(written, (std::vector<std::uint8_t>{2, 'A', 'B'}));
  written.clear();
  std::string long_name(300, 'n');
  toolshared::put_object_string(long_name.c_str(), collect);
  // The length is a single byte: of 300 characters 255 are kept, which makes 256 bytes with the
  // length.
  ASSERT_EQ(written.size(), 256u);
  EXPECT_EQ(written[0], 255);
}

std::vector<void*> taken;
void* allocate(std::size_t bytes) {
  // Each block is remembered here because the test, not the list, releases the nodes.
  taken.push_back(::operator new(bytes));
  return taken.back();
}

TEST(ArgumentList, OneNodePerWordCursorOnTheLast) {
  char a[] = "qelz80", b[] = "-b", c[] = "t.s01";
  // There is no closing null pointer; the count 3 alone ends the walk.
  char* argv[] = {a, b, c};
  toolshared::ArgumentList list = toolshared::make_argument_list_M00(3, argv, allocate);
  ASSERT_NE(list.first, nullptr);
  EXPECT_STREQ(list.first->text, "qelz80");
  EXPECT_STREQ(list.first->next->text, "-b");
  EXPECT_EQ(list.cursor, list.first->next->next);
  EXPECT_EQ(list.cursor->next, nullptr);
  EXPECT_EQ(list.cursor->flags, 0);
  for (void* p : taken) ::operator delete(p);
  taken.clear();
}

}  // namespace
