#include "assembler/include_stack.h"

#include "assembler/diagnostics.h"
#include "assembler/files.h"
#include "assembler/host.h"

namespace assembler {
namespace {

struct SavedLevel {
  InputFile input;
  int structured_depth;
  int repeat_depth;
  int conditional_depth;
};

int no_depth(Nesting) { return 0; }
void no_restore(Nesting, int) {}
bool line_is_fine() { return true; }

InputFile input;
SavedLevel levels[kMaxIncludeDepth];
int depth = 0;
int next_file_number = 1;
// Not reset with a run: a number from an earlier run must not be taken for
// a name of this one.
std::uint64_t last_name_serial = 0;

std::uint64_t new_name_serial() { return ++last_name_serial; }
NestingSeam nesting{no_depth, no_restore};
IncludeLineCheck line_check = line_is_fine;

void check_balance(Nesting which, int saved, int message) {
  if (nesting.depth(which) == saved) return;
  user_error_A01(message, nullptr);
  nesting.restore(which, saved);
}

}  // namespace

InputFile& current_input() { return input; }
int include_depth() { return depth; }

void set_nesting_seam(const NestingSeam& seam) { nesting = seam; }
void set_include_line_check(IncludeLineCheck check) { line_check = check != nullptr ? check : line_is_fine; }

void set_source_as_current_input(std::FILE* file, const char* name) {
  input = InputFile{};
  input.file = file;
  input.name = name;
  input.name_serial = new_name_serial();
}

void include_file(const char* name, bool quoted) {
  if (!line_check()) return;
  if (depth == kMaxIncludeDepth) {
    set_number_argument_A01(kMaxIncludeDepth);
    user_error_A01(1, nullptr);
    return;
  }
  const char* opened_name = nullptr;
  std::FILE* file = nullptr;
  for (int i = quoted ? 0 : 1; i < include_path_count() && file == nullptr; ++i)
    file = open_tool_file(kTextRead, &opened_name, include_path(i), name, nullptr, kSilent);
  if (file == nullptr) {
    user_error_A01(2, name);
    return;
  }
  levels[depth] = SavedLevel{input, nesting.depth(Nesting::structured), nesting.depth(Nesting::repeat),
                             nesting.depth(Nesting::conditional)};
  ++depth;
  input.file = file;
  input.name = opened_name;
  input.name_serial = new_name_serial();
  input.file_number = next_file_number++;
  input.line = 0;
  input.comment_depth = 0;
}

void leave_include_file() {
  if (depth == 0) return;
  if (input.file != nullptr) host().fclose(input.file);
  --depth;
  const SavedLevel& saved = levels[depth];
  int comments = input.comment_depth;
  input = saved.input;
  input.comment_depth += comments;
  if (input.comment_depth > 1) {
    input.comment_depth = 1;
    warning_A01(1);
  }
  check_balance(Nesting::structured, saved.structured_depth, 60);
  check_balance(Nesting::repeat, saved.repeat_depth, 75);
  check_balance(Nesting::conditional, saved.conditional_depth, 57);
}

void check_end_in_include() {
  if (depth > 0) warning_A01(18);
}

void forget_include_files_A01() {
  while (depth > 0) {
    if (input.file != nullptr) host().fclose(input.file);
    --depth;
    input = levels[depth].input;
  }
  input.file = nullptr;
}

void reset_include_stack_A01() {
  input = InputFile{};
  depth = 0;
  next_file_number = 1;
}

}  // namespace assembler
