// The usage text, paged every 20 lines.
#include "compiler/frontend/host.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/product.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/run_profile.h"

namespace compiler {
namespace {

constexpr int kPageLines = 20;
constexpr int kHeaderLines = 8;

// The console waits for a line feed or the end of its input; a library has
// no console to read from, so the prompt is all it shows.
void wait_for_enter() {
  if (!run_profile().console) return;
  for (;;) {
    int c = host().getc(nullptr);
    if (c < 0 || c == '\n') return;
  }
}

}  // namespace

void print_usage_M00() {
  const CfeData& cfe = run().cfe;
  console_text("\nUsage:        %s", kProgramName);
  console_text(" {<options>} <sourcefile> {<options>}");
  console_text("\nSourcefile:   'C' source file with default extension: .c");
  console_text("\nEnvironment:  %s", cfe.envpar);
  console_text("\nOptions (specified order is of no importance):\n");
  int lines = kHeaderLines;
  OptionNode* head = run().command_line.head;
  for (OptionNode* node = head != nullptr ? head->next : nullptr; node != nullptr; node = node->next) {
    for (const char* p = node->usage;; ++p) {
      if (*p == '\0' || *p == '\n') {
        console_char('\n');
        if (lines % kPageLines == 0 && node->next != nullptr) {
          console_text("Press <ENTER> for more");
          wait_for_enter();
        }
        ++lines;
        if (*p == '\0') break;
        continue;
      }
      switch (*p) {
        case '\001': console_text("%s", cfe.obj_file_ext); break;
        case '\002': console_text("%s", cfe.asm_file_ext); break;
        case '\t': console_text("        "); break;
        default: console_char(static_cast<unsigned char>(*p)); break;
      }
    }
  }
}

}  // namespace compiler
