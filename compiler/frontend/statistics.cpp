// The statistics block at the end of a run, to the list file and, without
// "-S", to the console.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/list_file.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/source_input.h"

namespace compiler {
namespace {

// The module's sizes from the segment table: constants and static data by
// segment, user segments by their reserve-only mark.
struct ModuleSizes {
  long code = 0;
  long constants = 0;
  long static_data = 0;
  long iram = 0;
};

// Constants are what the module stores (strings, tables, CONST and the
// CDATA images); static data what it only reserves. User segments count
// by their reserve-only mark.
constexpr int kConstantSegments[] = {1, 3, 4, 5, 6, 12, 15, 18, 21, 24, 27, 30, 33};
constexpr int kStaticSegments[] = {2, 7, 9, 10, 11, 13, 14, 16, 17, 19, 20, 22, 23, 25, 26, 28, 29, 31, 32};
constexpr int kShortAddressSegment = 8;

ModuleSizes module_sizes() {
  const ModuleState& m = run().module;
  ModuleSizes sizes;
  sizes.code = run().object.code_size;
  for (int s : kConstantSegments) sizes.constants += m.segments[s].size;
  for (int s : kStaticSegments) sizes.static_data += m.segments[s].size;
  for (int s = kFirstUserSegment; s < kSegments; ++s)
    (m.segments[s].reserve_only ? sizes.static_data : sizes.constants) += m.segments[s].size;
  sizes.iram = m.segments[kShortAddressSegment].size;
  return sizes;
}

template <typename Print>
void statistics_block(Print print) {
  const CfeData& cfe = run().cfe;
  const DiagnosticState& d = run().diagnostics;
  if (cfe.stats_flags & 1) print("Source file: %s\n", cfe.source_file_name);
  if (d.error_count != 0)
    print("Errors: %d", static_cast<int>(d.error_count));
  else
    print("Errors: none");
  if (d.warning_count != 0)
    print("\nWarnings: %d\n", static_cast<int>(d.warning_count));
  else
    print("\nWarnings: none\n");
  if (d.error_count == 0) {
    const ModuleSizes sizes = module_sizes();
    print("Code size: %ld\n", sizes.code);
    print("Constant size: %ld\n", sizes.constants);
    const char* iram = cfe.iram_keyword;
    if (iram != nullptr && std::strcmp(iram, "xxx") != 0)
      print("Static variable size: Data(%ld) %1c%s(%ld)\n", sizes.static_data,
            std::toupper(static_cast<unsigned char>(iram[0])), iram + 1, sizes.iram);
    else
      print("Static variable size: %ld\n", sizes.static_data);
  }
  print("\n");
}

void to_list(const char* format, ...) __attribute__((format(printf, 1, 2)));
void to_list(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Line ends of the block go through the list's line counting.
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n')
      list_newline_M00();
    else
      list_char(static_cast<unsigned char>(*p));
  }
}

void to_console(const char* format, ...) __attribute__((format(printf, 1, 2)));
void to_console(const char* format, ...) {
  va_list args;
  va_start(args, format);
  console_vtext(format, args);
  va_end(args);
}

}  // namespace

void print_statistics_M00() {
  const OptionVariables& o = run().options;
  if (o.xref_list && run().cfe.list_file != nullptr) {
    if (o.page_lines != 0) new_page_M00();
    else list_newline_M00(), list_newline_M00();
    symbol_table_listing_M00();
  }
  if (run().cfe.list_file != nullptr) {
    if (o.page_lines != 0 && o.page_lines < run().list.lines_on_page + 7) new_page_M00();
    list_newline_M00();
    statistics_block(to_list);
    list_include_files();
  }
  if (o.statistics_on_console) statistics_block(to_console);
}

}  // namespace compiler
