#include "linker/driver/argument_list.h"

#include <cstdlib>
#include <new>
#include <string>

#include "linker/driver/command_tokenizer.h"
#include "linker/driver/files.h"
#include "linker/driver/internal_error.h"
#include "linker/driver/option_handlers.h"
#include "linker/driver/option_table.h"

namespace linker {
ArgumentWord* insert_argument_word(ArgumentWord* after, const char* text) {
  auto* word = new (pool_alloc(sizeof(ArgumentWord))) ArgumentWord{};
  word->text = pool_copy(text);
  if (after != nullptr) {
    word->next = after->next;
    after->next = word;
  }
  return word;
}

ArgumentWord* build_argument_list(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.emplace_back(argv[i]);
  ArgumentWord* first = argument_list_from_words(words);
  if (const char* environment = std::getenv("TOVIK_ENVPAR")) {
    tokenize_environment_text(first, environment);
  }
  return first;
}

ArgumentWord* argument_list_from_words(const std::vector<std::string>& words) {
  ArgumentWord* first = insert_argument_word(nullptr, words.empty() ? "tovik" : words[0].c_str());
  ArgumentWord* last = first;
  for (std::size_t i = 1; i < words.size(); ++i) last = insert_argument_word(last, words[i].c_str());
  return first;
}

// The file's words go right after the word that names it, so the parser
// reads them next; a file that names itself, directly or through others, is
// stopped by error 62 when it is opened again. The file is read whole and
// closed before its words are made: an error in them ends the run, and the
// file must not stay open behind it.
void handle_command_file_option(const char* argument) {
  ArgumentWord* cursor = current_argument_word();
  if (cursor == nullptr) internal_error("handle_command_file_option", "no argument word", 0, 0);
  std::string full_name;
  std::FILE* file = open_command_file(argument, &full_name);
  std::string text;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  tokenize_command_text(cursor, text, full_name);
}

}  // namespace linker
