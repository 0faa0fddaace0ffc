// The records of a function record and of its nested blocks, up to the
// t_block_end that closes the function. Blocks nest without recursion, so a
// deep nesting in a file cannot exhaust the stack.
#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/load_context.h"
#include "simulator/debugger/program_db/loader_steps.h"
#include "simulator/debugger/program_db/record_reader.h"
#include "simulator/debugger/program_db/symbol_defs.h"
#include "simulator/debugger/program_db/vorda_tags.h"

namespace rimz80 {

void read_src_stat_M01(bool module_level);

void load_VORDA_func(uint8_t tag) {
  uint8_t next = begin_function_M01(tag);
  uint32_t depth = 0;  // nested blocks open
  for (;; next = read_tag_M01()) {
    switch (next) {
      case vorda::t_abs_var: read_abs_var_M01(); break;
      case vorda::t_src_stat: read_src_stat_M01(false); break;
      case vorda::t_block_begin:
      case vorda::t_block_begin1:
      case vorda::t_block_begin3:
        ++depth;
        unread_tag_M01(begin_block_M01(next));
        break;
      case vorda::t_symbol_def:
      case vorda::t_symbol_def1:
      case vorda::t_symbol_def2:
        add_to_function_lists_M01(read_symbol_def_M01(
            next, depth ? SymbolContext::block : SymbolContext::function));
        break;
      case vorda::t_org: read_org_M01(true); break;
      case vorda::t_new_file: select_file_node_M01(read_u16_M01()); break;
      case vorda::t_block_end:
        if (depth == 0) {
          end_function_M01();
          return;
        }
        end_block_M01();
        --depth;
        break;
      default: skip_record_M01(next, depth ? "load_VORDA_block" : "load_VORDA_func");
    }
  }
}

}  // namespace rimz80
