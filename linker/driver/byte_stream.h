// The buffered, checksummed byte reader of object files and of byte blocks
// kept in memory. Single bytes are plain buffer accesses; the running
// checksum is folded in lazily, from the mark up to the read position, when
// the reader asks for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/toolshared/crc16.h"
#include "runtime/toolshared/crc16_tables.h"

namespace linker {

inline constexpr std::size_t kStreamBlockSize = 32768;

struct stream_M02 {
  using Refill = bool (*)(stream_M02& stream);

  const std::uint8_t* buffer = nullptr;
  std::size_t valid = 0;          // bytes of the buffer that hold data
  std::size_t position = 0;       // next byte to read
  Refill refill = nullptr;        // called when position reaches valid
  std::uint64_t file_offset = 0;  // file offset of buffer[0]
  std::size_t mark = 0;           // bytes before it are in the checksum
  std::uint16_t checksum = 0;
  // Set by a reader that never compares the checksum (the Dumper's second
  // reading of a module the loader has checked): no byte is folded and the
  // checksum stays what it was.
  bool checksum_unread = false;
  bool end_of_file = false;
  bool end_is_error = false;
  std::FILE* file = nullptr;      // file streams only
};

// The object-file checksum (CRC-16, polynomial 0x8005, most significant
// bit first, data bytes taken bit-reversed, no final inversion), one byte
// at a time and over a run of bytes.
using toolshared::crc16_fold;
using toolshared::crc16_step;

void stream_init(stream_M02& stream);
// A stream over [data, data + size); reading past its end is an internal
// error ("Unexpected EOF" in "string stream - M02").
void stream_init_memory(stream_M02& stream, const void* data, std::size_t size);

// Makes the refill call; false (and the end-of-file flag) when no byte came.
bool stream_underflow(stream_M02& stream);

inline std::uint8_t stream_read_byte(stream_M02& stream) {
  if (stream.position >= stream.valid && !stream_underflow(stream)) return 0;
  return stream.buffer[stream.position++];
}

// Two bytes, high byte first.
inline std::uint16_t stream_read_u16(stream_M02& stream) {
  std::uint16_t high = stream_read_byte(stream);
  return static_cast<std::uint16_t>((high << 8) | stream_read_byte(stream));
}

// 7-bit groups, lowest first; bit 7 says another group follows. More than
// five groups is error 113 (corrupt input file).
std::uint32_t stream_read_varint(stream_M02& stream);
// The same, also appending each raw byte to bytes and counting it.
std::uint32_t stream_read_varint_copy(std::vector<std::uint8_t>& bytes, stream_M02& stream,
                                      std::uint32_t* counter);
// A varint when wide, else a 16-bit number.
std::uint32_t stream_read_index(stream_M02& stream, bool wide);

// Past the end of the data the rest of the destination is zeros.
void stream_read_bytes_across(void* destination, stream_M02& stream, std::size_t count);
void stream_skip_bytes_across(std::size_t count, stream_M02& stream);

// Most reads and skips lie inside the buffer: only those that cross its end
// take the call that refills it.
inline void stream_read_bytes(void* destination, stream_M02& stream, std::size_t count) {
  if (stream.position <= stream.valid && count <= stream.valid - stream.position) {
    if (count != 0) std::memcpy(destination, stream.buffer + stream.position, count);
    stream.position += count;
    return;
  }
  stream_read_bytes_across(destination, stream, count);
}
inline void stream_skip_bytes(std::size_t count, stream_M02& stream) {
  if (stream.position <= stream.valid && count <= stream.valid - stream.position) {
    stream.position += count;
    return;
  }
  stream_skip_bytes_across(count, stream);
}

// A length byte n and n bytes: a new counted-heap string of n + 1 bytes whose
// first byte is n, or null for n = 0. Returns n + 1.
std::size_t stream_read_pstring(stream_M02& stream, std::uint8_t** result);

// Absolute offset of the next byte.
inline std::uint64_t stream_offset(const stream_M02& stream) {
  return stream.file_offset + stream.position;
}

// Inside the buffer only the position moves; elsewhere the block holding the
// offset is read and the checksum becomes the given value (with the mark at
// the offset). A file that cannot be positioned is fatal error 25.
void stream_seek(stream_M02& stream, std::uint64_t offset, std::uint16_t checksum);

// Folds the bytes from the mark to the position and moves the mark there.
std::uint16_t stream_update_checksum(stream_M02& stream);
// Folds the buffer bytes [from, to) without moving the mark.
void stream_checksum_range(std::size_t from, std::size_t to, stream_M02& stream);
// Folds what is pending, then restarts: checksum 0, mark at the position.
void stream_checksum_flush(stream_M02& stream);

// The current input file: opened in binary mode by its resolved name (error
// 12 and the fatal exit when it cannot be), reported to the IDE agent, read
// through the one 32,768-byte buffer. The first opening reads the whole
// file and keeps it for the run; a later one reads the kept bytes (and is
// reported to the IDE agent all the same).
stream_M02& open_input_stream(const char* resolved_name);
// Reads the file opened_name ahead and keeps it for the opening by
// resolved_name (which must name the same file), which reports it to the
// IDE agent by full_name (what open_tool_file gives for resolved_name);
// false, with nothing said and nothing kept, when it cannot be read: the
// opening then says why.
bool read_input_ahead(const std::string& opened_name, const std::string& resolved_name,
                      const std::string& full_name);
// The kept file's resolved name as the run keeps it (a pool copy), null for
// a name not kept.
const char* kept_input_name(std::string_view resolved_name);
// The device and inode of a kept file when it was read; false for a name
// not kept.
bool kept_input_identity(std::string_view resolved_name, unsigned long long& device,
                         unsigned long long& inode);
// Drops the kept files (start of a run).
void forget_kept_inputs();
// A file stream over an open file (binary), also using the one buffer.
stream_M02& open_input_stream_on(std::FILE* file);
stream_M02* current_input_stream();
void close_input_file();

}  // namespace linker
