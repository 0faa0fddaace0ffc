#include "simulator/debugger/expr/symbol_selectors.h"

#include <algorithm>

namespace rimz80 {

namespace {
constexpr std::size_t kSelectorDigits = 4;
}

std::string strip_symbol_selectors_M32(const std::string& name) {
  std::string bare;
  bare.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '@') {
      bare.push_back(name[i]);
      continue;
    }
    // Never past the end of the text, however few characters follow.
    i += std::min(kSelectorDigits, name.size() - 1 - i);
  }
  return bare;
}

}  // namespace rimz80
