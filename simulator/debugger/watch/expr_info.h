// The information entry of the evaluator: an expression parsed with the
// evaluation switch off and described, one of its children, or its type.
#pragma once

#include <cstdint>

#include "simulator/debugger/expr/expr_operand.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace rimz80 {

enum InfoMode : int { kInfoDescribe = 1, kInfoChild = 2, kInfoType = 3 };

// 0 or the number of the error that ended it, whose text is then the
// record's text.
uint16_t ParseExprInfo_M32(const char* text, int mode, uint32_t index, symbol_info_M32* record);

// Members of an aggregate as the watch window lists them: an unnamed
// aggregate member stands for its own members, functions do not count.
uint32_t count_members_M32(const aggregate_type_M01* aggregate);
// The member at the 0-based index in that order, or null past the last.
const member_node_M01* member_at_index_M32(const aggregate_type_M01* aggregate, uint32_t& index,
                                           bool skip_functions);

}  // namespace rimz80
