#include "linker/input/record_fields.h"

#include <algorithm>

#include "linker/input/record_handlers.h"
#include "linker/input/record_index.h"
#include "linker/input/skip_record.h"

namespace linker {
namespace {

std::string_view read_counted(ModuleReading& r, std::uint32_t length) {
  r.text.resize(length);
  stream_read_bytes(r.text.data(), *r.stream, length);
  return r.text;
}

void collect_raw(ModuleReading& r, const std::uint8_t* bytes, std::size_t count) {
  if (!r.expression.collect) return;
  ByteVector& buffer = r.module->expression_buffer;
  // One to four bytes at a time, a hundred or so a module: room is made
  // ahead, so each byte is a plain store.
  if (buffer.capacity() - buffer.size() < count)
    buffer.reserve(std::max<std::size_t>({2 * buffer.capacity(), buffer.size() + count, 64}));
  for (std::size_t i = 0; i < count; ++i) buffer.push_back(bytes[i]);
}

}  // namespace

std::string_view read_s1(ModuleReading& r) { return read_counted(r, read_n1(r)); }
std::string_view read_s2(ModuleReading& r) { return read_counted(r, read_n2(r)); }
std::string_view read_s4(ModuleReading& r) {
  const std::uint32_t length = read_n4(r);
  // A length beyond the file is a file that ends inside the record: read
  // what is there rather than allocate for a number from a broken file.
  if (length > 0xFFFF) {
    skip_bytes(r, length);
    r.text.clear();
    return r.text;
  }
  return read_counted(r, length);
}

void read_sv(ModuleReading& r, std::vector<std::uint8_t>& bytes) {
  read_block(r, read_var(r), bytes);
}

void read_block(ModuleReading& r, std::uint32_t length, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  constexpr std::uint32_t kPiece = 4096;
  for (std::uint32_t done = 0; done < length && !at_end_of_data(r);) {
    const std::uint32_t piece = std::min(kPiece, length - done);
    const std::size_t at = bytes.size();
    bytes.resize(at + piece);
    stream_read_bytes(bytes.data() + at, *r.stream, piece);
    done += piece;
  }
}

void skip_s1(ModuleReading& r) { skip_bytes(r, read_n1(r)); }
void skip_s2(ModuleReading& r) { skip_bytes(r, read_n2(r)); }

std::uint32_t collect_n4(ModuleReading& r) {
  std::uint8_t bytes[4];
  stream_read_bytes(bytes, *r.stream, 4);
  collect_raw(r, bytes, 4);
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::uint32_t collect_var(ModuleReading& r) {
  if (!r.expression.collect) return read_var(r);
  return stream_read_varint_copy(r.module->expression_buffer, *r.stream, nullptr);
}

std::uint32_t collect_idx(ModuleReading& r) {
  if (loader_state().rules.varint_index) return collect_var(r);
  std::uint8_t bytes[2];
  stream_read_bytes(bytes, *r.stream, 2);
  collect_raw(r, bytes, 2);
  return std::uint32_t{bytes[0]} << 8 | bytes[1];
}

void collect_byte(ModuleReading& r, std::uint8_t byte) { collect_raw(r, &byte, 1); }

void skip_record_after(ModuleReading& r, std::uint8_t tag, int codes_read) {
  const vorda::RecordRow* row = record_index().Row(tag);
  if (row == nullptr) return;
  const VersionRules& rules = loader_state().rules;
  skip_record(*r.stream, row->syntax.data() + codes_read, rules.wide_external(),
              rules.varint_index, tag);
}

}  // namespace linker
