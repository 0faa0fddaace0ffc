// The segment-name and module-name search trees. Segment names are keyed by
// their bytes and a namespace flag (absolute segment names live apart);
// module names by their bytes and, under "-j", their input file.
#pragma once

#include <cstdint>
#include <string_view>

#include "linker/input/object_model.h"

namespace linker {

struct SegmentNameLookup {
  segment_name_node* node;
  bool had_part;  // a module part was declared under the name before
};
SegmentNameLookup find_or_insert_segment_name(bool namespace_flag, std::string_view name);
segment_name_node* current_segment_name();

struct ModuleNameLookup {
  module_name_node* node;
  bool has_module;
};
ModuleNameLookup find_or_insert_module_name(std::string_view name, input_file_record* file,
                                            bool compare_file);
module_name_node* current_module_name();

// In key order: name bytes, then namespace flag (or input file).
template <class Visit>
void for_each_segment_name(Visit visit);
template <class Visit>
void for_each_module_name(Visit visit);

std::size_t segment_name_count();
void reset_name_trees();

namespace name_tree_detail {
struct SegmentKey {
  std::string_view name;
  bool namespace_flag;
  friend bool operator<(const SegmentKey& a, const SegmentKey& b) {
    if (const int order = a.name.compare(b.name); order != 0) return order < 0;
    return a.namespace_flag < b.namespace_flag;
  }
};
struct ModuleKey {
  std::string_view name;
  std::uint32_t file_sequence;  // 0 when the file takes no part
  friend bool operator<(const ModuleKey& a, const ModuleKey& b) {
    // One comparison of the texts, not one for equality and one for order.
    if (const int order = a.name.compare(b.name); order != 0) return order < 0;
    return a.file_sequence < b.file_sequence;
  }
};
void visit_segment_names(void (*visit)(segment_name_node*, void*), void* context);
void visit_module_names(void (*visit)(module_name_node*, void*), void* context);
}  // namespace name_tree_detail

template <class Visit>
void for_each_segment_name(Visit visit) {
  name_tree_detail::visit_segment_names(
      [](segment_name_node* node, void* context) { (*static_cast<Visit*>(context))(node); },
      &visit);
}
template <class Visit>
void for_each_module_name(Visit visit) {
  name_tree_detail::visit_module_names(
      [](module_name_node* node, void* context) { (*static_cast<Visit*>(context))(node); },
      &visit);
}

}  // namespace linker
