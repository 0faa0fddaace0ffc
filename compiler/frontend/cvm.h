// The CVM record of the intermediate code, the module's segment table with
// one CVM list per segment, and the registry of component versions.
#pragma once

#include <cstdint>
#include <vector>

namespace compiler {

struct Am;
struct LocationRecord;
struct SymbolNode;

// Every record the front end makes has all ten fields, so no reader can
// run past a shorter record.
struct CvmRecord {
  CvmRecord* next;
  CvmRecord* prev;
  std::int32_t op;
  std::int32_t flags;  // RecordFlag bits (in the padding after op: no growth)
  void* left;
  void* right;
  std::uintptr_t info;
  std::intptr_t word;
  std::int32_t parst;
  std::int32_t aux;
  std::intptr_t value;
};

// The flags word of a record. A volatile access: the load (-193, -181)
// or the in-place change reads or writes an object reached through a
// pointer to volatile, so each occurrence is an access of its own.
enum RecordFlag : std::int32_t {
  kRecordVolatile = 0x1,
};

enum CvmOp : std::int32_t {
  kCvmSegmentSwitch = -102,
  kCvmSegmentHead = -103,
  kCvmReserve = -105,
  kCvmEndOfModule = -128,
};

inline constexpr int kSegments = 86;
inline constexpr int kIntvecSegment = 5;
inline constexpr int kTempSegment = 7;  // the static area of the autos with -d
inline constexpr int kFrameSegment = 35;
inline constexpr int kFirstUserSegment = 36;
inline constexpr int kSegmentTypes = 32;

struct SegmentEntry {
  const char* name;
  std::int16_t reserve_only;
  std::int32_t size;
  CvmRecord* tail;
  CvmRecord* head;
  std::uint16_t type_word;
  std::int16_t align_min;
};

inline constexpr int kVersionSlots = 20;

struct LibraryRoutine {
  const char* name;  // null: no routine registered
  bool used;
  Am* am;
};

struct FlistPair {
  Am* function;
  Am* flist;
};

struct ModuleState {
  SegmentEntry segments[kSegments];
  const char* segment_type_names[kSegmentTypes];
  CvmRecord* list_tail = nullptr;  // where new records go
  CvmRecord* current = nullptr;    // the record append_CVM made last
  bool size_simulation = false;    // the code generator only counts sizes
  CvmRecord* saved[10];
  int saved_depth = -1;
  const char* versions[kVersionSlots] = {};
  std::uint32_t function_count = 0;
  std::int32_t extern_count = 0;
  std::vector<Am*> vector_list;  // interrupt functions by vector, ascending
  std::vector<LibraryRoutine> library_routines;  // entries 0 .. max
  std::vector<FlistPair> flist_map;              // insertion order
};

// A record with the op, appended after the list tail, which it becomes.
CvmRecord* new_list_record(std::int32_t op);
// As new_list_record; the record is also the current CVM.
CvmRecord* append_CVM(std::int32_t op);

// The code generator's walk over a function's real CVMs: operators other
// than the debugger step marks and scope records, and labels not removed.
bool is_real_CVM(const CvmRecord* record);
CvmRecord* find_nth_real_CVM_M26(CvmRecord* record, int n);
CvmRecord* skip_to_real_CVM(bool advance);
CvmRecord* next_CVM_M26(CvmRecord* record);
void set_current_line_M26(const CvmRecord* marker);

void init_segment_lists_M03();
void init_segment_names();
// Makes the segment's list the current one; gives the previous tail.
CvmRecord* switch_to_segment(int segment);
void restore_list_tail(int segment, CvmRecord* previous_tail);
void concat_segment_lists(CvmRecord* after);
int find_segment_by_name(const char* name);
// The label that opens the segment's list, or null.
Am* first_am_in_seg_M30(int segment);
void set_code_segment_name_M30(const char* name);
const char* get_code_segment_name_M30();
void set_segment_type_name_M30(int type, const char* name);
void set_segment_type_M30(int segment, int type);
void set_segment_align_min_M30(int segment, int alignment);

int insert_module_version_M30(const char* text);
// 0 registered and not older, 1 registered but older, -1 not registered.
int query_module_version_M30(const char* text);
void check_component_versions();

// Gives the file-scope names their function and extern numbers, in name
// order, at the end of the module.
void number_symbols_M03();
// Places the vector entries of the interrupt functions in INTVEC.
void lay_out_interrupt_vectors_M03();

// The library routines the code generator calls.
void fill_xl_entry_M03(const char* name, int n);
// The symbol of library routine n, made at its first use; the reference
// marks the routine as used by the module, which declares it external.
// A library symbol's segment (its external number) before that reference;
// its label_number is the routine's number.
inline constexpr int kUnnumberedExtern = -1;
LibraryRoutine* library_symbol_M03(int n);
LibraryRoutine* ref_library_symbol_M03(int n);
int next_extern_number_M03();
void number_function_M03(Am* am);
void insert_vector_M03(Am* am);

// The map between functions and their function-list symbols.
void save_am_refs(Am* function_am, Am* flist_am);
Am* get_flist_am_M03(const Am* function_am);
Am* get_orig_am_M03(const Am* flist_am);
Am* create_flist_M03(Am* function_am, int value, const char* name);
// A use of the function through its function-list symbol, which is made
// extern when the module does not define it.
LocationRecord* add_flist_reference_M03(Am* function_am, int word_a, int word_b, const char* name);

}  // namespace compiler
