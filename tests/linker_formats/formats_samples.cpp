// Writes sample outputs of every image format into a directory, for the
// cross-check against srecord: the linked test program, a larger image with
// gaps, and an image above 64K that crosses a 64K boundary.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "linker/driver/driver.h"
#include "linker/formats/file_byte_sink.h"
#include "linker/formats/writers.h"
#include "linker/output/output_image.h"

namespace {

using linker::OutputImage;

// Returns false when the file cannot be opened or when fclose fails, since a late flush of
// buffered bytes can still fail there. The header is the name after the last slash; without a
// slash, npos + 1 wraps to 0 and the whole path is used.
bool write(const std::string& path, linker::ImageWriter writer, const OutputImage& image,
           const char* format, int variant) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  linker::WriterSettings settings;
  settings.format_name = format;
  settings.variant = variant;
  settings.header = path.substr(path.find_last_of('/') + 1);
  linker::FileByteSink sink(file);
  writer(image, sink, settings);
  return std::fclose(file) == 0;
}

// The && chain stops at the first failed write, so the later files of that stem are not made. The
// .h86 and .hl files come from one writer and differ in the variant, 0 segmented and 1 linear.
// Intel standard has 16-bit addresses, so an image above 64K must pass false for standard.
bool write_all(const std::string& stem, const OutputImage& image, bool standard) {
  bool ok = write(stem + ".h86", linker::write_intel_extended, image, "intel-extended", 0) &&
            write(stem + ".hl", linker::write_intel_extended, image, "intel-extended", 1) &&
            write(stem + ".s19", linker::write_motorola, image, "motorola", 0) &&
            write(stem + ".bin", linker::write_raw_binary, image, "raw-binary", 0);
  if (standard) ok = ok && write(stem + ".hex", linker::write_intel_standard, image, "intel-standard", 0);
  return ok;
}

// The seed is taken by reference, so each block continues the sequence and the order of the calls
// decides the bytes. Unsigned overflow wraps, which keeps them identical from run to run.
void put(OutputImage& image, std::uint64_t address, std::size_t count, std::uint32_t& seed) {
  std::vector<std::uint8_t> bytes(count);
  for (std::uint8_t& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  image.Put(linker::VoArea{}, address, bytes.data(), bytes.size(), "CODE");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: formats_samples <directory>\n");
    return 2;
  }
  linker::reset_run_state();
  const std::string dir = argv[1];

  OutputImage program;
  const std::uint8_t code[] = {0xC3, 0x00, 0x01, 0xCD, 0x34, 0x12};
  program.Put(linker::VoArea{}, 0x100, code, sizeof code, "CODE");

  std::uint32_t seed = 15;
  OutputImage big;
  put(big, 0x0000, 1000, seed);
  put(big, 0x0500, 37, seed);
  put(big, 0x2000, 4096, seed);
  put(big, 0xFF00, 256, seed);

  OutputImage wide;
  put(wide, 0x12340, 300, seed);
  // 0x1FFF0 + 40 = 0x20018, so 16 bytes lie below the boundary and 24 above it.
  put(wide, 0x1FFF0, 40, seed);  // crosses into the next 64K window

  const bool ok = write_all(dir + "/p", program, true) && write_all(dir + "/big", big, true) &&
                  write_all(dir + "/wide", wide, false);
  return ok ? 0 : 1;
}
