// "-a": static-overlay control. The link phase reads these settings when it
// builds the static overlay and the call graph.
#pragma once

#include <cstdint>
#include <vector>

namespace linker {

void handle_overlay_option(const char* argument);  // "-a"

// Flag word: bit 0 "-a" alone, bit 1 "i", bit 2 "w".
enum : std::uint32_t { kOverlayAlone = 0x1, kOverlayI = 0x2, kOverlayW = 0x4 };

// A function, with the module it is in when one was written ("module:f").
// Names are interned.
struct overlay_function {
  const char* module;  // null when none
  const char* function;
};
using overlay_function_list = std::vector<overlay_function>;

// "#" list "=>" list.
struct overlay_declaration {
  overlay_function_list first;
  overlay_function_list second;
};

struct overlay_settings {
  std::uint32_t flags = 0;
  overlay_function_list parenthesized;  // "(...)"
  overlay_function_list bracketed;      // "[...]"
  overlay_function_list braced;         // "{...}"
  std::vector<overlay_declaration> declarations;
};
const overlay_settings& static_overlay_settings();

// The longest function or module name; a longer one is error 80.
inline constexpr std::size_t kMaxOverlayName = 255;

void reset_overlay_options();

}  // namespace linker
