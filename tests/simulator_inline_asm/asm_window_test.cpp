// The assembly window's cache algorithms over a fake disassembler: chosen
// instruction lengths and labels, a small code space and small windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "simulator/debugger/asm_cache/asm_window.h"
#include "simulator/engine/kernel/memory_access.h"

namespace rimz80 {

// What the line cache asks of the kernel at start and after memory changed.
namespace {
// The size is handed over through testMemoryLocation_M51. A test that changes it must call
// init_asm_line_cache_M22 again before the cache works with the new end of code.
uint32_t g_code_size = 0x10000;
uint32_t g_memory_writes = 0;
}  // namespace

// These two functions sit outside the unnamed namespace because the line cache calls them by their
// external names. The block they describe starts at 0 and has g_code_size bytes.
void testMemoryLocation_M51(rimz80_location* record) {
  record->block_start = 0;
  record->block_size = g_code_size;
  record->display[0] = 8;
}
uint32_t& memory_write_counter_M51() { return g_memory_writes; }

namespace {

// What the callbacks below answer from and what they record. They are plain functions without a
// context argument, so this state has to be global. SetUp replaces the whole object, which empties
// the logs and restores the defaults.
struct FakeProgram {
  std::map<uint32_t, int> lengths;  // 1 byte where not given
  std::map<uint32_t, std::string> labels;
  std::set<uint32_t> known;  // the program's address tree
  std::map<uint32_t, AsmSourceStatement> statements;
  // Outside the 16-bit address range, so by default no line carries the PC flag.
  uint32_t pc = 0xFFFFFFFF;
  std::set<uint32_t> breakpoints;
  std::vector<uint32_t> disassembled;
  struct Mark {
    uint32_t address;
    int flags;
    int notify;
  };
  std::vector<Mark> marks;
  std::vector<std::string> internal_errors;
  intptr_t host_lines = 0;
  std::string text;
  // The level command's view: what it asked and what it told the host.
  std::map<std::pair<std::string, uint32_t>, uint32_t> statement_addresses;
  // The answer for a file and line without an entry in statement_addresses.
  uint32_t stop_address = 0;
  std::set<uint32_t> no_code;
  // All callbacks of the level command write to this one list, so a test can check their order and
  // that none is missing or extra.
  std::vector<std::string> told;
};

FakeProgram fake;

int length_at(uint32_t address) {
  const auto it = fake.lengths.find(address);
  return it == fake.lengths.end() ? 1 : it->second;
}

// "AAAA  BBBB      OPxxxx", with a label line "AAAA          NAME:" first.
const char* disassemble(uint32_t address, uint32_t* next) {
  // Each call is logged, which lets a test tell lines taken from the cache from lines disassembled
  // anew. The returned pointer refers to fake.text and holds until the next call. An instruction
  // with a label gives two lines of text in one result.
  fake.disassembled.push_back(address);
  char line[128];
  fake.text.clear();
  if (const auto it = fake.labels.find(address); it != fake.labels.end()) {
    std::snprintf(line, sizeof line, "%04X          %s:\n", address, it->second.c_str());
    fake.text += line;
  }
  const int n = length_at(address);
  std::string bytes;
  // Each byte prints as AB, so the number of pairs shows how many bytes of an instruction are left
  // after a cut.
  for (int k = 0; k < n; ++k) bytes += "AB";
  std::snprintf(line, sizeof line, "%04X  %-8s      OP%04X", address, bytes.c_str(), address);
  fake.text += line;
  *next = address + static_cast<uint32_t>(n);
  return fake.text.c_str();
}

uint32_t mask() { return 0xFFFF; }
// Bit value 1 marks the PC and 4 a breakpoint; an address that has both gives 5.
uint8_t flags(uint32_t address) {
  return static_cast<uint8_t>((address == fake.pc ? 1 : 0) | (fake.breakpoints.count(address) ? 4 : 0));
}
// Strictly above the address: with 0x200 and 0x202 known, asking for 0x200 gives 0x202. 0xFFFFFFFF
// means that nothing follows.
uint32_t next_known(uint32_t address) {
  const auto it = fake.known.upper_bound(address);
  return it == fake.known.end() ? 0xFFFFFFFF : *it;
}
// Strictly below the address: lower_bound finds the first entry not below it, and the one before
// that is the answer. With 0x100 known, 0x101 gives 0x100, while 0x100 itself gives 0, the answer
// when nothing lies below.
uint32_t previous_known(uint32_t address) {
  auto it = fake.known.lower_bound(address);
  if (it == fake.known.begin()) return 0;
  return *std::prev(it);
}
// On a miss the result is false and out is left untouched.
bool statement_at(uint32_t address, AsmSourceStatement* out) {
  const auto it = fake.statements.find(address);
  if (it == fake.statements.end()) return false;
  *out = it->second;
  return true;
}
intptr_t host_lines(const void*) { return fake.host_lines; }
void mark(uint32_t address, int f, int notify) { fake.marks.push_back({address, f, notify}); }
// Not 0, because window() takes a record with file_id 0 for a code line.
uint32_t file_id(const void*) { return 7; }
void report(const char* function, const char* diagnostic) {
  fake.internal_errors.push_back(std::string(function) + " / " + diagnostic);
}

// A null file is logged as "-" and looked up as an empty name.
uint32_t statement_address(const char* file, uint32_t line) {
  fake.told.push_back("statement " + std::string(file ? file : "-") + " " + std::to_string(line));
  const auto it = fake.statement_addresses.find({file ? file : "", line});
  return it == fake.statement_addresses.end() ? fake.stop_address : it->second;
}
bool valid_code(uint32_t address) { return fake.no_code.count(address) == 0; }
void no_code_at(uint32_t address) { fake.told.push_back("error 23 " + std::to_string(address)); }
void clear_pc_mark() { fake.told.push_back("clear pc"); }
void send_position(int kind, intptr_t value) {
  fake.told.push_back("position " + std::to_string(kind) + " " + std::to_string(value));
}

// A source item is passed as an opaque pointer, and just its address is used here.
const int kSourceItem = 0;

class AsmWindowTest : public ::testing::Test {
 protected:
  // The order matters: the program and the code size are reset and the services bound before the
  // cache is initialized, since initialization asks for the size of the code block.
  void SetUp() override {
    fake = FakeProgram{};
    g_code_size = 0x10000;
    bind_asm_window_services(
        {disassemble, mask, flags, next_known, previous_known, statement_at, host_lines, mark, file_id, report});
    bind_asm_statement_services({statement_address, valid_code, no_code_at, clear_pc_mark, send_position});
    init_asm_line_cache_M22();
  }

