// Prints the bytes of each statement read from standard input, one line of
// hexadecimal per statement, for the cross-check against pasmo.
#include <cstdio>
#include <iostream>
#include <string>

#include "line_services.h"

int main() {
  std::string text;
  while (std::getline(std::cin, text)) {
    const auto result = z80_test::line(text.c_str());
    std::printf("%s\n", z80_test::hex(result.code).c_str());
  }
  return 0;
}
