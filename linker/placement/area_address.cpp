#include "linker/placement/area_address.h"

namespace linker {

std::string offset_text(const CheckedInt64& offset) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%s%llx", offset.IsNegative() ? "-" : "",
                static_cast<unsigned long long>(offset.Magnitude()));
  return digits;
}

std::string AreaAddress::Text() const {
  if (IsNull()) return ":";
  return area.Text() + ":" + offset_text(offset);
}

void AreaAddress::Print(std::FILE* out) const { std::fputs(Text().c_str(), out); }

}  // namespace linker
