// The lines toolhost prints, one per callback of the tool library.
#pragma once

#include <string>
#include <string_view>

namespace toolhost {

// Line feed as \n, backslash as \\, every byte outside 0x20-0x7E as \xHH;
// a null text is empty.
std::string escape(const char* text);
std::string escape(std::string_view text);

// Writes one line to standard output.
void print_line(const std::string& line);

}  // namespace toolhost
