#include "linker/driver/input_files.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/hash_table.h"
#include "linker/driver/internal_error.h"
#include "linker/input/object_records.h"

namespace linker {
namespace {

constexpr std::uint32_t kMergedProperties = kInputEmptyLoad | kInputForcedRoot;

// The requests by the name as given: request numbers plus one (0: empty),
// keyed by the requests' own names, so that a file costs the table eight
// bytes and no node. Only looked up: the requests keep the order of the
// command line.
class RequestIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t find(std::string_view name, const std::vector<InputFileRequest>& requests) const {
    const std::uint32_t slot = slots_.find(name, name_in{requests});
    return slot != 0 ? slot - 1 : kNone;
  }
  // The name must not be in the table yet.
  void insert(std::size_t index, const std::vector<InputFileRequest>& requests) {
    if (index >= std::numeric_limits<std::uint32_t>::max()) out_of_memory();
    slots_.insert(static_cast<std::uint32_t>(index + 1), name_in{requests});
  }

 private:
  struct name_in {
    const std::vector<InputFileRequest>& requests;
    std::string_view operator()(std::uint32_t slot) const { return requests[slot - 1].name; }
  };

  NameIndex<std::uint32_t> slots_;
};

struct InputFileState {
  std::vector<InputFileRequest> requests;
  RequestIndex by_name;
  input_file_record* first = nullptr;
  input_file_record* last = nullptr;
};

InputFileState state;

void set_mode(InputFileRequest& request, int mode, std::uint32_t properties) {
  request.load_mode = mode;
  request.properties = properties;
  if (request.record == nullptr) return;
  request.record->load_mode = mode;
  request.record->option_flags = properties;
}

input_file_record* add_new(const char* given, int mode, std::uint32_t properties, bool given_lasts) {
  if (mode == kLoadPlain && std::strlen(given) > kMaxInputFileName) report_error(34);
  input_file_record* record = create_input_file_record(given, mode, properties, given_lasts);
  const std::string_view name = record->name;
  if (state.last == nullptr) {
    state.first = record;
  } else {
    state.last->next = record;
  }
  state.last = record;
  state.requests.push_back(InputFileRequest{name, mode, properties, {}, record});
  state.by_name.insert(state.requests.size() - 1, state.requests);
  return record;
}

void merge(InputFileRequest& request, int mode, std::uint32_t properties) {
  const int stored = request.load_mode;
  const std::uint32_t merged = (request.properties | properties) & kMergedProperties;
  if (stored == kLoadPlain || stored == mode) {
    if (stored == kLoadPlain && mode == kLoadPlain &&
        ((request.properties | properties) & kMergedProperties) == 0) {
      diag_text_arg(3, request.name);
      report_error(62);
    }
    set_mode(request, mode, merged);
    return;
  }
  if (mode == kLoadPlain) return;
  report_error(153);
}

void register_list(const char* argument, int mode, std::uint32_t properties) {
  const char* cursor = argument;
  while (true) {
    const char* end = std::strchr(cursor, ',');
    const std::string name = end != nullptr ? std::string(cursor, end) : std::string(cursor);
    if (name.size() > kMaxInputFileName) {
      diag_text_arg(3, name);
      report_error(34);
    }
    if (!name.empty()) register_input_file(name.c_str(), mode, properties);
    if (end == nullptr) return;
    cursor = end + 1;
  }
}

}  // namespace

input_file_record* register_input_file(const char* name, int load_mode, std::uint32_t properties,
                                       bool name_lasts_the_run) {
  diag_text_arg(3, name);
  const std::size_t found = state.by_name.find(name, state.requests);
  if (found == RequestIndex::kNone) return add_new(name, load_mode, properties, name_lasts_the_run);
  InputFileRequest& request = state.requests[found];
  merge(request, load_mode, properties);
  return request.record;
}

const std::vector<InputFileRequest>& registered_input_files() { return state.requests; }

const char* registered_input_name(std::string_view name) {
  const std::size_t found = state.by_name.find(name, state.requests);
  return found != RequestIndex::kNone ? state.requests[found].name.data() : nullptr;
}
std::vector<InputFileRequest>& mutable_input_files() { return state.requests; }
input_file_record* input_file_records() { return state.first; }

void handle_forced_load_option(const char* argument) { register_list(argument, kLoadForced, 0); }

void handle_conditional_load_option(const char* argument) {
  register_list(argument, kLoadConditional, 0);
}

void handle_empty_load_option(const char* argument) {
  register_list(argument, kLoadPlain, kInputEmptyLoad);
}

void handle_forced_root_option(const char* argument) {
  register_list(argument, kLoadPlain, kInputForcedRoot);
}

void reset_input_files() { state = InputFileState{}; }

}  // namespace linker
