// The "Module Map" (each module's segment parts and, on request, its
// entries with the modules that refer to them, and its locals) and the
// "Module Summary" (bytes per memory type and module).
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "linker/driver/module_locals.h"
#include "linker/driver/symbol_options.h"
#include "linker/input/module_reading.h"
#include "linker/input/module_selection.h"
#include "linker/input/object_model.h"
#include "linker/input/plain_names.h"
#include "linker/output/html_text.h"
#include "linker/output/list_primitives.h"
#include "linker/output/list_table.h"
#include "linker/output/map_sections.h"

namespace linker {
namespace {

// The modules whose externals name each global, in module order. Only
// looked up by name, never walked, so the pointer keys decide no order.
using ReferenceIndex = std::unordered_map<const scoped_name*, std::vector<const module_record*>>;

ReferenceIndex build_reference_index(const std::vector<module_record*>& modules) {
  ReferenceIndex index;
  for (const module_record* module : modules) {
    const pointer_array* table = module->external_table;
    if (table == nullptr) continue;
    for (std::uint32_t i = 0; i < table->count; ++i) {
      const auto* external = static_cast<const external_record*>(table->slots[i]);
      if (external == nullptr || external->name == nullptr) continue;
      std::vector<const module_record*>& users = index[external->name];
      if (users.empty() || users.back() != module) users.push_back(module);
    }
  }
  return index;
}

std::string module_title(const module_record& module) {
  std::string title = "Module: " + std::string(module_name_text(&module));
  const char* path = module_file_path(&module);
  if (path != nullptr && path[0] != '\0') title += " ( " + std::string(path) + " )";
  return title;
}

ListRow part_row(const segment_record& part, bool suppressed) {
  const long long start = part_start(part);
  const long long size = part_size(part);
  std::string name = part_declared_name(part);
  if (suppressed) name += " (suppressed)";
  return {{name},
          {part_memory_text(part)},
          {list_address_text(start), true},
          {size > 0 ? list_address_text(start + size - 1) : std::string(), true},
          {list_size_text(size), true},
          {std::to_string(1u << part.alignment), true}};
}

void write_parts(const module_record& module, bool html, bool include_suppressed) {
  ListTable table({"Segment", "Memory", "Start", "End", "Size", "Align"},
                  {false, false, true, true, true, true});
  for (const segment_record* part = module.first_part; part != nullptr; part = part->next_in_module) {
    const bool shown = part_in_output(*part);
    if (!shown && !include_suppressed) continue;
    table.Add(part_row(*part, !shown));
  }
  if (table.rows.empty()) {
    write_list_text_line("  No segment parts.", html);
    write_list_text_line("", html);
    return;
  }
  write_list_table(table, html);
}

std::string referrers_text(const ReferenceIndex& index, const scoped_name* name) {
  const auto found = index.find(name);
  if (found == index.end()) return std::string();
  std::string text;
  for (const module_record* module : found->second) {
    if (!text.empty()) text += ", ";
    text += module_name_text(module);
  }
  return text;
}

void write_entries(module_record& module, bool html, bool include_suppressed,
                   const ReferenceIndex& index) {
  ListTable table({"Entry", "Address", "Segment", "Referred by"}, {false, true, false, false});
  const char* module_name = module_name_text(&module);
  for (const entry_record* entry = module.entries; entry != nullptr; entry = entry->next) {
    const segment_record* part = entry_part(*entry);
    const bool in_output = part == nullptr || part_in_output(*part);
    if (!in_output && !include_suppressed) continue;
    std::string segment = part != nullptr ? part_declared_name(*part) : "(absolute)";
    if (!in_output) segment += " (suppressed)";
    table.Add({{plain_name_text(entry->name), false, module_name},
               {list_address_text(entry->value.offset.Signed()), true},
               {segment},
               {referrers_text(index, entry->name)}});
  }
  if (table.rows.empty()) {
    write_list_text_line("  No entries.", html);
    write_list_text_line("", html);
  } else {
    write_list_table(table, html);
  }
}

void write_locals(module_record& module, bool html, bool include_suppressed) {
  ListTable table({"Local", "Address"}, {false, true});
  for (entry_record* local = next_module_local(&module, false, include_suppressed, true);
       local != nullptr; local = next_module_local(&module, true, include_suppressed, true)) {
    std::string name = plain_name_text(local->name);
    if ((local->flags & kLocalSuppressed) != 0) name += " (suppressed)";
    table.Add({{name}, {list_address_text(local->value.offset.Signed()), true}});
  }
  if (!table.rows.empty()) write_list_table(table, html);
}

}  // namespace

void write_module_map_section(bool html, bool entries, bool include_suppressed) {
  list_section_heading("Module Map", html);
  const std::vector<module_record*> modules = map_modules();
  const ReferenceIndex index = entries ? build_reference_index(modules) : ReferenceIndex();
  for (module_record* module : modules) {
    if (html) {
      sink_printf(list_sink(), "<h3>%s</h3>\n", html_escape_characters(module_title(*module)).c_str());
    } else {
      write_list_text_line("  " + module_title(*module), false);
      write_list_text_line("", false);
    }
    write_parts(*module, html, include_suppressed);
    if (!entries) continue;
    write_entries(*module, html, include_suppressed, index);
    write_locals(*module, html, include_suppressed);
  }
}

void write_module_summary_section(bool html) {
  list_section_heading("Module Summary", html);
  const std::vector<module_record*> modules = map_modules();
  // Columns: the memory types that some part uses, by segment-type code.
  std::map<std::int32_t, std::string> memories;
  for (const module_record* module : modules) {
    for (const segment_record* p = module->first_part; p != nullptr; p = p->next_in_module) {
      if (part_in_output(*p) && part_size(*p) > 0) memories.emplace(p->segment_type, part_memory_text(*p));
    }
  }
  std::vector<std::string> heading{"Module"};
  std::vector<bool> right{false};
  for (const auto& memory : memories) {
    heading.push_back(memory.second);
    right.push_back(true);
  }
  ListTable table(heading, right);
  std::map<std::int32_t, long long> totals;
  for (const module_record* module : modules) {
    std::map<std::int32_t, long long> sizes;
    for (const segment_record* p = module->first_part; p != nullptr; p = p->next_in_module) {
      if (part_in_output(*p) && part_size(*p) > 0) sizes[p->segment_type] += part_size(*p);
    }
    if (sizes.empty()) continue;
    ListRow row{{module_name_text(module)}};
    for (const auto& memory : memories) {
      const long long size = sizes[memory.first];
      totals[memory.first] += size;
      row.push_back({size != 0 ? list_size_text(size) : std::string(), true});
    }
    table.Add(std::move(row));
  }
  ListRow total{{"Total:"}};
  for (const auto& memory : memories) total.push_back({list_size_text(totals[memory.first]), true});
  table.Add(std::move(total));
  write_list_table(table, html);
}

}  // namespace linker
