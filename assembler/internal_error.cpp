#include "assembler/internal_error.h"

#include "assembler/core_services.h"
#include "assembler/diagnostic_seams.h"
#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/listing_output.h"
#include "assembler/run_profile.h"
#include "assembler/support_notice.h"

namespace assembler {
namespace {

constexpr const char* kLibraryReport = "In function: %s\nDiagnostic: %s\nLine: %d   P0: %d    P1: %d";
constexpr const char* kBanner = "\n               * * *   I N T E R N A L   E R R O R   * * *\n";
constexpr const char* kConsoleReport = "\nIn function: %s\nDiagnostic: %s\nLine: %d   P0: %d    P1: %d\n\n";

// nullptr is the console.
void print_console_report(std::FILE* out, const char* function, const char* diagnostic, int line,
                          int p0, int p1) {
  host().fprintf(out, "%s", kBanner);
  host().fprintf(out, kConsoleReport, function, diagnostic, line, p0, p1);
  for (const char* notice_line : kSupportNotice) host().fprintf(out, "%s\n", notice_line);
}

}  // namespace

void internal_error_A01(const char* function, const char* diagnostic, int p0, int p1) {
  int line = static_cast<int>(position_seam().current_line_number());
  if (!run_profile().console) {
    host().message(0, kLibraryReport, function, diagnostic, line, p0, p1);
    // The code that found the broken state cannot go on safely (a null
    // segment, a missing record): the run ends here as in the console.
    fatal_exit_A01();
  }
  std::FILE* list = run_files().list;
  flush_listing_A01();
  if (list != nullptr) {
    console_text("%s", kBanner);
    console_text("\n\n                        Please see list file \n");
  }
  print_console_report(list, function, diagnostic, line, p0, p1);
  fatal_exit_A01();
}

}  // namespace assembler
