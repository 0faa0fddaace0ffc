#include "linker/placement/area_range.h"

namespace linker {

bool is_successor(const CheckedInt64& last, const CheckedInt64& next) {
  // next > last excludes the lowest value, so next - 1 cannot overflow.
  return last < next && next - CheckedInt64::One() == last;
}

CheckedInt64 OffsetRange::Size() const {
  if (empty) return CheckedInt64();
  return last - first + CheckedInt64::One();
}

bool OffsetRange::Overlap(const OffsetRange& a, const OffsetRange& b) {
  if (a.IsVoid() || b.IsVoid()) return false;
  return !(a.last < b.first) && !(b.last < a.first);
}

bool OffsetRange::OverlapOrTouch(const OffsetRange& a, const OffsetRange& b) {
  if (a.IsVoid() || b.IsVoid()) return false;
  return Overlap(a, b) || is_successor(a.last, b.first) || is_successor(b.last, a.first);
}

OffsetRange OffsetRange::Intersection(const OffsetRange& a, const OffsetRange& b) {
  const CheckedInt64& first = a.first < b.first ? b.first : a.first;
  if (!Overlap(a, b)) return EmptyAt(first);
  const CheckedInt64& last = a.last < b.last ? a.last : b.last;
  return FromFirstLast(first, last);
}

OffsetRange OffsetRange::Hull(const OffsetRange& a, const OffsetRange& b) {
  if (a.empty) return b;
  if (b.empty) return a;
  return FromFirstLast(a.first < b.first ? a.first : b.first, a.last < b.last ? b.last : a.last);
}

std::string OffsetRange::Text() const {
  std::string text = offset_text(first);
  if (!empty) text += "-" + offset_text(last);
  return text;
}

AreaRange AreaRange::FromFirstLast(const AreaAddress& first, const AreaAddress& last,
                                   std::uint8_t flag) {
  return FromOffsets(OffsetRange::FromFirstLast(first.offset, last.offset), first.area, flag);
}

AreaRange AreaRange::FromStartSize(const AreaAddress& start, const CheckedInt64& size) {
  if (size.IsZero()) return FromOffsets(OffsetRange::EmptyAt(start.offset), start.area);
  return FromOffsets(
      OffsetRange::FromFirstLast(start.offset, start.offset + size - CheckedInt64::One()),
      start.area);
}

AreaRange AreaRange::FromOffsets(const OffsetRange& range, VoArea area, std::uint8_t flag) {
  AreaRange r;
  r.first = range.first;
  r.last = range.last;
  r.empty = range.empty;
  r.flag = flag;
  r.area = area;
  return r;
}

bool operator<(const AreaRange& a, const AreaRange& b) {
  if (!(a.area == b.area)) return a.area < b.area;
  if (a.empty != b.empty) return a.empty;
  return a.first < b.first;
}

std::string AreaRange::Text() const { return area.Text() + ":" + Offsets().Text(); }

void AreaRange::Print(std::FILE* out) const { std::fputs(Text().c_str(), out); }

}  // namespace linker
