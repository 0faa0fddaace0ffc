// The processors whose segment types do not all share one address space,
// and the shape of the rule each follows.
#pragma once

#include <cstdint>

namespace linker {

enum class SpaceRule : std::uint8_t {
  k8051,
  kMsp430,
  kA90,
  kSam8,
  kPic,
  kCop8,
  kXdataAlone,
  kIdataAlone,
  kDataShared,
  kEz80,
  kX51,
  kAvr32,
  kMaxq,
  kUc07,
  kMrk,
  kS08,
};

struct SpaceRuleRow {
  const char* processor;
  SpaceRule rule;
};

inline constexpr SpaceRuleRow kSpaceRuleTable[] = {
    {"8051", SpaceRule::k8051},     {"65000", SpaceRule::k8051},
    {"msp430", SpaceRule::kMsp430}, {"a90", SpaceRule::kA90},
    {"sam8", SpaceRule::kSam8},     {"pic", SpaceRule::kPic},
    {"pic18", SpaceRule::kPic},     {"cop8", SpaceRule::kCop8},
    {"pcop8", SpaceRule::kCop8},    {"dip", SpaceRule::kXdataAlone},
    {"sm8500", SpaceRule::kXdataAlone}, {"65k", SpaceRule::kIdataAlone},
    {"u8", SpaceRule::kDataShared}, {"dspic", SpaceRule::kDataShared},
    {"ez80", SpaceRule::kEz80},     {"x51", SpaceRule::kX51},
    {"avr32", SpaceRule::kAvr32},   {"maxq", SpaceRule::kMaxq},
    {"uc07", SpaceRule::kUc07},     {"mrkii", SpaceRule::kMrk},
    {"mrkiii", SpaceRule::kMrk},    {"s08", SpaceRule::kS08},
};

}  // namespace linker
