#include "linker/output/output_image.h"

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
    return;
  }
  const auto sequence = static_cast<std::uint32_t>(made_.size());
  ImageRun& run = runs_.try_emplace(Key{area, address, sequence}).first->second;
  run.area = area;
  run.address = address;
  run.sequence = sequence;
  run.segment.assign(segment.data(), segment.size());
  run.bytes.assign(bytes, bytes + count);
  made_.push_back(&run);
  current_ = &run;
}

void OutputImage::Clear() {
  runs_.clear();
  made_.clear();
  current_ = nullptr;
  byte_count_ = 0;
}

}  // namespace linker
