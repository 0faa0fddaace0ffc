/*
 * Fills the ring of cached listing lines from the disassembler and moves the window's top over it.
 * A fill starts below the wanted address and disassembles forward, because an instruction's length
 * is known only once it is decoded. Scrolling up past the head refills around the old top and
 * looks it up again; scrolling down appends at the tail, which drops the oldest line of a full
 * ring. The functions share one control record, and the program and host are reached through two
 * bound service tables.
 */
#include "simulator/debugger/asm_cache/asm_window.h"

#include <cstring>
#include <initializer_list>

namespace rimz80 {

namespace {

// A fill starts at most this far below its address, and keeps this much
// room before the end of the code space.
constexpr uint32_t kBackwardReach = 400;
constexpr uint32_t kEndRoom = 200;
constexpr int kExtendStep = 20;
constexpr uint8_t kLineFlagBits = 0x05;

const char* no_text(uint32_t, uint32_t* next) {
  *next = 0;
  return "";
}
uint32_t full_mask() { return 0xFFFFFFFF; }
uint8_t no_flags(uint32_t) { return 0; }
uint32_t no_address(uint32_t) { return 0; }
bool no_statement(uint32_t, AsmSourceStatement*) { return false; }
intptr_t no_answer(const void*) { return 0; }
void no_mark(uint32_t, int, int) {}
uint32_t no_file(const void*) { return 0; }
void no_report(const char*, const char*) {}

AsmWindowServices g_services{no_text,   full_mask, no_flags, no_address, no_address,
                             no_statement, no_answer, no_mark, no_file,   no_report};

uint32_t no_statement_address(const char*, uint32_t) { return 0; }
bool any_address(uint32_t) { return true; }
void no_error(uint32_t) {}
void no_clear() {}
void no_position(int, intptr_t) {}

AsmStatementServices g_statement_services{no_statement_address, any_address, no_error, no_clear,
                                          no_position};

// The level command's record: a position is given with location kind 4;
// view word 2 asks for the assembly view.
constexpr uint8_t kPositionGiven = 4;
constexpr uint32_t kAssemblyView = 2;
constexpr int kPositionAddress = 2;
constexpr int kPositionNone = 0;

AsmCacheControl& control() { return *asm_cache_control_M22(); }
const AsmCodeSpace& space() { return asm_code_space_M22(); }
// With a scale of 2, byte address 0x100 becomes host address 0x80; a scale of 0 counts as 1 so
// that the division cannot fail.
uint32_t host_units(uint32_t address) { return address / (space().scale ? space().scale : 1); }

bool is_code(const AsmCacheNode* node) { return node->source_item == nullptr; }

void copy_text(AsmCacheNode* node, const char* text, std::size_t length) {
  if (length > kAsmCacheTextSize - 1) length = kAsmCacheTextSize - 1;
  std::memcpy(node->text, text, length);
  node->text[length] = '\0';
}

bool hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The columns of a listing line: the code bytes (after the address field,
// with the bank and colon of a banked address, and the executed mark) and
// the mnemonic.
struct LineColumns {
  std::size_t bytes_start = 0;
  std::size_t bytes_end = 0;
  std::size_t mnemonic = 0;
};

// For "0100 210045  LD HL,4500H" this gives bytes_start 5, bytes_end 11 and mnemonic 13. A bank
// such as "01:" is taken as the first run of digits, and the address as a second.
LineColumns columns_of(const char* text) {
  LineColumns c;
  std::size_t p = 0;
  while (hex_digit(text[p])) ++p;
  if (text[p] == ':') {
    ++p;
    while (hex_digit(text[p])) ++p;
  }
  while (text[p] == ' ' || text[p] == '*') ++p;
  c.bytes_start = p;
  while (hex_digit(text[p])) ++p;
  c.bytes_end = p;
  while (text[p] == ' ' || text[p] == '\t') ++p;
  c.mnemonic = p;
  return c;
}

int lines_of(const AsmCacheNode* node) { return is_code(node) ? 1 : node->line_count; }

// The lines from the window's first line to the end of the cache, counting
// no further than limit.
int lines_below_top(int limit) {
  // The limit is tested between nodes, so a source entry of several lines can carry the result
  // past it. The top node counts only from subline on: 5 lines with subline 3 add 3.
  const AsmCacheControl& c = control();
  int lines = 0;
  int subline = c.subline;
  for (const AsmCacheNode* node = c.top; node != c.tail && lines < limit; node = node->next) {
    lines += lines_of(node) - (subline - 1);
    subline = 1;
  }
  return lines;
}

// The first node from the head with the address and source item (label lines
// included), or null.
AsmCacheNode* find_node(uint32_t address, const void* source_item) {
  const AsmCacheControl& c = control();
  for (AsmCacheNode* node = c.head; node != c.tail; node = node->next)
    if (node->address == address && node->source_item == source_item) return node;
  return nullptr;
}

// A next address below the address is the disassembler's wrap into its
// range, brought back; one that does not move on ends the disassembly.
uint32_t wrap_back(uint32_t address, uint32_t next) {
  if (next == address) return 0;
  if (next == 0 || next > address) return next;
  const uint32_t mask = g_services.address_mask();
  // The advance within the mask is added to the full address: with mask 0xFFFF, 0x12345 followed
  // by 0x2348 gives 0x12348. If the result still lies below address, 0 ends the disassembly.
  const uint32_t back = (next & mask) - (address & mask) + address;
  return back < address ? 0 : back;
}

bool strictly_between(uint32_t boundary, uint32_t low, uint32_t high) {
  return boundary > low && boundary < high;
}

// The caller must rule out the first cached line beforehand: the ring has no end, so the node
// before head is outside the cache. An earlier node is entered at its last line.
void step_top_up() {
  AsmCacheControl& c = control();
  if (c.subline > 1) {
    --c.subline;
    return;
  }
  c.top = c.top->previous;
  c.subline = static_cast<uint16_t>(lines_of(c.top));
}

void step_top_down() {
  AsmCacheControl& c = control();
  if (c.subline < lines_of(c.top)) {
    ++c.subline;
    return;
  }
  c.top = c.top->next;
  c.subline = 1;
}

bool at_first_line() {
  const AsmCacheControl& c = control();
  return c.top == c.head && c.subline == 1;
}

// A window no larger than the ring can serve, and no smaller than one line.
int served(int window_lines) {
  if (window_lines < 1) return 1;
  return window_lines > kAsmWindowMaxLines ? kAsmWindowMaxLines : window_lines;
}

}  // namespace

void bind_asm_window_services(const AsmWindowServices& services) { g_services = services; }

void bind_asm_statement_services(const AsmStatementServices& services) { g_statement_services = services; }

bool is_label_line_M22(const AsmCacheNode* node) {
  if (!is_code(node)) return false;
  const std::size_t length = std::strlen(node->text);
  return length > 0 && node->text[length - 1] == ':';
}

AsmCacheNode* find_cache_line_M22(uint32_t address) {
  const AsmCacheControl& c = control();
  for (AsmCacheNode* node = c.head; node != c.tail; node = node->next)
    if (is_code(node) && node->address == address && !is_label_line_M22(node)) return node;
  return nullptr;
}

void advance_tail_M22() {
  AsmCacheControl& c = control();
  c.tail = c.tail->next;
  // One node stays free because tail equal to head means empty. When they meet, the oldest line is
  // given up, and a top resting on it moves along to stay inside the cache.
  if (c.tail == c.head) {
    if (c.top == c.head) c.top = c.head->next;
    c.head = c.head->next;
  }
}

void cut_instruction_M22(uint32_t address, uint32_t boundary) {
  AsmCacheNode* node = find_cache_line_M22(address);
  if (!node) return;
  AsmCacheControl& c = control();
  uint32_t keep = boundary - address;
  const LineColumns columns = columns_of(node->text);
  while (keep != 0 && node != c.tail && columns.mnemonic < std::strlen(node->text)) {
    const LineColumns own = columns_of(node->text);
    const uint32_t count = static_cast<uint32_t>((own.bytes_end - own.bytes_start) / 2);
    std::strcpy(node->text + columns.mnemonic, "???");
    if (keep < count) {
      for (std::size_t k = own.bytes_start + 2 * keep; k < own.bytes_end; ++k) node->text[k] = ' ';
      c.tail = node->next;
      return;
    }
    keep -= count;
    node = node->next;
  }
}

uint32_t add_code_lines_M22(uint32_t address, int* line_counter) {
  uint32_t next = 0;
  const char* text = g_services.disassemble(address, &next);
  next = wrap_back(address, next);
  const uint8_t flags = g_services.line_flags(address);
  for (const char* line = text;;) {
    const char* end = std::strchr(line, '\n');
    const std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
    AsmCacheNode* node = control().tail;
    node->address = address;
    node->flags = flags;
    node->source_item = nullptr;
    node->line_count = 1;
    copy_text(node, line, length);
    if (line_counter) ++*line_counter;
    advance_tail_M22();
    // A line feed at the very end closes the last line; without this test it would add an empty
    // node.
    if (!end || end[1] == '\0') break;
    line = end + 1;
  }
  // The instruction must not swallow an address known to start one.
  const AsmCacheControl& c = control();
  // Each cut lowers next, so the following boundary is tested against the shortened instruction:
  // 0x100 to 0x103 with boundaries 0x102 and 0x101 ends at 0x101. An unset target, all ones, is
  // never below next, and a next of 0 allows no cut.
  for (const uint32_t boundary :
       {g_services.next_known_address(address), c.show_target, c.fill_target}) {
    if (!strictly_between(boundary, address, next)) continue;
    cut_instruction_M22(address, boundary);
    next = boundary;
  }
  return next;
}

int add_source_lines_M22(uint32_t address) {
  AsmSourceStatement statement;
  if (!g_services.statement_at(address, &statement) || statement.line_count == 0) return 0;
  AsmCacheNode* node = control().tail;
  // A source entry keeps a line number here, not a memory address, so searches must check the
  // source item as well.
  node->address = statement.first_line;
  node->flags = 0;
  node->source_item = statement.source_item;
  node->text[0] = '\0';
  node->line_count = statement.line_count;
  if (!statement.function_has_lines) {
    // The host's count of the module's lines, relative to the function's
    // first line. A count that leaves the entry without lines, or more than
    // a line count holds, keeps the statement's own.
    const intptr_t answer = g_services.request_asm_line(statement.source_item);
    const int64_t lines = int64_t{statement.line_count} + answer - int64_t{statement.function_first_line};
    if (answer != 0 && lines >= 1 && lines <= UINT16_MAX) node->line_count = static_cast<uint16_t>(lines);
  }
  advance_tail_M22();
  return node->line_count;
}

void move_top_back_M22(int lines) {
  for (int k = 0; k < lines && !at_first_line(); ++k) step_top_up();
}

// Rebuilds the cache with address on top and its source lines, if any, just above the window.
// Where too little code follows, the top moves back to fill the window.
void fill_around_M22(uint32_t address, int window_lines) {
  AsmCacheControl& c = control();
  const AsmCodeSpace& code = space();
  window_lines = served(window_lines);
  // Must be set before lines are added: add_code_lines_M22 reads it to cut an instruction that
  // would run over address.
  c.fill_target = address;

  uint32_t start = address;
  if (code.last >= address && code.last - address < kEndRoom)
    start = code.last >= kEndRoom ? code.last - kEndRoom : 0;
  if (start < code.first) start = code.first;
  start = g_services.previous_known_address(start);
  // The recorded address may be missing (0) or far below; the fill then starts 400 bytes back. For
  // address 0x1000 and a recorded 0, start becomes 0xE70, kept even by the mask.
  if (address > start + kBackwardReach) start = (address - kBackwardReach) & ~1u;
  if (start < code.first) start = code.first;

  c.tail = c.head;
  c.top = c.head;
  c.subline = 1;
  bool added = false;
  uint32_t last_start = start;
  while (start < address) {
    add_source_lines_M22(start);
    const uint32_t next = add_code_lines_M22(start, nullptr);
    added = true;
    last_start = start;
    // Disassembly stopped short of address, so the window shows the last lines that could be
    // cached.
    if (next == 0) {
      c.top = c.tail;
      c.subline = 1;
      move_top_back_M22(window_lines);
      return;
    }
    start = next;
  }
  if (start != address) {
    // When the clamp to the code space put start above address, nothing was added and there is
    // nothing to cut.
    if (added) cut_instruction_M22(last_start, address);
    start = address;
  }
  add_source_lines_M22(start);
  // The tail is the node the next line goes to, so top already names the instruction's first line
  // before it is written.
  c.top = c.tail;
  c.subline = 1;
  if (start > code.last) {
    move_top_back_M22(window_lines);
    return;
  }
  int lines = 0;
  uint32_t next = add_code_lines_M22(start, &lines);
  // If disassembly stops at the requested instruction itself, the top stays on it and is not moved
  // back.
  const bool first_stopped = next == 0;
  while (lines < window_lines && next != 0 && next <= code.last) {
    lines += add_source_lines_M22(next);
    next = add_code_lines_M22(next, &lines);
  }
  if (lines < window_lines && !first_stopped) move_top_back_M22(window_lines - lines);
}

// Returns how many lines are still missing, 0 when all were added; an empty cache has no
// instruction to continue from, so the whole request is missing.
int extend_forward_M22(int lines) {
  AsmCacheControl& c = control();
  if (asm_cache_empty_M22() || lines <= 0) return lines > 0 ? lines : 0;
  // The top must survive the lines that are taken back and rebuilt.
  bool top_moved = false;
  uint32_t top_address = c.top->address;
  const void* top_item = c.top->source_item;
  auto take_back = [&] {
    // Tested before the tail moves, while its previous node is still the one about to be given up.
    if (c.top == c.tail->previous) top_moved = true;
    c.tail = c.tail->previous;
  };
  // Trailing source entries belong to the instruction after them: rebuilt.
  while (c.tail != c.head && !is_code(c.tail->previous)) {
    // These lines were already cached, so they are added to the request; otherwise rebuilding them
    // would use up lines the caller wanted as new ones.
    lines += c.tail->previous->line_count;
    take_back();
  }
  if (c.tail == c.head) return lines;
  // The last instruction is rebuilt whole, label lines and all, since its
  // next address is not kept.
  const uint32_t last = c.tail->previous->address;
  while (c.tail != c.head && is_code(c.tail->previous) && c.tail->previous->address == last) take_back();
  if (top_moved) ++lines;

  int added = 0;
  uint32_t next = add_code_lines_M22(last, nullptr);
  int missing = lines;
  if (next != 0 && next <= space().last) {
    while (added < lines) {
      added += add_source_lines_M22(next);
      if (added >= lines) break;
      next = add_code_lines_M22(next, &added);
      if (next == 0 || next > space().last) break;
    }
    missing = added >= lines ? 0 : lines - added;
  }
  if (top_moved) {
    AsmCacheNode* found = find_node(top_address, top_item);
    // Falls back to the last cached line when the rebuild gave no node with that address and item,
    // so that top does not stay outside the cache.
    c.top = found ? found : c.tail->previous;
    c.subline = 1;
  }
  return missing;
}

// Moves the top by lines, negative for up, and returns the distance really moved. With 3 lines
// left below a full window, a request for 5 returns 3.
int scroll_cache_M22(int lines, int window_lines) {
  AsmCacheControl* c = asm_cache_control_M22();
  if (!c || asm_cache_empty_M22()) return 0;
  window_lines = served(window_lines);
  int moved = 0;
  while (moved > lines) {
    if (at_first_line()) {
      // A source entry's address is a line number, so the node after it supplies the memory
      // address to fill around.
      const uint32_t reference = is_code(c->top) ? c->top->address : c->head->next->address;
      if (reference <= space().first) break;
      const uint32_t address = c->top->address;
      const void* item = c->top->source_item;
      fill_around_M22(reference, window_lines);
      AsmCacheNode* found = find_node(address, item);
      // If the refill did not reach the old top, the cache grows by 20 lines at a time, at most 10
      // times. An answer of 20 means the whole step is missing, so trying again is pointless.
      for (int k = 0; !found && k < kAsmWindowMaxLines / kExtendStep; ++k) {
        if (extend_forward_M22(kExtendStep) == kExtendStep) break;
        found = find_node(address, item);
      }
      if (!found) break;
      c->top = found;
      c->subline = 1;
      if (at_first_line()) break;
    }
    step_top_up();
    --moved;
  }
  // Going down never leaves the window short: the cache is extended first,
  // and where the code space ends the window stops.
  while (moved < lines) {
    // Stepping down needs one line more than the window shows: a window of 20 needs 21 from the
    // top on, or its last row would be empty.
    if (lines_below_top(window_lines + 1) <= window_lines) {
      // Keeps the lines from the top on, old and requested, under the 200 the ring holds;
      // appending more could push out the top node.
      const int room = kAsmWindowMaxLines - lines_below_top(kAsmWindowMaxLines) - 1;
      int want = lines - moved + 1;
      if (want > room) want = room;
      if (want > 0) extend_forward_M22(want);
      if (lines_below_top(window_lines + 1) <= window_lines) break;
    }
    step_top_down();
    ++moved;
  }
  const int shown = lines_below_top(window_lines);
  if (shown < window_lines) {
    extend_forward_M22(window_lines - shown);
    const int short_by = window_lines - lines_below_top(window_lines);
    // At the end of the code the missing rows are taken from above, and each step lowers moved so
    // that the result matches the top's final place.
    for (int k = 0; k < short_by && !at_first_line(); ++k) {
      step_top_up();
      --moved;
    }
  }
  return moved;
}

int window_line_of_M22(uint32_t address, int window_lines) {
  const AsmCacheControl* c = asm_cache_control_M22();
  if (!c || asm_cache_empty_M22()) return -1;
  int line = 0;
  int subline = c->subline;
  for (const AsmCacheNode* node = c->top; node != c->tail && line < window_lines; node = node->next) {
    const int count = lines_of(node) - (subline - 1);
    subline = 1;
    if (is_code(node) && node->address == address && !is_label_line_M22(node)) return line + 1;
    line += count;
  }
  return -1;
}

// Brings address into view. A line already visible is not centred again; otherwise the top is set
// to it and moved up by half a window, 10 lines for a window of 20, as far as lines precede it.
void show_address_M22(uint32_t address, int window_lines) {
  AsmCacheControl* c = asm_cache_control_M22();
  if (!c) return;
  window_lines = served(window_lines);
  int half = window_lines / 2;
  AsmCacheNode* node = find_cache_line_M22(address);
  if (!node) {
    // A later scroll up overwrites fill_target, while this one goes on keeping the shown address
    // an instruction start.
    c->show_target = address;
    fill_around_M22(address, window_lines);
    const bool at_top = c->top != c->tail && is_code(c->top) && c->top->address == address;
    scroll_cache_M22(at_top ? -half : 0, window_lines);
    return;
  }
  const int line = window_line_of_M22(address, window_lines);
  if (line >= 1 && line <= window_lines) {
    half = 0;
  } else {
    c->top = node;
    c->subline = 1;
  }
  // Lines kept from an earlier fill may carry old marks, since the PC and breakpoints can have
  // changed meanwhile.
  for (AsmCacheNode* n = c->head; n != c->tail; n = n->next)
    if (is_code(n)) n->flags = g_services.line_flags(n->address);
  scroll_cache_M22(-half, window_lines);
}

int copy_window_M22(int window_lines, rimz80_asm_line* records) {
  const AsmCacheControl* c = asm_cache_control_M22();
  if (!c || asm_cache_empty_M22()) return 0;
  int written = 0;
  int subline = c->subline;
  for (const AsmCacheNode* node = c->top; node != c->tail && written < window_lines; node = node->next) {
    for (int k = subline - 1; k < lines_of(node) && written < window_lines; ++k) {
      rimz80_asm_line& r = records[written++];
      r.flags = node->flags;
      if (is_code(node)) {
        r.file_id = 0;
        r.address = host_units(node->address);
        std::strncpy(r.text, node->text, sizeof r.text - 1);
        r.text[sizeof r.text - 1] = '\0';
      } else {
        r.file_id = g_services.file_id(node->source_item);
        r.address = node->address + static_cast<uint32_t>(k);
        r.text[0] = '\0';
      }
    }
    subline = 1;
  }
  return written;
}

uint32_t asm_origo_address_M22() {
  const AsmCacheControl* c = asm_cache_control_M22();
  if (!c || asm_cache_empty_M22()) return 0;
  for (const AsmCacheNode* node = c->top; node != c->tail; node = node->next)
    if (is_code(node)) return host_units(node->address);
  if (c->top != c->head) {
    for (const AsmCacheNode* node = c->top->previous;; node = node->previous) {
      if (is_code(node)) return host_units(node->address);
      if (node == c->head) break;
    }
  }
  g_services.internal_error("GetAsmOrigoAddress_M22", "No code line");
  return 0;
}

uint32_t GetAsmOrigoAddress_M22() { return asm_origo_address_M22(); }

void set_asm_window_pos_M22(uint32_t address, int bits, int set, int always_notify) {
  const AsmCacheControl* c = asm_cache_control_M22();
  AsmCacheNode* node = c && !asm_cache_empty_M22() ? find_cache_line_M22(address) : nullptr;
  const auto mask = static_cast<uint8_t>(bits & kLineFlagBits);
  bool changed = false;
  int flags = 0;
  // Label lines stand directly before their instruction, so walking back marks them too; stopping
  // at head keeps the walk out of nodes the cache does not hold.
  for (AsmCacheNode* n = node; n; n = n == c->head ? nullptr : n->previous) {
    if (n != node && (!is_code(n) || n->address != address || !is_label_line_M22(n))) break;
    const uint8_t wanted = set ? static_cast<uint8_t>(n->flags | mask) : static_cast<uint8_t>(n->flags & ~mask);
    if (wanted != n->flags) {
      n->flags = wanted;
      changed = true;
    }
  }
  if (changed) flags = node->flags;
  if (changed || always_notify) g_services.send_mark(host_units(address), flags, always_notify);
}

void show_statement_M22(rimz80_command* record) {
  if (!record || !asm_cache_control_M22()) return;
  const bool position_given = record->location_kind == kPositionGiven;
  // The file name is only part of a record that gives a position; without
  // one the statement is the one the program stopped at.
  const char* file = position_given ? record->text : nullptr;
  const uint32_t line = (record->action & 0xFFFF) + 1;
  const uint32_t address = g_statement_services.statement_address(file, line);
  if (!g_statement_services.valid_code_address(address)) {
    g_statement_services.no_code_at(address);
    // Matters for a bound function that returns, as the default no_error does: the window must not
    // move to a rejected address.
    return;
  }
  g_statement_services.clear_pc_mark();
  constexpr auto kMost = static_cast<uint32_t>(kAsmWindowMaxLines);
  // Limited before the conversion to int, so a very large count cannot turn negative;
  // show_address_M22 raises 0 to 1.
  show_address_M22(address, static_cast<int>(record->length > kMost ? kMost : record->length));
  if (position_given && record->space == kAssemblyView)
    g_statement_services.send_position(kPositionAddress, static_cast<intptr_t>(host_units(address)));
  else
    g_statement_services.send_position(kPositionNone, 0);
}

}  // namespace rimz80
