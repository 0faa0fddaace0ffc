// Reading the fields of Vorda records from the program file. Numbers come
// high byte first. Every length or count taken from the file is checked
// against the bytes the file still holds before anything is allocated: a
// larger one is the byte reader's own end-of-file error.
#pragma once

#include <cstdint>
#include <string>

namespace rimz80 {

uint8_t read_u8_M01();
uint16_t read_u16_M01();
uint32_t read_u32_M01();
void skip_bytes_M01(uint32_t count);
// Fatal error 1 "found unexpected EOF in file" when the file holds fewer
// than count more bytes.
void require_bytes_M01(uint64_t count);
// A text of the length given, copied into the database's arena.
char* read_text_M01(uint32_t length);
char* read_counted_text_M01();  // 8-bit length
// A text of 8-bit length as a host string, for texts that are interned.
std::string read_counted_string_M01();
char* read_text16_M01();        // 16-bit length
uint8_t* read_byte_list_M01(uint32_t count);

// The next tag, and a tag handed back to be read again.
uint8_t read_tag_M01();
void unread_tag_M01(uint8_t tag);
void reset_record_reader_M01();

[[noreturn]] void unexpected_eof_M01();

}  // namespace rimz80
