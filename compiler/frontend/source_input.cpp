/*
 * Turns the main source and its nested includes into one stream of characters. get_source_char
 * takes characters from a single buffered line and calls read_source_line when that line runs out;
 * the reader refills the buffer from the current handle and returns to the including file when an
 * include ends. All of this shares the run's SourceInputState, so init_source_input has to set the
 * handle and the copy limits before the first read. Pushing an include swaps the handle and the
 * line counters but leaves the buffered line alone, so the rest of the directive's line can still
 * be read.
 */
#include "compiler/frontend/source_input.h"

#include <cstring>
#include <string>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/files.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/list_file.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

constexpr int kOutputNumber = 0xFFFF;

SourceInputState& in() { return run().source; }

// The trigraph finals and what they stand for.
constexpr char kTrigraphs[][2] = {{'=', '#'},  {'(', '['}, {'/', '\\'}, {')', ']'}, {'\'', '^'},
                                  {'<', '{'}, {'!', '|'}, {'>', '}'},  {'-', '~'}};

int trigraph(int c) {
  for (const auto& t : kTrigraphs)
    if (t[0] == c) return static_cast<unsigned char>(t[1]);
  return -1;
}

bool reading_include() { return !in().stack.empty(); }

// Needs the counters already advanced for this line. The copy is made because the next read
// overwrites the buffer, and the object's text list and the pending listing line share it. An
// include depth above listing_limit leaves before object_limit is tested, so listing_limit must
// not be lower than object_limit.
void keep_line() {
  SourceInputState& s = in();
  int depth = include_depth();
  if (depth > s.listing_limit) return;
  std::size_t count = s.line.size() + 1;
  char* copy = static_cast<char*>(arena_alloc_M00(count + 2));
  copy_line_for_messages(copy, s.line.c_str(), count + 2, count);
  if (depth <= s.object_limit) {
    auto* text = static_cast<SourceText*>(arena_alloc_M00(sizeof(SourceText)));
    *text = SourceText{copy, s.line.size(), nullptr};
    if (s.texts_last == nullptr)
      s.texts_first = text;
    else
      s.texts_last->next = text;
    s.texts_last = text;
    ++s.kept_lines;
  }
  if (run().cfe.list_file == nullptr || (reading_include() && !run().options.list_includes)) return;
  // Whether this line is active is not known until it has been scanned, so it waits with its own
  // number and the next read_source_line lists or drops it.
  if (run().options.list_active_only) {
    s.pending_list_line = copy;
    s.pending_list_number = run().cfe.current_line;
  } else {
    list_source_line_M00(copy, run().cfe.current_line);
  }
}

void set_debug_line() {
  SourceInputState& s = in();
  if (run().cfe.debug_flags == 0) return;
  if (run().cfe.debug_flags & 0x8)
    s.debug_line = s.total_lines;
  else
    s.debug_line = reading_include() ? 0 : run().cfe.current_line;
}

}  // namespace

int include_depth() { return static_cast<int>(in().stack.size()); }

// Copies count bytes, the last normally the terminator, into size bytes. An embedded zero byte
// would end the text early, so it becomes a backslash and '0', or a blank when just one character
// still fits. For the bytes a, 0, b and the terminator, size 4 gives a\0 and size 3 gives "a ".
void copy_line_for_messages(char* destination, const char* source, std::size_t size, std::size_t count) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < count && out + 1 < size; ++i) {
    char c = source[i];
    if (c == '\0' && i + 1 < count) {
      std::size_t left = size - out;
      if (left > 2) {
        destination[out++] = '\\';
        destination[out++] = '0';
      } else {
        destination[out++] = left == 2 ? ' ' : c;
      }
      continue;
    }
    destination[out++] = c;
    if (c == '\0') return;
  }
  destination[out < size ? out : size - 1] = '\0';
}

