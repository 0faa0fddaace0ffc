// Field-syntax codes of the object format and the compiler that turns the
// readable field lists of the record table ("D1 N1 S1", "R2(S1){S2}") into
// syntax strings. A syntax string is a sequence of codes ended by kEnd; a
// repeat code is followed by its head and its body, each ended by kEnd.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorda {

namespace usyntax {
inline constexpr std::uint8_t kEnd = 0x01;
inline constexpr std::uint8_t kChar = 0x03;  // CH
inline constexpr std::uint8_t kValue1 = 0x04;
inline constexpr std::uint8_t kValue2 = 0x05;
inline constexpr std::uint8_t kValue4 = 0x06;
inline constexpr std::uint8_t kValueVar = 0x07;  // VX
inline constexpr std::uint8_t kNumber1 = 0x08;
inline constexpr std::uint8_t kNumber2 = 0x09;
inline constexpr std::uint8_t kNumber4 = 0x0A;
inline constexpr std::uint8_t kVar = 0x0B;
inline constexpr std::uint8_t kData1 = 0x0C;
inline constexpr std::uint8_t kData2 = 0x0D;
inline constexpr std::uint8_t kData4 = 0x0E;
inline constexpr std::uint8_t kExternal = 0x0F;  // 1 byte in versions 3-4, else 2
inline constexpr std::uint8_t kIndex = 0x10;     // VAR in version 10, else 2 bytes
inline constexpr std::uint8_t kIndex2 = 0x11;
inline constexpr std::uint8_t kSelector = 0x12;
inline constexpr std::uint8_t kRepeat1 = 0x13;
inline constexpr std::uint8_t kRepeat2 = 0x14;
inline constexpr std::uint8_t kRepeat4 = 0x15;
inline constexpr std::uint8_t kRepeatVar = 0x16;
// Stands in one row of a record that never occurs inside a module; no
// reader interprets it, only the stepper passes over it.
inline constexpr std::uint8_t kGroup17 = 0x17;
}  // namespace usyntax

struct Syntax {
  static constexpr std::size_t kCapacity = 48;
  std::array<std::uint8_t, kCapacity> bytes{};
  std::size_t size = 0;

  constexpr const std::uint8_t* data() const { return bytes.data(); }
};

namespace syntax_detail {

struct Compiler {
  std::string_view text;
  std::size_t pos = 0;
  Syntax out{};

  constexpr void put(std::uint8_t code) {
    if (out.size == Syntax::kCapacity) throw "syntax string too long";
    out.bytes[out.size++] = code;
  }
  constexpr void skip_blanks() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  constexpr std::string_view word() {
    const std::size_t start = pos;
    while (pos < text.size() && ((text[pos] >= 'A' && text[pos] <= 'Z') ||
                                 (text[pos] >= '0' && text[pos] <= '9'))) {
      ++pos;
    }
    if (pos == start) throw "field name expected";
    return text.substr(start, pos - start);
  }
  static constexpr int single_code(std::string_view w) {
    constexpr std::string_view names[] = {"CH", "V1", "V2", "V4", "VX",  "N1", "N2",  "N4",
                                          "VAR", "D1", "D2", "D4", "EXT", "IDX", "IDX2", "SEL"};
    constexpr std::uint8_t codes[] = {0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                      0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12};
    for (std::size_t i = 0; i < std::size(names); ++i) {
      if (names[i] == w) return codes[i];
    }
    return -1;
  }
  static constexpr int repeat_code(std::string_view w) {
    if (w == "R1") return 0x13;
    if (w == "R2") return 0x14;
    if (w == "R4") return 0x15;
    if (w == "RV") return 0x16;
    if (w == "R17") return 0x17;
    return -1;
  }
  static constexpr int string_code(std::string_view w) {
    if (w == "S1") return 0x13;
    if (w == "S2") return 0x14;
    if (w == "S4") return 0x15;
    if (w == "SV") return 0x16;
    return -1;
  }
  constexpr unsigned times() {
    if (pos >= text.size() || text[pos] != '*') return 1;
    ++pos;
    unsigned n = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') n = n * 10 + (text[pos++] - '0');
    if (n == 0) throw "repeat factor expected";
    return n;
  }
  // Fields up to the closing character (0 for the end of the text).
  constexpr void sequence(char close) {
    for (;;) {
      skip_blanks();
      if (pos == text.size()) {
        if (close != 0) throw "unclosed group";
        return;
      }
      if (text[pos] == close) {
        ++pos;
        return;
      }
      item();
    }
  }
  constexpr void item() {
    const std::string_view w = word();
    if (int code = repeat_code(w); code >= 0) {
      put(static_cast<std::uint8_t>(code));
      if (pos < text.size() && text[pos] == '(') {
        ++pos;
        sequence(')');
      }
      put(usyntax::kEnd);
      if (pos >= text.size() || text[pos] != '{') throw "repeat body expected";
      ++pos;
      sequence('}');
      put(usyntax::kEnd);
      return;
    }
    int code = single_code(w);
    const int counted = string_code(w);
    if (code < 0 && counted < 0) throw "unknown field";
    for (unsigned n = times(); n > 0; --n) {
      if (code >= 0) {
        put(static_cast<std::uint8_t>(code));
      } else {
        put(static_cast<std::uint8_t>(counted));
        put(usyntax::kEnd);
        put(usyntax::kChar);
        put(usyntax::kEnd);
      }
    }
  }
};

}  // namespace syntax_detail

// "D1 N1 S1" -> 0C 08 13 01 03 01 01. Fields are CH, V1/V2/V4, VX, N1/N2/N4,
// VAR, D1/D2/D4, EXT, IDX, IDX2, SEL, S1/S2/S4/SV; "F*n" writes a field n
// times; R1, R2, R4, RV (and R17 for code 0x17) take an optional "(head)"
// and a "{body}". A bad text stops the compilation of a constant table.
constexpr Syntax compile_syntax(std::string_view text) {
  syntax_detail::Compiler compiler{text};
  compiler.sequence(0);
  compiler.put(usyntax::kEnd);
  return compiler.out;
}

}  // namespace vorda
