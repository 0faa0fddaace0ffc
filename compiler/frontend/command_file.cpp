// Command files ("-f") and the extension variable: their text is split into
// words that are inserted behind the cursor, so that the parser reads them
// next.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/files.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/run_context.h"
#include "runtime/toolshared/command_file_reader.h"

namespace compiler {
namespace {

struct WordSource {
  bool file;
  const char* text;  // the variable's value

  int next() {
    if (file) return toolshared::command_file_getc(host(), run().files.command_handle);
    return *text != '\0' ? static_cast<unsigned char>(*text++) : 0;
  }
};

[[noreturn]] void word_error(const WordSource& source, const char* text) {
  begin_command_error_M00(text);
  if (source.file)
    console_text("command file\n");
  else
    console_text("command line extension variable %s\n", run().cfe.envpar);
  fatal_abort_M00();
}

[[noreturn]] void word_too_long() {
  begin_command_error_M00(nullptr);
  console_text("Parameter exceeded %d characters\n", kMaxCommandWord);
  fatal_abort_M00();
}

enum class Quote { outside, inside, after_close };

}  // namespace

int read_command_file(const char* name) {
  CommandLineState& line = run().command_line;
  toolshared::ArgumentWord* saved = line.cursor;
  WordSource source{line.cursor != line.arguments.first, name};
  if (source.file) {
    if (++line.command_files_read > kMaxCommandFiles) {
      begin_command_error_M00(nullptr);
      console_text("Error in command line option '-f': Too many command files (max is %d)\n", kMaxCommandFiles);
      fatal_abort_M00();
    }
    // A file that a zero byte ended is still open; it is done with.
    if (run().files.command_handle != nullptr) {
      host().fclose(run().files.command_handle);
      run().files.command_handle = nullptr;
    }
    run().files.command_handle = open_command_file_M03(name);
  }

  toolshared::ArgumentWord* behind = line.cursor;
  toolshared::ArgumentWord* first = nullptr;
  toolshared::ArgumentWord* last = nullptr;
  char word[kMaxCommandWord];
  int length = 0;
  Quote quote = Quote::outside;

  auto finish_word = [&] {
    quote = Quote::outside;
    // A quoted empty word yields no word.
    if (length == 0) return;
    auto* node = static_cast<toolshared::ArgumentWord*>(arena_alloc_M00(sizeof(toolshared::ArgumentWord)));
    *node = toolshared::ArgumentWord{behind->next, arena_copy_text(word, static_cast<std::size_t>(length)), 0};
    behind->next = node;
    behind = node;
    if (first == nullptr) first = node;
    last = node;
    length = 0;
  };
  auto add = [&](char c) {
    if (length == kMaxCommandWord) word_too_long();
    word[length++] = c;
  };

  for (;;) {
    int c = source.next();
    if (c <= 0 || c == '\n') {
      if (quote == Quote::inside) word_error(source, "Bad argument (\"xyz) in ");
      finish_word();
      if (c <= 0) break;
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
      } else if (length == 0) {
        quote = Quote::inside;
      } else {
        word_error(source, "Bad argument (xyz\") in ");
      }
      continue;
    }
    if (quote == Quote::after_close) word_error(source, "Bad argument (\"xyz\"xyz) in ");
    add(static_cast<char>(c));
  }

  if (first == nullptr) {
    begin_command_error_M00(nullptr);
    if (source.file)
      console_text("Command file empty\n");
    else
      console_text("Command line extension variable %s found but was empty\n", run().cfe.envpar);
    fatal_abort_M00();
  }
  first->flags |= source.file ? toolshared::kFirstOfCommandFile : toolshared::kFirstOfVariable;
  last->flags |= source.file ? toolshared::kLastOfCommandFile : toolshared::kLastOfVariable;
  line.cursor = source.file ? saved : nullptr;
  return 0;
}

}  // namespace compiler