  // For a source entry address holds a line number, not a code address, so code has to be checked
  // before address is interpreted.
  struct Line {
    bool code;
    uint32_t address;
    int flags;
    std::string text;
  };

  // Copies the visible lines into values that outlive the records. The result can be shorter than
  // asked for and is empty for an emptied cache, so tests check its size or search it before they
  // index.
  static std::vector<Line> window(int lines) {
    std::vector<rimz80_asm_line> records(static_cast<std::size_t>(lines));
    const int n = copy_window_M22(lines, records.data());
    std::vector<Line> out;
    for (int k = 0; k < n; ++k) {
      const rimz80_asm_line& r = records[static_cast<std::size_t>(k)];
      out.push_back({r.file_id == 0, r.address, r.flags, r.text});
    }
    return out;
  }

  // The size check comes first, since the subtraction would wrap for a text shorter than end.
  static bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
};

TEST_F(AsmWindowTest, AnAddressInsideAnInstructionCutsItAndStartsALineThere) {
  fake.lengths[0x100] = 3;
  fake.known = {0x100};
  show_address_M22(0x101, 5);
  const auto lines = window(5);
  ASSERT_EQ(lines.size(), 5u);
  auto cut = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return l.address == 0x100; });
  ASSERT_NE(cut, lines.end());
  EXPECT_EQ(cut->text.substr(0, 8), "0100  AB");
  EXPECT_TRUE(ends_with(cut->text, "???")) << cut->text;
  EXPECT_EQ(cut->text.find("ABAB"), std::string::npos) << cut->text;
  ASSERT_NE(cut + 1, lines.end());
  EXPECT_EQ((cut + 1)->address, 0x101u);
  EXPECT_TRUE(ends_with((cut + 1)->text, "OP0101"));
  // The address ends up in the middle of the window.
  EXPECT_EQ(window_line_of_M22(0x101, 5), 3);
}

