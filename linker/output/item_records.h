// The item records of the older, non-stack kind (t_rel_p8 ... t_sfe_32,
// t_rel_24 ... t_sfe_24) as the relocation expressions they stand for.
#pragma once

#include <cstdint>
#include <vector>

namespace linker {

struct ItemRecordRow;
struct stream_M02;

// Reads the item's fields after its tag and appends the equivalent
// expression program: a push of the target plus the addend, the form's
// operation, the range check of the item's width and the pop that writes
// it. Index operands of the program use the module's encoding.
void item_record_program(stream_M02& stream, const ItemRecordRow& row, std::uint8_t version,
                         std::vector<std::uint8_t>& program);

}  // namespace linker
