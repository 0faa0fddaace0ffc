// The disassembler's output text: one buffer of 512 characters that every
// call rewrites. Label lines can outnumber what fits; from position 412 on a
// "*** Too many labels ***" line is put in instead, after which only that line
// and the last (instruction) line are kept, so the instruction line is always
// delivered. Nothing is ever written past the buffer: a line that would run
// past its end is cut there.
#pragma once

namespace rimz80::disasm {

class TextBuffer {
 public:
  static constexpr int kSize = 512;
  static constexpr int kOverflowAt = 412;

  void clear();
  void put(char c);
  void put(const char* text);
  // Blanks until the current line (from the last newline) is n long.
  void pad_to_column(int n);
  void put_hex_byte(unsigned byte);
  // Ends the text with its terminating zero.
  void finish();

  // The byte column: where the hexadecimal code bytes of the instruction
  // continue while its mnemonic and operands are already written.
  void note_byte_column() { byte_column_ = position_; }
  void put_hex_byte_at_byte_column(unsigned byte);

  const char* text() const { return text_; }
  int length() const { return position_; }

 private:
  void overflow();
  // Columns count from the last newline in the buffer.
  int column() const { return position_ - line_start_; }

  char text_[kSize] = {};
  int position_ = 0;
  int line_start_ = 0;     // just after the last newline
  int overflow_ = 0;       // end of the overflow message, 0 while none
  int byte_column_ = -1;   // -1 until noted in this call
};

}  // namespace rimz80::disasm
