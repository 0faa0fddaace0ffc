/*
 * Keeps at most two generated lines, the current one and one behind it, as bare pointers in one
 * file-wide object, so the caller's text must stay alive while it is held here.
 */
#include "assembler/listing_generated_text.h"

namespace assembler {
namespace {

struct GeneratedText {
  const char* current = nullptr;
  const char* pending = nullptr;
  std::uint16_t options = 0;
};

GeneratedText texts;

// An empty text counts as not held, so the next call replaces it as the current text.
bool held(const char* text) { return text != nullptr && *text != '\0'; }

}  // namespace

void set_generated_line_text_A40(const char* text, std::uint16_t options_word) {
  if (text == nullptr) {
    texts.current = texts.pending;
    texts.pending = nullptr;
    texts.options = 0;
    return;
  }
  if (held(texts.current)) {
    texts.pending = text;
  } else if (texts.pending != nullptr) {
    texts.current = texts.pending;
    texts.pending = text;
  } else {
    texts.current = text;
  }
  texts.options = options_word;
}

const char* generated_line_text_A40() { return texts.current; }
std::uint16_t generated_line_options_A40() { return texts.options; }

void clear_generated_line_text_A40() { texts = GeneratedText{}; }

}  // namespace assembler
