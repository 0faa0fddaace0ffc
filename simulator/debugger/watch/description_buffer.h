// The description buffer: the bounded text that type words and operand
// descriptions are written into.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rimz80 {

constexpr std::size_t kDescriptionLimit = 1022;

class DescriptionBuffer {
 public:
  void reset() {
    text_.clear();
    cut_ = false;
  }
  // Appends the text, each line end as two blanks. Returns false when the
  // text did not fit: the buffer then ends in two blanks and "...".
  bool append(std::string_view text);
  const std::string& text() const { return text_; }
  bool cut() const { return cut_; }

 private:
  std::string text_;
  bool cut_ = false;
};

DescriptionBuffer& description_buffer();

}  // namespace rimz80