TEST_F(AsmWindowTest, ScrollingUpPastTheCacheRebuildsFromAtMost400BytesLower) {
  show_address_M22(0x2000, 10);
  // Up to the first cached line, then one more.
  const AsmCacheControl& c = *asm_cache_control_M22();
  // The loop stops when the window's top is the first line of the first cached node, so the next
  // step up cannot be served from the cache. Each step adds its signed result, which makes moved
  // negative.
  int moved = 0;
  while (!(c.top == c.head && c.subline == 1)) moved += scroll_cache_M22(-1, 10);
  EXPECT_LT(moved, 0);
  // The address and the cleared log must be taken before the next scroll: that scroll rebuilds the
  // cache, and its lowest disassembled address is measured against the old first line.
  const uint32_t first = window(1)[0].address;
  fake.disassembled.clear();
  EXPECT_EQ(scroll_cache_M22(-1, 10), -1);
  ASSERT_FALSE(fake.disassembled.empty());
  EXPECT_GE(*std::min_element(fake.disassembled.begin(), fake.disassembled.end()), first - 400);
  const auto lines = window(10);
  EXPECT_EQ(lines[0].address, first - 1);
  EXPECT_EQ(lines[1].address, first);
  // Inside the cache a one-line scroll disassembles nothing.
  fake.disassembled.clear();
  EXPECT_EQ(scroll_cache_M22(-1, 10), -1);
  EXPECT_EQ(scroll_cache_M22(1, 10), 1);
  EXPECT_TRUE(fake.disassembled.empty());
}

// Three one-byte instructions lie below address 3, so ten lines up are not available.
// scroll_cache_M22 returns the lines really moved, negative for upward, and 0 once address 0 is on
// top.
TEST_F(AsmWindowTest, ScrollingUpStopsAtTheFirstCodeAddress) {
  show_address_M22(3, 4);
  const int moved = scroll_cache_M22(-10, 4);
  EXPECT_GT(moved, -10);
  EXPECT_EQ(window(4)[0].address, 0u);
  EXPECT_EQ(scroll_cache_M22(-1, 4), 0);
}

// Code ends at 0xFF, and eight one-byte lines that end there start at 0xF8. The scroll stops at
// that point instead of leaving blank lines, so it moves fewer than the 20 lines asked for and a
// further one returns 0.
TEST_F(AsmWindowTest, ScrollingDownPastTheLastCodeAddressKeepsTheWindowFull) {
  g_code_size = 0x100;
  init_asm_line_cache_M22();
  show_address_M22(0xF0, 8);
  const int moved = scroll_cache_M22(20, 8);
  EXPECT_LT(moved, 20);
  EXPECT_GT(moved, 0);
  const auto lines = window(8);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines.back().address, 0xFFu);
  EXPECT_EQ(lines.front().address, 0xF8u);
  EXPECT_EQ(scroll_cache_M22(1, 8), 0);
}

