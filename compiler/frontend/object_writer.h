// The object writer: object bytes are staged as machine records in the
// module's CVM list while the module is compiled, and written in one walk
// at its end, with the module CRC. Nothing reaches the object file before
// the module is complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/frontend/backend_records.h"

namespace compiler {

struct TypeIndexEntry;
struct Type;
struct PoolBlock;

struct SwitchItem {
  std::int32_t op;  // -110, -112, -113 or -107
  Am* am;
  std::int32_t value;  // the value, or the size of an address
};

struct SwitchTable {
  Am* label;
  std::vector<SwitchItem> items;
};

struct ObjectWriterState {
  CvmRecord* open = nullptr;  // the open machine record
  std::uint8_t staging[kMachineRecordSize];
  int staged = 0;
  char text[kListingTextSize + 1];
  int text_length = 0;
  CvmRecord* patch_start = nullptr;
  CvmRecord* alternative = nullptr;
  CvmRecord* enclosing[10];
  int alternative_depth = 0;
  bool patching = true;
  std::uint16_t crc = 0;
  std::vector<std::uint8_t> bytes;  // the object file's bytes so far
  // Back-end services.
  int simulation = 0;  // the code generator only measures
  int label_count = 0;
  std::vector<Am*> label_free;
  PoolBlock* free_pool_blocks = nullptr;
  std::vector<SwitchTable> switch_tables;
  std::size_t current_switch = 0;
  bool switch_tables_emitted = false;
  GlobalHooks global{};
  RegvarHooks regvar{};
  bool keep_alternatives = false;
  std::int32_t code_size = 0;
  CvmRecord* module_start = nullptr;
  const char* missing_feature = nullptr;  // met, but not compiled yet
  std::uint32_t listing_address = 0;       // of the list file's code column
  // Each am's variable-location records, oldest first.
  std::unordered_map<const Am*, std::vector<CvmRecord*>> locations;
  // Variables whose register the code generator reports, before and after
  // the instruction being placed.
  struct Tracked {
    Am* am;
    LocationTriple location;
  };
  std::vector<Tracked> tracked_current, tracked_next;
  // Type indexes of the debug records.
  std::vector<TypeIndexEntry*> types;  // in index order
  int next_type_index = 100;
  std::unordered_map<const Type*, int> type_of_descriptor;
  std::unordered_map<std::string, int> type_of_shape;  // shared kinds, by their fields
  std::unordered_map<const Type*, bool> type_busy;
};

ObjectWriterState& object_writer();

// Staging into the open machine record.
void put_buffer_byte(int b);
void put_buffer_word(std::uint32_t w);
void put_buffer_long(std::uint32_t l);
void put_buffer_string(const char* s);
void put_abs_8(int b);
void put_abs_16(std::uint32_t w);
void put_abs_24(std::uint32_t v);
void put_abs_32(std::uint32_t l);

// Assembler text of the open machine record; nothing without it.
void listing_text(const char* text);
void listing_char(int c);
void listing_number(long n);

void begin_machine_rec();
void end_machine_rec_M23();
void split_machine_rec(int n);
void open_machine_rec();
void ensure_machine_room();
void insert_machine_rec_M23(int count, const std::uint8_t* bytes, const char* text);

CvmRecord* dump_rel_obj_M23(Am* target, int type, std::int32_t addend);
void dump_reladr_M23(int size, Am* target);
void dump_const_M23(int size, std::int32_t value);

void begin_patch_M23();
CvmRecord* patch_here_M23();
void end_patch_M23(CvmRecord* after);
void label_here(Am* label);
int begin_alt_seq_M23(int kind);
void next_alternative();
int end_alt_seq_M23(void* data);
void insert_var_loc_record_M23(Am* am, const LocationTriple& location);
// With more: the variable is in this location from here on; without: the
// variables not reported again have left their registers (kind 21).
void set_var_location(Am* am, const LocationTriple& location, bool more);

void adjust_reference(CvmRecord* reference);
const char* get_am_name_M23(const Am* am);

// The declaration pass and the file.
void gen_declaration_code_M23();
void put_VORDA_on_file_M23();
void write_asm_line(std::FILE* file, const char* text);
// The record's code bytes and text in the list file ("-q").
void list_machine_record(const CvmRecord* record);

// Object bytes with the module CRC.
void put_object_byte(int b);
void put_object_word(std::uint32_t w);
void put_object_long(std::uint32_t l);
void put_object_string(const char* s);

}  // namespace compiler
