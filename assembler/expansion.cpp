/*
 * Keeps a stack of line producers and hands their text to the scanner one character at a time.
 * When the current line is used up, expansion_getch_A10 has produce_line ask the top frame for
 * another, dropping frames that have none. With the stack empty it restores the reader's line
 * buffer and goes on with the earlier input. Stack, current line and mirror share one static
 * state, which reset_expansion_A10 clears.
 */
#include "assembler/expansion.h"

#include <cstring>
#include <vector>

#include "assembler/char_sources.h"
#include "assembler/core_services.h"
#include "assembler/host.h"
#include "assembler/listing_generated_text.h"
#include "assembler/source_reader.h"

namespace assembler {
namespace {

struct Frame {
  ExpansionKind kind;
  void* owner;
  ExpansionProducer producer;
  bool finished;
  const MacroCallPosition* call;
};

struct ExpansionState {
  std::vector<Frame> frames;
  ExpandedLine line{};
  int read = 0;
  // The statements read from an expanded line take their text and caret
  // columns from this copy (cut to what a source line can hold).
  LineBuffer mirror{};
  const MacroCallPosition* line_call = nullptr;
  bool echo = false;
};

ExpansionState x;

std::uint16_t line_flags(ExpansionKind kind) {
  switch (kind) {
    case ExpansionKind::macro: return kMacroLineFlag;
    case ExpansionKind::structured: return kStructuredLineFlag;
    default: return kRepeatLineFlag;
  }
}

void mirror_line() {
  const int n = x.line.length < kLineBufferSize - 1 ? x.line.length : kLineBufferSize - 1;
  std::memcpy(x.mirror.text, x.line.text, static_cast<std::size_t>(n));
  // The mirror ends in a new line even if the producer's line was cut or had none: "abc" becomes
  // four characters, and "abc" with its new line stays at four.
  if (n == 0 || x.mirror.text[n - 1] != '\n') {
    x.mirror.text[n] = '\n';
    x.mirror.length = n + 1;
  } else {
    x.mirror.length = n;
  }
  x.mirror.text[x.mirror.length] = '\0';
  x.mirror.read = 0;
}

// The listing keeps the text of every line it shows.
void show_line(ExpansionKind kind) {
  // The mirror is overwritten by the next line, so the listing gets its own copy, terminator
  // included.
  char* text = static_cast<char*>(get_memory_AI00(static_cast<std::size_t>(x.mirror.length) + 1));
  std::memcpy(text, x.mirror.text, static_cast<std::size_t>(x.mirror.length) + 1);
  clear_generated_line_text_A40();
  set_generated_line_text_A40(text, line_flags(kind));
}

void pop_frame() {
  // Copied and removed before leave runs, so the callback sees the stack without this frame and
  // may reuse the owner.
  Frame f = x.frames.back();
  x.frames.pop_back();
  if (f.producer.leave != nullptr) f.producer.leave(f.owner);
}

// The top frame's next line; frames without one leave the stack.
bool produce_line() {
  while (!x.frames.empty()) {
    Frame& top = x.frames.back();
    // next_line must leave the frame stack alone: top refers into the vector and is read again
    // below.
    if (!top.finished && top.producer.next_line(top.owner, &x.line)) {
      x.read = 0;
      x.line_call = top.call;
      mirror_line();
      show_line(top.kind);
      return true;
    }
    pop_frame();
  }
  return false;
}

void end_expansion() {
  set_line_buffer(reader_line_buffer());
  clear_generated_line_text_A40();
  x.line.length = 0;
  x.read = 0;
  x.line_call = nullptr;
  handle_save_getch(nullptr, 2);
}

}  // namespace

void push_expansion(ExpansionKind kind, void* owner, const ExpansionProducer& producer,
                    const MacroCallPosition* call) {
  const bool first = x.frames.empty();
  x.frames.push_back(Frame{kind, owner, producer, false, call != nullptr ? call : x.line_call});
  // A nested push does not cut the current line; its remaining characters are delivered before the
  // new frame's first line.
  if (!first) return;
  // Whatever is left of the line that started the expansion is not read.
  x.line.length = 0;
  x.read = 0;
  redirect_input_A05(expansion_getch_A10);
}

void finish_expansion(void* owner) {
  // Searches from the top, so the innermost frame of an owner is marked. It is only marked,
  // because its current line may still be being read.
  for (auto it = x.frames.rbegin(); it != x.frames.rend(); ++it)
    if (it->owner == owner) {
      it->finished = true;
      return;
    }
}

ExpansionKind innermost_expansion() {
  for (auto it = x.frames.rbegin(); it != x.frames.rend(); ++it)
    if (!it->finished) return it->kind;
  return ExpansionKind::none;
}

bool expansion_active() { return !x.frames.empty(); }

const ExpandedLine& current_expanded_line() { return x.line; }

const MacroCallPosition* expanded_line_macro_call() { return x.frames.empty() ? nullptr : x.line_call; }

void set_expansion_echo(bool on) { x.echo = on; }

int expansion_getch_A10() {
  if (x.read >= x.line.length && !produce_line()) {
    end_expansion();
    return continue_input_A05();
  }
  set_line_buffer(&x.mirror);
  // The cast keeps characters above 127 from turning into negative values.
  const int c = static_cast<unsigned char>(x.line.text[x.read++]);
  // When the mirror was cut, the scanner still gets the whole line while the mirror's position
  // stops at its end.
  x.mirror.read = x.read < x.mirror.length ? x.read : x.mirror.length;
  if (x.echo && innermost_expansion() == ExpansionKind::macro) console_char(c);
  return c;
}

void reset_expansion_A10() {
  x.frames.clear();
  x.line.length = 0;
  x.read = 0;
  x.mirror = LineBuffer{};
  x.line_call = nullptr;
  x.echo = false;
}

}  // namespace assembler
