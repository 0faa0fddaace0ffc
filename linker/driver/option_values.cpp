#include "linker/driver/option_values.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "linker/driver/command_line_symbols.h"
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/number_reader.h"

namespace linker {
namespace {

constexpr std::size_t kMaxTokenLength = 257;
constexpr std::size_t kMaxSegmentNameLength = 256;
constexpr std::int64_t kMaxValue = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kOpenRangeTop = 0xFFFFFFFEu;

// Arithmetic that reports instead of ending the run: a result outside the
// value range is error 52, a division by zero error 106.
bool fits(__int128 v, CheckedInt64& out) {
  if (v > kMaxValue || v < -static_cast<__int128>(kMaxValue)) {
    report_error(52);
    return false;
  }
  out = CheckedInt64::FromSigned64(static_cast<std::int64_t>(v));
  return true;
}

bool add(const CheckedInt64& a, const CheckedInt64& b, CheckedInt64& out) {
  return fits(static_cast<__int128>(a.Signed()) + b.Signed(), out);
}

bool subtract(const CheckedInt64& a, const CheckedInt64& b, CheckedInt64& out) {
  return fits(static_cast<__int128>(a.Signed()) - b.Signed(), out);
}

bool multiply(const CheckedInt64& a, const CheckedInt64& b, CheckedInt64& out) {
  return fits(static_cast<__int128>(a.Signed()) * b.Signed(), out);
}

bool divide(const CheckedInt64& a, const CheckedInt64& b, bool remainder, CheckedInt64& out) {
  if (b.IsZero()) {
    report_error(106);
    return false;
  }
  out = remainder ? a % b : a / b;
  return true;
}

// Bitwise operations on the two's complement; only -2^63 has no form.
bool bitwise(char op, const CheckedInt64& a, const CheckedInt64& b, CheckedInt64& out) {
  const std::int64_t x = a.Signed();
  const std::int64_t y = b.Signed();
  const std::int64_t r = op == '|' ? (x | y) : op == '^' ? (x ^ y) : (x & y);
  if (r == std::numeric_limits<std::int64_t>::min()) {
    report_error(52);
    return false;
  }
  out = CheckedInt64::FromSigned64(r);
  return true;
}

// a << b is a * 2^b and a >> b is a / 2^b, so the sign stays. A negative
// count is error 106; 2^b beyond the value range error 52.
bool shift(bool left, const CheckedInt64& a, const CheckedInt64& b, CheckedInt64& out) {
  if (b.IsNegative()) {
    report_error(106);
    return false;
  }
  if (b.Magnitude() > 62) {
    report_error(52);
    return false;
  }
  const CheckedInt64 power = CheckedInt64::FromUnsigned64(std::uint64_t{1} << b.Magnitude());
  if (left) return multiply(a, power, out);
  return divide(a, power, false, out);
}

bool is_token_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
}

bool is_number_token(const std::string& token) {
  if (token.empty()) return false;
  for (char c : token) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0 && c != '.') return false;
  }
  return true;
}

bool symbol_value(const std::string& name, CheckedInt64& value) {
  if (find_command_line_symbol(name, value)) return true;
  diag_text_arg(5, name);
  report_error(163);
  return false;
}

bool at_list_end(const char* cursor, const char* end) {
  return *cursor == '\0' || (end != nullptr && cursor == end);
}

bool level_or(const char*& c, CheckedInt64& v);

bool level_multiply(const char*& c, CheckedInt64& v) {
  if (!read_primary(c, v)) return false;
  while (*c == '*' || *c == '/' || *c == '%') {
    const char op = *c++;
    CheckedInt64 right;
    if (!read_primary(c, right)) return false;
    const bool ok = op == '*' ? multiply(v, right, v) : divide(v, right, op == '%', v);
    if (!ok) return false;
  }
  return true;
}

bool level_add(const char*& c, CheckedInt64& v) {
  if (!level_multiply(c, v)) return false;
  while (*c == '+' || *c == '-') {
    const char op = *c++;
    CheckedInt64 right;
    if (!level_multiply(c, right)) return false;
    if (!(op == '+' ? add(v, right, v) : subtract(v, right, v))) return false;
  }
  return true;
}

// Levels 1 to 4 take a whole expression of the same level on the right, so
// they group to the right.
bool level_shift(const char*& c, CheckedInt64& v) {
  if (!level_add(c, v)) return false;
  const bool left = c[0] == '<' && c[1] == '<';
  if (!left && !(c[0] == '>' && c[1] == '>')) return true;
  c += 2;
  CheckedInt64 right;
  return level_shift(c, right) && shift(left, v, right, v);
}

