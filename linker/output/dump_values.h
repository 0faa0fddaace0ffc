// Values the record loop of the output phase computes for the current
// module, and the loop itself.
#pragma once

#include <cstdint>
#include <string>

#include "linker/placement/area_address.h"

namespace linker {

class OutputFilterM08;
class OutputImage;
class vorda_read_state_M08;
struct module_record;

// The current module's part plus the offset; a part without an address
// gives an address with a null area.
AreaAddress part_offset_address(std::int32_t part_number, std::int32_t offset);

// The external's address; with the check flag an undefined external not
// reported yet is error 46 once.
AreaAddress external_value(std::uint32_t external_index, bool check);

// One code byte at the current address of the current part, then the
// address moves on. The wider forms write the value in the target's byte
// order.
void dump_byte(std::uint8_t value, vorda_read_state_M08& state, OutputFilterM08* filter);
void dump_word16(std::uint32_t value, vorda_read_state_M08& state, OutputFilterM08* filter);
void dump_word24(std::uint32_t value, vorda_read_state_M08& state, OutputFilterM08* filter);
void dump_word32(std::uint32_t value, vorda_read_state_M08& state, OutputFilterM08* filter);

// The explanation of a failed range check; false (nothing reported) when
// the replayed expression is empty.
bool build_operand_context_text(std::int32_t value, std::int32_t part_number, std::int32_t high,
                                std::int32_t low, OutputFilterM08* filter,
                                vorda_read_state_M08& state, std::uint32_t check_number,
                                std::string& text);

// Whether the bytes of the next outputs go to their physical addresses:
// on for the formats that honour the translation options, when some
// translation was declared.
void set_dump_address_translation(bool on);

// Reads every program module again and writes its content into the image
// through the filter.
void dump_module_records(OutputFilterM08& filter, OutputImage& image);

}  // namespace linker
