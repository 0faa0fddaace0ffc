// Fuzz target: the packed form of the linker's kept input files.
//
// The first byte says how much of the rest is a dictionary (that many
// 32nds); the rest after it is packed and unpacked again, with and without
// the dictionary, which must give exactly those bytes. Then the input
// itself is unpacked as if it were a packed form, to the size its first
// two bytes ask, with the dictionary, which must fail or fill that size
// without reading or writing outside the buffers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "linker/driver/kept_bytes.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

namespace {

void round_trip(const std::uint8_t* data, std::size_t size, const linker::PackDictionary* dictionary) {
  std::vector<std::uint8_t> form(linker::packed_bound(size));
  const std::size_t made = linker::pack_bytes(data, size, form.data(), dictionary);
  if (made > form.size()) std::abort();
  std::vector<std::uint8_t> back(size);
  if (!linker::unpack_bytes(form.data(), made, back.data(), size, dictionary) ||
      (size != 0 && std::memcmp(back.data(), data, size) != 0)) {
    std::fprintf(stderr, "kept bytes: %zu bytes do not come back\n", size);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t* rest = data + 1;
  const std::size_t rest_size = size - 1;
  const std::size_t split = rest_size * (data[0] % 33) / 32;
  linker::PackDictionary dictionary;
  dictionary.assign(rest, split);
  round_trip(rest + split, rest_size - split, nullptr);
  round_trip(rest + split, rest_size - split, &dictionary);
  const std::size_t asked = size >= 2 ? (data[0] | std::size_t{data[1]} << 8) : 0;
  std::vector<std::uint8_t> out(asked);
  linker::unpack_bytes(data, size, out.data(), asked, &dictionary);
  return 0;
}
