// Raw binary: the image's bytes from its lowest address to its highest, with
// nothing to say where they belong. Gaps become zero bytes (warning 66);
// content over content already written replaces it (warning 70). The bytes
// after the last gap are held back until the next gap, so that overlapping
// content can still replace them while the output streams.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/formats/address_reach.h"
#include "linker/formats/writers.h"
#include "linker/output/output_image.h"

namespace linker {
namespace {

std::int32_t slot_value(std::uint64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

void put_zeros(OgBuffer::Out& sink, std::uint64_t count) {
  static const std::uint8_t zeros[4096] = {};
  while (count > 0) {
    const std::size_t take = count < sizeof zeros ? static_cast<std::size_t>(count) : sizeof zeros;
    sink.Put(zeros, take);
    count -= take;
  }
}

void warn_gap(std::uint64_t from, std::uint64_t to) {
  if (!warning_enabled(66)) return;
  diag_number_arg(6, slot_value(from));
  diag_number_arg(7, slot_value(to));
  diag_number_arg(8, slot_value(to - from));
  report_warning(66);
}

void warn_overlap(const ImageRun& run) {
  if (!warning_enabled(70)) return;
  diag_text_arg(3, run.segment);
  diag_number_arg(6, slot_value(run.address));
  report_warning(70);
}

// Raw output knows no areas: every run goes by its address alone, equal
// addresses in the order the runs were made.
std::vector<const ImageRun*> runs_by_address(const OutputImage& image) {
  std::vector<const ImageRun*> runs;
  runs.reserve(image.run_count());
  image.ForEachRun(false, [&](const ImageRun& run) { runs.push_back(&run); });
  std::stable_sort(runs.begin(), runs.end(), [](const ImageRun* a, const ImageRun* b) {
    return a->address < b->address;
  });
  return runs;
}

}  // namespace

void write_raw_binary(const OutputImage& image, OgBuffer::Out& sink,
                      const WriterSettings& settings) {
  AddressReach reach(k32BitReach, settings.address_limit, settings.format_name);
  std::vector<std::uint8_t> pending;  // the bytes from pending_start on
  std::uint64_t pending_start = 0;
  bool started = false;
  for (const ImageRun* run : runs_by_address(image)) {
    const std::size_t count = reach.Within(run->address, run->bytes.size());
    if (count == 0) continue;
    const std::uint8_t* data = run->bytes.data();
    const std::uint64_t written_end = pending_start + pending.size();
    if (!started || run->address >= written_end) {
      if (started) {
        sink.Put(pending.data(), pending.size());
        if (run->address > written_end) {
          warn_gap(written_end, run->address);
          put_zeros(sink, run->address - written_end);
        }
      }
      started = true;
      pending.assign(data, data + count);
      pending_start = run->address;
      continue;
    }
    // Runs come in address order and pending starts at a run's start, so an
    // overlap always falls inside the held-back bytes.
    warn_overlap(*run);
    const auto offset = static_cast<std::size_t>(run->address - pending_start);
    if (offset + count > pending.size()) pending.resize(offset + count);
    std::copy(data, data + count, pending.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  sink.Put(pending.data(), pending.size());
}

}  // namespace linker
