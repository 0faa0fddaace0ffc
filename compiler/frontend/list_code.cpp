// The machine-code column of the list file under "-q": each machine
// record's code bytes in hexadecimal, four to a line, beside its mnemonic
// text, while the object writer walks the module.
#include <array>
#include <cstdint>
#include <cstring>

#include "compiler/frontend/backend_records.h"
#include "compiler/frontend/list_file.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

// What an entry of the machine-code stream shows: operand bytes before and
// after its code bytes, how many code bytes, and the special entries.
enum class Show : std::uint8_t { stop, code, counted_after_1, counted_after_2, counted_first, address, zeros };

struct ListTag {
  Show show = Show::stop;
  std::uint8_t before = 0;
  std::uint8_t code = 0;
  std::uint8_t after = 0;
  bool reversible = false;
};

constexpr std::array<ListTag, 256> make_list_tags() {
  std::array<ListTag, 256> t{};
  auto set = [&](int tag, ListTag row) { t[tag] = row; };
  for (int tag : {22, 24, 25, 26, 28, 29}) set(tag, {Show::code, 1, 1, 0, false});
  for (int tag : {23, 27}) set(tag, {Show::code, 2, 1, 0, false});
  set(30, {Show::counted_after_1, 1, 1, 0, false});
  set(31, {Show::counted_after_2, 2, 1, 0, false});
  for (int tag : {32, 34, 35, 36, 38, 39, 42, 44, 45, 46, 48, 49}) set(tag, {Show::code, 1, 2, 0, true});
  for (int tag : {33, 37, 43, 47}) set(tag, {Show::code, 2, 2, 0, true});
  for (int tag : {50, 52, 53}) set(tag, {Show::code, 1, 4, 0, true});
  set(51, {Show::code, 2, 4, 0, true});
  set(54, {Show::code, 0, 1, 0, false});
  set(55, {Show::code, 0, 2, 0, false});
  set(56, {Show::code, 0, 4, 0, false});
  set(57, {Show::counted_first, 0, 0, 0, false});
  set(58, {Show::address, 2, 0, 0, false});
  set(59, {Show::address, 1, 0, 0, false});
  set(90, {Show::zeros, 0, 1, 0, false});
  set(91, {Show::zeros, 0, 2, 0, false});
  set(164, {Show::zeros, 0, 3, 0, false});
  set(92, {Show::zeros, 0, 4, 0, false});
  for (int tag : {159, 161, 162}) set(tag, {Show::code, 2, 3, 0, true});
  set(160, {Show::code, 3, 3, 0, true});
  set(163, {Show::code, 0, 3, 1, false});
  for (int tag : {93, 94}) set(tag, {Show::code, 6, 0, 0, false});
  for (int tag : {97, 98, 109, 110, 113, 114}) set(tag, {Show::code, 4, 0, 0, false});
  set(115, {Show::code, 8, 0, 0, false});
  for (int tag = 99; tag <= 108; ++tag) set(tag, {Show::code, 0, 0, 0, false});
  for (int tag : {111, 112, 130, 131, 132, 133, 134, 135, 137, 138, 139, 140, 141, 142, 143, 144, 146, 154, 155, 170, 171})
    set(tag, {Show::code, 0, 0, 0, false});
  return t;
}

constexpr std::array<ListTag, 256> kListTags = make_list_tags();

struct Column {
  const char* text;
  int count = 0;

  void address() {
    const int bytes = run().cfe.addr_size;
    const std::uint32_t a = run().object.listing_address;
    list_text("   \\   ");
    for (int i = bytes - 1; i >= 0; --i) list_text("%02X", static_cast<unsigned>((a >> (8 * i)) & 0xFF));
    list_text("  ");
  }

  void mnemonic() {
    list_fill_M00(' ', (5 - count) * 2);
    int column = 0;
    for (const char* p = text; *p != '\0'; ++p) {
      if (*p == '\t') {
        do list_char(' ');
        while (++column % 8 != 0);
        continue;
      }
      list_char(static_cast<unsigned char>(*p));
      ++column;
    }
    list_newline_M00();
  }

  void byte(int b) {
    if (count % 4 == 0) address();
    ++count;
    ++run().object.listing_address;
    if (text == nullptr) return;
    list_text("%02X", static_cast<unsigned>(b));
    if (count == 4)
      mnemonic();
    else if (count % 4 == 0)
      list_newline_M00();
  }
};

}  // namespace

void list_machine_record(const CvmRecord* record) {
  if (run().cfe.list_file == nullptr) return;
  const std::uint8_t* bytes = machine_bytes(record);
  const int size = record->op;
  Column c{machine_text(record)};
  const bool reversed = run().cfe.reversed_order != 0;
  for (int at = 0; at < size;) {
    const ListTag& t = kListTags[bytes[at]];
    if (t.show == Show::stop) break;
    auto operand = [&](int n) { return at + n < size ? static_cast<int>(bytes[at + n]) : 0; };
    int code_at = at + 1 + t.before;
    int code = t.code;
    int length = 1 + t.before + t.code + t.after;
    switch (t.show) {
      case Show::counted_after_1:
      case Show::counted_after_2:
        code_at = at + 1 + t.before + 1;
        length = 1 + t.before + 1 + 1 + operand(1 + t.before);
        break;
      case Show::counted_first:
        code_at = at + 2;
        code = operand(1);
        length = 2 + code;
        break;
      case Show::address: {
        std::uint32_t a = 0;
        for (int i = 0; i < 4; ++i) a = a << 8 | static_cast<std::uint32_t>(operand(1 + t.before + i));
        run().object.listing_address = a;
        length = 1 + t.before + 4;
        code = 0;
        break;
      }
      case Show::zeros:
        for (int i = 0; i < t.code; ++i) c.byte(0);
        code = 0;
        length = 1;
        break;
      default: break;
    }
    if (code_at + code > size) break;
    for (int i = 0; i < code; ++i) {
      const int index = t.reversible && reversed ? code_at + code - 1 - i : code_at + i;
      c.byte(bytes[index]);
    }
    at += length;
  }
  if (c.text == nullptr) return;
  if (c.count == 0) {
    c.address();
    c.mnemonic();
  } else if (c.count % 4 == 0) {
  } else if (c.count > 4) {
    list_newline_M00();
  } else {
    c.mnemonic();
  }
}

}  // namespace compiler
