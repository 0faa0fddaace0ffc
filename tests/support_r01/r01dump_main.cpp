// r01dump FILE: the records of an object file in hexadecimal, one per line,
// then the code bytes; exit 1 when the file does not read cleanly.
#include <cstdio>

#include "tests/support_r01/r01_reader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: r01dump file.r01\n");
    return 2;
  }
  const r01::File file = r01::read_r01_file(argv[1]);
  for (const r01::Module& m : file.modules) {
    std::printf("module %s%s\n", m.name.c_str(), m.library ? " (library)" : "");
    for (const r01::Record& r : m.records) std::printf("  %s\n", r01::hex(r.bytes).c_str());
    std::printf("  crc %04X\n  code %s\n", m.stored_crc, r01::hex(m.code).c_str());
  }
  if (!file.ok()) {
    std::printf("error: %s\n", file.error.c_str());
    return 1;
  }
  std::printf("final byte\n");
  return 0;
}
