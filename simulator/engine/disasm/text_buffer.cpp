#include "simulator/engine/disasm/text_buffer.h"

namespace rimz80::disasm {

namespace {
constexpr char kOverflowText[] = "\n*** Too many labels ***\n";
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

void TextBuffer::clear() {
  position_ = 0;
  line_start_ = 0;
  overflow_ = 0;
  byte_column_ = -1;
  text_[0] = '\0';
}

void TextBuffer::put(char c) {
  if (overflow_ == 0) {
    if (position_ < kOverflowAt) {
      text_[position_++] = c;
      if (c == '\n') line_start_ = position_;
      return;
    }
    overflow();  // the character that arrived at the limit is dropped
    return;
  }
  if (c == '\n') {
    position_ = overflow_;
    line_start_ = overflow_;
    return;
  }
  if (position_ < kSize - 1) text_[position_++] = c;
}

void TextBuffer::put(const char* text) {
  while (*text) put(*text++);
}

void TextBuffer::overflow() {
  for (const char* p = kOverflowText; *p; ++p) text_[position_++] = *p;
  overflow_ = position_;
  // Bytes of an instruction line cut by the message continue after it, so
  // they never overwrite the message.
  if (byte_column_ >= line_start_) byte_column_ = overflow_;
  line_start_ = overflow_;
}

void TextBuffer::pad_to_column(int n) {
  while (column() < n) {
    const int before = position_;
    put(' ');
    if (position_ == before) return;  // cut at the buffer's end
  }
}

void TextBuffer::put_hex_byte(unsigned byte) {
  put(kHexDigits[(byte >> 4) & 0xF]);
  put(kHexDigits[byte & 0xF]);
}

void TextBuffer::put_hex_byte_at_byte_column(unsigned byte) {
  if (byte_column_ < 0 || byte_column_ >= position_) {
    put_hex_byte(byte);
    byte_column_ = position_;
    return;
  }
  const int saved = position_;
  position_ = byte_column_;
  put_hex_byte(byte);
  byte_column_ = position_;
  if (saved > position_) position_ = saved;
}

void TextBuffer::finish() {
  // The terminating zero always fits: before any overflow the write position
  // is at most the overflow limit, after it at most the last character.
  text_[position_ < kSize ? position_ : kSize - 1] = '\0';
}

}  // namespace rimz80::disasm
