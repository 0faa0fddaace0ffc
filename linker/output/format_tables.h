// The output formats this build writes: the names "-F" and "-O" accept,
// and what each format code can do.
#pragma once

#include <cstddef>
#include <cstdint>

#include "linker/driver/table_name_lookup.h"
#include "linker/formats/format_variant.h"
#include "linker/formats/writers.h"

namespace linker {

// Format codes the rest of the linker names.
inline constexpr std::int32_t kIntelStandardFormat = 1;
inline constexpr std::int32_t kIntelExtendedFormat = 2;
inline constexpr std::int32_t kMotorolaFormat = 3;
inline constexpr std::int32_t kDebugOutputFormat = 20;
inline constexpr std::int32_t kBaseMapFormat = 51;
// The code of the unnamed last row: the Dumper opens no file for it.
inline constexpr std::int32_t kNoFileFormat = 52;
// Raw binary has no code of its own among the formats of old; this one is
// used by no other format.
inline constexpr std::int32_t kRawBinaryFormat = 60;

struct FormatNameRow {
  const char* name;              // null for the last row
  std::int32_t code;
  const char* extension;         // null: the processor's "a" + suffix
  std::int32_t second_code;      // 0: a single-file format
  const char* second_extension;
};

inline constexpr FormatNameRow kFormatNameTable[] = {
    {"intel-standard", kIntelStandardFormat, nullptr, 0, nullptr},
    {"intel-extended", kIntelExtendedFormat, nullptr, 0, nullptr},
    {"motorola", kMotorolaFormat, nullptr, 0, nullptr},
    {"raw-binary", kRawBinaryFormat, nullptr, 0, nullptr},
    {"debug", kDebugOutputFormat, "dbg", 0, nullptr},
    {"vorda", kDebugOutputFormat, "dbg", 0, nullptr},
    {"vorda5", 31, "dbg", 0, nullptr},
    {"vorda6", 32, "dbg", 0, nullptr},
    {"vorda7", 38, "dbg", 0, nullptr},
    {"vorda8", 39, "dbg", 0, nullptr},
    {"vorda9", 41, "dbg", 0, nullptr},
    {"vorda10", 48, "dbg", 0, nullptr},
    {nullptr, kNoFileFormat, nullptr, 0, nullptr},
};

inline constexpr int kFormatNameRowCount = sizeof kFormatNameTable / sizeof kFormatNameTable[0];

// How the output file is opened: 2 writes and re-reads it as text; any
// other value as binary (the open modes of the file layer).
inline constexpr std::uint8_t kTextOutput = 2;
inline constexpr std::uint8_t kBinaryOutput = 3;

// Writes one output file; each format's writer fills its entry.
using FormatWriter = ImageWriter;

struct OutputRequest;
// A format that drives the record loop itself (the debug outputs) writes
// the whole file through this instead of an image writer.
using RequestWriter = void (*)(const OutputRequest& request, OgBuffer::Out& sink);

struct FormatCapabilityRow {
  std::int32_t code;
  std::uint8_t open_mode;
  FormatWriter writer;
  bool address_translation;     // honours "-M", "-b#" and "-b@"
  std::uint32_t address_limit;  // 0: none
  FormatVariantParser variant_parser;  // null: the format has no modifiers
  std::uint8_t order_key;       // outputs are written lowest key first
  RequestWriter request_writer = nullptr;
};

const FormatCapabilityRow* format_capabilities(std::int32_t code);

// The first name row with the code that names no second format; null.
const FormatNameRow* format_row_by_code(std::int32_t code);
// Its name; "unknown" when there is none.
const char* format_name(std::int32_t code);
// The index of the name row for a "-F"/"-O" name, or kNoTableRow.
int find_format_name_row(const char* name, std::size_t length);

}  // namespace linker
