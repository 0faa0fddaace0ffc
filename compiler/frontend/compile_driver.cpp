// The compile driver: the run's modules start, the source is read
// declaration by declaration, and the finished module goes through the
// back end to the outputs.
#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/list_file.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"
#include "compiler/frontend/source_input.h"
#include "compiler/frontend/types.h"
#include "runtime/soft_float.h"

namespace compiler {
namespace {

// Function numbers are 16-bit with one value kept back.
constexpr std::uint32_t kMaxFunctionNumbers = 65534;

void float_error(const char* function, const char* message, std::int32_t value1, std::int32_t value2) {
  report_internal_error_M00(function, message, value1, value2);
}

}  // namespace

// Every declaration read consumes input; a token that no rule takes (a
// stray ',' after recovery) is passed over, so the loop always ends.
void read_external_declarations() {
  const ScannerState& s = run().scanner;
  while (s.token.code != kEndOfInputToken) {
    const std::uint32_t before = s.tokens_read;
    external_declaration();
    if (s.token.code != kEndOfInputToken && s.tokens_read == before) scan_M07();
  }
}

void start_source_pass() {
  if (init_floats_G03(arena_alloc_M00, float_error, fp_warnings) != 0)
    report_internal_error_M00("compile_M03", "init_floats G03 failed", 0, 0);
  init_source_input();
  switch_extension_keywords(run().options.extensions != 0);
}

void compile_M03() {
  start_source_pass();
  const toolshared::ArgumentWord* first = run().command_line.arguments.first;
  list_header_M00(first != nullptr ? first->next : nullptr);
  notify_phase(1);
  init_segment_lists_M03();
  start_declarations();
  // The Z80 code generator's set-up makes every module PROMable, so
  // initialized data always have their IDATA/CDATA pair.
  run().cfe.promable = 1;
  init_segment_names();
  check_component_versions();
  register_intrinsics();
  run().scanner.end_allowed = true;
  scan_M07();
  read_external_declarations();
  emit_static_temp_area();
  append_CVM(kCvmEndOfModule);
  number_symbols_M03();
  lay_out_interrupt_vectors_M03();
  if (run().module.function_count > kMaxFunctionNumbers) {
    run().cfe.msg_number = kMaxFunctionNumbers;
    report_error_M00(151);
  }
  finish_module_M03();
}

}  // namespace compiler
