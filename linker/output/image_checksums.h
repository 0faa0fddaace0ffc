// The checksums of one output: computed over the image the record loop
// built, stored into it, and announced to the output's filter. With
// translating the image holds physical addresses.
#pragma once

namespace linker {

class OutputFilterM08;
class OutputImage;

void write_image_checksums(OutputImage& image, OutputFilterM08& filter, bool translating = false);

}  // namespace linker
