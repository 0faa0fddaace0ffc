// kedhost's command line: global options, the command and its words.
#pragma once

#include <string>
#include <vector>

namespace kedhost {

struct Options {
  std::string plugin;                // --plugin FILE
  int which = 0;                     // --config release (0) | debug (1)
  std::string base = "D:\\proj";     // --base TEXT
  std::string name = "proj";         // --name TEXT
  std::vector<std::string> files;    // --file PATH...
  std::vector<std::string> sets;     // --set [SECTION:]KEY=VALUE...
  std::string load;                  // --load FILE
  std::string save;                  // --save FILE
  bool inherited = false;            // --inherited
  std::string toolkit;               // --toolkit DIR
  bool expand_toolkit = false;
  std::string command;
  std::vector<std::string> words;
};

extern const char* const kUsage;

bool parse_options(int argc, char** argv, Options& options, std::string& error);

}  // namespace kedhost
