#include "runtime/toolshared/listing_options.h"

namespace toolshared {

int set_page_length_option(const char* text, int& page_length) {
  if (text == nullptr || *text == '\0') return 1;
  long value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return 1;
    // Anything past 150 is out of range; stop growing so it cannot overflow.
    if (value <= 150) value = value * 10 + (*p - '0');
  }
  if (value < 10 || value > 150) return 1;
  page_length = static_cast<int>(value);
  return 0;
}

int set_tab_option(const char* text, int& tab_spacing) {
  if (text == nullptr || text[0] < '2' || text[0] > '9') return 1;
  if (text[1] != '\0') return 1;
  tab_spacing = text[0] - '0';
  return 0;
}

}  // namespace toolshared
