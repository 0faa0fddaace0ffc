#include "linker/driver/output_requests.h"

#include "linker/driver/diagnostics.h"

namespace linker {
namespace {
OutputRequest main_request;
OutputRequest debug_request;
OutputRequest* list_head = nullptr;
}  // namespace

OutputRequest& main_output_request() { return main_request; }
OutputRequest& debug_output_request() { return debug_request; }
OutputRequest* output_list() { return list_head; }

void link_builtin_output_requests() {
  main_request = OutputRequest{};
  debug_request = OutputRequest{};
  main_request.next = &debug_request;
  list_head = &main_request;
}

// No option chooses a format yet, so every run ends here with error 58.
void apply_format_defaults() {
  if (main_request.format_code == 0 && debug_request.format_code == 0) report_error(58);
}

void finish_output_requests() {}

}  // namespace linker
