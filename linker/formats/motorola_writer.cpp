// Motorola S-records: an S0 header, data records and one end record. A file
// is written with 16-bit addresses (S1, ended by S9) unless some address
// needs more, and then with 24-bit addresses throughout (S2, ended by S8).
// The count record S5 and the 32-bit S3/S7 are never written: the
// simulator's loader takes only these types.
#include <algorithm>
#include <cstdint>

#include "linker/formats/address_reach.h"
#include "linker/formats/hex_record_text.h"
#include "linker/formats/writers.h"
#include "linker/output/output_image.h"

namespace linker {
namespace {

constexpr std::size_t kDataPerRecord = 16;
constexpr std::uint64_t kReach = 0x1000000;
constexpr std::uint64_t kShortReach = 0x10000;
// The count byte covers the address, the data and the checksum.
constexpr std::size_t kMaxHeader = 255 - 2 - 1;

void put_record(OgBuffer::Out& sink, const char* lead, int address_bytes, std::uint64_t address,
                const std::uint8_t* data, std::size_t count) {
  HexRecordText record;
  record.Begin(lead);
  record.Byte(static_cast<std::uint8_t>(static_cast<std::size_t>(address_bytes) + count + 1));
  record.Number(address, address_bytes);
  record.Bytes(data, count);
  record.End(static_cast<std::uint8_t>(~record.Sum()), sink);
}

}  // namespace

void write_motorola(const OutputImage& image, OgBuffer::Out& sink,
                    const WriterSettings& settings) {
  AddressReach reach(kReach, settings.address_limit, settings.format_name);
  std::uint64_t end = 0;
  image.ForEachRun(true, [&](const ImageRun& run) {
    const std::size_t count = reach.Within(run.address, run.bytes.size());
    if (count > 0) end = std::max(end, run.address + count);
  });
  std::uint64_t entry = settings.program_entry.value_or(0);
  if (!reach.Fits(entry)) {
    reach.Report(entry);
    entry = 0;
  }
  const bool wide = end > kShortReach || entry >= kShortReach;
  const int address_bytes = wide ? 3 : 2;

  const std::size_t header_length = std::min(settings.header.size(), kMaxHeader);
  put_record(sink, "S0", 2, 0, reinterpret_cast<const std::uint8_t*>(settings.header.data()),
             header_length);
  image.ForEachRun(settings.sorted, [&](const ImageRun& run) {
    std::size_t count = reach.Within(run.address, run.bytes.size());
    std::uint64_t address = run.address;
    const std::uint8_t* data = run.bytes.data();
    while (count > 0) {
      const std::size_t take = std::min(count, kDataPerRecord);
      put_record(sink, wide ? "S2" : "S1", address_bytes, address, data, take);
      address += take;
      data += take;
      count -= take;
    }
  });
  put_record(sink, wide ? "S8" : "S9", address_bytes, entry, nullptr, 0);
}

}  // namespace linker
