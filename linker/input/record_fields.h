// Reading the fields of a record from the module's current stream, by the
// widths of the module's format version. A read past the end of a file
// gives 0 and sets the stream's end flag, which the record loop reports
// after the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "linker/driver/byte_stream.h"
#include "linker/input/module_reading.h"

namespace linker {

inline std::uint8_t read_n1(ModuleReading& r) { return stream_read_byte(*r.stream); }
inline std::uint16_t read_n2(ModuleReading& r) { return stream_read_u16(*r.stream); }
// Two 16-bit halves, high half first.
inline std::uint32_t read_n4(ModuleReading& r) {
  const std::uint32_t high = stream_read_u16(*r.stream);
  return high << 16 | stream_read_u16(*r.stream);
}
inline std::uint32_t read_var(ModuleReading& r) { return stream_read_varint(*r.stream); }
inline std::uint32_t read_idx(ModuleReading& r) {
  return stream_read_index(*r.stream, loader_state().rules.varint_index);
}
inline std::uint32_t read_ext(ModuleReading& r) {
  return loader_state().rules.wide_external() ? read_n2(r) : read_n1(r);
}
inline void skip_bytes(ModuleReading& r, std::size_t count) { stream_skip_bytes(count, *r.stream); }
inline bool at_end_of_data(const ModuleReading& r) { return r.stream->end_of_file; }

// A counted string (1-, 2- or 4-byte length) into the reading's text buffer.
std::string_view read_s1(ModuleReading& r);
std::string_view read_s2(ModuleReading& r);
std::string_view read_s4(ModuleReading& r);
// A VAR-counted byte string into the given vector.
void read_sv(ModuleReading& r, std::vector<std::uint8_t>& bytes);
// n bytes into the vector, read in pieces so that a length from a broken
// file cannot make the vector larger than the file is.
void read_block(ModuleReading& r, std::uint32_t n, std::vector<std::uint8_t>& bytes);
void skip_s1(ModuleReading& r);
void skip_s2(ModuleReading& r);

// The same reads, also appending the raw bytes to the module's expression
// buffer while the expression is collected.
std::uint32_t collect_n4(ModuleReading& r);
std::uint32_t collect_idx(ModuleReading& r);
std::uint32_t collect_var(ModuleReading& r);
void collect_byte(ModuleReading& r, std::uint8_t byte);


}  // namespace linker
