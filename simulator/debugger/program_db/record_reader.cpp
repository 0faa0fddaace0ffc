#include "simulator/debugger/program_db/record_reader.h"

#include "simulator/debugger/program_db/database.h"
#include "simulator/engine/kernel/kernel_files.h"
#include "simulator/engine/kernel/program_loader.h"

namespace rimz80 {

namespace {

int g_pushed_tag = -1;

}  // namespace

void unexpected_eof_M01() { load_error_M01("found unexpected EOF in file", 0x100); }

uint8_t read_u8_M01() { return static_cast<uint8_t>(read_load_byte_M02()); }

uint16_t read_u16_M01() {
  const uint16_t high = read_u8_M01();
  return static_cast<uint16_t>(high << 8 | read_u8_M01());
}

uint32_t read_u32_M01() {
  const uint32_t high = read_u16_M01();
  return high << 16 | read_u16_M01();
}

void require_bytes_M01(uint64_t count) {
  if (count > load_bytes_left_M02()) unexpected_eof_M01();
}

void skip_bytes_M01(uint32_t count) {
  require_bytes_M01(count);
  for (uint32_t i = 0; i < count; ++i) read_u8_M01();
}

char* read_text_M01(uint32_t length) {
  require_bytes_M01(length);
  char* text = static_cast<char*>(program_db().arena.allocate(length + 1));
  for (uint32_t i = 0; i < length; ++i) text[i] = static_cast<char>(read_u8_M01());
  text[length] = '\0';
  return text;
}

char* read_counted_text_M01() { return read_text_M01(read_u8_M01()); }
std::string read_counted_string_M01() {
  const uint8_t length = read_u8_M01();
  require_bytes_M01(length);
  std::string text(length, '\0');
  for (auto& c : text) c = static_cast<char>(read_u8_M01());
  return text;
}

char* read_text16_M01() { return read_text_M01(read_u16_M01()); }

uint8_t* read_byte_list_M01(uint32_t count) {
  if (count == 0) return nullptr;
  require_bytes_M01(count);
  auto* bytes = static_cast<uint8_t*>(program_db().arena.allocate(count));
  for (uint32_t i = 0; i < count; ++i) bytes[i] = read_u8_M01();
  return bytes;
}

uint8_t read_tag_M01() {
  if (g_pushed_tag >= 0) {
    const auto tag = static_cast<uint8_t>(g_pushed_tag);
    g_pushed_tag = -1;
    return tag;
  }
  return read_u8_M01();
}

void unread_tag_M01(uint8_t tag) { g_pushed_tag = tag; }
void reset_record_reader_M01() { g_pushed_tag = -1; }

}  // namespace rimz80
