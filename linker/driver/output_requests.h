// The output requests of a run: the main output and the debug output are
// built in; "-O" adds more. Only what the driver needs is here so far.
#pragma once

#include <cstdint>

namespace linker {

struct OutputRequest {
  OutputRequest* next = nullptr;
  std::int32_t format_code = 0;  // 0: no format chosen
};

OutputRequest& main_output_request();
OutputRequest& debug_output_request();

// Links the main request, then the debug request, into the output list.
void link_builtin_output_requests();
OutputRequest* output_list();

// "-r" and a format set more than once; error 58 when no format is left.
void apply_format_defaults();
// Finishes and orders the output requests.
void finish_output_requests();

}  // namespace linker
