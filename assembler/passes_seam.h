// A view of a module after its offset passes, for tests: every statement
// with its kind, offset and size, and the labels it defines with their
// values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assembler {

struct LabelSnapshot {
  std::string name;
  std::int32_t state;  // expression state: 1 absolute, 2 relative, ...
  std::int32_t value;
  std::int32_t segment;
};

struct StatementSnapshot {
  int kind;
  std::int32_t segment;
  std::int32_t end_offset;
  std::int32_t size;
  std::string text;  // the source line without its line feed
  std::vector<LabelSnapshot> labels;
  // Data statements and filled alignments: the bytes they stand for where
  // every value is known.
  std::vector<std::uint8_t> bytes;
};

struct ModuleSnapshot {
  std::string name;
  std::vector<StatementSnapshot> statements;
  std::vector<std::int32_t> segment_sizes;
};

// Called after each module's offset passes; null for none.
using ResolveObserver = void (*)(const ModuleSnapshot& module);
void set_resolve_observer(ResolveObserver observer);

// The module as it stands now (segments in number order).
ModuleSnapshot snapshot_module();

// The value of a label by name, as the tree holds it now.
bool label_value_of(const char* name, LabelSnapshot* out);

}  // namespace assembler
