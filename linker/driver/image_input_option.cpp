#include "linker/driver/image_input_option.h"

#include <bit>
#include <cstring>
#include <string>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/input_files.h"
#include "linker/driver/number_reader.h"
#include "linker/input/module_records.h"
#include "linker/input/name_trees.h"
#include "linker/input/object_records.h"
#include "linker/input/plain_names.h"
#include "linker/input/string_table.h"
#include "linker/placement/link_time.h"

namespace linker {
namespace {

constexpr std::uint32_t kImagePartNumber = 1;

struct ImageState {
  std::vector<image_input> images;
  std::uint32_t counter = 0;
};

ImageState state;

void bad(const std::string& explanation) { report_error_text(106, explanation.c_str()); }

// A field up to ","; false (with the message) when there is none.
bool read_param(const char*& cursor, std::string& field) {
  const char* comma = std::strchr(cursor, ',');
  if (comma == nullptr) {
    bad(std::string("   Missing param after: '") + cursor + "'");
    return false;
  }
  field.assign(cursor, comma);
  cursor = comma + 1;
  return true;
}

module_record* make_image_module(input_file_record* file) {
  const std::string name = " Image file " + std::to_string(state.counter++);
  find_or_insert_module_name(name, file, false);
  const LinkTime& time = link_time();
  module_record* module =
      create_module_record(1, file, 1, 0, 0, 0, static_cast<std::uint8_t>(time.day),
                           static_cast<std::uint8_t>(time.month),
                           static_cast<std::uint8_t>(time.year));
  current_module_name()->module = module;
  module_record** tail = &file->first_module;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = module;
  return module;
}

segment_record* make_image_part(module_record* module, const std::string& segment,
                                std::uint8_t alignment_exponent) {
  segment_name_node* node = find_or_insert_segment_name(false, segment).node;
  segment_record* part = create_segment_record_M06(kSegmentRelocatable, node, alignment_exponent,
                                                   false, 0, 0, module, 0, kImagePartNumber, 0);
  part->flags_a |= kPartIndependent;
  if (node->first_record != nullptr && segment_side_or_none(*node->first_record).duplicate_data != nullptr) {
    set_segment_side(*part, &segment_side_data::duplicate_data, segment_side_or_none(*node->first_record).duplicate_data);
  }
  module->first_part = part;
  module->last_part = part;
  module->highest_part_number = kImagePartNumber;
  index_module_parts(*module);
  return part;
}

}  // namespace

void handle_image_input_option(const char* argument) {
  // Text slot 3 holds the option word with its argument already.
  diag_text_arg(4, "");
  const char* cursor = argument;
  std::string file_name, symbol, segment;
  if (!read_param(cursor, file_name) || !read_param(cursor, symbol) ||
      !read_param(cursor, segment)) {
    return;
  }
  const std::uint32_t alignment = read_option_number(true, cursor);
  if (!std::has_single_bit(alignment)) {
    bad("   Alignment is not a power of two: " + std::to_string(alignment));
    return;
  }
  if (*cursor != '\0') {
    bad(std::string("   Extra characters after end of alignment: '") + cursor + "'");
    return;
  }
  input_file_record* file = register_input_file(file_name.c_str(), kLoadPlain, 0);
  file->kind_flags |= kInputImageFile;
  module_record* module = make_image_module(file);
  segment_record* part =
      make_image_part(module, segment, static_cast<std::uint8_t>(std::countr_zero(alignment)));
  entry_record* entry =
      create_entry_record(CheckedInt64(), module, true, kImagePartNumber, get_plain_name(symbol));
  module->entries = entry;
  state.images.push_back(image_input{file, module, part, entry, intern_string(symbol)});
}

const std::vector<image_input>& image_inputs() { return state.images; }

void reset_image_inputs() { state = ImageState{}; }

}  // namespace linker