bool level_and(const char*& c, CheckedInt64& v) {
  if (!level_shift(c, v)) return false;
  if (*c != '&') return true;
  ++c;
  CheckedInt64 right;
  return level_and(c, right) && bitwise('&', v, right, v);
}

bool level_xor(const char*& c, CheckedInt64& v) {
  if (!level_and(c, v)) return false;
  if (*c != '^') return true;
  ++c;
  CheckedInt64 right;
  return level_xor(c, right) && bitwise('^', v, right, v);
}

bool level_or(const char*& c, CheckedInt64& v) {
  if (!level_xor(c, v)) return false;
  if (*c != '|') return true;
  ++c;
  CheckedInt64 right;
  return level_or(c, right) && bitwise('|', v, right, v);
}

void number_slots(const CheckedInt64& a, const CheckedInt64& b) {
  diag_number_arg(6, static_cast<std::int32_t>(a.Signed()));
  diag_number_arg(7, static_cast<std::int32_t>(b.Signed()));
}

void append_copies(const AreaRange& range, std::uint32_t count, const CheckedInt64& step,
                   AreaRangeVector& ranges, bool& ok) {
  for (std::uint32_t k = 0; k < count && ok; ++k) {
    CheckedInt64 offset, first, last;
    ok = multiply(CheckedInt64::FromUnsigned32(k), step, offset) &&
         add(range.first, offset, first) && add(range.last, offset, last);
    if (!ok) return;
    AreaRange copy = range;
    copy.first = first;
    copy.last = last;
    ranges.push_back(copy);
  }
}

// "*" count ["+" step] after a bracket range.
bool read_repeat(const char*& c, const AreaRange& range, AreaRangeVector& ranges) {
  CheckedInt64 count;
  if (!read_primary(c, count)) return false;
  CheckedInt64 step = range.Size();
  if (*c == '+') {
    ++c;
    if (!read_primary(c, step)) return false;
  }
  if (count.IsNegative()) {
    report_error(106);
    return false;
  }
  if (count.Magnitude() > 0xFFFFFFFFu) {
    report_error(52);
    return false;
  }
  if (count.Magnitude() > kMaxRangesPerItem) {
    report_error(106);
    return false;
  }
  bool ok = true;
  append_copies(range, static_cast<std::uint32_t>(count.Magnitude()), step, ranges, ok);
  return ok;
}

// "/" page after a bracket range: pieces that cross no multiple of the page.
bool read_page_split(const char*& c, const AreaRange& range, AreaRangeVector& ranges) {
  CheckedInt64 page;
  if (!read_primary(c, page)) return false;
  if (page.IsNegative() || page.IsZero()) {
    report_error(106);
    return false;
  }
  if (range.empty || range.last < range.first) {
    ranges.push_back(range);
    return true;
  }
  const std::uint64_t pieces = range.last.Magnitude() / page.Magnitude() -
                               range.first.Magnitude() / page.Magnitude() + 1;
  if (pieces > kMaxRangesPerItem) {
    report_error(106);
    return false;
  }
  CheckedInt64 start = range.first;
  while (true) {
    CheckedInt64 next;
    if (!add(start, page, next)) return false;
    CheckedInt64 end = next - next % page - CheckedInt64::One();
    if (range.last < end) end = range.last;
    AreaRange piece = range;
    piece.first = start;
    piece.last = end;
    ranges.push_back(piece);
    if (end == range.last) return true;
    start = end + CheckedInt64::One();
  }
}

bool read_bracket_item(const char*& c, VoArea area, AreaRangeVector& ranges) {
  ++c;  // "["
  AreaRange range;
  if (!read_range(c, kRangeUpward, false, area, range)) return false;
  if (*c != ']') return false;
  ++c;
  if (*c == '*') {
    ++c;
    return read_repeat(c, range, ranges);
  }
  if (*c == '/') {
    ++c;
    return read_page_split(c, range, ranges);
  }
  ranges.push_back(range);
  return true;
}

bool read_segment_item(const char*& c, SegmentNameList& segments) {
  const char* close = std::strchr(c + 1, '}');
  if (close == nullptr) return false;
  const std::size_t length = static_cast<std::size_t>(close - (c + 1));
  if (length > kMaxSegmentNameLength) return false;
  segments.emplace_back(c + 1, length);
  c = close + 1;
  return true;
}

}  // namespace

