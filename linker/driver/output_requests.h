// The output requests of a run: the main request (set by "-F",
// TOVIK_FORMAT, the processor's default or "-r"), the debug request (the
// second file of a two-file format) and one request per "-O". After the
// options the list is finished: each format checks its modifiers, what the
// formats cannot do is reported, and the list is put in writing order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "linker/formats/format_variant.h"
#include "linker/placement/checked_int64.h"

namespace linker {

struct OutputRequest {
  OutputRequest* next = nullptr;
  std::optional<std::string> file_name;           // "-o", or the "=" name of "-O"
  std::optional<std::string> extension_override;  // "-O" with "=.ext"
  std::optional<std::string> extension;           // of the format, or "dbg"/"d" + suffix
  std::int32_t format_code = 0;                   // 0: no format chosen
  VariantRecord variant;
};

OutputRequest& main_output_request();
OutputRequest& debug_output_request();

// What the format options recorded for the finishing step.
struct OutputRequestSettings {
  bool format_set = false;          // by "-F" or TOVIK_FORMAT
  bool format_set_twice = false;
  int format_row = -1;              // name row of the last such format
  bool output_option_seen = false;  // "-O"
  std::int32_t debug_format_code = 20;  // what "-r" writes
  char debug_character = 0;         // the letter after "-r", upper case
  std::string default_name = "aout";
  bool address_translation = false;
  bool bi_endian_code = false;      // rx: the modules' code is big-endian
};
OutputRequestSettings& output_request_settings();

// A new "-O" request at the end of the list.
OutputRequest& append_output_request();

// Links the main request, then the debug request, into the output list and
// puts every setting of the requests back to its start (start of a run).
void link_builtin_output_requests();
OutputRequest* output_list();

// After the options are read: "-r" turns the main request into the debug output, a
// format set more than once is warning 32, and no format at all is fatal
// error 58.
void apply_format_defaults();
// Before the Loader: modifier checks, errors 136 and 167, warning 69, then the
// list in writing order.
void finish_output_requests();

// "-c": the processor's default format for a main request without one.
void take_processor_default_format(std::int32_t format_code);

// "-M", "-b#", "-b@" (and "-b" for the formats that need it) ask for
// address translation; warning 69 names the formats that ignore it.
void note_address_translation_in_use();

// The Dumper makes each request's format the current one while it writes.
void set_current_output_format(std::int32_t format_code);
// The address limit of the current format (0: none).
CheckedInt64 format_address_limit();

// Removes the requests of a format code from the list (the RX rule of the
// driver drops code 52 for little-endian code).
void remove_output_requests_of_format(std::int32_t format_code);
// rx, once the modules are read: big-endian code (bit 0 of the address type
// the modules share clear) is written as bi-endian code; little-endian code
// (or none at all) needs no bi-endian output, whose request of code 52 goes.
void apply_rx_byte_order(std::uint8_t address_type);
// Whether the outputs take the program's code as bi-endian code.
bool bi_endian_code_output();

// The output name in effect without its extension: the file name of the
// first request that has one, else the "-o" name, else "aout"; taken once.
const std::string& default_output_name();

// What "-r" chose: the character after it (0 when none, upper case).
bool debug_output_requested();
char debug_output_character();

}  // namespace linker
