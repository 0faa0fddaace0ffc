// The layer through which the optimizer and the code generator reach the
// front end: object output, assembler text, labels, data CVMs, memory
// pools, switch tables and the back-end pass around them. While the code
// generator only measures (simulation mode) the output services do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/frontend/backend_records.h"

namespace compiler {

struct Am;
struct LibraryRoutine;

// The hook records of the back-end pass and of the register services.
GlobalHooks& global_X00();
RegvarHooks& regvar_X00();

// Object output.
void dump_rel_object_M30(Am* am, std::uint32_t kind_word, std::int32_t value);
CvmRecord* dump_rel_obj_M30(Am* am, int record_kind, std::int32_t value);
void dump_library_reference_M30(int number, int record_kind, std::int32_t value);
LibraryRoutine* library_symbol_M30(int number);
LibraryRoutine* ref_library_symbol_M30(int number);
void fill_xl_entry_M30(const char* name, int number);
void end_machine_rec_M30();
void reserve_code_space_M30();
void insert_label_rec_M30(Am* label);
int begin_alternative_M30(int kind);
void middle_alternative_M30();
int end_alternative_M30(void* instruction);
void set_keep_alternatives_M30(bool keep);
void put_constant_M30(int size, std::int32_t value);
void put_address_constant_M30(int size, Am* am);
void begin_patch_M30();
void end_patch_M30(CvmRecord* after);
void insert_machine_rec_M30(int count, const std::uint8_t* bytes, const char* text);
void put_asm_string_M30(const char* text);
void put_asm_char_M30(int c);
void put_asm_number_M30(long n);
const char* get_am_name_M30(const Am* am);
char* label_text_M30(char* buffer, int length, const Am* am);
struct LocationTriple;
void debug_location_M30(Am* am, const LocationTriple& location, bool more);

// Labels.
Am* new_label_M30(int segment, int kind);
void free_label_M30(Am* label);

// Data CVMs of the code generator.
CvmRecord* make_CVM_op_M30(std::int32_t op, std::int32_t first, std::int32_t second, Am* am, void* floating);
CvmRecord* append_CVM_M30(std::int32_t op);
CvmRecord* get_current_CVM_M30();
void set_current_CVM_M30(CvmRecord* cvm);

// The simulation mode of the code generator.
void simulate_P00();
void generate_P00();

// Memory pools over the back end's arena.
struct PoolBlock;
struct MemoryPool {
  PoolBlock* head = nullptr;
};
inline constexpr std::size_t kPoolSpace = 32680;
void* get_mem_M30(MemoryPool* pool, std::size_t bytes, bool abort);
void* pool_alloc_M30(MemoryPool* pool, std::size_t bytes);
void pool_release_M30(MemoryPool* pool);

// Switch tables, written into segment 3 after the back-end pass.
Am* new_switch_table_M30();
void add_switch_entry_M30(int size, std::int32_t value);
void add_switch_address_M30(int size, Am* am);
void switch_connect_M30(Am* label);
void emit_switch_tables_M30();

// Alternatives: one variant of each is chosen and the code laid out.
void resolve_alternatives_M30();
int count_rec_M30(const CvmRecord* record, int limit);

// The code generator's entries this front end calls, until the code
// generator is bound: the run-time model symbol, the model code, the
// library routine every module references and the module-end hooks.
int get_model_code_P00();
int module_library_symbol_P00();
void init_library_table();
// Enters the code generator's intrinsic function names at the start of a
// compile, before the first declaration is read.
void register_intrinsics();
void post_opt_P50(CvmRecord* module_end);
// The code generator's parameter and function-information hooks in
// regvar_X00 (they map no parameter to a register).
void bind_register_hooks_P00();
// The code generator's function generation: the function's trees from its
// entry record (value: its FuncInfo) to its function-end record.
void gen_function_code_P00(CvmRecord* enter, CvmRecord* end);
// The code generator has a routine for the op: the optimizer forms no
// record the code generator would refuse.
bool generates_op_P00(std::int32_t op);
// Appends the interrupt function's vector entry to the current list; gives
// the entry's size in bytes.
int gen_vector_entry_P00(Am* function_am);
int no_listing_hook_P50(void* instruction, int kind, int flag);

// The back-end pass over the code segment, and the end of the module.
void CVM_tree_builder_M26();
void end_of_module_M03();
// The compile's steps after the declarations: without errors, the back end
// and the outputs.
void finish_module_M03();

// Types, sizes and objects.
struct Type;
int sizeof_type_M30(int parst);
Type* get_simple_type_ptr_M30(int parst);
int reduce_parst_M30(int parst);
int real_size_of_type_M30(const Am* am, const Type* type);
const Type* strip_qualifier_M30(const Type* type);
int is_bit_type_M30(const Type* type);
int is_sfr_type_M30(const Type* type);
// n for 2 to the power n - 1 (n = 1..32), else 0.
int bit_number_M30(std::uint32_t value);
int am_value_M30(const Am* am);
// A new local object of a function whose declarations were all read (the
// optimizer's temporaries): named `name`, of the type, at the end of the
// frame, which grows by the object's size; a local record for it heads the
// list. With `debug` its number is the incremented counter and its type is
// entered for the debug records.
struct LocalRecord;
Am* create_variable_M30(const char* name, Type* type, std::int32_t* frame_size, LocalRecord** locals, bool debug,
                        std::int32_t* counter);
Am* find_global_symbol_M30(const char* name);

// Messages; the counted ones stay silent while the code generator measures.
void report_error_M30(int number);
void report_warning_M30(int number, std::int32_t line);
void warning_M30(int number);
[[noreturn]] void internal_error_M30(const char* function, const char* text, int p0, int p1);
[[noreturn]] void fatal_abort_M30();
void target_error_M30(const char* text, bool abort);
void target_warning_M30(const char* text);

// Data allocation of a declared object (functions excluded).
void alloc_and_init_M21(Am* am, unsigned storage_class, bool initializer);

}  // namespace compiler
