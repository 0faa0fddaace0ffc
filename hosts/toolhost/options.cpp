/*
 * Reads the words strictly from left to right: options, then the library, then "--" and the tool's
 * arguments. The first word that does not begin with two dashes ends the options, so an option
 * after the library is refused. Parsing stops at the first error, with the reason in error.
 */
#include "hosts/toolhost/options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace toolhost {
namespace {

bool read_count(const char* word, long minimum, long& value) {
  if (word == nullptr || *word == '\0') return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(word, &end, 10);
  // errno catches a number too large for long, and *end catches trailing characters such as the x
  // of "12x". The caller's value is written only on success.
  if (errno != 0 || *end != '\0' || v < minimum) return false;
  value = v;
  return true;
}

}  // namespace

bool parse_options(int argc, char** argv, Options& options, std::string& error) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "--version") {
      // Later words are not read, so no library is needed here.
      options.version = true;
      return true;
    }
    if (word == "--own-table") {
      options.own_table = true;
    } else if (word == "--abort-after") {
      if (!read_count(i + 1 < argc ? argv[++i] : nullptr, 0, options.abort_after)) {
        error = "--abort-after needs a number of polls";
        return false;
      }
    } else if (word == "--repeat") {
      if (!read_count(i + 1 < argc ? argv[++i] : nullptr, 1, options.repeat)) {
        error = "--repeat needs a number of runs of at least 1";
        return false;
      }
    } else if (word.starts_with("--")) {
      error = "unknown option " + std::string(word);
      return false;
    } else {
      break;
    }
  }
  if (i == argc) {
    error = "no library named";
    return false;
  }
  options.library = argv[i++];
  if (i < argc) {
    if (std::string_view(argv[i]) != "--") {
      error = "expected -- before the tool's arguments";
      return false;
    }
    for (++i; i < argc; ++i) options.arguments.emplace_back(argv[i]);
  }
  return true;
}

}  // namespace toolhost
