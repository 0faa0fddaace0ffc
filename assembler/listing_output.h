// The list file's text: every character goes through the host's putc and
// fwrite; lines are counted into pages with a header on each. A list
// file that cannot take its text ends the run with the fatal file message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace assembler {

// The list file is open.
bool listing_open_A01();

void list_text(const char* text);
void list_text(const std::string& text);
void list_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
void list_bytes(const char* text, std::size_t length);
// Hands the text gathered so far to the host: before anything writes to
// the list file's stream directly, and at the end of the run.
void flush_listing_A01();
void list_char(int c);
void list_blanks(int count);
// A decimal number as "%*d" (right) or "%-*d" (left) writes it; a hex
// number as "%0*lX" writes it.
enum class NumberAlign { right, left };
void list_number(std::int32_t value, int width, NumberAlign align = NumberAlign::right);
void list_hex(std::uint32_t value, int width);

// The fixed columns of a list line are filled in place: list_room gives
// room for count bytes (at most kListRoomLimit) at the end of the text,
// and list_commit keeps the first count bytes written there. The writer
// may store up to kListRoomSlack bytes past the room, so that short
// pieces go in with stores of a fixed size.
inline constexpr std::size_t kListRoomLimit = 64;
inline constexpr std::size_t kListRoomSlack = 16;
char* list_room(std::size_t count);
void list_commit(std::size_t count);

// "00" to "FF": the two hexadecimal digits of each byte value.
inline constexpr std::array<char, 512> kListHexPairs = [] {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<char, 512> pairs{};
  for (int i = 0; i < 256; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = kDigits[i >> 4];
    pairs[static_cast<std::size_t>(2 * i + 1)] = kDigits[i & 15];
  }
  return pairs;
}();

// Ends a list line (counted for paging).
void list_newline_A01();
// A new page: a form feed (not before page 1), the module name centred
// and the page number.
void page_header_A01();
// The page's line count (the summary box starts the next page at 0).
void set_page_line_count_A01(int count);
// The header of a new page unless one was just written.
void start_listing_page_A01();

// The listing of the module body has begun (lines before are not paged).
void set_listing_started_A01(bool started);

// The text centred in the width: blanks before and after, one more after
// for an odd remainder.
std::string center_text_A03(const char* text, int width);

void reset_listing_output_A01();

}  // namespace assembler
