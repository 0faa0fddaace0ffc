#include "linker/driver/input_files.h"

namespace linker {
namespace {
std::vector<InputFileRequest> requests;
}  // namespace

// Load modes, merged properties and the name checks come with the
// input-file options; every word is recorded as it stands until then.
void register_input_file(const char* name, int load_mode, std::uint32_t properties) {
  requests.push_back(InputFileRequest{name, load_mode, properties, {}});
}

const std::vector<InputFileRequest>& registered_input_files() { return requests; }
std::vector<InputFileRequest>& mutable_input_files() { return requests; }

void reset_input_files() { requests.clear(); }

}  // namespace linker
