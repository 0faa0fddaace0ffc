// toolhost's command line:
//   toolhost [--own-table] [--abort-after N] [--repeat K] LIB [-- ARG...]
//   toolhost --version
#pragma once

#include <string>
#include <vector>

namespace toolhost {

struct Options {
  bool version = false;
  bool own_table = false;
  long abort_after = -1;  // -1: polls never ask to stop
  long repeat = 1;
  std::string library;
  std::vector<std::string> arguments;  // after "--"
};

// False, with a reason, for a malformed command line.
bool parse_options(int argc, char** argv, Options& options, std::string& error);

inline constexpr const char* kUsage =
    "usage: toolhost [--own-table] [--abort-after N] [--repeat K] LIB [-- ARG...]\n"
    "       toolhost --version\n";

}  // namespace toolhost