// The label and its instruction are two lines with one address, so both must show the same flags,
// first the PC flag 1 alone.
TEST_F(AsmWindowTest, ALabelLineCarriesTheFlagsOfItsInstructionAndTheMarks) {
  fake.labels[0x105] = "L";
  fake.pc = 0x105;
  show_address_M22(0x105, 6);
  auto lines = window(6);
  auto label = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return ends_with(l.text, "L:"); });
  ASSERT_NE(label, lines.end());
  ASSERT_NE(label + 1, lines.end());
  EXPECT_EQ(label->address, 0x105u);
  EXPECT_EQ(label->flags, 1);
  EXPECT_EQ((label + 1)->flags, 1);

  // Setting bit 4 beside the PC flag gives 1 | 4 = 5, and the change is passed to the host once.
  set_asm_window_pos_M22(0x105, 4, 1, 0);
  ASSERT_EQ(fake.marks.size(), 1u);
  EXPECT_EQ(fake.marks[0].address, 0x105u);
  EXPECT_EQ(fake.marks[0].flags, 5);
  EXPECT_EQ(fake.marks[0].notify, 0);
  // lines holds copies, so the window has to be read again to see the new flags.
  lines = window(6);
  label = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return ends_with(l.text, "L:"); });
  EXPECT_EQ(label->flags, 5);
  EXPECT_EQ((label + 1)->flags, 5);
  // Nothing changes: no message unless asked for.
  set_asm_window_pos_M22(0x105, 4, 1, 0);
  EXPECT_EQ(fake.marks.size(), 1u);
  // With the last argument 1 a message goes out although the flags stay the same, and it carries 0
  // as its flags.
  set_asm_window_pos_M22(0x105, 4, 1, 1);
  ASSERT_EQ(fake.marks.size(), 2u);
  EXPECT_EQ(fake.marks[1].flags, 0);
  EXPECT_EQ(fake.marks[1].notify, 1);
  // Clearing bit 1 takes 5 to 4 and counts as a change, so it is reported without being asked for.
  set_asm_window_pos_M22(0x105, 1, 0, 0);
  ASSERT_EQ(fake.marks.size(), 3u);
  EXPECT_EQ(fake.marks[2].flags, 4);
}

TEST_F(AsmWindowTest, SourceEntriesStandAboveTheirStatementsCode) {
  fake.statements[0x40] = {12, 2, &kSourceItem, true, 0};
  fake.statements[0x41] = {20, 1, &kSourceItem, false, 18};
  fake.host_lines = 21;  // the host knows 3 more lines than the record
  show_address_M22(0x40, 16);
  const auto lines = window(16);
  // The source entry of the address lies just above the window's middle.
  auto s = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return !l.code; });
  ASSERT_NE(s, lines.end());
  // Eight entries are indexed from s, so the window must hold them: two source lines, code, four
  // source lines, code.
  ASSERT_LE(s + 8, lines.end());
  EXPECT_EQ(s[0].address, 12u);
  EXPECT_EQ(s[1].address, 13u);
  EXPECT_TRUE(s[2].code);
  EXPECT_EQ(s[2].address, 0x40u);
  EXPECT_FALSE(s[3].code);
  EXPECT_EQ(s[3].address, 20u);
  EXPECT_EQ(s[6].address, 23u);  // 1 + 21 - 18 lines
  EXPECT_TRUE(s[7].code);
  EXPECT_EQ(s[7].address, 0x41u);
}

TEST_F(AsmWindowTest, OrigoIsTheFirstCodeLineFromTheTopElseTheNearestBefore) {
  EXPECT_EQ(asm_origo_address_M22(), 0u);  // an empty cache
  fake.statements[0x31] = {5, 3, &kSourceItem, true, 0};
  show_address_M22(0x30, 4);
  EXPECT_EQ(asm_origo_address_M22(), window(1)[0].address);
  // Only source entries from the top to the end of the cache.
  AsmCacheControl& c = *asm_cache_control_M22();
  // The node before the code line of 0x31 is its source entry. The cache's own pointers are moved
  // around it to build the rare layouts directly.
  AsmCacheNode* source = find_cache_line_M22(0x31)->previous;
  ASSERT_NE(source->source_item, nullptr);
  // The tail lies one past the last line. Placed on the code node of 0x31 it takes that node out,
  // so from the top no code follows and the search turns back to 0x30.
  c.tail = source->next;
  c.top = source;
  c.subline = 1;
  EXPECT_EQ(asm_origo_address_M22(), 0x30u);
  // This also covers the call on the empty cache at the start: both answers are regular and report
  // nothing.
  EXPECT_TRUE(fake.internal_errors.empty());
  // No code line at all.
  c.head = source;
  EXPECT_EQ(asm_origo_address_M22(), 0u);
  EXPECT_EQ(fake.internal_errors, std::vector<std::string>{"GetAsmOrigoAddress_M22 / No code line"});
}

