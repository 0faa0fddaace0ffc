#include "linker/output/image_checksums.h"

#include <algorithm>
#include <string>

#include "linker/input/object_model.h"
#include "linker/output/map_sections.h"
#include "linker/output/output_bytes.h"
#include "linker/output/output_filter.h"
#include "linker/output/output_image.h"
#include "linker/placement/checksum_spec.h"

namespace linker {
namespace {

// The output image as the checksum engine sees it. The record loop keys
// the image by canonical areas already; the checksum ranges are logical
// addresses, so an output that translates is read and written at the
// physical places, a piece that stays contiguous at a time.
class OutputChecksumImage : public ChecksumImage {
 public:
  OutputChecksumImage(OutputImage& image, bool translating)
      : image_(image), translating_(translating) {}

  std::size_t Bytes(const AreaAddress& at, std::size_t max,
                    const std::uint8_t*& data) const override {
    if (translating_) {
      const AreaAddress end = output_piece_end(at, at + CheckedInt64::FromUnsigned64(max));
      max = static_cast<std::size_t>((end.offset - at.offset).Signed());
    }
    const AreaAddress place = output_address(at, translating_);
    const std::int64_t address = place.offset.Signed();
    if (address < 0) return 0;
    const ImageRun* run = image_.RunAt(place.area, static_cast<std::uint64_t>(address));
    if (run == nullptr) return 0;
    const std::size_t skip = static_cast<std::size_t>(address) - run->address;
    data = run->bytes.data() + skip;
    return std::min(max, run->bytes.size() - skip);
  }

  void Store(const AreaAddress& at, std::uint8_t byte) override {
    const AreaAddress place = output_address(at, translating_);
    const std::int64_t address = place.offset.Signed();
    if (address < 0) return;
    image_.Overwrite(place.area, static_cast<std::uint64_t>(address), byte, kChecksumSegment);
  }

 private:
  static constexpr const char* kChecksumSegment = "CHECKSUM";
  OutputImage& image_;
  bool translating_;
};

// The address ranges of the parts with contents, in module and part order.
AreaRangeVector parts_with_contents() {
  AreaRangeVector parts;
  for (const module_record* module : map_modules()) {
    for (const segment_record* p = module->first_part; p != nullptr; p = p->next_in_module) {
      if (!part_in_output(*p) || (p->flags_a & kPartHasContents) == 0 || part_size(*p) <= 0) continue;
      parts.push_back(AreaRange::FromStartSize(AreaAddress::Canonical(p->address), p->size));
    }
  }
  return parts;
}

}  // namespace

void write_image_checksums(OutputImage& image, OutputFilterM08& filter, bool translating) {
  if (checksum_commands().empty()) return;
  OutputChecksumImage checksum_image(image, translating);
  write_checksums(checksum_image, parts_with_contents(), placed_segment_place,
                  [&filter](const std::string& name, std::uint32_t value) {
                    filter.LinkerSymbol(name.c_str(), value);
                  });
}

}  // namespace linker
