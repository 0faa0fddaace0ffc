// Checks over the modules that joined the program: their runtime-model
// attributes and the tool settings they were made with.
#pragma once

#include <cstdint>

namespace linker {

struct module_record;

// Error 117 when two modules give one runtime-model key different values.
void check_runtime_models();
// The key's value in the runtime-model list, or null.
const char* find_in_string_map(const char* key);

// Each module that joins the program: its settings group.
void collect_module_settings(const module_record& module);
// Warning 31 when the modules fall into two or more groups.
void report_module_sets();
// " [<family> v<n> m<n> ...]" for a target word, "" for 0.
const char* module_target_text(std::uint16_t target_word);

void reset_module_checks();

}  // namespace linker
