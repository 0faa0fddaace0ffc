// Fuzz target: the packed form of the linker's kept input files.
//
// The input is packed and unpacked again, which must give exactly the
// input; then the input itself is unpacked as if it were a packed form, to
// the size its first two bytes ask, which must fail or fill that size
// without reading or writing outside the two buffers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "linker/driver/kept_bytes.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> form(linker::packed_bound(size));
  const std::size_t made = linker::pack_bytes(data, size, form.data());
  if (made > form.size()) std::abort();
  std::vector<std::uint8_t> back(size);
  if (!linker::unpack_bytes(form.data(), made, back.data(), size) ||
      (size != 0 && std::memcmp(back.data(), data, size) != 0)) {
    std::fprintf(stderr, "kept bytes: %zu bytes do not come back\n", size);
    std::abort();
  }
  const std::size_t asked = size >= 2 ? (data[0] | std::size_t{data[1]} << 8) : 0;
  std::vector<std::uint8_t> out(asked);
  linker::unpack_bytes(data, size, out.data(), asked);
  return 0;
}
