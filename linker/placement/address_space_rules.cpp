#include "linker/placement/address_space_rules.h"

#include <cstring>

#include "linker/driver/processor.h"
#include "linker/driver/processor_tables.h"
#include "linker/placement/address_space_table.h"
#include "linker/placement/segment_space.h"

namespace linker {
namespace {

enum : std::int32_t {
  kUntyped = 0, kCode = 1, kData = 2, kXdata = 3, kIdata = 4, kBit = 5,
  kRegister = 6, kConst = 7,
};

bool is_one_of(std::int32_t t, std::initializer_list<std::int32_t> set) {
  for (std::int32_t s : set) {
    if (t == s) return true;
  }
  return false;
}

bool exactly_one_is(std::int32_t a, std::int32_t b, std::int32_t t) { return (a == t) != (b == t); }
bool either_is(std::int32_t a, std::int32_t b, std::int32_t t) { return a == t || b == t; }

bool rule_8051(std::int32_t a, std::int32_t b) {
  if (is_one_of(b, {kData, kIdata, kBit})) return !is_one_of(a, {kData, kIdata, kBit});
  if (b == kXdata) return true;
  return is_one_of(a, {kData, kXdata, kIdata, kBit});
}

bool rule_a90(std::int32_t a, std::int32_t b) {
  if (b == kData) return a != kConst;
  if (b == kConst) return a != kData;
  if (b == kXdata) return true;
  return is_one_of(a, {kData, kConst, kXdata});
}

bool rule_sam8(std::int32_t a, std::int32_t b) {
  if (is_one_of(b, {kUntyped, kCode, kConst})) return !is_one_of(a, {kUntyped, kCode, kConst});
  return is_one_of(b, {kData, kXdata, kIdata});
}

bool rule_cop8(std::int32_t a, std::int32_t b) {
  if (b == kData) return a != kConst;
  if (b == kConst) return a != kData;
  return is_one_of(a, {kData, kConst});
}

bool rule_x51(std::int32_t a, std::int32_t b) {
  if (is_one_of(b, {kData, kBit})) return !is_one_of(a, {kData, kBit});
  if (b == kXdata) return a != kConst;
  if (b == kIdata) return true;
  if (b == kConst) return a != kXdata;
  return is_one_of(a, {kConst, kData, kXdata, kIdata, kBit});
}

bool rule_mrk(std::int32_t a, std::int32_t b) {
  if (is_one_of(b, {kData, kBit})) return !is_one_of(a, {kData, kBit});
  if (is_one_of(b, {kXdata, kIdata})) return true;
  if (is_one_of(b, {kUntyped, kCode, kConst})) return !is_one_of(a, {kUntyped, kCode, kConst});
  return is_one_of(a, {kCode, kData, kXdata, kIdata, kBit, kConst});
}

bool rule_s08(std::int32_t a, std::int32_t b) {
  if (is_one_of(b, {kUntyped, kCode, kConst})) return a != kData;
  if (b == kData) return is_one_of(a, {kUntyped, kCode, kConst});
  return false;
}

bool apply_rule(SpaceRule rule, std::int32_t a, std::int32_t b) {
  switch (rule) {
    case SpaceRule::k8051: return rule_8051(a, b);
    case SpaceRule::kMsp430: return either_is(a, b, kRegister) || either_is(a, b, kXdata);
    case SpaceRule::kA90: return rule_a90(a, b);
    case SpaceRule::kSam8: return rule_sam8(a, b);
    case SpaceRule::kPic: return a > kCode || b > kCode;
    case SpaceRule::kCop8: return rule_cop8(a, b);
    case SpaceRule::kXdataAlone: return exactly_one_is(a, b, kXdata);
    case SpaceRule::kIdataAlone: return exactly_one_is(a, b, kIdata);
    case SpaceRule::kDataShared: return either_is(a, b, kData);
    case SpaceRule::kEz80: return either_is(a, b, kIdata);
    case SpaceRule::kX51: return rule_x51(a, b);
    case SpaceRule::kAvr32: return either_is(a, b, kRegister);
    case SpaceRule::kMaxq: return either_is(a, b, kData) || either_is(a, b, kIdata);
    case SpaceRule::kUc07: return exactly_one_is(a, b, kData);
    case SpaceRule::kMrk: return rule_mrk(a, b);
    case SpaceRule::kS08: return rule_s08(a, b);
  }
  return false;
}

const char* selected_processor_name() {
  const std::int32_t row = selected_cpu_row();
  if (row < 0 || row >= kCpuRowCount) return nullptr;
  return kCpuTable[row].name;
}

}  // namespace

std::int32_t base_segment_type(std::int32_t type) {
  switch (type) {
    case 8: case 9: case 12: return kData;
    case 10: case 11: case 13: return kConst;
    case 14: case 15: case 16: return kCode;
    default: return type;
  }
}

bool separate_address_spaces_for(const char* processor, std::int32_t first_type,
                                 std::int32_t second_type) {
  const std::int32_t a = base_segment_type(first_type);
  const std::int32_t b = base_segment_type(second_type);
  if (a == b || processor == nullptr) return false;
  for (const SpaceRuleRow& row : kSpaceRuleTable) {
    if (std::strcmp(row.processor, processor) == 0) return apply_rule(row.rule, a, b);
  }
  return false;
}

bool separate_address_spaces(std::int32_t first_type, std::int32_t second_type) {
  return separate_address_spaces_for(selected_processor_name(), first_type, second_type);
}

void install_address_space_rule() { set_separate_address_spaces(&separate_address_spaces); }

}  // namespace linker