bool read_token(const char*& cursor, std::string& token) {
  if (cursor[0] == '0' && cursor[1] == 'x') cursor += 2;
  const char* start = cursor;
  while (is_token_character(*cursor)) ++cursor;
  if (static_cast<std::size_t>(cursor - start) > kMaxTokenLength) {
    report_error(106);
    return false;
  }
  token.assign(start, cursor);
  return true;
}

bool read_option_value(const char*& cursor, bool decimal, CheckedInt64& value) {
  std::string token;
  if (*cursor == '\'') {
    ++cursor;
    if (!read_token(cursor, token)) return false;
    if (*cursor != '\'') {
      report_error(106);
      return false;
    }
    ++cursor;
    if (token.empty()) {
      report_error(164);
      return false;
    }
    return symbol_value(token, value);
  }
  const char* start = cursor[0] == '0' && cursor[1] == 'x' ? cursor + 2 : cursor;
  if (!read_token(cursor, token)) return false;
  if (!token.empty() && !is_number_token(token)) return symbol_value(token, value);
  // Digits after a "." inside the token are not part of the number.
  const char* digits = start;
  value = CheckedInt64::FromUnsigned32(read_option_number(decimal, digits));
  return true;
}

bool read_primary(const char*& cursor, CheckedInt64& value) {
  if (*cursor != '(') return read_option_value(cursor, false, value);
  ++cursor;
  if (!level_or(cursor, value)) return false;
  if (*cursor != ')') {
    report_error(106);
    return false;
  }
  ++cursor;
  return true;
}

bool read_expression(const char*& cursor, CheckedInt64& value) { return level_or(cursor, value); }

bool read_field(const char*& cursor, const char* terminators, std::string& field) {
  const char* end = cursor + std::strcspn(cursor, terminators);
  field.assign(cursor, end);
  cursor = end;
  return *end != '\0';
}

bool read_range(const char*& cursor, int mode, bool open_allowed, VoArea area, AreaRange& range) {
  CheckedInt64 start;
  if (!read_primary(cursor, start)) return false;
  if (start.IsNegative()) {
    diag_number_arg(6, static_cast<std::int32_t>(start.Signed()));
    report_error(156);
    return false;
  }
  if (cursor[0] == ':' && cursor[1] == '+') {
    cursor += 2;
    CheckedInt64 size;
    if (!read_primary(cursor, size)) return false;
    if (size.IsNegative()) {
      number_slots(start, size);
      report_error(140);
      return false;
    }
    CheckedInt64 end;
    if (!add(start, size, end)) return false;
    range = AreaRange::FromStartSize(AreaAddress(start, area), size);
    return true;
  }
  if (*cursor == '-') {
    ++cursor;
    CheckedInt64 last;
    if (!read_primary(cursor, last)) return false;
    if (last < start) {
      number_slots(start, last);
      report_error(140);
      return false;
    }
    range = AreaRange::FromFirstLast(AreaAddress(start, area), AreaAddress(last, area));
    return true;
  }
  if (!open_allowed) return false;
  const CheckedInt64 top = CheckedInt64::FromUnsigned64(kOpenRangeTop);
  const CheckedInt64 first = mode == kRangeUpward ? start : CheckedInt64();
  const CheckedInt64 last = mode == kRangeUpward ? top : start;
  range = AreaRange::FromFirstLast(AreaAddress(first, area), AreaAddress(last, area), 1);
  return true;
}

bool read_range_list(const char* end, const char*& cursor, AreaRangeVector& ranges, int mode,
                     VoArea area) {
  if (at_list_end(cursor, end)) return true;
  while (true) {
    if (*cursor == '[') {
      if (!read_bracket_item(cursor, area, ranges)) return false;
    } else {
      AreaRange range;
      if (!read_range(cursor, mode, true, area, range)) return false;
      ranges.push_back(range);
    }
    if (at_list_end(cursor, end)) return true;
    if (*cursor != ',') return false;
    ++cursor;
  }
}

bool read_range_and_segment_list(SegmentNameList& segments, const char*& cursor,
                                 AreaRangeVector& ranges, VoArea area) {
  if (*cursor == '\0') return true;
  while (true) {
    if (*cursor == '{') {
      if (!read_segment_item(cursor, segments)) return false;
    } else if (*cursor == '[') {
      if (!read_bracket_item(cursor, area, ranges)) return false;
    } else {
      AreaRange range;
      if (!read_range(cursor, kRangeUpward, true, area, range)) return false;
      ranges.push_back(range);
    }
    if (*cursor == '\0') return true;
    if (*cursor != ',') return false;
    ++cursor;
  }
}

}  // namespace linker
