// What the code generator uses of the compiler front end besides its output
// services (compiler/encoder/front_end_output.h): the module words it reads
// and writes, labels, the CVM insertion point, library entries, memory and
// the error reports. The compiler binds its own services; the code
// generator's test harness binds fakes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace codegen {

// The front end's words of a compile run.
struct FrontEndWords {
  int32_t opt_level = 3;           // 0-9
  int32_t optimize_for_speed = 0;  // 1 after "-s", 0 after "-z"
  int32_t memory_model = 0;        // 0 large, 1 banked
  int32_t processor_option = 0;    // 1: HD64180
  int32_t asm_output_flag = 0;
  int32_t promable_option = 0;
  int32_t target_flags = 0;
  int32_t default_data_attrs[3] = {0, 0, 0};
  int32_t default_function_attr = 0;
  int32_t default_pointer_attr = 0;
  int32_t current_line = 0;
  const char* current_file = nullptr;
};

// A label am as the flow graph reads it (the front end's record behind it).
struct LabelInfo {
  int32_t kind;                // -2 for a local label
  int32_t number;              // module-wide label number
  int32_t ref_count;
  const void* defining_cvm;    // null for labels the code generator made
  int16_t label_state;
};

struct FrontEndServices {
  FrontEndWords* words;
  // Arena memory that lives for the whole compile; never freed.
  void* (*allocate)(size_t bytes);
  // A new label am: kind -2, value 0, the next label number, reference count 0.
  const void* (*new_label)(int a, int b);
  LabelInfo (*label_info)(const void* am);
  void (*set_label_ref_count)(const void* am, int32_t count);
  void (*set_am_value)(const void* am, int32_t value);
  void (*insert_label_rec)(const void* am);
  void (*end_machine_rec)();
  void* (*get_current_cvm)();
  void (*set_current_cvm)(void* cvm);
  // With a null name: allocates entries 0 to number.
  void (*fill_xl_entry)(const char* name, int number);
  void (*report_error)(int number);
  void (*fatal_abort)();
};

void bind_front_end(const FrontEndServices& services);
const FrontEndServices& front_end();

}  // namespace codegen
