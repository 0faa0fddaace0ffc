// Command files ("-f") and the extension variable: their text is split into
// words that are inserted behind the current word of the list, so that the
// parser reads them next.
#include <cstring>

#include "assembler/core_services.h"
#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/options.h"
#include "runtime/toolshared/command_file_reader.h"

namespace assembler {
namespace {

int command_files_read = 0;

struct WordReader {
  CommandSource source;
  const char* text;   // the variable's text

  int next() {
    if (source == CommandSource::file) return toolshared::command_file_getc(host(), run_files().command);
    return *text != '\0' ? static_cast<unsigned char>(*text++) : 0;
  }
};

enum class WordSource { file, variable, command_line };

[[noreturn]] void word_error(WordSource source, const char* format, int value = 0) {
  console_text(format, value);
  if (source == WordSource::file)
    console_text("command file\n");
  else if (source == WordSource::variable)
    console_text("command line extension variable %s\n", kExtensionVariable);
  else
    console_text("command line\n");
  fatal_exit_A01();
}

[[noreturn]] void word_error(CommandSource source, const char* format, int value = 0) {
  word_error(source == CommandSource::file ? WordSource::file : WordSource::variable, format, value);
}

enum class Quote { outside, inside, after_close };

}  // namespace

void check_command_line_words_A01(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] != nullptr && std::strlen(argv[i]) > kMaxCommandWord)
      word_error(WordSource::command_line, "\nParameter exceeded %d characters\n", kMaxCommandWord);
}

int read_command_file_A01(const char* argument, CommandSource source) {
  WordReader reader{source, argument};
  if (source == CommandSource::file) {
    if (++command_files_read > kMaxCommandFiles) {
      fatal_text("Error in command line option '-f': Too many command files (max is %d)\n",
                 kMaxCommandFiles);
      fatal_exit_A01();
    }
    run_files().command = open_command_file(argument);
  }

  toolshared::ArgumentList& list = argument_list_A01();
  toolshared::ArgumentWord* behind = list.cursor;
  toolshared::ArgumentWord* first = nullptr;
  toolshared::ArgumentWord* last = nullptr;
  char word[kMaxCommandWord + 1];
  int length = 0;
  bool in_word = false;
  Quote quote = Quote::outside;

  auto finish_word = [&] {
    if (!in_word) return;
    auto* node = static_cast<toolshared::ArgumentWord*>(get_memory_AI00(sizeof(toolshared::ArgumentWord)));
    char* text = static_cast<char*>(get_memory_AI00(static_cast<std::size_t>(length) + 1));
    std::memcpy(text, word, static_cast<std::size_t>(length));
    text[length] = '\0';
    *node = toolshared::ArgumentWord{behind->next, text, 0};
    behind->next = node;
    behind = node;
    if (first == nullptr) first = node;
    last = node;
    length = 0;
    in_word = false;
    quote = Quote::outside;
  };
  auto add = [&](char c) {
    if (length == kMaxCommandWord) word_error(source, "\nParameter exceeded %d characters\n", kMaxCommandWord);
    word[length++] = c;
    in_word = true;
  };

  for (;;) {
    int c = reader.next();
    if (c == 0 || c == '\n') {
      if (quote == Quote::inside) word_error(source, "\nBad argument (\"xyz) in ");
      finish_word();
      if (c == 0) break;
      continue;
    }
    if ((c == ' ' || c == '\t') && quote != Quote::inside) {
      finish_word();
      continue;
    }
    if (c == '"') {
      if (quote == Quote::inside) {
        quote = Quote::after_close;
      } else if (quote == Quote::after_close) {
        add('"');
        quote = Quote::inside;
      } else if (!in_word) {
        in_word = true;
        quote = Quote::inside;
      } else {
        word_error(source, "\nBad argument (xyz\") in ");
      }
      continue;
    }
    if (quote == Quote::after_close) word_error(source, "\nBad argument (\"xyz\"xyz) in ");
    add(static_cast<char>(c));
  }

  // A NUL byte ends a command file early; it is closed all the same.
  if (source == CommandSource::file && run_files().command != nullptr) {
    host().fclose(run_files().command);
    run_files().command = nullptr;
  }
  if (first == nullptr) {
    if (source == CommandSource::file)
      console_text("\nCommand file empty\n");
    else
      console_text("\nCommand line extension variable %s found but was empty\n", kExtensionVariable);
    fatal_exit_A01();
  }
  bool from_file = source == CommandSource::file;
  first->flags |= from_file ? toolshared::kFirstOfCommandFile : toolshared::kFirstOfVariable;
  last->flags |= from_file ? toolshared::kLastOfCommandFile : toolshared::kLastOfVariable;
  return 0;
}

int command_file_option(const char* argument) {
  return read_command_file_A01(argument, CommandSource::file);
}

void reset_command_files_A01() { command_files_read = 0; }

}  // namespace assembler
