// Source files carried in the program file: each a count of lines, every
// line a 16-bit length (high byte first) and its bytes, written into the
// run's temporary directory under the file's own name.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/file_slot_table.h"
#include "simulator/engine/kernel/host_notify.h"

namespace rimz80 {

namespace {

std::string g_extract_dir;

std::string read_line() {
  const int high = read_load_byte_M02();
  const int low = read_load_byte_M02();
  const int length = high << 8 | low;
  std::string line;
  line.reserve(static_cast<std::size_t>(length) + 1);
  for (int i = 0; i < length; ++i) line += static_cast<char>(read_load_byte_M02());
  return line;
}

void poll_before_line() {
  if (poll_host_T00()) fatal_error_M00(2);
}

void skip_lines(uint32_t line_count) {
  for (uint32_t i = 0; i < line_count; ++i) {
    poll_before_line();
    read_line();
  }
}

// Only the last element of the embedded name is used, so the file lands in
// the temporary directory whatever the program file says.
bool usable_name(std::string_view name) { return !name.empty() && name != "." && name != ".."; }

}  // namespace

std::string extract_source_file_M02(const char* name, uint32_t line_count) {
  const std::string given = name ? name : "";
  const std::string base(platform::file_part(given));
  if (!usable_name(base)) {
    fatal_error_with_text_M00(22, given.c_str());
    skip_lines(line_count);
    return {};
  }
  if (g_extract_dir.empty()) g_extract_dir = create_tmp_dir_M02();
  if (g_extract_dir.empty()) {
    skip_lines(line_count);
    return {};
  }
  const std::string path = g_extract_dir + base;
  if (find_source_file_M01(path.c_str())) {
    skip_lines(line_count);
    return path;
  }
  std::FILE* f = open_new_file_M02(g_extract_dir.c_str(), base.c_str(), kPolicyFatal);
  if (!f) {
    skip_lines(line_count);
    return {};
  }
  for (uint32_t i = 0; i < line_count; ++i) {
    poll_before_line();
    const std::string line = read_line() + '\n';
    if (f && !write_file_text_M02(f, line.data(), line.size())) f = nullptr;
  }
  if (!f) return {};
  close_file_M02(f);
  // A file that could not be completed has been reported and removed.
  return ::access(platform::host_path(path).c_str(), F_OK) == 0 ? path : std::string{};
}

void reset_source_extract_M02() { g_extract_dir.clear(); }

}  // namespace rimz80
