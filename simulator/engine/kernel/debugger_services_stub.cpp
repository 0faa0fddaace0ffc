// Stand-ins for the debugger-expression services until that side of the
// driver provides them: neutral answers. The program database and the
// Vorda loader are real (simulator/debugger/program_db/).
#include <cstring>
#include <string>
#include <vector>

#include "simulator/debugger/parse_number.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80 {

FunctionRecord* find_hashed_record_M01(uint32_t, int) { return nullptr; }
bool function_has_source_M01(const FunctionRecord*) { return false; }
const void* first_segment_of_type_M01(uint32_t, int) { return nullptr; }
const StatementEntry* search_segment_M01(uint32_t, uint8_t) { return nullptr; }

int parse_number(const char* text, uint32_t* value, int base) {
  uint32_t v = 0;
  const int used = debugger::parse_number(text, v, base);
  if (value) *value = v;
  return used;
}

void register_system_macros_M13() {}
void read_macro_file_M13(const char*) {}
void exec_user_hook_M13(int) {}
void load_macro_file_M13(const char* const*, int) {}
const void* find_macro_M13(const char*) { return nullptr; }
std::string nth_macro_entry_M13(int) { return {}; }
std::string macro_position_text_M13(bool) { return {}; }


}  // namespace rimz80
