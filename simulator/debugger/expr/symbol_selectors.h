// Names written with a symbol selector ("x@00A3") back to their bare form.
#pragma once

#include <string>

namespace rimz80 {

// The name without every '@' and the four characters after it; fewer than
// four left at the end are dropped with it.
std::string strip_symbol_selectors_M32(const std::string& name);

}  // namespace rimz80
