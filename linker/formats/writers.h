// The writers of the image formats: Intel hex (standard and extended),
// Motorola S-records and raw binary. Each takes the image the record loop
// built and writes the whole output through a byte sink.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "linker/elf/og_buffer.h"
#include "linker/formats/format_variant.h"

namespace linker {

class OutputImage;
struct OutputRequest;

struct WriterSettings {
  const char* format_name = "";     // error 122 names it
  std::uint64_t address_limit = 0;  // of the format row; 0: the writer's own reach
  bool sorted = true;               // runs in address order; "-k" clears it
  int variant = 0;                  // modifier 0 or 1 of the Intel formats
  std::optional<std::uint64_t> program_entry;
  std::string header;               // the text of the Motorola S0 record
};

// The settings of a request as the run chose them: its format's name and
// address limit, sorted_output_flag, the variant in effect.
WriterSettings writer_settings(const OutputRequest& request);

// The modifier a request gives ("-Y1", "-O...,1"): its digit, or -1 when none.
int chosen_variant(const VariantRecord& record);
// The Intel extended variant in effect: the request's, else 1 when the
// selected processor asks for linear addresses, else 0 (segmented).
int intel_extended_variant_default(const VariantRecord& record);

using ImageWriter = void (*)(const OutputImage& image, OgBuffer::Out& sink,
                             const WriterSettings& settings);

// Records of types 00 and 01, 16 data bytes at most; addresses from 0x10000
// on are error 122. Variant 1 ends with the program entry when there is one.
void write_intel_standard(const OutputImage& image, OgBuffer::Out& sink,
                          const WriterSettings& settings);
// Variant 0: type 02 segment records (20-bit addresses, warning 34 beyond);
// variant 1: type 04 linear records (32-bit addresses).
void write_intel_extended(const OutputImage& image, OgBuffer::Out& sink,
                          const WriterSettings& settings);
// S0, then S1 records, or S2 for all when an address exceeds 0xFFFF, then
// S9 (S8). No other record type: the simulator's loader takes only these.
void write_motorola(const OutputImage& image, OgBuffer::Out& sink,
                    const WriterSettings& settings);
// The bytes from the lowest address to the highest; gaps are zero bytes
// with warning 66, content written over earlier content warning 70.
void write_raw_binary(const OutputImage& image, OgBuffer::Out& sink,
                      const WriterSettings& settings);

}  // namespace linker
