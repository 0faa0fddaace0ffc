// How each processor maps bit addresses to the bytes holding them.
#pragma once

#include <cstdint>

namespace linker {

enum class BitRule : std::uint8_t {
  kH8300,     // 0xFF00 + b/8
  kFe20,      // 0xFE20 + b/8
  kFd20,      // 0xFD20 + b/8
  kPlain,     // b/8
  kH8,        // b/8, high bits set for a negative b
  kX51,       // low 0x80 bits as 8051, else the byte of the bit
  k8051,      // 0x20 + b/8
};

struct BitRuleRow {
  const char* processor;
  BitRule rule;
};

inline constexpr BitRuleRow kBitRules[] = {
    {"h8300", BitRule::kH8300},   {"78200", BitRule::kFe20},  {"78300", BitRule::kFe20},
    {"78000", BitRule::kFe20},    {"78000s", BitRule::kFe20}, {"sk0", BitRule::kFe20},
    {"78400", BitRule::kFd20},    {"65000", BitRule::kPlain}, {"7700", BitRule::kPlain},
    {"h8300h", BitRule::kPlain},  {"tlcs900", BitRule::kPlain}, {"740", BitRule::kPlain},
    {"m16c", BitRule::kPlain},    {"mc80", BitRule::kPlain},  {"mrkii", BitRule::kPlain},
    {"h8", BitRule::kH8},         {"x51", BitRule::kX51},     {"8051", BitRule::k8051},
    {"80251", BitRule::k8051},
};

}  // namespace linker
