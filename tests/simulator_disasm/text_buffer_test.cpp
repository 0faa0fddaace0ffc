// The output buffer's limit: the overflow message stays whole and nothing is
// written past the buffer, wherever the limit is crossed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "simulator/engine/disasm/text_buffer.h"

namespace rimz80::disasm {
namespace {

// Fills a TextBuffer up to and across its limit and checks where the overflow message lands and
// how the columns go on after it. The message brings its own line breaks, so text that follows it
// starts on a new line.
constexpr char kMessage[] = "\n*** Too many labels ***\n";

TEST(DisasmTextBuffer, LimitCrossedInsideTheInstructionLineKeepsTheMessageWhole) {
  TextBuffer b;
  b.clear();
  b.put((std::string(400, 'x') + "\n").c_str());
  b.put("0100  ");
  b.put_hex_byte(0xC3);
  b.note_byte_column();
  b.pad_to_column(20);  // crosses the limit
  b.put("JP");
  b.put_hex_byte_at_byte_column(0x00);
  b.put_hex_byte_at_byte_column(0x01);
  b.finish();
  const std::string text = b.text();
  const size_t at = text.find(kMessage);
  ASSERT_NE(at, std::string::npos);
  const std::string after = text.substr(at + std::strlen(kMessage));
  // The two late bytes take columns 0 to 3 of the new line, and 16 spaces bring JP to column 20,
  // as if the line had started there.
  EXPECT_EQ(after, "0001" + std::string(16, ' ') + "JP");
  EXPECT_LT(text.size(), static_cast<size_t>(TextBuffer::kSize));
}

TEST(DisasmTextBuffer, TextEndingExactlyAtTheLimitNeedsNoMessage) {
  TextBuffer b;
  b.clear();
  // The limit itself still fits; the unchanged length shows that no message was added.
  b.put(std::string(TextBuffer::kOverflowAt, 'x').c_str());
  b.finish();
  EXPECT_EQ(std::strlen(b.text()), static_cast<size_t>(TextBuffer::kOverflowAt));
}

TEST(DisasmTextBuffer, ColumnsRestartAfterTheMessage) {
  TextBuffer b;
  b.clear();
  b.put(std::string(420, 'x').c_str());
  b.put('\n');
  b.put("ab");
  b.pad_to_column(8);
  b.put('|');
  b.finish();
  const std::string text = b.text();
  EXPECT_EQ(text.substr(text.size() - 9), "ab      |");
}

}  // namespace
}  // namespace rimz80::disasm
