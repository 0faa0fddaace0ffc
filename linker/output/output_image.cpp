/*
 * Collects output bytes into runs and finds the run that holds an address. Put grows the run
 * written last or opens a new one, and keeps longest_run_ no shorter than the longest run; RunAt
 * and Overwrite share a backward search that relies on that bound. made_ and current_ point into
 * the map's nodes, so Clear resets them together with it.
 */
#include "linker/output/output_image.h"

#include <algorithm>
#include <cstdint>

namespace linker {

void OutputImage::Put(VoArea area, std::uint64_t address, const std::uint8_t* bytes,
                      std::size_t count, std::string_view segment) {
  if (count == 0) return;
  byte_count_ += count;
  if (current_ != nullptr && current_->area == area && current_->end() == address) {
    if (count == 1) {
      current_->bytes.push_back(*bytes);  // the record loop's usual step
    } else {
      current_->bytes.insert(current_->bytes.end(), bytes, bytes + count);
    }
    longest_run_ = std::max<std::uint64_t>(longest_run_, current_->bytes.size());
    return;
  }
  // The number of runs made so far makes the key unique, so try_emplace inserts a new node even
  // when another run starts at the same address.
  const auto sequence = static_cast<std::uint32_t>(made_.size());
  ImageRun& run = runs_.try_emplace(Key{area, address, sequence}).first->second;
  run.area = area;
  run.address = address;
  run.sequence = sequence;
  run.segment.assign(segment.data(), segment.size());
  run.bytes.assign(bytes, bytes + count);
  made_.push_back(&run);
  current_ = &run;
  longest_run_ = std::max<std::uint64_t>(longest_run_, count);
}

namespace {

// The run made last among those that hold the address. Runs start in
// address order and none is longer than longest, so the walk back stops
// at the first run that starts too far below.
template <class Runs>
auto find_run(Runs& runs, std::uint64_t longest, VoArea area, std::uint64_t address,
              typename Runs::key_type upper) -> decltype(&runs.begin()->second) {
  decltype(&runs.begin()->second) found = nullptr;
  auto at = runs.upper_bound(upper);
  while (at != runs.begin()) {
    --at;
    auto& run = at->second;
    // Within one area the upper key keeps run.address at or below address, so the unsigned
    // difference can't wrap. With longest 16, a run at 0x110 ends by 0x120 and can't hold 0x120.
    if (!(run.area == area) || address - run.address >= longest) break;
    if (address < run.end() && (found == nullptr || run.sequence > found->sequence)) found = &run;
  }
  return found;
}

}  // namespace

const ImageRun* OutputImage::RunAt(VoArea area, std::uint64_t address) const {
  return find_run(runs_, longest_run_, area, address, Key{area, address, UINT32_MAX});
}

void OutputImage::Overwrite(VoArea area, std::uint64_t address, std::uint8_t byte,
                            std::string_view segment) {
  ImageRun* run = find_run(runs_, longest_run_, area, address, Key{area, address, UINT32_MAX});
  if (run == nullptr) {
    Put(area, address, byte, segment);
    return;
  }
  run->bytes[address - run->address] = byte;
}

void OutputImage::Clear() {
  runs_.clear();
  made_.clear();
  current_ = nullptr;
  byte_count_ = 0;
  longest_run_ = 0;
}

}  // namespace linker
