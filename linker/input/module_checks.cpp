// Runtime-model attributes and tool-setting groups of the program modules.
#include "linker/input/module_checks.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/processor_tables.h"
#include "linker/input/internal_modules.h"
#include "linker/input/load_all_files.h"
#include "linker/input/module_reading.h"
#include "linker/input/object_model.h"

namespace linker {
namespace {

constexpr std::uint16_t kAuxNoSettingsCheck = 0x0010;

struct RuntimeModel {
  const char* key;
  const char* value;
};

// The modules of one variant. The first one met stands for the group in the report, so its record
// must live until then.
struct SettingsGroup {
  std::uint8_t variant;
  const module_record* first;
  std::int32_t count;
  bool mixed;
};

struct ChecksState {
  std::vector<RuntimeModel> models;
  std::vector<SettingsGroup> groups;  // oldest first; reported newest first
  bool first_seen = false;
  std::uint8_t first_variant = 0;
  // Backs the pointer that module_target_text returns.
  std::string target_text;
};

ChecksState& checks() {
  static ChecksState instance;
  return instance;
}

// Only modules with load state 1 and a revision above 3 take part; internal modules and those with
// the kAuxNoSettingsCheck bit set are left out.
bool compared_module(const module_record& module) {
  return module.load_state == 1 && module.revision_level > 3 && !is_internal_module(module) &&
         (module.aux_word & kAuxNoSettingsCheck) == 0;
}

bool any_value(const char* value) { return std::string_view(value) == "*"; }

}  // namespace

// Compares the modules in file order in one pass, keeping for each key the pair that later ones
// must match. "*" matches anything and gives way to the next value: with "*", "x", "*" and "y"
// from four modules, "x" replaces the first "*", the third is passed over, and "y" is reported
// against "x".
void check_runtime_models() {
  struct Working {
    const key_value_pair* pair;
    const module_record* module;
  };
  std::vector<Working> working;
  std::unordered_map<std::string_view, std::size_t> by_key;
  bool stopped = false;
  for (input_file_record* file = input_file_list(); file != nullptr && !stopped; file = file->next) {
    for (module_record* m = file->first_module; m != nullptr && !stopped; m = m->next) {
      if (!compared_module(*m)) continue;
      for (const key_value_pair* pair = module_key_values(*m); pair != nullptr; pair = pair->next) {
        // The index is only stored when the key is new; otherwise emplace leaves the map alone and
        // gives the existing entry.
        auto [it, fresh] = by_key.emplace(pair->key, working.size());
        if (fresh) {
          working.push_back({pair, m});
          continue;
        }
        Working& found = working[it->second];
        if (any_value(found.pair->value)) {
          found = {pair, m};
          continue;
        }
        if (any_value(pair->value) || std::string_view(pair->value) == found.pair->value) {
          continue;
        }
        diag_text_arg(3, pair->key);
        diag_text_arg(4, found.pair->value);
        diag_text_arg(5, module_name_text(found.module));
        diag_text_arg(10, pair->value);
        diag_text_arg(12, module_name_text(m));
        // The break leaves only the pair loop; this flag ends the module and file loops, so at
        // most one mismatch is reported.
        stopped = true;
        report_error(117);
        break;
      }
    }
  }
  // The list is filled even after a mismatch, with the keys met so far. A key keeps "*" when no
  // compared module gave it a definite value.
  for (const Working& w : working) checks().models.push_back({w.pair->key, w.pair->value});
}

const char* find_in_string_map(const char* key) {
  for (const RuntimeModel& model : checks().models) {
    if (std::string_view(model.key) == key) return model.value;
  }
  return nullptr;
}

void collect_module_settings(const module_record& module) {
  // Kinds 16 to 31 share the high digit 1, and the low four bits are the variant: kind 0x13
  // belongs to variant 3.
  if (module.kind < 16 || module.kind > 31 || (module.aux_word & kAuxNoSettingsCheck) != 0) return;
  ChecksState& s = checks();
  const std::uint8_t variant = module.kind & 0x0F;
  if (!s.first_seen) {
    s.first_seen = true;
    s.first_variant = variant;
  }
  for (SettingsGroup& group : s.groups) {
    if (group.variant != variant) continue;
    ++group.count;
    if (module.target_word != group.first->target_word) group.mixed = true;
    return;
  }
  s.groups.push_back({variant, &module, 1, false});
}

// The result points into one shared buffer that the next call overwrites, so a caller that keeps
// it must copy it, as report_module_sets does.
const char* module_target_text(std::uint16_t target_word) {
  std::string& text = checks().target_text;
  text.clear();
  if (target_word == 0) return text.c_str();
  // For 0x1234 the family is 0x12, or 18, followed by v3 and m4; bit 15 is ignored. If the table
  // has no row for family 18, the text is " [CPU18 v3 m4 ...]".
  const int family = (target_word >> 8) & 0x7F;
  std::string family_name;
  for (const FamilyRow& row : kFamilyTable) {
    if (row.family_number == family) {
      family_name = row.display_name;
      break;
    }
  }
  if (family_name.empty()) family_name = "CPU" + std::to_string(family);
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, " v%d m%d", (target_word >> 4) & 0x0F, target_word & 0x0F);
  text = " [" + family_name + numbers + " ...]";
  return text.c_str();
}

void report_module_sets() {
  const std::vector<SettingsGroup>& groups = checks().groups;
  if (groups.size() < 2) return;
  std::string joined;
  // Walked backwards, so the group opened last is listed first. Each line is cut at 511
  // characters, and all of them travel as one text argument of a single warning.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
    const std::string target = module_target_text(it->first->target_word);
    char line[512];
    std::snprintf(line, sizeof line, "\n  %2d modules (including '%s'%s) used one set.", it->count,
                  module_name_text(it->first), target.c_str());
    joined += line;
  }
  diag_text_arg(3, joined);
  report_warning(31);
}

void reset_module_checks() { checks() = ChecksState{}; }

}  // namespace linker
