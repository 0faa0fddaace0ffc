// The state of one Vorda load that the building operations of the database
// share with the record loop: the current module, function, block, source
// file and pending segment range. The load address, memory class, start
// address and new-module flag are the kernel's load state (program_loader.h),
// which the load buffer reads too.
#pragma once

#include <array>
#include <cstdint>

#include "simulator/debugger/program_db/records.h"
#include "simulator/engine/kernel/program_loader.h"

namespace rimz80 {

struct VordaLoadState {
  module_rec_M01* module = nullptr;
  group_rec_M01* group = nullptr;  // while the records of a t_grp are read

  // The function being read, its body, entry and innermost block.
  symbol_rec_M01* function = nullptr;
  function_body_M01* body = nullptr;
  function_entry_M01* function_entry = nullptr;
  block_rec_M01* block = nullptr;
  stmt_entry_M01* chain_tail = nullptr;
  stmt_entry_M01* chain_before_tail = nullptr;
  stmt_entry_M01* pending_entry = nullptr;
  symbol_node_M01* list_tail = nullptr;
  uint32_t params_to_come = 0;

  source_file_M01* source_file = nullptr;
  module_file_node_M01* file_node = nullptr;

  // The segment range since the last t_org: for old files a range of its
  // own, for newer ones the t_seg_info range that holds the t_org address.
  bool pending_open = false;
  uint32_t pending_start = 0;
  seg_range_M01 pending_range{};
  seg_range_M01* pending_slot_range = nullptr;

  // The file header's date and time, given to embedded source files.
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // t_version: the length code of each tag it lists (-1: not listed).
  std::array<int16_t, 256> tag_length{};
  uint8_t default_code_pointer_kind = 0;

  // Values kept from the first module that sets them.
  bool memory_model_seen = false;
  uint8_t memory_model = 0;
  uint8_t code_modification = 0;
  uint32_t scoped_name_base = kNoName;
};

VordaLoadState& vorda_load();
void reset_vorda_loader_M01();

// The kernel's load address and memory class.
inline uint32_t load_address_M01() { return load_state_M01().load_address; }
inline uint8_t load_memory_class_M01() { return load_state_M01().memory_class; }

// Leaves the load after a fatal error that another routine reported and
// returned from: no further record is read.
void stop_if_fatal_M01(bool fatal_before);

}  // namespace rimz80
