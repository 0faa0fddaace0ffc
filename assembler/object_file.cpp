#include "assembler/object_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/object_buffer.h"
#include "assembler/passes.h"
#include "assembler/product.h"
#include "runtime/toolshared/crc16.h"
#include "runtime/toolshared/object_staging.h"
#include "runtime/toolshared/record_tags.h"

namespace assembler {
namespace {

using namespace object;
using namespace vorda;

constexpr std::uint8_t kFinalByte = 0xFF;

struct ObjectFile {
  std::uint16_t crc = 0;
  std::uint16_t last_crc = 0;
  bool final_byte_written = false;
};

ObjectFile file;

// The bytes go to the host in blocks of whole records; the block is handed
// over when it is full and when a module's records are written. The CRC is
// folded over the block's bytes in runs, when the block is handed over or
// the CRC is needed, not a record of a few bytes at a time.
constexpr std::size_t kPendingSize = 1 << 15;

struct PendingBytes {
  std::size_t count = 0;
  std::size_t folded = 0;  // the bytes before this are in the CRC (or outside it)
  std::uint8_t bytes[kPendingSize];
};

PendingBytes pending;

void fold_pending() {
  file.crc = toolshared::crc16_fold(file.crc, pending.bytes + pending.folded, pending.count - pending.folded);
  pending.folded = pending.count;
}

// Bytes the host could not take mean the object cannot be complete.
void flush_pending() {
  fold_pending();
  const std::size_t count = pending.count;
  pending.count = 0;
  pending.folded = 0;
  RunFiles& files = run_files();
  if (count == 0 || files.object == nullptr) return;
  if (host().fwrite(pending.bytes, 1, count, files.object) != count) output_write_failed(files.object_name);
}

// A byte outside the CRC.
void put_raw(std::uint8_t byte) {
  fold_pending();
  if (pending.count == kPendingSize) flush_pending();
  pending.bytes[pending.count++] = byte;
  pending.folded = pending.count;
}

void put_byte(std::uint8_t byte) {
  if (pending.count == kPendingSize) flush_pending();
  pending.bytes[pending.count++] = byte;
}

// A machine record's bytes, copied into the block at once (a record's
// header holds the few bytes of most statements: they are copied in one
// fixed-size move).
void put_record_bytes(const MachineRecord* record) {
  const std::uint8_t* bytes = record->bytes();
  std::size_t count = static_cast<std::size_t>(record->tag);
  if (count <= MachineRecord::kHeaderBytes && pending.count + MachineRecord::kHeaderBytes <= kPendingSize) {
    std::memcpy(pending.bytes + pending.count, bytes, MachineRecord::kHeaderBytes);
    pending.count += count;
    return;
  }
  while (count > 0) {
    if (pending.count == kPendingSize) flush_pending();
    const std::size_t part = std::min(count, kPendingSize - pending.count);
    std::memcpy(pending.bytes + pending.count, bytes, part);
    pending.count += part;
    bytes += part;
    count -= part;
  }
}

void put_word(std::uint16_t value) {
  put_byte(static_cast<std::uint8_t>(value >> 8));
  put_byte(static_cast<std::uint8_t>(value));
}

void put_auxiliary_records() {
  put_byte(t_aux);
  put_word(1);
  put_byte(t_aux_1);
  put_word(static_cast<std::uint16_t>(target_word_A03()));
  const std::string version = version_text_A01();
  toolshared::put_object_string(version.c_str(), put_byte);
}

bool begins_with(const MachineRecord* r, std::uint8_t a, std::uint8_t b = 0xFF, std::uint8_t c = 0xFF) {
  if (r->tag == 0) return false;
  const std::uint8_t first = r->bytes()[0];
  return first == a || first == b || first == c;
}

// The CRC bytes pass through the register, but the module keeps the value
// from before them.
void put_crc() {
  fold_pending();
  const std::uint16_t crc = file.crc;
  put_word(crc);
  file.last_crc = crc;
  pending.folded = pending.count;
  file.crc = 0;
}

}  // namespace

void put_VORDA_on_file_A23(ChainRecord* module_start, bool ends_source) {
  file.crc = 0;
  for (ChainRecord* r = module_start; r != nullptr; r = r->next) {
    if (!is_machine_record(r)) continue;
    const auto* m = static_cast<const MachineRecord*>(r);
    if (m->tag > 0) put_record_bytes(m);
    if (begins_with(m, t_beg_lib, t_beg_pgm)) put_auxiliary_records();
    if (begins_with(m, t_end_abs, t_end_rel, t_end)) break;
  }
  put_crc();
  if (ends_source) write_final_byte_A23();
  flush_pending();
}

void write_final_byte_A23() {
  if (file.final_byte_written) return;
  file.final_byte_written = true;
  put_raw(kFinalByte);
  flush_pending();
}

std::uint16_t current_crc_A23() { return file.last_crc; }

void reset_object_file_A23() {
  file = ObjectFile{};
  pending.count = 0;
  pending.folded = 0;
}

}  // namespace assembler
