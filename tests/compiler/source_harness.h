// Runs the compiler's source pass over a text and gives its token streams:
// the preprocessor's tokens and the scanner's C tokens.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace compiler_test {

struct CToken {
  int code;
  std::string text;  // name, literal bytes; empty for others
  std::uint32_t value;
  bool operator==(const CToken&) const = default;
};

struct SourceRun {
  int status = -1;  // the exit status when the pass ended the run, else -1
  std::string console;
  std::vector<CToken> tokens;
  std::vector<std::string> pp;  // "kind text"
};

using Files = std::vector<std::pair<std::string, std::string>>;  // name, text

// The source is x.c in a fresh scratch directory, with the other files
// given; the options come before the source.
SourceRun scan_source(const std::string& source, const std::vector<std::string>& options = {},
                      const Files& files = {});
SourceRun preprocess_source(const std::string& source, const std::vector<std::string>& options = {},
                            const Files& files = {});

}  // namespace compiler_test
