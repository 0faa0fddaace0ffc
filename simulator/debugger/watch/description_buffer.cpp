/*
 * Collects text in one shared buffer up to a fixed limit; once a piece does not fit, the text is
 * closed with dots and further appends are refused until reset.
 */
#include "simulator/debugger/watch/description_buffer.h"

namespace rimz80 {

namespace {
constexpr std::size_t kCutAt = 1018;
DescriptionBuffer g_buffer;
}  // namespace

bool DescriptionBuffer::append(std::string_view text) {
  if (cut_) return false;
  for (char c : text) {
    const std::size_t grow = c == '\n' ? 2 : 1;
    if (text_.size() + grow > kDescriptionLimit) {
      if (text_.size() > kCutAt) text_.resize(kCutAt);
      text_ += "  ...";
      cut_ = true;
      return false;
    }
    if (c == '\n') text_ += "  ";
    else text_ += c;
  }
  return true;
}

DescriptionBuffer& description_buffer() { return g_buffer; }

}  // namespace rimz80
