// The steps of the Vorda loader, shared between its files.
#pragma once

#include <cstdint>

#include "simulator/debugger/program_db/records.h"

namespace rimz80 {

// Passes over a record the loader does not act on (after its tag).
void skip_record_M01(uint8_t tag, const char* context);

// Leading and global-part records (after their tags).
void read_version_M01();
void read_seg_info_M01();
void read_key_value_M01();
void read_size_type_M01();
void read_mem_info_M01();
void read_scoped_name_M01();
// Reads t_grp and the records that belong to it; returns the first tag
// that does not.
uint8_t read_group_M01();
void read_macro_M01(bool in_group);

// Modules.
void begin_module_M01();
// Reads a module's records up to and including its end record.
void load_VORDA_mod();
void end_module_M01();
void read_org_M01(bool in_function_record);
void read_abs_var_M01();
// Reads a function record's records after its head; the head's tag is
// handed over with the tag that followed it.
void load_VORDA_func(uint8_t tag);

// The first-load set-up, once per load.
void first_load_if_needed_M01();

// Load completion.
void GetMemoryInfoFields();
void publish_members_M01();

}  // namespace rimz80
