// Stand-ins for the debugger-expression services until that side of the
// driver provides them: neutral answers. The program database and the
// Vorda loader are real (simulator/debugger/program_db/).
#include <cstring>
#include <string>
#include <vector>

#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"

namespace rimz80 {

FunctionRecord* find_hashed_record_M01(uint32_t, int) { return nullptr; }
bool function_has_source_M01(const FunctionRecord*) { return false; }
const void* first_segment_of_type_M01(uint32_t, int) { return nullptr; }
const StatementEntry* search_segment_M01(uint32_t, uint8_t) { return nullptr; }




}  // namespace rimz80
