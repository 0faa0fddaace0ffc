// The engine the kernel drives, and the two description records that the
// engine and the target layer fill at the first program load.
#pragma once

#include "simulator/engine/engine.h"
#include "simulator/engine/engine_records.h"

namespace rimz80 {

Engine& kernel_engine();
engine_description& engine_record();
target_description& target_record();
// A fresh engine and cleared records.
void reset_kernel_engine();
void release_kernel_engine();

// The default memory type for code, from the target layer at start-up.
uint8_t default_code_memory_type();
void set_default_code_memory_type(uint8_t type);

}  // namespace rimz80
