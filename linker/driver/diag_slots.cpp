/*
 * Keeps the message parameters and the source position in one file-wide record, which setters
 * overwrite and the message code reads back. Two helpers map the public slot numbers to array
 * elements for setters and getters alike, and call internal_error for a number outside their set.
 */
#include "linker/driver/diag_slots.h"

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

struct Slots {
  std::optional<std::string> text[5];  // slots 3, 4, 5, 10, 12
  std::int32_t number[3] = {};         // slots 6, 7, 8
  std::int32_t record_tag = -1;
  MessagePosition position;
};

Slots slots;

std::optional<std::string>& text_slot(int slot) {
  switch (slot) {
    case 3: return slots.text[0];
    case 4: return slots.text[1];
    case 5: return slots.text[2];
    case 10: return slots.text[3];
    case 12: return slots.text[4];
    default: internal_error("diag_text_arg", "no such text slot", slot, 0);
  }
}

std::int32_t& number_slot(int slot) {
  // The check has to come before the indexing: slot 6 is element 0 and slot 8 is element 2.
  if (slot < 6 || slot > 8) internal_error("diag_number_arg", "no such number slot", slot, 0);
  return slots.number[slot - 6];
}

}  // namespace

void diag_text_arg(int slot, const char* text) {
  if (text == nullptr) {
    text_slot(slot).reset();
  } else {
    text_slot(slot) = std::string(text);
  }
}

void diag_text_arg(int slot, std::string_view text) { text_slot(slot) = std::string(text); }

// The pointer leads into the slot's own string, so use it before that slot is set or reset again.
const char* diag_text(int slot) {
  const std::optional<std::string>& text = text_slot(slot);
  return text ? text->c_str() : nullptr;
}

void diag_number_arg(int slot, std::int32_t value) { number_slot(slot) = value; }
std::int32_t diag_number(int slot) { return number_slot(slot); }

void diag_record_tag_arg(std::int32_t tag) { slots.record_tag = tag; }
std::int32_t diag_record_tag() { return slots.record_tag; }

void set_message_position(const MessagePosition& position) { slots.position = position; }

// Only the file goes: the IDE protocol reports the last command-file
// position reached even after the file is done.
void clear_message_position() { slots.position.file.reset(); }

// This refers to the live position; copy it to restore it later, as the tokenizer does.
const MessagePosition& message_position() { return slots.position; }

void reset_diag_slots() { slots = Slots{}; }

}  // namespace linker
