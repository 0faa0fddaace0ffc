#include "linker/driver/segment_relation_options.h"

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "linker/driver/diag_slots.h"
#include "linker/driver/diagnostics.h"
#include "linker/driver/number_reader.h"
#include "linker/driver/option_values.h"
#include "linker/driver/segment_name_ref.h"
#include "linker/input/name_trees.h"

namespace linker {
namespace {

struct ExemptionSet {
  std::vector<segment_name_node*> order;  // creation order, for every walk
  std::unordered_set<const segment_name_node*> members;
};

// Maps keyed by node are only looked up, never walked.
struct RelationState {
  std::deque<duplicate_record> duplicates;
  bool duplicates_used = false;
  std::vector<copy_init_pair> pairs;
  std::unordered_map<const segment_name_node*, std::size_t> pair_of;
  std::unordered_map<const segment_name_node*, ExemptionSet> exemptions;
};

RelationState relations;

SegmentNameRequest existing_name(bool namespace_flag = false) {
  SegmentNameRequest request;
  request.must_exist = true;
  request.namespace_flag = namespace_flag;
  return request;
}

void bad_argument() { report_error(106); }

// After "=": ["-"] increment "," ("*" | decimal count), nothing after it.
bool read_duplicate_values(const char*& cursor, duplicate_record& record) {
  const bool negative = *cursor == '-';
  if (negative) ++cursor;
  if (!read_primary(cursor, record.increment)) return false;
  if (negative) record.increment = record.increment.Negate();
  if (*cursor != ',') return false;
  ++cursor;
  if (*cursor == '*') {
    ++cursor;
    record.count = kDuplicateCountAllBanks;
  } else {
    record.count = read_option_number(true, cursor);
  }
  return *cursor == '\0';
}

void give_duplicate(segment_record* record, segment_name_node* node, duplicate_record* duplicate) {
  node->duplicate_data = duplicate;
  if (record != nullptr) set_segment_side(*record, &segment_side_data::duplicate_data, duplicate);
}

// The names of the exemption options: separated by "," or blanks.
bool split_names(const char* argument, std::vector<std::string>& names) {
  const char* cursor = argument;
  while (*cursor == ' ') ++cursor;
  while (true) {
    const char* start = cursor;
    while (*cursor != '\0' && *cursor != ',' && *cursor != ' ') ++cursor;
    if (cursor == start) return false;
    names.emplace_back(start, cursor);
    while (*cursor == ' ') ++cursor;
    if (*cursor == '\0') return true;
    if (*cursor == ',') {
      ++cursor;
      while (*cursor == ' ') ++cursor;
    }
  }
}

void exempt(segment_name_node* node, segment_name_node* other) {
  ExemptionSet& set = relations.exemptions[node];
  if (set.members.insert(other).second) set.order.push_back(other);
}

}  // namespace

void handle_duplicate_option(const char* argument) {
  diag_text_arg(3, "-K");
  diag_text_arg(4, argument);
  relations.duplicates_used = true;
  const char* equals = std::strchr(argument, '=');
  if (equals == nullptr) {
    bad_argument();
    return;
  }
  duplicate_record values;
  const char* cursor = equals + 1;
  if (!read_duplicate_values(cursor, values)) {
    bad_argument();
    return;
  }
  duplicate_record* duplicate = &relations.duplicates.emplace_back(values);
  cursor = argument;
  while (cursor < equals) {
    SegmentNameResult name = segment_name_ref(cursor, existing_name());
    if (name.node != nullptr) give_duplicate(name.record, name.node, duplicate);
    if (name.node != nullptr) {
      segment_name_node* absolute = find_or_insert_segment_name(true, name.node->name).node;
      if (absolute->first_record != nullptr) give_duplicate(absolute->first_record, absolute, duplicate);
    }
    if (*cursor == ',') {
      ++cursor;
    } else if (cursor != equals) {
      bad_argument();
      return;
    }
  }
}

void handle_copy_init_option(const char* argument) {
  diag_text_arg(3, "-Q");
  diag_text_arg(4, argument);
  const char* cursor = argument;
  SegmentNameResult initialized = segment_name_ref(cursor, existing_name());
  if (initialized.record == nullptr) return;
  if (*cursor != '=') {
    diag_text_arg(3, "-Q");
    bad_argument();
    return;
  }
  ++cursor;
  SegmentNameResult initializer = segment_name_ref(cursor, existing_name());
  if (initializer.record == nullptr) return;
  if (*cursor != '\0') {
    diag_text_arg(3, "-Q");
    bad_argument();
    return;
  }
  if (relations.pair_of.count(initialized.node) != 0 ||
      relations.pair_of.count(initializer.node) != 0) {
    report_error(128);
    return;
  }
  const std::size_t index = relations.pairs.size();
  relations.pairs.push_back(copy_init_pair{initialized.node, initializer.node});
  relations.pair_of[initialized.node] = index;
  relations.pair_of[initializer.node] = index;
}

void handle_overlap_exemption_option(const char* argument) {
  std::vector<std::string> names;
  if (!split_names(argument, names)) {
    diag_text_arg(4, " Empty segment name encountered");
    bad_argument();
    return;
  }
  std::vector<segment_name_node*> nodes;
  for (const std::string& name : names) {
    segment_name_node* node = find_or_insert_segment_name(false, name).node;
    if (node->placement_declaration == nullptr) {
      diag_text_arg(4, " The segment '" + name + "' is not defined in a segment placement command");
      bad_argument();
      return;
    }
    nodes.push_back(node);
  }
  for (segment_name_node* node : nodes) {
    for (segment_name_node* other : nodes) {
      if (other != node) exempt(node, other);
    }
  }
}

bool duplicates_used() { return relations.duplicates_used; }
const std::vector<copy_init_pair>& copy_init_pairs() { return relations.pairs; }

const copy_init_pair* find_copy_init_pair(const segment_name_node* node) {
  auto found = relations.pair_of.find(node);
  return found == relations.pair_of.end() ? nullptr : &relations.pairs[found->second];
}

const std::vector<segment_name_node*>* overlap_exemptions(const segment_name_node* node) {
  auto found = relations.exemptions.find(node);
  return found == relations.exemptions.end() ? nullptr : &found->second.order;
}

bool may_overlap(const segment_name_node* a, const segment_name_node* b) {
  auto found = relations.exemptions.find(a);
  return found != relations.exemptions.end() && found->second.members.count(b) != 0;
}

void reset_segment_relation_options() { relations = RelationState{}; }

}  // namespace linker
