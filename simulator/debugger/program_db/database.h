// The one program database of the driver: its tables, trees and lists, and
// the arena its records come from. The kernel start resets it; the loader
// fills it; everything else only reads it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "simulator/debugger/program_db/records.h"

namespace rimz80 {

// Records come cleared from blocks of the kernel's checked allocation. A
// failed allocation has been reported (fatal error 81) and leaves the
// operation in hand.
class DbArena {
 public:
  DbArena() = default;
  DbArena(const DbArena&) = delete;
  DbArena& operator=(const DbArena&) = delete;
  ~DbArena() { release(); }

  void* allocate(std::size_t size);
  void release();

  template <class T>
  T* make() {
    static_assert(std::is_trivially_destructible_v<T>);
    return new (allocate(sizeof(T))) T{};
  }
  // A zero-terminated copy of length bytes of text.
  char* copy_text(const char* text, std::size_t length);
  char* copy_text(const char* text) { return copy_text(text, std::strlen(text)); }

 private:
  std::vector<void*> blocks_;
  void* first_standard_ = nullptr;
  char* free_ = nullptr;
  std::size_t left_ = 0;
};

// A file's ranges by their start position; starts are unique in a file.
struct RangeIndex {
  std::map<std::pair<uint16_t, uint16_t>, source_range_M01*> by_start;
};

struct SegRangeTree {
  std::map<uint32_t, seg_range_M01*> by_start;
};

using AddressTree = std::map<uint32_t, addr_entry_M01*>;

struct type_index_node_M01 {
  type_index_node_M01* next;
  uint16_t index;
  type_rec_M01* type;
};

struct ProgramDatabase {
  DbArena arena;

  // names
  std::vector<name_entry_M01*> names;
  std::map<std::string_view, name_node_M01*> name_tree;
  name_node_M01* last_name_node = nullptr;
  bool last_name_new = false;

  // modules, groups, memory spaces, sizes
  module_rec_M01* modules = nullptr;
  module_rec_M01* modules_tail = nullptr;
  group_rec_M01* groups = nullptr;
  mem_info_M01* mem_infos = nullptr;
  std::array<uint32_t, 256> sizes{};
  uint8_t vorda_major = 5;

  // types
  type_index_node_M01* type_list = nullptr;
  type_index_node_M01* type_list_tail = nullptr;
  std::unordered_map<uint16_t, type_index_node_M01*> first_type_of_index;
  aggregate_type_M01* named_aggregates = nullptr;
  uint32_t preferred_member_name = kNoName;
  uint8_t interactive_choice = 1;

  // code
  std::array<AddressTree, kMemoryClasses> trees;
  source_file_M01* source_files = nullptr;
  std::unordered_map<std::string_view, source_file_M01*> source_file_by_path;
  std::deque<RangeIndex> range_indexes;
  std::array<seg_slot_M01, kMemoryClasses> segments{};
  std::deque<SegRangeTree> segment_trees;

  // Declaration texts made for the windows, kept as long as the records
  // they describe (callers hold their pointers).
  std::unordered_map<const symbol_rec_M01*, std::string> declaration_texts;
};

ProgramDatabase& program_db();
// The state the database has when the driver is loaded; called at every
// kernel start.
void reset_program_database_M01();

}  // namespace rimz80
