// Where the output phase puts the bytes it makes itself (fillers, "-K"
// copies, image inputs): at their physical addresses when the output
// translates, in the canonical area of each address, as the record loop
// keys the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "linker/placement/area_address.h"

namespace linker {

class OutputImage;

// Bytes for the logical addresses from start on. With translating they are
// cut where the translation stops being one contiguous range, and each
// piece goes to its physical place.
void put_output_bytes(OutputImage& image, const AreaAddress& start, const std::uint8_t* bytes,
                      std::size_t count, std::string_view segment, bool translating);

// The end of the piece of [start, end) whose bytes stay next to each other
// once translated: one run of translation entries, or the stretch up to
// the next entry outside every entry.
AreaAddress output_piece_end(const AreaAddress& start, const AreaAddress& end);

// The image address a logical address goes to in this output.
AreaAddress output_address(const AreaAddress& logical, bool translating);

}  // namespace linker
