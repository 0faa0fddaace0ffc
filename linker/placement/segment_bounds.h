// Begin and end of a segment, the labels near a part or an address, and
// the texts that name a segment part in messages.
#pragma once

#include <string>

#include "linker/input/object_model.h"

namespace linker {

// Begin and end (one past) of the segment whose first part is given;
// nothing is written for a placement declaration.
void get_low_high_M07(const segment_record* first, CheckedInt64& low, CheckedInt64& high);

// The label of a part: the one global (else local) entry defined in it.
const char* segment_part_label(const segment_record* part, bool* several, bool* in_locals);
// The entry nearest below an offset of a part ("" when none).
const char* nearest_part_label(const segment_record* part, const CheckedInt64& offset,
                               AreaAddress* label_address);
// The absolute entry of a module nearest below an address ("" when none).
const char* nearest_module_label(const module_record* module, const CheckedInt64& address,
                                 const entry_record** label_entry);

// "SEG (seg part no N, symbol \"L\" in module \"M\", address [lo-hi]) ",
// built in buffer 0 or 1 so that two texts can go in one message.
const char* part_context_text(const segment_record* part, const CheckedInt64& low,
                              const CheckedInt64& high, int buffer, bool with_addresses);
const char* part_context_text_plain(const segment_record* part, int buffer);

}  // namespace linker
