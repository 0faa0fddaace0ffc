// The program file: opened for the load, read byte by byte with a running
// CRC-16 and load progress.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/paths.h"
#include "runtime/toolshared/crc16.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_files.h"

namespace rimz80 {

namespace {

struct ProgramFile {
  std::FILE* stream = nullptr;
  std::string as_given, with_extension, without_extension;
  uint32_t length = 0;
  int64_t remaining = 0;
  int64_t threshold = 0;
  int percent = 0;
  uint32_t crc = 0;
};

ProgramFile g;

void record_name_parts(const std::string& given, const std::string& built) {
  g.as_given = given;
  g.with_extension = std::string(platform::file_part(built));
  const std::string_view ext = platform::extension(g.with_extension);
  g.without_extension = g.with_extension.substr(0, g.with_extension.size() - ext.size());
}

// One more percent of the file has been read.
void next_percent() {
  ++g.percent;
  if (g.remaining >= 0 && g.percent < 100)
    g.threshold = g.remaining - static_cast<int64_t>(static_cast<uint64_t>(g.remaining) /
                                                     static_cast<uint64_t>(100 - g.percent));
  if (poll_host_T00()) fatal_error_M00(2);
  // The loader itself reports 100 percent when it is done.
  if (g.percent < 100) send_progress_T00(nullptr, g.percent);
}

}  // namespace

void open_in_file_M02(const char* name) {
  if (g.stream) {
    internal_error_M00("open_in_file_M02", "previous opened input file not closed", 0, 0);
    return;
  }
  if (!name) {
    internal_error_M00("open_load_file_M02", "empty file name", 0, 0);
    return;
  }
  const std::string built = build_file_name_M02(nullptr, name, "d01");
  g.stream = open_file_M02(kReadBinary, nullptr, name, "d01", kPolicyFatal);
  record_name_parts(name, built);
  if (!g.stream) return;
  struct stat st{};
  g.length = ::fstat(fileno(g.stream), &st) == 0 ? static_cast<uint32_t>(st.st_size) : 0;
  g.remaining = g.length;
  g.threshold = g.length;
  g.percent = 0;
}

void close_in_file_M02() {
  if (!g.stream) return;
  std::FILE* f = g.stream;
  g.stream = nullptr;
  g.as_given = g.with_extension;
  close_file_M02(f);
}

bool in_file_open_M02() { return g.stream != nullptr; }

const char* program_name_part_M02(int part) {
  const std::string* s = part == 0   ? &g.as_given
                         : part == 1 ? &g.with_extension
                         : part == 2 ? &g.without_extension
                                     : nullptr;
  return s && !s->empty() ? s->c_str() : nullptr;
}

uint32_t& load_crc_M02() { return g.crc; }

uint32_t load_bytes_left_M02() {
  return g.stream && g.remaining > 0 ? static_cast<uint32_t>(g.remaining) : 0;
}

int read_load_byte_M02() {
  const int c = g.stream ? std::fgetc(g.stream) : EOF;
  if (c == EOF) {
    set_message_text_M00(MessageTable::fatal, "found unexpected EOF in file");
    set_message_number_M00(MessageTable::fatal, 0x100);
    fatal_error_M00(1);
    silent_abort_M00();
  }
  const auto byte = static_cast<uint8_t>(c);
  g.crc = toolshared::crc16_update(static_cast<uint16_t>(g.crc), byte);
  const int64_t before = g.remaining--;
  if (before <= g.threshold) next_percent();
  return byte;
}

// The stream itself belongs to its slot, which the slot reset closes.
void reset_program_file_M02() {
  g = ProgramFile{};
}

}  // namespace rimz80
