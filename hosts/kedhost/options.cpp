/*
 * Splits the argument vector into global options, one command and that command's words. A single
 * forward pass takes options until it meets the first word without a leading "--"; that word is
 * the command, and what follows it is copied unread, so dialog's --click or run's -- is left for
 * the command to interpret. A failure returns false with a message in error and leaves options
 * filled up to that point.
 */
#include "hosts/kedhost/options.h"

#include <string_view>

namespace kedhost {

const char* const kUsage =
    "usage: kedhost [OPTIONS] COMMAND ...\n"
    "options: --plugin FILE  --config release|debug  --base TEXT  --name TEXT  --file PATH...\n"
    "         --set [SECTION:]KEY=VALUE...  --load FILE  --save FILE  --inherited  --toolkit DIR\n"
    "commands:\n"
    "  info | pages | save FILE | dump FILE | words SECTION | run SECTION [-- WORDS...]\n"
    "  dialog SECTION TEMPLATE [--click ID | --type ID=TEXT | --choose ID=POS | --browse PATH |\n"
    "                           --browse-cancel | --update | --validate]...\n"
    "  path file|ext|noext|dir|ensure P | path combine BASE REL | path find|findr PATTERN DIR\n"
    "  stream write TYPE VALUE... | stream read HEX TYPE... | stream put FILE HEX | stream get FILE TYPE...\n"
    "  switch MODE FIRST SECOND VALUE | validate TEXT MIN MAX | record KEY HEX | translate SPEC F INDEX\n";

bool parse_options(int argc, char** argv, Options& options, std::string& error) {
  int i = 1;
  // Steps i onto the value, so the loop's own ++i then passes it: with --base X at argv[1] and
  // argv[2], i goes from 1 to 2 here and to 3 in the loop. The value is taken whatever it looks
  // like, so --name --file sets the name to "--file".
  auto value = [&](std::string& out) {
    if (i + 1 >= argc) {
      error = std::string(argv[i]) + " needs a value";
      return false;
    }
    out = argv[++i];
    return true;
  };
  for (; i < argc; ++i) {
    std::string_view word = argv[i];
    std::string text;
    if (word == "--plugin") {
      if (!value(options.plugin)) return false;
    } else if (word == "--config") {
      if (!value(text)) return false;
      if (text != "release" && text != "debug") return error = "--config is release or debug", false;
      options.which = text == "debug" ? 1 : 0;
    } else if (word == "--base") {
      if (!value(options.base)) return false;
    } else if (word == "--name") {
      if (!value(options.name)) return false;
    } else if (word == "--file") {
      if (!value(text)) return false;
      options.files.push_back(text);
    } else if (word == "--set") {
      if (!value(text)) return false;
      options.sets.push_back(text);
    } else if (word == "--load") {
      if (!value(options.load)) return false;
    } else if (word == "--save") {
      if (!value(options.save)) return false;
    } else if (word == "--inherited") {
      options.inherited = true;
    } else if (word == "--toolkit") {
      if (!value(options.toolkit)) return false;
      // Kept apart from the text, so that an empty DIR still turns the expansion on.
      options.expand_toolkit = true;
    } else if (word.starts_with("--")) {
      return error = "unknown option " + std::string(word), false;
    } else {
      break;
    }
  }
  if (i == argc) return error = "no command", false;
  options.command = argv[i++];
  options.words.assign(argv + i, argv + argc);
  return true;
}

}  // namespace kedhost
