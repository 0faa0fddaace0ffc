// "--image_input=file,symbol,segment,alignment": a raw binary file read as
// the contents of one segment part. The option registers the file, makes
// the program module " Image file N" for it with one part of the segment
// and an entry at the part's start; the Loader reads the bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/input/object_model.h"

namespace linker {

void handle_image_input_option(const char* argument);

struct image_input {
  input_file_record* file;
  module_record* module;
  segment_record* part;
  entry_record* entry;  // value 0 in the part
  const char* symbol;   // interned; the entry's name once the global
                        // name scope names it
};
// In option order.
const std::vector<image_input>& image_inputs();

void reset_image_inputs();

}  // namespace linker
