// The linker's file layer: opening files with the IDE agent told of each
// one, the names in use (no file name may stand for two files), the list
// file, the output file being written with its write check and test-mode
// self-check, and the clean-up that every end of a run performs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/whole_file.h"

namespace linker {

// Open modes.
enum FileOpenMode : int {
  kReadText = 0,
  kReadBinary = 1,
  kWriteText = 2,
  kWriteBinary = 3,
};

// What open_tool_file does when the file cannot be opened.
enum FileFailurePolicy : int {
  kFailAndStop = 0,    // error 12, then the fatal exit
  kFailSilently = 1,   // the caller deals with the null result
  kFailAndGoOn = 2,    // error 12, and the run goes on where the rules allow
};

// Names in use: full file names, compared exactly. A name that is already
// there is fatal error 62 with the name in text slot 3.
void register_file_name(const std::string& full_name);
bool file_name_in_use(const std::string& full_name);

// Opens a file (a name as written: "\\" separates like "/"). Reading files
// are reported to the agent as dependencies, written ones as outputs, by
// their full names (also given in full_name when asked for).
std::FILE* open_tool_file(const std::string& name, int mode, int policy,
                          std::string* full_name = nullptr);

// Reads a whole input file, reported like a file open_tool_file opens for
// reading; a file that does not open is error 12 and the fatal exit. A read
// that fails after the opening is returned (kFailed) for the caller to say.
platform::WholeFileRead read_tool_file(const std::string& name, platform::WholeFile& file,
                                       std::string* full_name);

// The file of a "-f" option, found like an input file with the default
// extension "xcl"; its full name is registered (a file read twice is error
// 62) and stored in *full_name. Never returns null.
std::FILE* open_command_file(const char* name, std::string* full_name);

// Opens the list file "<name>.lst" (".html" with html), in directory when
// one is given; its full name is registered first, so it never overwrites
// an input or an output. Failure is error 12 and the fatal exit.
void open_list_file(const char* name, bool html);
void open_list_file(const char* directory, const char* name, bool html);

// The open list file, or null; its name as opened; its form.
std::FILE* list_file();
const char* list_file_name();
bool list_file_is_html();
// Makes an opened file the list file under the name that error 74 names
// (null forgets it). Tests use it.
void set_list_file(std::FILE* file, bool html, const char* name = "");

// The output file the Dumper writes (one at a time). The name is composed by
// the caller; it is registered, opened with kWriteText or kWriteBinary
// (error 12 and the fatal exit on failure) and becomes the current output.
std::FILE* open_output_file(const std::string& name, int mode);
std::FILE* current_output_file();

// Finishes the current output: in test mode (and with no errors) appends the
// self-check marker and verifies the file's checksum; then closes it. A
// write or close failure is error 74 and ends the run with 3; a run with
// errors and without "-B" removes the file.
void check_output_crc();

// Test mode ("-x#hhhh"): the checksum the self-check expects.
void set_output_test_mode(std::uint16_t expected);
bool output_test_mode();

// Closes the list file (error 74 and exit 3 when writing it failed),
// removes a partly written output file and, in a run with errors and
// without "-B", the outputs the run completed.
void close_files_at_exit();

// The default extension of input object files ("r" and the processor
// family's suffix); empty until a processor is selected.
void set_object_file_extension(const std::string& extension);
const std::string& object_file_extension();

// Resolves the paths of the registered input files (driver, after parsing).
void resolve_input_files();

// Everything above back to its start (start of a run).
void reset_files();

}  // namespace linker
