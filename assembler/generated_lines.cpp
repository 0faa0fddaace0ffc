#include "assembler/generated_lines.h"

#include <cstring>
#include <memory>
#include <vector>

#include "assembler/char_sources.h"
#include "assembler/option_state.h"
#include "assembler/scanner.h"
#include "assembler/source_reader.h"

namespace assembler {
namespace {

struct GeneratedLine {
  char text[kLineBufferSize + 1];
  int saved_read;
  std::uint32_t saved_options;
};

constexpr std::size_t kGrowth = 5;

struct GeneratedState {
  std::vector<std::unique_ptr<GeneratedLine>> lines;
  int index = -1;
  int read = 0;
};

GeneratedState g;

}  // namespace

void push_generated_line(const char* text, bool leading_blank, bool add_new_line, std::uint32_t options_word) {
  if (g.index >= 0) g.lines[static_cast<std::size_t>(g.index)]->saved_read = g.read;
  ++g.index;
  if (static_cast<std::size_t>(g.index) == g.lines.size()) {
    g.lines.reserve(g.lines.size() + kGrowth);
    for (std::size_t i = 0; i < kGrowth; ++i) g.lines.push_back(std::make_unique<GeneratedLine>());
  }
  GeneratedLine& line = *g.lines[static_cast<std::size_t>(g.index)];
  std::size_t length = 0;
  constexpr std::size_t kRoom = kLineBufferSize - 2;
  if (leading_blank) line.text[length++] = ' ';
  for (const char* p = text; *p != '\0' && length < kRoom; ++p) line.text[length++] = *p;
  if (add_new_line) line.text[length++] = '\n';
  line.text[length] = '\0';
  line.saved_options = options().listing_flags;
  options().listing_flags = options_word;
  // Each line is a source of its own on the save stack, so that whatever
  // was current below it comes back when it ends.
  redirect_input_A05(generated_line_getch);
  g.read = 0;
}

int generated_line_getch() {
  scanner().new_line_pending = false;
  if (g.index < 0) return -1;
  GeneratedLine& line = *g.lines[static_cast<std::size_t>(g.index)];
  unsigned char c = static_cast<unsigned char>(line.text[g.read]);
  if (c != '\0') {
    ++g.read;
    return c;
  }
  options().listing_flags = line.saved_options;
  --g.index;
  if (g.index >= 0) g.read = g.lines[static_cast<std::size_t>(g.index)]->saved_read;
  handle_save_getch(nullptr, 2);
  return continue_input_A05();
}

bool generated_line_active() { return g.index >= 0; }

const char* generated_line_text() {
  return g.index >= 0 ? g.lines[static_cast<std::size_t>(g.index)]->text : "";
}

void reset_generated_lines_A05() {
  g.lines.clear();
  g.index = -1;
  g.read = 0;
}

}  // namespace assembler
