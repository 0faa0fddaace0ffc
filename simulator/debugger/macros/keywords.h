// The statement keywords of the macro language, by index; words are
// compared after converting them to lower case.
#pragma once

#include <array>
#include <string_view>

namespace rimz80::macros {

enum Keyword : int {
  kwMessage = 0, kwVar = 1, kwIf = 2, kwElse = 3, kwWhile = 4, kwDo = 5, kwFor = 6,
  kwBreak = 7, kwContinue = 8, kwReturn = 9, kwResume = 10,
};

inline constexpr std::array<std::string_view, 11> kKeywords = {
    "message", "var", "if", "else", "while", "do", "for", "break", "continue", "return", "resume",
};

}  // namespace rimz80::macros
