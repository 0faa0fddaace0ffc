// The kernel's file layer: a table of 512 slots for every open file, names
// with default extensions, the program-file byte reader with its CRC-16 and
// load progress, the logs, the macro language's user files, and temporary
// directories for source files carried in the program file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace rimz80 {

constexpr int kFileSlots = 512;
constexpr uint16_t kNoFile = 65535;
// A built path longer than this is refused by the open's policy.
constexpr std::size_t kPathLimit = 246;

// Open kinds: "rt", "rb", "wt", "wb", "wb+".
enum FileKind : uint8_t { kReadText = 0, kReadBinary = 1, kWriteText = 2, kWriteBinary = 3,
                          kUpdateBinary = 4 };

// Error policies of an open.
enum OpenPolicy : int { kPolicyError = 0, kPolicyFatal = 1, kPolicyQuiet = -1 };

// The path an open uses: the directory, the name, and "." and the default
// extension when the name's last element has none (a trailing dot is
// dropped and means no extension). Names are never case-folded.
std::string build_file_name_M02(const char* directory, const char* name, const char* extension);
// Two names of one file: the same text, or the same file on disk.
bool names_one_file_M02(const std::string& a, const std::string& b);

std::FILE* open_file_M02(uint8_t kind, const char* directory, const char* name,
                         const char* extension, int policy);
uint16_t last_file_handle_M02();
// Closes a stream the layer opened; standard input and output stay open. A
// written file that cannot be completed is fatal error 10 and is removed.
void close_file_M02(std::FILE* stream);
// Writes text to a stream the layer opened (or standard output); a failure
// is fatal error 10, and the file is closed and removed.
bool write_file_text_M02(std::FILE* stream, const char* text, std::size_t length);
// The same through a stream variable, which is null afterwards when the
// write failed (also when the failure report leaves by the recovery point).
void write_through_M02(std::FILE*& stream, const char* text, std::size_t length);
bool file_exists_M02(const char* name, const char* extension, int policy);
// A zero-terminated copy of the whole text file (default extension "mac"),
// in an allocation of size + 5 bytes, or null when missing or empty.
char* read_file_text_M02(const char* name);

// --- macro user files ---------------------------------------------------------
uint16_t open_user_file_M02(const char* name, uint8_t kind);
void closeUserFile_M02(uint32_t handle);
void rewindUserFile_M02(uint32_t handle);
const char* userFileName_M02(uint32_t handle);
int userFileMode_M02(uint32_t handle);
uint32_t readUserFile_M02(uint32_t handle, int stop_at_end);
void writeUserFile_M02(uint32_t handle, uint32_t value);

// --- logs -------------------------------------------------------------------------
void open_log_file_M02(int kind, const char* name, const char* extension);
void set_log_M02(int kind, const char* name);
void put_log_string_M02(int kind, const char* text);
bool log_open_M02(int kind);
bool log_switched_on_M02(int kind);
void switch_log_M02(int kind, bool on);
int open_termio_log_M02(const char* name);
void open_batch_log_M02(const char* name);
bool batch_log_open_M02();
void write_batch_log_char_M02(char c);
void write_termio_log_char_M02(char c);

// --- the engine's terminal files --------------------------------------------------
void set_termio_file_names_M02(const char* in_name, const char* in_ext, const char* out_name,
                               const char* out_ext);
void reopen_termio_files_M02();

// --- program file -----------------------------------------------------------------
void open_in_file_M02(const char* name);
void close_in_file_M02();
bool in_file_open_M02();
// 0 the name as given, 1 base name with extension, 2 base name without; null
// when that part is empty.
const char* program_name_part_M02(int part);
int read_load_byte_M02();
uint32_t& load_crc_M02();
// The bytes of the program file not read yet; the loader checks every length
// it takes from the file against it.
uint32_t load_bytes_left_M02();

// --- embedded sources and temporary directories ------------------------------------
std::string extract_source_file_M02(const char* name, uint32_t line_count);
std::string create_tmp_dir_M02();
void remove_tmp_dirs_M02();

void close_all_files_M02();
void reset_kernel_files_M02();

}  // namespace rimz80
