// The output filter of the image formats: code bytes go into an image, the
// writer reads it afterwards. Relocation items, line and frame records have
// no place in these formats.
#pragma once

#include "linker/output/output_filter.h"
#include "linker/output/output_image.h"

namespace linker {

class ImageOutputFilter : public DefaultOutputFilterM08 {
 public:
  explicit ImageOutputFilter(OutputImage& image) : image_(image) {}
  OutputImage& image() { return image_; }

 private:
  OutputImage& image_;
};

}  // namespace linker
