// The MISRA C rule sets the linker knows, as data: the number of rules of
// each 2004 chapter, the required rules ("required" enables them; each text
// is read like one item of the option), and the rules the linker checks.
#pragma once

#include <cstdint>

namespace linker {

// Chapters 1 to 21 of the 2004 rules.
inline constexpr std::uint8_t kMisrac2004RulesPerChapter[] = {
    5, 4, 6, 2, 7, 5, 1, 12, 3, 6, 5, 13, 7, 10, 5, 10, 6, 4, 17, 12, 1,
};

inline constexpr const char* kMisrac1998Required[] = {
    "1",     "5-9",   "11",    "14",    "16",    "17",    "19-21", "24-26",  "29-35",
    "37-39", "42",    "43",    "45",    "46",    "50",    "52-54", "56-59",  "61",
    "62",    "64",    "65",    "68-80", "83",    "84",    "87-91", "94-96",  "98-100",
    "103-127",
};

inline constexpr const char* kMisrac2004Required[] = {
    "1.1-1.4",   "2.1-2.3",   "3.1",       "3.2",        "3.4-5.4",   "6.1",
    "6.2",       "6.4-11.2",  "11.5",      "12.2-12.5",  "12.7-12.10", "12.12",
    "13.1",      "13.3-16.6", "16.8-17.4", "17.6-18",    "19.3-19.6", "19.8-19.12",
    "19.14-",
};

// The 1998 rules the linker checks itself, in the order of its list, and
// the 2004 rule of each 1998 rule the linker maps.
struct MisraRuleMapping {
  std::uint32_t rule_1998;
  std::uint32_t chapter_2004;
  std::uint32_t rule_2004;
};

inline constexpr std::uint32_t kMisraCheckedRules[] = {11, 23, 26, 25};

inline constexpr MisraRuleMapping kMisrac1998To2004[] = {
    {11, 5, 1}, {23, 8, 10}, {25, 8, 9}, {26, 8, 4}, {27, 8, 8},
};

}  // namespace linker
