// The run-wide state of module selection, shared by its source files.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "linker/input/module_selection.h"

namespace linker::selection_detail {

// The PUBWEAK and MULTWEAK holders of one name, in the order met.
struct WeakMix {
  const scoped_name* name = nullptr;
  std::vector<const module_record*> pubweak;
  std::vector<const module_record*> multweak;
};

struct SelectionState {
  std::int32_t highest_revision = 0;
  std::int32_t program_debug_type = -1;
  std::vector<WeakMix> weak_mixes;  // names in the order first met
  std::unordered_map<const scoped_name*, std::size_t> weak_mix_index;
  // Keyed by identity for lookup only; never walked.
  std::unordered_map<const segment_record*, ForwardingMap> forwarding;
  std::string description[2];
};

}  // namespace linker::selection_detail
