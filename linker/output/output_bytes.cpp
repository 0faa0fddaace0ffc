#include "linker/output/output_bytes.h"

#include <vector>

#include "linker/output/output_image.h"
#include "linker/placement/address_translation.h"

namespace linker {

// An entry that starts inside a run only cuts the piece once more, which
// is harmless.
AreaAddress output_piece_end(const AreaAddress& start, const AreaAddress& end) {
  AreaAddress result = translation_run_end(start, end);
  const std::vector<TranslationEntry>* entries = translation_entries(VoArea::Canonical(start.area));
  if (entries == nullptr) return result;
  for (const TranslationEntry& entry : *entries) {
    if (start.offset < entry.logical && entry.logical < result.offset) {
      result = AreaAddress(entry.logical, start.area);
    }
  }
  return result;
}

AreaAddress output_address(const AreaAddress& logical, bool translating) {
  return translating ? translate_address(logical, true) : logical;
}

void put_output_bytes(OutputImage& image, const AreaAddress& start, const std::uint8_t* bytes,
                      std::size_t count, std::string_view segment, bool translating) {
  AreaAddress at = start;
  std::size_t done = 0;
  while (done < count) {
    std::size_t take = count - done;
    if (translating) {
      const AreaAddress end = at + CheckedInt64::FromUnsigned64(take);
      take = static_cast<std::size_t>((output_piece_end(at, end).offset - at.offset).Signed());
    }
    const AreaAddress place = output_address(at, translating);
    image.Put(VoArea::Canonical(place.area), static_cast<std::uint64_t>(place.offset.Signed()),
              bytes + done, take, segment);
    done += take;
    at = at + CheckedInt64::FromUnsigned64(take);
  }
}

}  // namespace linker
