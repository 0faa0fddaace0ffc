#include "linker/driver/byte_stream.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/files.h"
#include "linker/driver/hash_table.h"
#include "linker/driver/ide_agent.h"
#include "linker/driver/input_files.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/kept_bytes.h"
#include "platform/whole_file.h"

namespace linker {
namespace {

constexpr int kMaxVarintGroups = 5;

// An object file read whole at its first opening (or ahead, when its name
// was resolved) and kept for the run: the Dumper reads its modules a second
// time, and reads them from here. One block a file: this header, the end
// of each packed block of the bytes (kept_bytes.h: one packed block for each
// kStreamBlockSize bytes, the unit the stream reads), the packed blocks and,
// when it differs from the resolved name, the full name the opening
// reported. A block that packing would not make smaller is kept as it is;
// the others are packed against the run's dictionary.
// The resolved name (the table's key) is a pool copy, which the file
// registry shares.
struct KeptInput {
  const char* name = nullptr;  // the resolved name, the table's key
  std::size_t size = 0;  // of the bytes
  unsigned long long device = 0;
  unsigned long long inode = 0;
  const char* full_name = nullptr;  // the key or in the block

  static std::size_t block_count(std::size_t size) {
    return (size + kStreamBlockSize - 1) / kStreamBlockSize;
  }
  const std::uint32_t* block_ends() const { return reinterpret_cast<const std::uint32_t*>(this + 1); }
  const std::uint8_t* packed() const {
    return reinterpret_cast<const std::uint8_t*>(block_ends() + block_count(size));
  }
};

// The kept files by resolved name, keyed by the names the blocks hold.
struct KeptInputs {
  NameIndex<KeptInput*> by_name;
  // The head of the run's first kept file, which the others are packed
  // against.
  PackDictionary dictionary;