TEST_F(AsmWindowTest, AKnownAddressInsideAnInstructionIsKeptAsABoundary) {
  // A four-byte instruction over a label the program knows at 0x202.
  fake.lengths[0x200] = 4;
  // The instruction spans 0x200 to 0x203, and the known 0x202 cuts it after two bytes. The
  // boundary comes from the program's known addresses here, not from the address asked for.
  fake.known = {0x200, 0x202};
  show_address_M22(0x200, 6);
  const auto lines = window(6);
  auto at = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return l.address == 0x200; });
  ASSERT_NE(at, lines.end());
  EXPECT_TRUE(ends_with(at->text, "???")) << at->text;
  EXPECT_EQ((at + 1)->address, 0x202u);
}

TEST_F(AsmWindowTest, TheLevelCommandShowsTheStatementOfTheGivenLine) {
  fake.lengths[0x300] = 3;
  fake.statement_addresses[{"main.c", 13}] = 0x300;
  rimz80_command level{};
  level.location_kind = 4;
  level.space = 2;  // the assembly view
  level.action = 12;  // 0-based
  level.text = "main.c";
  level.length = 7;
  show_statement_M22(&level);
  EXPECT_EQ(fake.told, (std::vector<std::string>{"statement main.c 13", "clear pc", "position 2 768"}));
  EXPECT_EQ(window_line_of_M22(0x300, 7), 4);  // in the middle of the window's 7 lines

  // The source view asked for, or no position at all: the host hears kind 0.
  fake.told.clear();
  level.space = 1;
  show_statement_M22(&level);
  EXPECT_EQ(fake.told.back(), "position 0 0");
  fake.told.clear();
  fake.stop_address = 0x40;
  // Without a location the file name is not passed on, although text is still set, so the log
  // shows "-". The lookup then falls back to the stop address 0x40, which must be visible in the
  // window.
  level.location_kind = 0;
  show_statement_M22(&level);
  EXPECT_EQ(fake.told, (std::vector<std::string>{"statement - 13", "clear pc", "position 0 0"}));
  EXPECT_GE(window_line_of_M22(0x40, 7), 1);
}

TEST_F(AsmWindowTest, TheLevelCommandRefusesAStatementOutsideCode) {
  fake.statement_addresses[{"main.c", 1}] = 0x9000;
  fake.no_code.insert(0x9000);
  rimz80_command level{};
  level.location_kind = 4;
  level.space = 2;
  level.text = "main.c";
  level.length = 5;
  show_statement_M22(&level);
  EXPECT_EQ(fake.told, (std::vector<std::string>{"statement main.c 1", "error 23 36864"}));
  EXPECT_TRUE(asm_cache_empty_M22());
}

// The host's count would give 2 + 5 - 30 = -23 lines, so the entry keeps its own two, 20 and 21,
// and the code follows directly.
TEST_F(AsmWindowTest, AHostLineCountThatLeavesNoLinesKeepsTheStatementsOwn) {
  fake.statements[0x41] = {20, 2, &kSourceItem, false, 30};
  fake.host_lines = 5;  // 2 + 5 - 30 lines would be none
  show_address_M22(0x41, 8);
  const auto lines = window(8);
  const auto first = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return !l.code; });
  ASSERT_NE(first, lines.end());
  ASSERT_LE(first + 3, lines.end());
  EXPECT_EQ(first[0].address, 20u);
  EXPECT_EQ(first[1].address, 21u);
  EXPECT_TRUE(first[2].code);
}

TEST_F(AsmWindowTest, AnEmptiedCacheIsBuiltAgain) {
  show_address_M22(0x10, 4);
  invalidate_asm_cache_M22();
  EXPECT_TRUE(window(4).empty());
  // The length changes while the cache is empty. Finding 0x12 after 0x10 shows that the line was
  // disassembled again; the old one-byte line would be followed by 0x11.
  fake.lengths[0x10] = 2;
  show_address_M22(0x10, 4);
  const auto lines = window(4);
  auto at = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return l.address == 0x10; });
  ASSERT_NE(at, lines.end());
  EXPECT_EQ((at + 1)->address, 0x12u);
}

}  // namespace
}  // namespace rimz80
