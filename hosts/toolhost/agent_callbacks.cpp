/*
 * Prints each callback as a line of its own and counts the polls, so that a tool can be asked to
 * stop after a chosen number. make_agent_callbacks resets the one shared PollState and puts its
 * address in the record, and on_poll takes it back as its context.
 */
#include "hosts/toolhost/agent_callbacks.h"

#include <string>

#include "hosts/toolhost/host_output.h"

namespace toolhost {
namespace {

struct PollState {
  long abort_after = -1;
  long polls = 0;
};

PollState poll_state;

// MSG kind=K tag=T file=F pos=P1,P2,P3,P4 text=X
void on_message(void*, int kind, const char* text, const char* tag, const char* file,
                int32_t pos1, int32_t pos2, int32_t pos3, int32_t pos4) {
  print_line("MSG kind=" + std::to_string(kind) + " tag=" + escape(tag) + " file=" +
             escape(file) + " pos=" + std::to_string(pos1) + "," + std::to_string(pos2) + "," +
             std::to_string(pos3) + "," + std::to_string(pos4) + " text=" + escape(text));
}

void on_file_opened(void*, const char* name) { print_line("OPENED " + escape(name)); }

int on_poll(void* context) {
  auto* state = static_cast<PollState*>(context);
  ++state->polls;
  print_line("POLL " + std::to_string(state->polls));
  // With abort_after 2, polls 1 and 2 answer 0 and poll 3 answers 1; with 0 the first poll already
  // answers 1.
  return state->abort_after >= 0 && state->polls > state->abort_after ? 1 : 0;
}

}  // namespace

host_callbacks make_agent_callbacks(long abort_after) {
  poll_state = PollState{abort_after, 0};
  return host_callbacks{&poll_state, on_message, on_file_opened, on_poll};
}

}  // namespace toolhost
