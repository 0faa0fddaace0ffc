// The predefined strings of the system macros' arguments, compared
// exactly, and the access letters of breakpoints and memory maps.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rimz80::macros {

struct Predefined {
  std::string_view text;
  uint32_t value;
};

inline constexpr std::array<Predefined, 2> kStepKinds = {{{"INTO", 15}, {"OVER", 14}}};
inline constexpr std::array<Predefined, 2> kOnOff = {{{"ON", 1}, {"OFF", 2}}};
inline constexpr std::array<Predefined, 2> kConditionTypes = {{{"CHANGED", 22}, {"TRUE", 21}}};
inline constexpr std::array<Predefined, 4> kFileAccess = {{{"r", 0}, {"rb", 1}, {"w", 2}, {"wb", 3}}};

struct AccessLetter {
  char letter;
  uint32_t bits;
};

inline constexpr std::array<AccessLetter, 5> kBreakAccess = {
    {{'F', 4}, {'R', 1}, {'W', 2}, {'I', 16}, {'O', 32}}};
inline constexpr std::array<AccessLetter, 2> kMapAccess = {{{'G', 64}, {'P', 128}}};

template <std::size_t N>
const Predefined* find_predefined(const std::array<Predefined, N>& table, std::string_view text) {
  for (const Predefined& p : table)
    if (p.text == text) return &p;
  return nullptr;
}

}  // namespace rimz80::macros
