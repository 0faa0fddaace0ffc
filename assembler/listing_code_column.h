// The listing's code column, decoded from the statement's first machine
// record: value bytes in hexadecimal, dots where the linker fills a field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "assembler/object_buffer.h"

namespace assembler {

// The decoded characters of a code column not yet printed. A field takes
// what one decoding call adds to at most a field's width, so a few dozen
// characters always suffice; the decoder stops before it would pass them.
class CodeText {
 public:
  static constexpr std::size_t kCapacity = 96;

  std::size_t size() const { return length_; }
  const char* data() const { return text_; }
  std::string_view view() const { return {text_, length_}; }
  std::size_t room() const { return kCapacity - length_; }
  void append(const char* text, std::size_t count) {
    std::memcpy(text_ + length_, text, count);
    length_ += count;
  }
  void append(std::size_t count, char c) {
    std::memset(text_ + length_, c, count);
    length_ += count;
  }
  void erase_front(std::size_t count) {
    std::memmove(text_, text_ + count, length_ - count);
    length_ -= count;
  }
  void clear() { length_ = 0; }

 private:
  char text_[kCapacity] = {};
  std::size_t length_ = 0;
};

struct CodeColumn {
  const MachineRecord* record = nullptr;
  std::int32_t position = 0;        // read position in the record
  std::int32_t statement_left = 0;  // code bytes of the statement not yet shown
  CodeText pending;                 // decoded characters not yet printed
  bool in_block = false;            // a t_abs_block is being repeated
  int block_size = 0;
  std::uint8_t block_value = 0;
};

// Decodes the next tag (or the next piece of a repeated block); returns
// the number of characters produced, 0 when nothing more can be decoded.
int write_ABS_VORDA(CodeColumn& column);

// Prints one code field of the width. first: a new statement, whose code
// bytes are size. Returns whether bytes remain for a further field.
bool print_code_field_A01(CodeColumn& column, const MachineRecord* record, std::int32_t size, int width,
                          bool first);

}  // namespace assembler
