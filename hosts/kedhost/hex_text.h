// Bytes as upper-case hex pairs ("FF 00 1A") and back.
#pragma once

#include <string>
#include <vector>

namespace kedhost {

std::string hex_pairs(const std::vector<unsigned char>& bytes);
// Pairs of hex digits; blanks between the pairs are optional.
bool parse_hex(const std::string& text, std::vector<unsigned char>& bytes);

}  // namespace kedhost
