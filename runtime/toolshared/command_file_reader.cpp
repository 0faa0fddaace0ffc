#include "runtime/toolshared/command_file_reader.h"

namespace toolshared {

int command_file_getc(const tool_host_table& host, std::FILE*& file) {
  // A null handle would mean the console to the host: never read it here.
  if (file == nullptr) return 0;
  int c = host.getc(file);
  if (c >= 0) return c;
  host.fclose(file);
  file = nullptr;
  return 0;
}

}  // namespace toolshared
