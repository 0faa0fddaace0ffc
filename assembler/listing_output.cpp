#include "assembler/listing_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/option_state.h"
#include "assembler/passes.h"

namespace assembler {
namespace {

constexpr int kTitleColumn = 38;
constexpr int kPageWordColumn = 68;

struct Paging {
  int line_count = 0;
  int page = 1;
  bool header_just_written = false;
  bool started = false;
};

Paging paging;

std::FILE* list_file() { return run_files().list; }

void failed() { output_write_failed(run_files().list_name); }

// The list text is gathered and goes to the host's stream a buffer at a
// time; everything that writes to the stream itself, and the end of the
// run, hands over what is held first.
// Large enough that the host's stream passes each buffer on to the file in
// one write instead of one a stream buffer (a large list file in 4 KB
// pieces spends as long in the kernel as the listing takes to format).
constexpr std::size_t kPendingSize = 1 << 16;

struct PendingLine {
  std::size_t count = 0;
  char bytes[kPendingSize + kListRoomSlack];
};

PendingLine pending;

// Where list_room writes while no list file is open.
char no_file_room[kListRoomLimit + kListRoomSlack];

void flush_pending() {
  const std::size_t count = pending.count;
  pending.count = 0;
  if (count == 0 || list_file() == nullptr) return;
  if (host().fwrite(pending.bytes, 1, count, list_file()) != count) failed();
}

}  // namespace

bool listing_open_A01() { return list_file() != nullptr; }

namespace {

void add_to_line(const char* text, std::size_t length) {
  if (list_file() == nullptr || length == 0) return;
  if (length > kPendingSize - pending.count) {
    flush_pending();
    if (length > kPendingSize) {
      if (host().fwrite(text, 1, length, list_file()) != length) failed();
      return;
    }
  }
  std::memcpy(pending.bytes + pending.count, text, length);
  pending.count += length;
}

}  // namespace

void list_bytes(const char* text, std::size_t length) { add_to_line(text, length); }

char* list_room(std::size_t count) {
  if (list_file() == nullptr) return no_file_room;
  if (count > kPendingSize - pending.count) flush_pending();
  return pending.bytes + pending.count;
}

void list_commit(std::size_t count) {
  if (list_file() != nullptr) pending.count += count;
}

void flush_listing_A01() { flush_pending(); }

void list_text(const char* text) {
  if (text == nullptr) return;
  list_bytes(text, std::strlen(text));
}

void list_text(const std::string& text) { list_bytes(text.data(), text.size()); }

void list_format(const char* format, ...) {
  if (list_file() == nullptr) return;
  va_list args;
  va_start(args, format);
  char buffer[512];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) return;
  if (static_cast<std::size_t>(length) < sizeof buffer) {
    list_text(buffer);
    return;
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  va_start(args, format);
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  list_text(text);
}

void list_char(int c) {
  if (list_file() == nullptr) return;
  if (pending.count == kPendingSize) flush_pending();
  pending.bytes[pending.count++] = static_cast<char>(c);
}

void list_blanks(int count) {
  static constexpr char kBlanks[] = "                                                                ";
  constexpr int kRun = sizeof kBlanks - 1;
  for (; count > kRun; count -= kRun) add_to_line(kBlanks, kRun);
  if (count > 0) add_to_line(kBlanks, static_cast<std::size_t>(count));
}

// The digits of value, most significant first, at the end of the buffer;
// returns where they start.
template <unsigned Base>
char* digits_of(std::uint32_t value, char* end) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char* p = end;
  do {
    *--p = kDigits[value % Base];
    value /= Base;
  } while (value != 0);
  return p;
}

void list_number(std::int32_t value, int width, NumberAlign align) {
  char buffer[48];
  char* end = buffer + sizeof buffer;
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char* p = digits_of<10>(magnitude, end);
  if (value < 0) *--p = '-';
  int length = static_cast<int>(end - p);
  if (align == NumberAlign::right && width > length) {
    // The blanks in front go out with the digits when they fit.
    if (width - length <= p - buffer) {
      p -= width - length;
      std::memset(p, ' ', static_cast<std::size_t>(width - length));
      length = width;
    } else {
      list_blanks(width - length);
    }
  }
  add_to_line(p, static_cast<std::size_t>(length));
  if (align == NumberAlign::left) list_blanks(width - length);
}

void list_hex(std::uint32_t value, int width) {
  char buffer[24];
  char* end = buffer + sizeof buffer;
  char* p = digits_of<16>(value, end);
  const int length = static_cast<int>(end - p);
  static constexpr char kZeros[] = "000000000000000000000000";
  if (width > length) add_to_line(kZeros, static_cast<std::size_t>(width - length));
  add_to_line(p, static_cast<std::size_t>(length));
}

void list_newline_A01() {
  if (paging.started) list_char('\n');
  paging.header_just_written = false;
  ++paging.line_count;
  if (options().page_length > 0 && paging.line_count >= options().page_length) page_header_A01();
}

void page_header_A01() {
  if (options().page_length <= 0 || list_file() == nullptr || paging.header_just_written) return;
  if (paging.page != 1) list_char('\f');
  const char* name = module_state_A03().name != nullptr ? module_state_A03().name : "";
  const int n = static_cast<int>(std::strlen(name)) + 1;
  const int before = kTitleColumn - n / 2;
  list_blanks(before);
  list_format("- %s -", name);
  const int printed = before + n + 3;
  if (before + n + 4 < kPageWordColumn + 1) list_blanks(kPageWordColumn - printed);
  list_format("  Page %4d\n\n", paging.page);
  ++paging.page;
  paging.line_count = 2;
  paging.header_just_written = true;
}

void set_page_line_count_A01(int count) { paging.line_count = count; }

void start_listing_page_A01() {
  if (paging.header_just_written) return;
  page_header_A01();
}

void set_listing_started_A01(bool started) { paging.started = started; }

std::string center_text_A03(const char* text, int width) {
  const int length = static_cast<int>(std::strlen(text));
  const int room = width > length ? width - length : 0;
  std::string out(static_cast<std::size_t>(room / 2), ' ');
  out += text;
  out.append(static_cast<std::size_t>(room - room / 2), ' ');
  return out;
}

void reset_listing_output_A01() {
  paging = Paging{};
  pending.count = 0;
}

}  // namespace assembler
