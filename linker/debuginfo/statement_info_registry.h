// A module's statement-info COMMON blocks by id: the parameters of the line
// programs of its data blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/debuginfo/rc_object.h"

namespace linker {

class OgVordaStatementInfoCommon : public GeRcObjectShare {
 public:
  std::uint16_t version = 1;
  std::uint16_t address_unit = 1;
  std::int16_t base1 = 0;
  std::uint16_t range1 = 1;
  std::int16_t base2 = 0;
  std::uint16_t range2 = 1;
  std::int16_t base3 = 0;
  std::uint16_t range3 = 1;
  std::uint8_t opcode_base = 0;
  std::vector<std::uint8_t> operand_counts;  // kept, not used when decoding
};

struct StatementInfoRegistry {
  std::vector<RcPtr<OgVordaStatementInfoCommon>> blocks;
};

inline StatementInfoRegistry new_statement_info_registry() { return {}; }

}  // namespace linker
