#include "linker/driver/address_options.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/memory_types.h"
#include "linker/driver/number_reader.h"
#include "linker/driver/option_values.h"
#include "linker/driver/output_requests.h"

namespace linker {
namespace {

struct AddressState {
  std::vector<address_range_pair> translations;
  std::vector<address_range_pair> sharings;
  std::unique_ptr<AddressSharingTable> sharing_table;
  std::set<std::pair<std::int32_t, std::string>> declared_areas;
};

AddressState addresses;

constexpr char kAreaNameTerminators[] = ",=:()[]{}/";
constexpr std::uint32_t kMaxValueWidth = 255;

bool read_pair_lists(const char* argument, bool right_prefix_allowed, address_range_pair& pair) {
  const char* cursor = argument;
  VoArea area;
  if (!read_memory_type_prefix(cursor, area)) return false;
  const char* equals = std::strchr(cursor, '=');
  if (equals == nullptr || !read_range_list(equals, cursor, pair.left, kRangeUpward, area)) {
    report_error(106);
    return false;
  }
  cursor = equals + 1;
  VoArea right_area = area;
  if (right_prefix_allowed && *cursor == '(' && !read_memory_type_prefix(cursor, right_area)) {
    return false;
  }
  if (!read_range_list(nullptr, cursor, pair.right, kRangeUpward, right_area)) {
    report_error(106);
    return false;
  }
  return true;
}

}  // namespace

const std::vector<address_range_pair>& address_translation_pairs() {
  return addresses.translations;
}
const std::vector<address_range_pair>& address_sharing_pairs() { return addresses.sharings; }

AddressSharingTable& address_sharing_table() {
  if (addresses.sharing_table == nullptr) {
    addresses.sharing_table.reset(create_address_sharing_table());
  }
  return *addresses.sharing_table;
}

void handle_address_translation_option(const char* argument) {
  diag_text_arg(3, "-M");
  diag_text_arg(4, argument);
  address_range_pair pair;
  if (!read_pair_lists(argument, false, pair)) return;
  if (!declare_address_translation(pair.left, pair.right)) {
    report_error(134);
    return;
  }
  addresses.translations.push_back(pair);
  note_address_translation_in_use();
}

void handle_address_sharing_option(const char* argument) {
  diag_text_arg(3, "-U");
  diag_text_arg(4, argument);
  address_range_pair pair;
  if (!read_pair_lists(argument, true, pair)) return;
  if (!declare_address_sharing(pair.left, address_sharing_table(), pair.right)) {
    report_error(134);
    return;
  }
  addresses.sharings.push_back(pair);
}

void handle_relocation_area_option(const char* argument) {
  diag_text_arg(3, "-V");
  diag_text_arg(4, argument);
  const char* cursor = argument;
  std::int32_t segment_type = 1;
  if (*cursor != '(') {
    report_error(106);
    return;
  }
  ++cursor;
  if (!read_memory_segment_type(cursor, segment_type)) {
    report_error(106);
    return;
  }
  ++cursor;  // ")"
  const std::size_t length = std::strcspn(cursor, kAreaNameTerminators);
  const std::string name(cursor, length);
  cursor += length;
  std::uint32_t width = 0;
  if (*cursor != '\0') {
    if (*cursor != ',') {
      report_error(106);
      return;
    }
    ++cursor;
    width = read_option_number(true, cursor);
    if (*cursor != '\0') {
      report_error(106);
      return;
    }
    if (width > kMaxValueWidth) {
      report_error(52);
      return;
    }
  }
  // An empty name would name no area at all.
  if (name.empty()) {
    report_error(106);
    return;
  }
  if (!addresses.declared_areas.emplace(segment_type, name).second) {
    report_error(137);
    return;
  }
  declare_relocation_area(name, VoArea::Get(segment_type, name), static_cast<std::uint8_t>(width));
}

void reset_address_options() {
  addresses = AddressState{};
  reset_address_translation();
}

}  // namespace linker
