// Data bytes and the relocation items of the older form. Their values are
// the output phase's; the reader keeps what they refer to and how many
// bytes they place.
#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/input/location.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "runtime/toolshared/record_tags.h"

namespace linker {

void handle_abs_data(ModuleReading& r, std::uint8_t tag) { skip_record_after(r, tag, 0); }

void handle_abs_var(ModuleReading& r, std::uint8_t) {
  const std::uint8_t count = read_n1(r);
  skip_bytes(r, count);
  r.read.data_size = count;
}

void handle_abs_block(ModuleReading& r, std::uint8_t) {
  const std::uint8_t item_length = read_n1(r);
  read_n4(r);
  const std::uint32_t repeat = read_n4(r);
  r.read.data_size = std::uint64_t{item_length} * repeat;
}

void handle_item_part(ModuleReading& r, std::uint8_t tag) {
  add_part_reference(r, read_n1(r));
  skip_record_after(r, tag, 1);
}

void handle_item_bound(ModuleReading& r, std::uint8_t tag) {
  add_bound_reference(r, read_n1(r));
  skip_record_after(r, tag, 1);
}

void handle_item_external(ModuleReading& r, std::uint8_t tag) {
  add_external_reference(r, read_ext(r));
  skip_record_after(r, tag, 1);
}

// The external number of the 24-bit item is read like an index.
void handle_item_external24(ModuleReading& r, std::uint8_t) {
  add_external_reference(r, read_idx(r));
  read_n4(r);
}

// A part or external, 0 to 3 fix-up bytes and the item's byte.
void handle_fixup_item(ModuleReading& r, std::uint8_t tag) {
  if (tag == vorda::t_rel_fi_8) {
    add_part_reference(r, read_n1(r));
  } else {
    add_external_reference(r, read_ext(r));
  }
  const std::uint8_t count = read_n1(r);
  if (count > 3) {
    diag_number_arg(6, count);
    report_error(23);
  }
  skip_bytes(r, std::size_t{count} + 1);
}

}  // namespace linker
