#include "linker/output/image_checksums.h"

#include <algorithm>
#include <string>

#include "linker/input/object_model.h"
#include "linker/output/map_sections.h"
#include "linker/output/output_filter.h"
#include "linker/output/output_image.h"
#include "linker/placement/checksum_spec.h"
#include "linker/placement/master_segment_list.h"

namespace linker {
namespace {

// The output image as the checksum engine sees it. The record loop keys
// the image by canonical areas already.
class OutputChecksumImage : public ChecksumImage {
 public:
  explicit OutputChecksumImage(OutputImage& image) : image_(image) {}

  std::size_t Bytes(const AreaAddress& at, std::size_t max,
                    const std::uint8_t*& data) const override {
    const std::int64_t address = at.offset.Signed();
    if (address < 0) return 0;
    const ImageRun* run = image_.RunAt(at.area, static_cast<std::uint64_t>(address));
    if (run == nullptr) return 0;
    const std::size_t skip = static_cast<std::size_t>(address) - run->address;
    data = run->bytes.data() + skip;
    return std::min(max, run->bytes.size() - skip);
  }

  void Store(const AreaAddress& at, std::uint8_t byte) override {
    const std::int64_t address = at.offset.Signed();
    if (address < 0) return;
    image_.Overwrite(at.area, static_cast<std::uint64_t>(address), byte, kChecksumSegment);
  }

 private:
  static constexpr const char* kChecksumSegment = "CHECKSUM";
  OutputImage& image_;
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

ChecksumSegmentPlace segment_place(const std::string& name) {
  ChecksumSegmentPlace place;
  for (const segment_record* s = master_segment_list(); s != nullptr; s = s->next_segment) {
    const segment_name_node* node = s->name_node;
    if (node == nullptr || node->name == nullptr || name != node->name) continue;
    if (node->packed_name) {
      place.state = ChecksumSegmentPlace::kPacked;
      return place;
    }
    bool any = false;
    AreaAddress low;
    AreaAddress high;
    for (const segment_record* p = node->first_record; p != nullptr; p = p->next_in_name) {
      if (!part_in_output(*p) || part_size(*p) <= 0) continue;
      const AreaAddress start = AreaAddress::Canonical(p->address);
      const AreaAddress last = start + (p->size - CheckedInt64::FromSigned32(1));
      if (!any || start.offset < low.offset) low = start;
      if (!any || high.offset < last.offset) high = last;
      any = true;
    }
    if (!any) return place;
    place.state = ChecksumSegmentPlace::kPlaced;
    place.range = AreaRange::FromFirstLast(low, high);
    return place;
  }
  return place;
}

}  // namespace

void write_image_checksums(OutputImage& image, OutputFilterM08& filter) {
  if (checksum_commands().empty()) return;
  OutputChecksumImage checksum_image(image);
  write_checksums(checksum_image, parts_with_contents(), segment_place,
                  [&filter](const std::string& name, std::uint32_t value) {
                    filter.LinkerSymbol(name.c_str(), value);
                  });
}

}  // namespace linker