// A limit is the deepest include level whose lines are copied: -1 copies nothing, 0 the main
// source alone, kMaxIncludeDepth every level.
void init_source_input() {
  SourceInputState& s = in();
  s.handle = run().files.source_handle;
  s.file_number = 0;
  s.line.reserve(512);
  const CfeData& cfe = run().cfe;
  const OptionVariables& o = run().options;
  bool listing_includes = o.list_includes != 0;
  if (cfe.debug_flags != 0 && !(cfe.debug_flags & 0x4)) {
    bool with_includes = (cfe.debug_flags & 0x8) != 0;
    s.listing_limit = with_includes || o.list_mnemonics || listing_includes ? kMaxIncludeDepth : 0;
    s.object_limit = with_includes ? kMaxIncludeDepth : 0;
  } else if (cfe.list_file != nullptr) {
    s.listing_limit = listing_includes ? kMaxIncludeDepth : 0;
  }
}

// Returns 1 with a line that ends in a newline, or 0 at the end of all input.
int read_source_line() {
  SourceInputState& s = in();
  s.line.clear();
  s.read_position = 0;
  // Stands before the end test so that the last line of the input is listed too.
  if (s.pending_list_line != nullptr) {
    if (s.directive_line || s.lines_active) list_source_line_M00(s.pending_list_line, s.pending_list_number);
    s.pending_list_line = nullptr;
    s.directive_line = false;
  }
  if (s.end_of_input) return 0;
  // The include's last line had no newline and has now been used, so the including file can become
  // current before anything is read or counted.
  if (s.pop_pending) {
    pop_include_file();
    s.pop_pending = false;
  }
  const int tab = run().options.tab_size > 0 ? run().options.tab_size : 8;
  for (;;) {
    int c = s.handle != nullptr ? host().getc(s.handle) : -1;
    if (c < 0) {
      if (!reading_include()) {
        // A last line without a newline gets one and is still delivered; the flag makes the next
        // call return 0.
        s.end_of_input = true;
        if (s.line.empty()) return 0;
        s.line += '\n';
        break;
      }
      if (!s.line.empty()) {
        s.line += '\n';
        // Popping here would count this line, and report it in messages, under the including file,
        // so the pop waits for the next call.
        s.pop_pending = true;
        break;
      }
      pop_include_file();
      continue;
    }
    if (c == '\t') {
      // Goes to the next multiple of the tab size: with 8, a line of 3 characters grows to 8, and
      // one of 8 grows to 16.
      std::size_t next = (s.line.size() / tab + 1) * tab;
      s.line.append(next - s.line.size(), ' ');
      continue;
    }
    s.line += static_cast<char>(c);
    if (c == '\n') break;
  }
  CfeData& cfe = run().cfe;
  ++cfe.current_line;
  ++s.total_lines;
  // Tokens refer to their line by slot index, so the new line must not overwrite a slot that one
  // of them still uses.
  s.message = free_message_line();
  copy_line_for_messages(s.message_lines[s.message], s.line.c_str(), kMessageCopySize, s.line.size() + 1);
  host().line_progress(s.total_lines);
  set_debug_line();
  keep_line();
  return 1;
}

// Three token positions can hold at most three of the four slots, so one is free.
int free_message_line() {
  const ScannerState& scan = run().scanner;
  for (int i = 0; i < 4; ++i)
    if (i != scan.current.line_index && i != scan.previous.line_index && i != scan.pending.line_index) return i;
  report_internal_error_M00("scan_M07", "No source buffer", 0, 0);
}

int get_source_char() {
  SourceInputState& s = in();
  // Once the end is reached, later calls keep returning -1 without reading again.
  if (s.input_finished) return -1;
  for (;;) {
    if (s.read_position >= s.line.size()) {
      if (!read_source_line()) {
        s.input_finished = true;
        return -1;
      }
    }
    // The unsigned cast keeps bytes from 0x80 up from being negative and confused with the -1 for
    // the end.
    int c = static_cast<unsigned char>(s.line[s.read_position++]);
    if (c == '?' && s.read_position + 1 < s.line.size() && s.line[s.read_position] == '?') {
      int replaced = trigraph(static_cast<unsigned char>(s.line[s.read_position + 1]));
      if (replaced >= 0) {
        c = replaced;
        s.read_position += 2;
      }
    }
    if (c != '\\' || s.read_position >= s.line.size() || s.line[s.read_position] != '\n') return c;
    // A backslash before the line end joins the next line; at the end of
    // all input it stands for the line end.
    s.read_position = s.line.size();
    if (!read_source_line()) {
      s.input_finished = true;
      return '\n';
    }
  }
}

