// mkd01 [--version N] [--truncate N] DESCRIPTION OUTPUT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/simulator/mkd01/d01_writer.h"

int main(int argc, char** argv) {
  mkd01::Options options;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
    const std::string option = argv[i];
    if (option == "--version")
      options.version = std::atoi(argv[i + 1]);
    else if (option == "--truncate")
      options.truncate = static_cast<std::size_t>(std::atol(argv[i + 1]));
    else
      break;
  }
  if (argc - i != 2) {
    std::fprintf(stderr, "usage: mkd01 [--version N] [--truncate N] DESCRIPTION OUTPUT\n");
    return 64;
  }
  try {
    mkd01::write_file(argv[i + 1], mkd01::build_d01_file(argv[i], options));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkd01: %s\n", e.what());
    return 1;
  }
  return 0;
}
