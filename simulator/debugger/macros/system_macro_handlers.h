// The handlers of the system macros, one per macro.
#pragma once

#include <vector>

#include "simulator/debugger/macros/macro_state.h"

namespace rimz80::macros::handlers {

using Args = std::vector<BoundArgument>;

void print_last_error(const Args&);
void get_last_error(const Args&);
void processor_option(const Args&);
void go(const Args&);
void step(const Args&);
void multi_step(const Args&);
void auto_step(const Args&);
void reset(const Args&);
void calls(const Args&);
void realtime(const Args&);
void register_macro_file(const Args&);
void open_file(const Args&);
void close_file(const Args&);
void rewind_file(const Args&);
void read_file(const Args&);
void read_file_guarded(const Args&);
void write_file(const Args&);
void read_memory_byte(const Args&);
void write_memory_byte(const Args&);
void set_break(const Args&);
void clear_break(const Args&);
void clear_all_breaks(const Args&);
void set_map(const Args&);
void clear_map(const Args&);
void clear_all_maps(const Args&);
void order_interrupt(const Args&);
void cancel_interrupt(const Args&);
void cancel_all_interrupts(const Args&);
void enable_interrupts(const Args&);
void disable_interrupts(const Args&);

}  // namespace rimz80::macros::handlers
