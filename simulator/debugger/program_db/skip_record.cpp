// Passing over records the loader does not act on, by the length codes
// that the file's t_version record lists for their tags.
#include <cstdio>

#include "simulator/debugger/program_db/load_context.h"
#include "simulator/debugger/program_db/loader_steps.h"
#include "simulator/debugger/program_db/record_reader.h"
#include "simulator/engine/kernel/program_loader.h"

namespace rimz80 {

void skip_record_M01(uint8_t tag, const char* context) {
  const int16_t code = vorda_load().tag_length[tag];
  if (code < 0) {
    char text[96];
    std::snprintf(text, sizeof text, "Illegal VORDA tag in %s", context);
    load_error_M01(text, tag);
  }
  uint32_t count = 0;
  if (code < 128)
    count = static_cast<uint32_t>(code);
  else if (code == 253)
    count = read_u8_M01();
  else if (code == 254)
    count = read_u16_M01();
  else if (code == 255)
    count = read_u32_M01();
  else
    load_error_M01("Illegal new tag count", static_cast<uint32_t>(code));
  skip_bytes_M01(count);
}

}  // namespace rimz80