  static std::string_view name_of(const KeptInput* kept) { return kept->name; }
  KeptInput* find(std::string_view name) const { return by_name.find(name, name_of); }
  // The name must not be in the table yet.
  void insert(KeptInput* kept) { by_name.insert(kept, name_of); }
  void clear() {
    for (KeptInput* kept : by_name.slots()) std::free(kept);
    by_name.clear();
    dictionary.clear();
  }
};
KeptInputs& kept_inputs = *new KeptInputs;

// The run's copy of a resolved name: most inputs are found under the name
// given, which the input file's record already keeps.
const char* name_copy(std::string_view resolved_name) {
  if (const char* registered = registered_input_name(resolved_name)) return registered;
  return pool_copy(resolved_name);
}

// Keeps the file's bytes under the resolved name, a copy that lasts the run.
// The blocks are packed aside first, so that the kept block is made once,
// at its size.
const KeptInput& keep_input(const char* resolved_name, const platform::WholeFile& file,
                            const std::string& full_name) {
  const std::size_t size = file.bytes.size();
  // The ends of the blocks are 32-bit numbers.
  if (size > std::numeric_limits<std::uint32_t>::max()) out_of_memory();
  const std::size_t blocks = KeptInput::block_count(size);
  const std::size_t whole_blocks = size / kStreamBlockSize;
  std::vector<std::uint8_t> packed(whole_blocks * packed_bound(kStreamBlockSize) +
                                   packed_bound(size % kStreamBlockSize));
  std::vector<std::uint32_t> ends(blocks);
  if (kept_inputs.dictionary.empty()) kept_inputs.dictionary.assign(file.bytes.data(), size);
  std::size_t packed_size = 0;
  for (std::size_t i = 0; i < blocks; ++i) {
    const std::uint8_t* raw = file.bytes.data() + i * kStreamBlockSize;
    const std::size_t raw_size = std::min(kStreamBlockSize, size - i * kStreamBlockSize);
    std::size_t made = pack_bytes(raw, raw_size, packed.data() + packed_size, &kept_inputs.dictionary);
    if (made >= raw_size) {
      std::memcpy(packed.data() + packed_size, raw, raw_size);
      made = raw_size;
    }
    packed_size += made;
    ends[i] = static_cast<std::uint32_t>(packed_size);
  }
  const bool own_full_name = full_name != resolved_name;
  const std::size_t name_size = own_full_name ? full_name.size() + 1 : 0;
  const std::size_t head_size = sizeof(KeptInput) + blocks * sizeof(std::uint32_t);
  void* block = std::malloc(head_size + packed_size + name_size);
  if (block == nullptr) out_of_memory();
  auto* kept = new (block) KeptInput;
  kept->size = size;
  kept->device = file.device;
  kept->inode = file.inode;
  kept->full_name = resolved_name;
  if (blocks != 0)
    std::memcpy(static_cast<std::uint8_t*>(block) + sizeof(KeptInput), ends.data(), blocks * sizeof(std::uint32_t));
  if (packed_size != 0) std::memcpy(static_cast<std::uint8_t*>(block) + head_size, packed.data(), packed_size);
  if (own_full_name) {
    char* full = static_cast<char*>(block) + head_size + packed_size;
    std::memcpy(full, full_name.c_str(), name_size);
    kept->full_name = full;
  }
  kept->name = resolved_name;
  kept_inputs.insert(kept);
  return *kept;
}

const KeptInput* find_kept_input(std::string_view resolved_name) {
  return kept_inputs.find(resolved_name);
}

// The one input file of the linker and its block buffer. A named input is
// served from its kept bytes block by block, as a file would be, so that
// the blocks, and with them the checksum marks, fall where they always did.
struct InputFile {
  stream_M02 stream;
  bool open = false;
  std::string name;  // for a read error; empty for a stream over a given file
  const KeptInput* kept = nullptr;
  std::size_t kept_offset = 0;  // of the next block
};
InputFile input;
std::uint8_t input_block[kStreamBlockSize];

// A file that fails to read (EIO, a file of /proc) is not an empty file:
// error 12 names it and the run ends.
[[noreturn]] void read_failed(const std::string& name) {
  diag_text_arg(3, name);
  report_error(12);
  fatal_exit();
}

std::size_t read_block(stream_M02& stream) {
  if (input.kept != nullptr) {
    const KeptInput& kept = *input.kept;
    const std::size_t offset = input.kept_offset;
    if (offset >= kept.size) return 0;
    // Blocks are read whole, from their starts.
    const std::size_t index = offset / kStreamBlockSize;
    if (offset % kStreamBlockSize != 0) internal_error("kept input", "Block not at its start", 0, 0);
    const std::size_t got = std::min(kStreamBlockSize, kept.size - offset);
    const std::uint32_t from = index != 0 ? kept.block_ends()[index - 1] : 0;
    const std::size_t stored = kept.block_ends()[index] - from;
    if (stored == got) {
      std::memcpy(input_block, kept.packed() + from, got);
    } else if (!unpack_bytes(kept.packed() + from, stored, input_block, got, &kept_inputs.dictionary)) {
      internal_error("kept input", "Packed block does not unpack", static_cast<std::int32_t>(index), 0);
    }
    input.kept_offset += got;
    return got;
  }
  std::size_t got = std::fread(input_block, 1, kStreamBlockSize, stream.file);
  if (got == 0 && std::ferror(stream.file) && !input.name.empty()) read_failed(input.name);
  return got;
}

// The named file as kept bytes, opened and read on first use.
const KeptInput& kept_input(const char* resolved_name) {
  if (const KeptInput* kept = find_kept_input(resolved_name)) {
    report_input_dependency(kept->full_name);
    return *kept;
  }
  platform::WholeFile file;
  std::string full_name;
  if (read_tool_file(resolved_name, file, &full_name) == platform::WholeFileRead::kFailed)
    read_failed(resolved_name);
  return keep_input(name_copy(resolved_name), file, full_name);
}

bool is_file_stream(const stream_M02& stream);

bool memory_stream_underflow(stream_M02&) {
  internal_error("string stream - M02", "Unexpected EOF", 0, 0);
}

// Reads the block that follows the buffer.
bool file_stream_underflow(stream_M02& stream) {
  stream_update_checksum(stream);
  stream.file_offset += stream.valid;
  stream.mark = 0;
  stream.position = 0;
  stream.valid = read_block(stream);
  if (stream.valid == 0) stream.end_of_file = true;
  return stream.valid != 0;
}

void fold(stream_M02& stream, std::size_t from, std::size_t to) {
  if (to > from && !stream.checksum_unread) stream.checksum = crc16_fold(stream.checksum, stream.buffer + from, to - from);
}

std::uint32_t read_varint(stream_M02& stream, std::vector<std::uint8_t>* bytes,
                          std::uint32_t* counter) {
  std::uint32_t value = 0;
  for (int group = 0;; ++group) {
    if (group == kMaxVarintGroups) {
      diag_text_arg(5, "variable-length number longer than 32 bits");
      report_error(113);
      return value;
    }
    std::uint8_t byte = stream_read_byte(stream);
    if (bytes != nullptr) bytes->push_back(byte);
    if (counter != nullptr) ++*counter;
    value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * group);
    if ((byte & 0x80) == 0) return value;
  }
}

}  // namespace

void stream_init(stream_M02& stream) {
  stream = stream_M02{};
  stream.end_is_error = true;
}

void stream_init_memory(stream_M02& stream, const void* data, std::size_t size) {
  stream_init(stream);
  stream.buffer = static_cast<const std::uint8_t*>(data);
  stream.valid = size;
  stream.refill = memory_stream_underflow;
}

bool stream_underflow(stream_M02& stream) {
  if (stream.refill == nullptr || !stream.refill(stream)) {
    stream.end_of_file = true;
    return false;
  }
  return stream.position < stream.valid;
}

std::uint32_t stream_read_varint(stream_M02& stream) { return read_varint(stream, nullptr, nullptr); }

std::uint32_t stream_read_varint_copy(std::vector<std::uint8_t>& bytes, stream_M02& stream,
                                      std::uint32_t* counter) {
  return read_varint(stream, &bytes, counter);
}

