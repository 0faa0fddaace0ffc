// Intel hex: data records of type 00 with at most 16 bytes, the end record
// of type 01, and in the extended format the records of type 02 (segment
// base, 20-bit addresses) or 04 (upper 16 bits of 32-bit addresses) that
// give the addresses above 0xFFFF.
#include <algorithm>
#include <cstdint>

#include "linker/driver/diagnostics.h"
#include "linker/formats/address_reach.h"
#include "linker/formats/hex_record_text.h"
#include "linker/formats/writers.h"
#include "linker/output/output_image.h"

namespace linker {
namespace {

constexpr std::size_t kDataPerRecord = 16;
constexpr std::uint8_t kDataRecord = 0x00;
constexpr std::uint8_t kEndRecord = 0x01;
constexpr std::uint8_t kSegmentRecord = 0x02;
constexpr std::uint8_t kLinearRecord = 0x04;
constexpr std::uint64_t kStandardReach = 0x10000;
// Segment bases are kept on 64K boundaries, as loaders expect: the 16-bit
// offsets of the data records then never wrap inside a record.
constexpr std::uint64_t kSegmentedReach = 0x100000;

void put_record(OgBuffer::Out& sink, std::uint8_t type, std::uint16_t address,
                const std::uint8_t* data, std::size_t count) {
  HexRecordText record;
  record.Begin(":");
  record.Byte(static_cast<std::uint8_t>(count));
  record.Number(address, 2);
  record.Byte(type);
  record.Bytes(data, count);
  record.End(static_cast<std::uint8_t>(-record.Sum()), sink);
}

void put_end_record(OgBuffer::Out& sink, std::uint16_t address) {
  put_record(sink, kEndRecord, address, nullptr, 0);
}

// The data records of bytes that all lie in one 64K window.
void put_data(OgBuffer::Out& sink, std::uint64_t address, const std::uint8_t* data,
              std::size_t count) {
  while (count > 0) {
    const std::size_t take = std::min(count, kDataPerRecord);
    put_record(sink, kDataRecord, static_cast<std::uint16_t>(address), data, take);
    address += take;
    data += take;
    count -= take;
  }
}

// Calls emit(address, data, count) for the bytes of a run, cut at every 64K
// boundary.
template <class Emit>
void for_each_window(std::uint64_t address, const std::uint8_t* data, std::size_t count,
                     Emit emit) {
  while (count > 0) {
    const std::uint64_t room = 0x10000 - (address & 0xFFFF);
    const std::size_t take = count < room ? count : static_cast<std::size_t>(room);
    emit(address, data, take);
    address += take;
    data += take;
    count -= take;
  }
}

}  // namespace

void write_intel_standard(const OutputImage& image, OgBuffer::Out& sink,
                          const WriterSettings& settings) {
  AddressReach reach(kStandardReach, settings.address_limit, settings.format_name);
  image.ForEachRun(settings.sorted, [&](const ImageRun& run) {
    const std::size_t count = reach.Within(run.address, run.bytes.size());
    put_data(sink, run.address, run.bytes.data(), count);
  });
  std::uint16_t entry = 0;
  if (settings.variant == 1 && settings.program_entry) {
    if (reach.Fits(*settings.program_entry)) {
      entry = static_cast<std::uint16_t>(*settings.program_entry);
    } else {
      reach.Report(*settings.program_entry);
    }
  }
  put_end_record(sink, entry);
}

void write_intel_extended(const OutputImage& image, OgBuffer::Out& sink,
                          const WriterSettings& settings) {
  const bool linear = settings.variant == 1;
  AddressReach reach(k32BitReach, settings.address_limit, settings.format_name);
  bool segments_exceeded = false;
  std::uint64_t window = 0;  // the upper address bits the last base record gave
  image.ForEachRun(settings.sorted, [&](const ImageRun& run) {
    std::size_t count = reach.Within(run.address, run.bytes.size());
    if (!linear && run.address + count > kSegmentedReach) {
      if (!segments_exceeded) report_warning(34);
      segments_exceeded = true;
      // What segments cannot reach is left out rather than written at a
      // wrapped address.
      count = run.address >= kSegmentedReach ? 0
                                             : static_cast<std::size_t>(kSegmentedReach - run.address);
    }
    for_each_window(run.address, run.bytes.data(), count,
                    [&](std::uint64_t address, const std::uint8_t* data, std::size_t n) {
                      const std::uint64_t upper = address >> 16;
                      if (upper != window) {
                        window = upper;
                        const std::uint16_t base = linear ? static_cast<std::uint16_t>(upper)
                                                          : static_cast<std::uint16_t>(upper << 12);
                        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(base >> 8),
                                                       static_cast<std::uint8_t>(base)};
                        put_record(sink, linear ? kLinearRecord : kSegmentRecord, 0, bytes, 2);
                      }
                      put_data(sink, address, data, n);
                    });
  });
  put_end_record(sink, 0);
}

}  // namespace linker
