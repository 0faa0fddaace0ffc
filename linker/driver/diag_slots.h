// The diagnostic parameter slots: values a caller sets before it raises a
// message and that the message templates print. The engine never clears a
// slot, so a slot keeps its value until somebody sets it again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace linker {

// Text slots 3, 4, 5, 10 and 12 hold their own copy of the text; a null
// slot (never set, or set to null) is distinct from an empty text.
void diag_text_arg(int slot, const char* text);
void diag_text_arg(int slot, std::string_view text);
// The text of a slot, or null.
const char* diag_text(int slot);

// Number slots 6, 7 and 8 (32-bit).
void diag_number_arg(int slot, std::int32_t value);
std::int32_t diag_number(int slot);

// Slot 9: the tag of the object record a message is about.
void diag_record_tag_arg(std::int32_t tag);
std::int32_t diag_record_tag();

// Where the option being processed was written. The file is null unless the
// option came from a command file.
struct MessagePosition {
  std::optional<std::string> file;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};
void set_message_position(const MessagePosition& position);
void clear_message_position();
const MessagePosition& message_position();

// Empties every slot and the position (start of a run).
void reset_diag_slots();

}  // namespace linker