std::uint32_t stream_read_index(stream_M02& stream, bool wide) {
  return wide ? stream_read_varint(stream) : stream_read_u16(stream);
}

void stream_read_bytes_across(void* destination, stream_M02& stream, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(destination);
  while (count > 0) {
    if (stream.position >= stream.valid && !stream_underflow(stream)) {
      std::memset(out, 0, count);
      return;
    }
    std::size_t run = std::min(count, stream.valid - stream.position);
    std::memcpy(out, stream.buffer + stream.position, run);
    stream.position += run;
    out += run;
    count -= run;
  }
}

void stream_skip_bytes_across(std::size_t count, stream_M02& stream) {
  while (count > 0) {
    if (stream.position >= stream.valid && !stream_underflow(stream)) return;
    std::size_t run = std::min(count, stream.valid - stream.position);
    stream.position += run;
    count -= run;
  }
}

std::size_t stream_read_pstring(stream_M02& stream, std::uint8_t** result) {
  std::uint8_t length = stream_read_byte(stream);
  *result = nullptr;
  if (length == 0) return 1;
  auto* text = static_cast<std::uint8_t*>(heap_alloc_counted(std::size_t{length} + 1));
  text[0] = length;
  stream_read_bytes(text + 1, stream, length);
  *result = text;
  return std::size_t{length} + 1;
}

void stream_seek(stream_M02& stream, std::uint64_t offset, std::uint16_t checksum) {
  if (offset >= stream.file_offset && offset - stream.file_offset < stream.valid) {
    stream.position = static_cast<std::size_t>(offset - stream.file_offset);
    // The mark never stands after the position.
    if (stream.mark > stream.position) stream.mark = stream.position;
    return;
  }
  if (!is_file_stream(stream)) {
    if (offset == stream.valid) {
      stream.position = stream.valid;
      return;
    }
    internal_error("string stream - M02", "Unexpected EOF", static_cast<std::int32_t>(offset), 0);
  }
  std::uint64_t block = offset & ~std::uint64_t{kStreamBlockSize - 1};
  if (stream.file == nullptr) {
    input.kept_offset = static_cast<std::size_t>(block);
  } else if (std::fseek(stream.file, static_cast<long>(block), SEEK_SET) != 0) {
    report_error(25);
  }
  stream.file_offset = block;
  stream.end_of_file = false;
  stream.valid = read_block(stream);
  stream.position = static_cast<std::size_t>(offset - block);
  if (stream.position > stream.valid) stream.position = stream.valid;
  stream.mark = stream.position;
  stream.checksum = checksum;
}

std::uint16_t stream_update_checksum(stream_M02& stream) {
  fold(stream, stream.mark, stream.position);
  stream.mark = stream.position;
  return stream.checksum;
}

void stream_checksum_range(std::size_t from, std::size_t to, stream_M02& stream) {
  fold(stream, from, std::min(to, stream.valid));
}

void stream_checksum_flush(stream_M02& stream) {
  stream_update_checksum(stream);
  stream.checksum = 0;
  stream.mark = stream.position;
}

stream_M02& open_input_stream(const char* resolved_name) {
  close_input_file();
  const KeptInput& kept = kept_input(resolved_name);
  stream_M02& stream = open_input_stream_on(nullptr);
  input.name = resolved_name;
  input.kept = &kept;
  return stream;
}

bool read_input_ahead(const std::string& opened_name, const std::string& resolved_name,
                      const std::string& full_name) {
  if (find_kept_input(resolved_name) != nullptr) return true;
  platform::WholeFile file;
  if (platform::read_whole_file(opened_name.c_str(), file) != platform::WholeFileRead::kRead)
    return false;
  keep_input(name_copy(resolved_name), file, full_name);
  return true;
}

const char* kept_input_name(std::string_view resolved_name) {
  const KeptInput* kept = kept_inputs.find(resolved_name);
  return kept != nullptr ? kept->name : nullptr;
}

bool kept_input_identity(std::string_view resolved_name, unsigned long long& device,
                         unsigned long long& inode) {
  const KeptInput* kept = find_kept_input(resolved_name);
  if (kept == nullptr) return false;
  device = kept->device;
  inode = kept->inode;
  return true;
}

void forget_kept_inputs() {
  close_input_file();
  kept_inputs.clear();
}

stream_M02& open_input_stream_on(std::FILE* file) {
  close_input_file();
  stream_init(input.stream);
  input.stream.buffer = input_block;
  input.stream.file = file;
  input.stream.refill = file_stream_underflow;
  input.open = true;
  return input.stream;
}

stream_M02* current_input_stream() { return input.open ? &input.stream : nullptr; }

namespace {
// The input file's stream, over a file or kept bytes.
bool is_file_stream(const stream_M02& stream) { return stream.refill == file_stream_underflow; }
}  // namespace

void close_input_file() {
  if (!input.open) return;
  if (input.stream.file != nullptr) std::fclose(input.stream.file);
  input = InputFile{};
}

}  // namespace linker
