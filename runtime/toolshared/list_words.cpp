#include "runtime/toolshared/list_words.h"

namespace toolshared {

void print_argument_word(const tool_host_table& host, std::FILE* list, const ArgumentWord& word) {
  if (word.flags & kFirstOfVariable) host.putc('[', list);
  if (word.flags & kFirstOfCommandFile) host.putc('(', list);
  host.fprintf(list, "%s", word.text);
  if (word.flags & kLastOfVariable) host.putc(']', list);
  if (word.flags & kLastOfCommandFile) host.putc(')', list);
  host.putc(' ', list);
}

void print_line_number(const tool_host_table& host, std::FILE* list, int file_number,
                       std::int32_t line) {
  if (file_number <= 0) {
    host.fprintf(list, "%9d", static_cast<int>(line));
    return;
  }
  if (file_number < 10) host.putc(' ', list);
  host.fprintf(list, "%6d:%1d", static_cast<int>(line), file_number);
}

}  // namespace toolshared
