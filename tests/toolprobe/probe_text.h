// C escapes in the probe's text arguments.
#pragma once

#include <string>
#include <string_view>

namespace toolprobe {

// Expands \n \t \r \a \b \f \v \\ \' \" \? \xH[H] (at most two digits, so
// "\xC17" is 0xC1 then '7') and \ooo (up to three octal digits). A backslash
// before any other character stands for that character.
std::string unescape(std::string_view text);

}  // namespace toolprobe
