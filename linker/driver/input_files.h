// The input files named on the command line, in the order they were named,
// with the load mode and properties the file-list options gave them. Every
// file also has its input-file record of the object model, made when the
// file is first named; the Loader reads the files through those records.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "linker/input/object_model.h"

namespace linker {

// Properties of an input file (the record's option flags).
enum : std::uint32_t {
  kInputEmptyLoad = 0x1,   // "-E"
  kInputForcedRoot = 0x4,  // "-N"
};
// Kind flags of the record.
enum : std::uint8_t { kInputImageFile = 0x1 };  // "--image_input"

// The longest file name accepted; one more is error 34.
inline constexpr std::size_t kMaxInputFileName = 255;

struct InputFileRequest {
  std::string_view name;  // the record's name (ends in a NUL), as given
  int load_mode = 1;            // 1 plain, 2 forced load, 3 conditional load
  std::uint32_t properties = 0; // kInputEmptyLoad, kInputForcedRoot
  // The full name the file was found under (the name as given when it was
  // not found), in permanent memory; set after parsing (resolve_input_files,
  // files.h), null before.
  const char* resolved_name = nullptr;
  // The file's record (load mode and properties kept in step with the
  // fields above; its path is for the Loader to set from resolved_name).
  input_file_record* record = nullptr;
};

// Registers a file or merges the new mode and properties into an earlier
// registration of the same name: error 62 for a plain file named twice,
// error 153 for two different forced modes, error 34 for a plain file name
// longer than 255 characters. Returns the file's record. A name in memory
// that lasts the run (a command-line word) is kept, not copied.
input_file_record* register_input_file(const char* name, int load_mode, std::uint32_t properties,
                                       bool name_lasts_the_run = false);

const std::vector<InputFileRequest>& registered_input_files();
// The registered name equal to the text (the record's, permanent memory),
// or null: a name found as given needs no copy of its own.
const char* registered_input_name(std::string_view name);
std::vector<InputFileRequest>& mutable_input_files();
// The records, linked through next in registration order.
input_file_record* input_file_records();

// "-A", "-C", "-E", "-N": a list of file names separated by ",".
void handle_forced_load_option(const char* argument);
void handle_conditional_load_option(const char* argument);
void handle_empty_load_option(const char* argument);
void handle_forced_root_option(const char* argument);

void reset_input_files();

}  // namespace linker
