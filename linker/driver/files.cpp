#include "linker/driver/files.h"

namespace linker {
namespace {
std::FILE* list_handle = nullptr;
bool list_html = false;
}  // namespace

std::FILE* list_file() { return list_handle; }
bool list_file_is_html() { return list_html; }

void set_list_file(std::FILE* file, bool html) {
  list_handle = file;
  list_html = file != nullptr && html;
}

// The write check of the list file and the removal of an incomplete output
// arrive with the file layer; for now the list file is only closed.
void close_files_at_exit() {
  if (list_handle == nullptr) return;
  std::fclose(list_handle);
  set_list_file(nullptr, false);
}

void resolve_input_files() {}

}  // namespace linker
