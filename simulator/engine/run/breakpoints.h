// Breakpoints and memory maps: range records built from command records,
// checked for range and conflicts, placed in the break layer, evaluated at
// every hit and described back to the host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "simulator/engine/engine_records.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

struct StoredCondition;

constexpr uint8_t kConditionTrue = 21;
constexpr uint8_t kConditionChanged = 22;

struct RangeRecord {
  bool has_location = false;
  std::string location;
  uint32_t first = 0;
  uint32_t last = 0;
  uint32_t access = 0;  // stored encoding
  uint8_t space = 1;
  uint32_t skip = 1;
  uint32_t remaining = 1;
  bool enabled = true;
  // The condition: its text, the kind, and the stored condition the
  // expression subsystem keeps (with the last value of a "CHANGED" one).
  bool has_condition = false;
  std::string condition_text;
  StoredCondition* condition = nullptr;
  uint8_t condition_kind = kConditionTrue;
  bool has_macro = false;
  std::string macro;
};

using RangeList = std::vector<std::unique_ptr<RangeRecord>>;

RangeList& breakpoint_list_M40();
RangeList& map_list_M40();
void reset_breakpoints_M40();

void handleBreak_M40(rimz80_command* record);
void setMap_M40(rimz80_command* record);
void clearMap_M40(rimz80_command* record);
rimz80_command* returnBreakDescription_M40(int index);
rimz80_command* describe_map_M40(int index);
// List ident 1 (breakpoints) and 2 (maps); null past the end.
const char* break_list_line_M40(int ident, int index);
bool break_at_source_line_M40(uint32_t address);

// The record of a hit: by address, memory space and access bits, in the map
// list for GUARDED and PROTECTED accesses.
const RangeRecord* record_for_event_M40(const BreakEvent& event);
// True when the event stops the run.
bool evaluate_break_hit_M40(BreakEvent& event);
// Frees the records that were removed or replaced since the last hit.
void free_pending_records_M40();

}  // namespace rimz80