void push_include_file(const char* name, bool quoted) {
  SourceInputState& s = in();
  CfeData& cfe = run().cfe;
  // Checked before anything changes, so after this error reading goes on in the current file.
  if (include_depth() >= kMaxIncludeDepth) {
    cfe.msg_number = kMaxIncludeDepth;
    report_error_M00(1);
    return;
  }
  const IncludePrefix* prefix = run().files.prefixes_first;
  // The first prefix is for quoted names; a name in angle brackets starts at the second and is not
  // found if there is none.
  if (!quoted && prefix != nullptr) prefix = prefix->next;
  for (; prefix != nullptr; prefix = prefix->next) {
    std::string composed = prefix->prefix;
    // A name from the root opens as given; a prefix gets its separator.
    if (name[0] == '/') {
      composed.clear();
    } else if (!composed.empty() && composed.back() != '/' && composed.back() != '\\' && composed.back() != ':') {
      composed += '/';
    }
    composed += name;
    const char* opened_name = nullptr;
    int number = s.next_file_number;
    std::FILE* file = open_file_M03(kReadText, &opened_name, nullptr, composed.c_str(), nullptr, kFailureSilent,
                                    s.next_file_number, &number);
    if (file == nullptr) continue;
    // The including file's position is saved before the fields are overwritten. Its line number is
    // that of the directive, so after the pop the next line read counts one higher.
    s.stack.push_back(IncludeLevel{s.handle, s.file_number, cfe.current_line, cfe.current_file});
    s.handle = file;
    s.file_number = number;
    cfe.current_line = 0;
    cfe.current_file = opened_name;
    // The counter moves on when the open used the proposed number; a file given a different number
    // leaves it free for the next include.
    if (number == s.next_file_number) ++s.next_file_number;
    return;
  }
  cfe.msg_text = name;
  report_error_M00(2);
}

// Does nothing at depth 0, so the main source's handle is not closed here.
void pop_include_file() {
  SourceInputState& s = in();
  if (s.stack.empty()) return;
  host().fclose(s.handle);
  IncludeLevel parent = s.stack.back();
  s.stack.pop_back();
  s.handle = parent.handle;
  s.file_number = parent.file_number;
  run().cfe.current_line = parent.line;
  run().cfe.current_file = parent.name;
}

void close_include_files() {
  SourceInputState& s = in();
  while (!s.stack.empty()) pop_include_file();
}

void list_include_files() {
  if (run().cfe.list_file == nullptr) return;
  bool any = false;
  std::vector<bool> listed;
  for (const OpenedFile* f = run().files.opened_first; f != nullptr; f = f->next) {
    // Number 0 is the main source. Skipping kOutputNumber here also keeps the vector below from
    // growing to 65536 entries.
    if (f->number == 0 || f->number == kOutputNumber || f->type != kReadText) continue;
    if (static_cast<std::size_t>(f->number) >= listed.size()) listed.resize(f->number + 1, false);
    // A file opened more than once under the same number is listed once, at its first place in the
    // chain.
    if (listed[f->number]) continue;
    listed[f->number] = true;
    // The heading waits for the first include found, so a run without includes prints nothing.
    if (!any) {
      list_text("            #include file(s):");
      list_newline_M00();
      list_newline_M00();
      any = true;
    }
    list_text("       [%2d]       %s", f->number, f->name);
    list_newline_M00();
  }
  if (any) {
    list_newline_M00();
    list_newline_M00();
  }
}

void notify_phase(int n) { host().phase(n); }

}  // namespace compiler
