// An address: an offset in a relocation area.
#pragma once

#include <cstdio>
#include <string>

#include "linker/placement/area.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct AreaAddress {
  CheckedInt64 offset;
  VoArea area;

  AreaAddress() = default;
  AreaAddress(const CheckedInt64& offset, VoArea area) : offset(offset), area(area) {}

  // Offset 0 without an area.
  bool IsNull() const { return area.IsNull() && offset.IsZero(); }

  // The offsets' magnitudes are compared, not their signs.
  friend bool operator==(const AreaAddress& a, const AreaAddress& b) {
    return a.offset.Magnitude() == b.offset.Magnitude() && a.area == b.area;
  }
  // In one area by offset, otherwise by area order.
  friend bool operator<(const AreaAddress& a, const AreaAddress& b) {
    if (a.area == b.area) return a.offset < b.offset;
    return a.area < b.area;
  }

  friend AreaAddress operator+(const AreaAddress& a, const CheckedInt64& v) {
    return AreaAddress(a.offset + v, a.area);
  }
  friend AreaAddress operator-(const AreaAddress& a, const CheckedInt64& v) {
    return AreaAddress(a.offset - v, a.area);
  }
  // Postfix increment and prefix decrement, the two forms the linker uses.
  AreaAddress operator++(int) {
    const AreaAddress old = *this;
    offset += CheckedInt64::One();
    return old;
  }
  AreaAddress& operator--() {
    offset -= CheckedInt64::One();
    return *this;
  }

  // b - a on the offsets; the areas are not compared.
  static CheckedInt64 Distance(const AreaAddress& a, const AreaAddress& b) {
    return b.offset - a.offset;
  }
  static AreaAddress AlignUp(const AreaAddress& a, const CheckedInt64& alignment) {
    return AreaAddress(CheckedInt64::AlignUp(a.offset, alignment), a.area);
  }
  static AreaAddress AlignDown(const AreaAddress& a, const CheckedInt64& alignment) {
    return AreaAddress(CheckedInt64::AlignDown(a.offset, alignment), a.area);
  }
  static AreaAddress Canonical(const AreaAddress& a) {
    return AreaAddress(a.offset, VoArea::Canonical(a.area));
  }

  // "CODE:1f0", "\"ROM\":-10"; the null address is ":".
  std::string Text() const;
  void Print(std::FILE* out = stdout) const;
};

// An offset as the address and range texts show it: "-" for a negative
// value, then the magnitude in lower-case hexadecimal without a prefix.
std::string offset_text(const CheckedInt64& offset);

}  // namespace linker
