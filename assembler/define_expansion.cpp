/*
 * Expands defined names by switching the character input to their replacement text. expand_define
 * decides whether a name may expand, has its arguments collected into shared slots and calls
 * push_io_status; define_text_getch then delivers text and arguments until pop_io_status returns
 * to the enclosing input. Arguments are recorded through a tap on the reader, which runs ahead of
 * the tokens, so recording positions are corrected by the characters still pending. A definition
 * stays blocked after its text ends until release_finished_expansions is called before a later
 * token.
 */
#include "assembler/define_expansion.h"

#include <cstring>
#include <string>
#include <vector>

#include "assembler/char_sources.h"
#include "assembler/core_services.h"
#include "assembler/define_records.h"
#include "assembler/diagnostics.h"
#include "assembler/ident_tree.h"
#include "assembler/include_stack.h"
#include "assembler/option_state.h"
#include "assembler/source_reader.h"
#include "assembler/token_codes.h"
#include "assembler/token_front_end.h"
#include "assembler/token_helpers.h"

namespace assembler {
namespace {

// A runaway expansion within one physical line stops here.
constexpr int kRunawayLimit = 10003;

// The reading position within one replacement text. While in_argument is set, characters come from
// the slot at offset; text already points behind the marker, so reading resumes there. A null text
// means nothing is being replayed.
struct Replay {
  IdentNode* ident = nullptr;
  int argument_base = 0;
  const char* text = nullptr;
  bool in_argument = false;
  int slot = 0;
  std::size_t offset = 0;
};

// The state of the enclosing expansion, kept while an inner one runs.
struct Frame {
  Replay enclosing;
  // The character that was current when the expansion began; pop_io_status delivers it as the
  // first one after the text.
  int saved_char;
  bool redirected;  // this expansion put the replay source on the save stack
};

struct Collection {
  std::string recording;
};

// A replacement text ends when the character after its last name is read,
// before that name is classified; the symbol stays active until then, so
// that the name is seen as a recursive use.
struct ExpansionState {
  // Definitions whose text has been read to its end but whose active mark is still set.
  std::vector<DefineRecord*> finished;
  Frame frames[kMaxExpansionDepth];
  int depth = 0;
  Replay replay;
  // One array serves all nested expansions: each owns the range that begins at its argument base,
  // and active_slots is the first free index.
  std::string slots[kArgumentSlots];
  int active_slots = 0;
  Collection collections[kMaxArgumentCollections];
  int collecting = 0;
  std::int32_t guard_line = -1;
  int guard_count = 0;
};

ExpansionState x;
// The name whose text the next push_io_status replays.
IdentNode* expanding_name = nullptr;

// Records for the innermost collection only; negative codes such as the end of input are not
// characters and are left out.
void record_char(int c) {
  if (x.collecting > 0 && c >= 0) x.collections[x.collecting - 1].recording.push_back(static_cast<char>(c));
}

std::string& recording() { return x.collections[x.collecting - 1].recording; }

// Recorded characters from the current one on (it and those pushed back).
std::size_t recorded_lookahead() {
  return static_cast<std::size_t>(pushed_back_count() + (current_char() >= 0 ? 1 : 0));
}

// The position in the recording up to which tokens have consumed it. With "ab, " recorded and the
// reader one character ahead, the mark is 3.
std::size_t lookahead_mark() {
  std::size_t tail = recorded_lookahead();
  std::size_t size = recording().size();
  return tail <= size ? size - tail : 0;
}

// The name and its follower leave the enclosing recording: the expansion's
// text is recorded in their place.
void take_back_name(const IdentNode* node) {
  std::string& text = recording();
  // The follower is removed as well, because for a name without parameters it comes again when the
  // text ends. From "x+MAX(" with '(' current and nothing pushed back, four characters go and "x+"
  // stays.
  std::size_t remove = std::strlen(node->name) + (current_char() >= 0 ? 1 : 0);
  std::size_t tail = static_cast<std::size_t>(pushed_back_count());
  if (remove + tail > text.size()) return;
  text.erase(text.size() - tail - remove, remove);
}

bool is_argument_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\n' || c == '\r'; }

// Blanks and comments collapse to one blank, outer blanks go, quoted text
// stays as written.
std::string rewrite_argument(const std::string& raw) {
  std::string out;
  bool pending_blank = false;
  for (std::size_t i = 0; i < raw.size();) {
    char c = raw[i];
    if (is_argument_blank(c)) {
      pending_blank = true;
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < raw.size() && raw[i + 1] == '*') {
      std::size_t end = raw.find("*/", i + 2);
      // A comment that is not closed takes the rest of the argument with it.
      i = end == std::string::npos ? raw.size() : end + 2;
      pending_blank = true;
      continue;
    }
    if (pending_blank && !out.empty()) out.push_back(' ');
    pending_blank = false;
    if (c == '"' || c == '\'') {
      out.push_back(c);
      for (++i; i < raw.size(); ++i) {
        out.push_back(raw[i]);
        // An escaped quote is copied together with its backslash, so it does not end the quoted
        // text.
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == c) {
          out.push_back(raw[++i]);
          continue;
        }
        if (raw[i] == c) {
          ++i;
          break;
        }
      }
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

void start_collection() {
  ++x.collecting;
  recording().clear();
  set_char_tap(record_char);
}

void end_collection() {
  --x.collecting;
  // The tap stays while an outer collection is still recording.
  if (x.collecting == 0) set_char_tap(nullptr);
}

// Slots are given back only from the top: a range at base 3 with two slots is freed when
// active_slots is 5. Otherwise it stays taken until pop_io_status ends the outermost expansion.
void release_slots(int base, int count) {
  if (x.active_slots == base + count) x.active_slots = base;
}

class ArgumentCollector {
 public:
  ArgumentCollector(IdentNode* node, DefineRecord* define, int base)
      : node_(node), parameters_(define->parameter_count), base_(base) {}

  // False when the name stays a plain identifier.
  bool collect();

 private:
  bool end_argument(std::size_t mark);
  void fill_missing();

  IdentNode* node_;
  int parameters_;
  int base_;
  int count_ = 0;
};

// Only a missing opening parenthesis gives false. After other errors the result is true, and the
// expansion goes ahead with the arguments it has.
bool ArgumentCollector::collect() {
  int code = carried_code(get_next_token());
  if (code != kOpenParenToken) {
    user_error_A01(26, nullptr);
    // The token after the name is still the statement's.
    save_or_get_token_A07(1, 1);
    return false;
  }
  std::string& text = recording();
  // Drops everything up to and including the opening parenthesis but keeps characters already read
  // ahead, which belong to the first argument.
  text.erase(0, lookahead_mark());
  if (parameters_ == 0) {
    if (carried_code(get_next_token()) != kCloseParenToken) user_error_A01(17, nullptr);
    return true;
  }
  int depth = 1;
  for (;;) {
    // Taken before the token is read, so it marks where a following comma or parenthesis starts,
    // and the argument ends in front of it.
    std::size_t mark = lookahead_mark();
    code = carried_code(get_next_token());
    if (code == kEndOfInputToken) return true;
    // An argument over the limit is reported and cut to its first kMaxArgumentLength characters,
    // and no further arguments are read.
    if (lookahead_mark() > static_cast<std::size_t>(kMaxArgumentLength)) {
      set_number_argument_A01(kMaxArgumentLength);
      user_error_A01(30, nullptr);
      end_argument(kMaxArgumentLength);
      fill_missing();
      return true;
    }
    if (code == kOpenParenToken) {
      // Commas inside inner parentheses belong to the argument: "f(a,b),c" counts as two
      // arguments, not three.
      ++depth;
    } else if (code == kCloseParenToken && --depth == 0) {
      end_argument(mark);
      if (count_ < parameters_) user_error_A01(32, node_->name);
      fill_missing();
      return true;
    } else if (code == kCommaToken && depth == 1) {
      if (!end_argument(mark)) return true;
      // Removes the argument and its comma: with "a,b" recorded and the mark at 1, "b" remains as
      // the start of the next argument.
      recording().erase(0, mark + 1);
    } else if (code == kHashToken || code == kHashHashToken) {
      warning_A01(7);
      std::size_t length = code == kHashHashToken ? 2 : 1;
      std::string& r = recording();
      if (mark + length <= r.size()) r.erase(mark, length);
    }
  }
}

bool ArgumentCollector::end_argument(std::size_t mark) {
  // A surplus argument is not stored, since its slot would lie outside the range reserved for this
  // expansion.
  if (count_ == parameters_) {
    user_error_A01(31, node_->name);
    return false;
  }
  std::string raw = recording().substr(0, mark);
  std::string text = rewrite_argument(raw);
  if (text.empty()) warning_A01(11);
  x.slots[base_ + count_] = text;
  ++count_;
  return true;
}

// A missing argument repeats the one before it: three parameters with only "5" given all become
// "5". Only a missing first argument is empty.
void ArgumentCollector::fill_missing() {
  for (; count_ < parameters_; ++count_)
    x.slots[base_ + count_] = count_ > 0 ? x.slots[base_ + count_ - 1] : std::string();
}

bool expand_parameterised(IdentNode* node, DefineRecord* define) {
  if (x.collecting == kMaxArgumentCollections) {
    set_number_argument_A01(kMaxArgumentCollections);
    user_error_A01(28, nullptr);
    return false;
  }
  if (x.active_slots + define->parameter_count >= kArgumentSlots) {
    set_number_argument_A01(kArgumentSlots);
    user_error_A01(27, nullptr);
    return false;
  }
  int base = x.active_slots;
  // Reserved before the arguments are read, so names expanded inside them get slots above this
  // range and do not overwrite it.
  x.active_slots += define->parameter_count;
  start_collection();
  ArgumentCollector collector(node, define, base);
  bool collected = collector.collect();
  end_collection();
  if (!collected) {
    release_slots(base, define->parameter_count);
    return false;
  }
  // Set only after collecting, because expansions inside the arguments use the same variable and
  // push_io_status clears it.
  expanding_name = node;
  return push_io_status(define->text, base);
}

}  // namespace

// Returns 1 when the replacement text is now the input and 0 when the name is to be treated as an
// ordinary identifier.
int expand_define(IdentNode* node) {
  DefineRecord* define = node->define;
  if (define == nullptr) define = search_ident_tree_A07(node->name)->define;
  if (total_lines_read() != x.guard_line) {
    x.guard_line = total_lines_read();
    x.guard_count = 0;
  }
  // From the limit on, the definition is marked active as if it were already expanding, so the
  // check below refuses it and the line can end.
  if (++x.guard_count >= kRunawayLimit && define->active == 0) define->active = 1;
  if (define->active != 0) {
    // While blocked, active counts the refused uses: the first raises it to 2 in silence, the
    // second to 3 with the warning.
    ++define->active;
    if (define->active >= 3) warning_A01(12);
    return 0;
  }
  // Marked before the arguments are read, so the name is refused inside its own arguments too.
  define->active = 1;
  if (x.collecting > 0) take_back_name(node);
  bool started = false;
  if (define->parameter_count >= 0) {
    started = expand_parameterised(node, define);
  } else {
    const char* text = define->parameter_count == kPredefinedSymbol && define->text_function != nullptr
                           ? define->text_function()
                           : define->text;
    expanding_name = node;
    started = push_io_status(text, 0);
  }
  if (!started) define->active = 0;
  return started ? 1 : 0;
}

bool push_io_status(const char* text, int argument_base) {
  IdentNode* ident = expanding_name;
  expanding_name = nullptr;
  if (x.depth == kMaxExpansionDepth) {
    set_number_argument_A01(kMaxExpansionDepth);
    user_error_A01(29, nullptr);
    // No pop will follow for an expansion that did not start, so its slots are released here.
    if (ident != nullptr && ident->define != nullptr && ident->define->parameter_count > 0)
      release_slots(argument_base, ident->define->parameter_count);
    return false;
  }
  Frame& frame = x.frames[x.depth];
  frame.enclosing = x.replay;
  frame.saved_char = swap_current_char(' ');
  // Only a change from another source goes on the save stack. An expansion directly inside another
  // reuses the replay source, and the flag tells pop_io_status whether there is a source to
  // restore.
  frame.redirected = current_source() != define_text_getch;
  if (frame.redirected) redirect_input_A05(define_text_getch);
  ++x.depth;
  x.replay = Replay{};
  x.replay.ident = ident;
  x.replay.argument_base = argument_base;
  x.replay.text = text;
  // Must follow the setup of the replay, from which it reads. An empty text ends within this very
  // call, and the saved character becomes current again.
  set_current_char(get_char_A05());
  return true;
}

int pop_io_status() {
  if (x.depth == 0) {
    internal_error_AI00("A06:pop_io_status", "no stack", 0, 0);
    return -1;
  }
  IdentNode* ident = x.replay.ident;
  if (ident != nullptr && ident->define != nullptr) {
    x.finished.push_back(ident->define);
    if (ident->define->parameter_count > 0)
      release_slots(x.replay.argument_base, ident->define->parameter_count);
  }
  --x.depth;
  Frame& frame = x.frames[x.depth];
  x.replay = frame.enclosing;
  if (frame.redirected) handle_save_getch(nullptr, 2);
  // With no expansion running and no arguments being collected, no slot is in use, which also
  // recovers ranges that release_slots left taken.
  if (x.depth == 0 && x.collecting == 0) x.active_slots = 0;
  return frame.saved_char;
}

bool expanding_defines() { return x.depth > 0; }

// Loops until a character is found, so an empty argument yields nothing. Characters are returned
// as unsigned values, which keeps those above 127 apart from the -1 for no text.
int define_text_getch() {
  for (;;) {
    Replay& r = x.replay;
    if (r.text == nullptr) return -1;
    if (r.in_argument) {
      const std::string& argument = x.slots[r.slot];
      if (r.offset < argument.size()) return static_cast<unsigned char>(argument[r.offset++]);
      r.in_argument = false;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(*r.text);
    if (c == 0) return pop_io_status();
    if (c == static_cast<unsigned char>(kParameterMarker) && r.text[1] != '\0') {
      int k = static_cast<unsigned char>(r.text[1]);
      r.text += 2;
      // The byte after the marker counts parameters from 1: with base 4, a 2 selects slot 5. An
      // index outside the array is passed over without output.
      r.slot = r.argument_base + k - 1;
      if (r.slot < 0 || r.slot >= kArgumentSlots) continue;
      r.offset = 0;
      r.in_argument = true;
      continue;
    }
    ++r.text;
    return c;
  }
}

// Uses are appended at the tail and so stay in the order they were met; without a cross reference
// nothing is allocated.
void note_define_use(DefinePosition** uses) {
  if (options().cross_reference == 0) return;
  auto* position = static_cast<DefinePosition*>(get_memory_AI00(sizeof(DefinePosition)));
  *position = DefinePosition{current_input().file_number, position_line(), nullptr};
  DefinePosition** tail = uses;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = position;
}

namespace {
// Sets active to 0 whatever its count, so the refused uses counted during the expansion are
// forgotten as well.
[[gnu::noinline]] void release_expansions() {
  for (DefineRecord* define : x.finished) define->active = 0;
  x.finished.clear();
}
}  // namespace

// Asked before every token: nearly always there is nothing to release.
void release_finished_expansions() {
  if (!x.finished.empty()) release_expansions();
}

void clear_expansion_counter() { x.guard_count = 0; }

// The frames need no clearing: with depth at 0, each is written by push_io_status before it is
// read.
void reset_define_expansion_A05() {
  for (std::string& slot : x.slots) slot.clear();
  for (Collection& c : x.collections) c.recording.clear();
  x.depth = 0;
  x.replay = Replay{};
  expanding_name = nullptr;
  x.active_slots = 0;
  x.collecting = 0;
  x.guard_line = -1;
  x.guard_count = 0;
  x.finished.clear();
  set_char_tap(nullptr);
}

}  // namespace assembler
