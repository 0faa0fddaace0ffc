// vorda-fixture SCRIPT OUTPUT: writes the bytes a fixture script describes.
// On a bad token it names the script and the line, exits 1 and writes no file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/fixture_script.h"
#include "tests/support/fixture_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vorda-fixture SCRIPT OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  vorda_fixture::FixtureWriter writer;
  const vorda_fixture::ScriptError error = vorda_fixture::run_fixture_script(text.str(), writer);
  if (error.line != 0) {
    std::fprintf(stderr, "%s:%zu: %s\n", argv[1], error.line, error.message.c_str());
    return 1;
  }
  if (!writer.write_file(argv[2])) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
