// The text of a relocation expression, for the explanation of a failed
// range check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace linker {

class OutputFilterM08;
class vorda_read_state_M08;

// Replays the current expression of the module being dumped from its
// recorded start through a symbolic stack, up to and including its range
// check number `check_number`, and gives the text of the checked value
// ("" when the replay leaves nothing). Symbols and segment parts print as
// their names, segment bounds as "SFB(" / "SFE(" and the segment name.
// No value when the start was recorded in a stream the replay cannot
// reach (a t_try alternative, a macro program).
std::optional<std::string> construct_symbolic_message(const vorda_read_state_M08& state,
                                                      OutputFilterM08* filter,
                                                      std::uint32_t check_number);

}  // namespace linker
