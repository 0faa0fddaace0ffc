// The back-end services: thin forwarding to the object writer, the CVM
// lists and the diagnostics, with the rules that decide something here:
// relocation kinds, labels, memory pools and switch tables.
#include "compiler/frontend/backend_services.h"

#include <cstdio>
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"

namespace compiler {
namespace {

ObjectWriterState& w() { return run().object; }
bool simulating() { return run().object.simulation != 0; }

[[noreturn]] void oh_no(std::uint32_t kind) {
  report_internal_error_M00("dump_rel_object_M30", "Oh no!", static_cast<int>(kind), 0);
}

// The record kind of a relocatable expression by group and size.
int expression_kind(std::uint32_t kind, int group, int size, int variant) {
  switch (group) {
    case 0x2:
      if (size == 0) {
        switch (variant) {
          case 0: return kRel8;
          case 8: return kRelHighLow;
          case 16: return kRelByte3;
          case 128: return kRelLow;
          default: oh_no(kind);
        }
      }
      if (size == 1) {
        if (variant == 0) return kRel16;
        if (variant == 16) return kRelByte3Operator;
        if (variant == 32) return kRelLowWord;
        oh_no(kind);
      }
      return size == 2 ? kRel24 : kRel32;
    case 0x4: {
      constexpr int kinds[4] = {kDistance8, kDistance16, kDistance24, kDistance32};
      return kinds[size];
    }
    case 0x6: {
      constexpr int kinds[4] = {kPosition8, kPosition16, kPosition24, kPosition32};
      return kinds[size];
    }
    case 0x100:
      if (size == 0) oh_no(kind);
      if (size == 1) {
        if (variant == 0) report_internal_error_M00("dump_rel_object_M30", "H83 near addr", static_cast<int>(kind), 0);
        if (variant == 16) return kRelByte3Operator;
        oh_no(kind);
      }
      return size == 2 ? kRel24 : kRel32;
    default:
      report_internal_error_M00("dump_rel_object_M30", "Unknown kind", static_cast<int>(kind), 0);
  }
}

}  // namespace

GlobalHooks& global_X00() { return run().object.global; }
RegvarHooks& regvar_X00() { return run().object.regvar; }

void dump_rel_object_M30(Am* am, std::uint32_t kind, std::int32_t value) {
  if (simulating()) return;
  const int group = static_cast<int>((kind >> 16) & 0xFFF);
  const int size = static_cast<int>((kind >> 8) & 0xF);
  const int variant = static_cast<int>(kind & 0xFF);
  if (size > 3) oh_no(kind);
  if (group == 0x1) {
    const auto data = static_cast<std::uint32_t>(value) >> (kind & 0x1F);
    switch (size) {
      case 0: put_abs_8(static_cast<int>(data)); break;
      case 1: put_abs_16(data); break;
      case 2: put_abs_24(data); break;
      default: put_abs_32(data); break;
    }
    return;
  }
  if (group == 0x80) {
    dump_library_reference_M30(value, kRel16, 0);
    return;
  }
  dump_rel_obj_M23(am, expression_kind(kind, group, size, variant), value);
}

CvmRecord* dump_rel_obj_M30(Am* am, int record_kind, std::int32_t value) {
  if (simulating()) return nullptr;
  return dump_rel_obj_M23(am, record_kind, value);
}

void dump_library_reference_M30(int number, int record_kind, std::int32_t value) {
  if (simulating()) return;
  dump_rel_obj_M23(ref_library_symbol_M03(number)->am, record_kind, value);
}

LibraryRoutine* library_symbol_M30(int number) { return library_symbol_M03(number); }
LibraryRoutine* ref_library_symbol_M30(int number) { return ref_library_symbol_M03(number); }
void fill_xl_entry_M30(const char* name, int number) { fill_xl_entry_M03(name, number); }

void end_machine_rec_M30() {
  if (!simulating()) end_machine_rec_M23();
}

void reserve_code_space_M30() {
  if (!simulating()) open_machine_rec();
}

void insert_label_rec_M30(Am* label) {
  if (simulating()) return;
  // The new record is the label's definition; its statement record stays
  // where it is but defines nothing.
  if (CvmRecord* own = label->label_cvm; own != nullptr && own->op == kCvmLabel && label_am(own) == label)
    own->parst = kLabelPlacedInCode;
  label_here(label);
}

int begin_alternative_M30(int kind) { return simulating() ? 0 : begin_alt_seq_M23(kind); }
void middle_alternative_M30() {
  if (!simulating()) next_alternative();
}
int end_alternative_M30(void* instruction) { return simulating() ? 0 : end_alt_seq_M23(instruction); }
void set_keep_alternatives_M30(bool keep) { w().keep_alternatives = keep; }

void put_constant_M30(int size, std::int32_t value) {
  if (!simulating()) dump_const_M23(size, value);
}

void put_address_constant_M30(int size, Am* am) {
  if (!simulating()) dump_reladr_M23(size, am);
}

void begin_patch_M30() { begin_patch_M23(); }
void end_patch_M30(CvmRecord* after) { end_patch_M23(after); }

void insert_machine_rec_M30(int count, const std::uint8_t* bytes, const char* text) {
  insert_machine_rec_M23(count, bytes, text);
}

void put_asm_string_M30(const char* text) {
  if (!simulating()) listing_text(text);
}
void put_asm_char_M30(int c) {
  if (!simulating()) listing_char(c);
}
void put_asm_number_M30(long n) {
  if (!simulating()) listing_number(n);
}

const char* get_am_name_M30(const Am* am) { return get_am_name_M23(am); }

void debug_location_M30(Am* am, const LocationTriple& location, bool more) {
  if (!simulating()) set_var_location(am, location, more);
}

char* label_text_M30(char* buffer, int length, const Am* am) {
  if (length <= 0) return buffer;
  std::snprintf(buffer, static_cast<std::size_t>(length), "%s", get_am_name_M23(am));
  return buffer;
}

// ---- labels ----

Am* new_label_M30(int segment, int kind) {
  (void)kind;  // label kinds matter to the statement code only
  if (simulating()) return nullptr;
  ObjectWriterState& s = w();
  Am* label = nullptr;
  if (!s.label_free.empty()) {
    label = s.label_free.back();
    s.label_free.pop_back();
  } else {
    label = static_cast<Am*>(arena_alloc_M00(sizeof(Am)));
    std::memset(static_cast<void*>(label), 0, sizeof(Am));
    label->scope_level = -2;
    label->label_number = ++run().expressions.next_label;  // one numbering with the front end's labels
  }
  label->segment = segment;
  label->value = 0;
  return label;
}

void free_label_M30(Am* label) {
  if (!simulating() && label != nullptr) w().label_free.push_back(label);
}

// ---- CVMs ----

CvmRecord* make_CVM_op_M30(std::int32_t op, std::int32_t first, std::int32_t second, Am* am, void* floating) {
  if (simulating()) return nullptr;
  CvmRecord* r = append_CVM(op);
  if (op >= -116 && op <= -114) {
    r->value = reinterpret_cast<std::intptr_t>(floating);
  } else if ((op >= -113 && op <= -110) || op == -108) {
    r->parst = first;
    r->aux = second;
  } else if (op == -107) {
    r->parst = first;
    r->value = reinterpret_cast<std::intptr_t>(am);
  } else {
    report_internal_error_M00("make_CVM_op_M30", "don't recognize the CVM", op, 0);
  }
  return r;
}

CvmRecord* append_CVM_M30(std::int32_t op) { return simulating() ? nullptr : append_CVM(op); }
CvmRecord* get_current_CVM_M30() { return run().module.current; }
void set_current_CVM_M30(CvmRecord* cvm) { run().module.current = cvm; }

void simulate_P00() { w().simulation = 1; }
void generate_P00() { w().simulation = 0; }

// ---- memory pools ----

struct PoolBlock {
  PoolBlock* next;
  std::size_t used;
  unsigned char space[kPoolSpace];
};

void* get_mem_M30(MemoryPool* pool, std::size_t bytes, bool abort) {
  if (bytes > kPoolSpace) report_internal_error_M00("get_mem_M30", "Too large request", static_cast<int>(bytes), 0);
  PoolBlock* head = pool->head;
  if (head == nullptr || head->used > kPoolSpace - bytes) {
    ObjectWriterState& s = w();
    PoolBlock* block = s.free_pool_blocks;
    if (block != nullptr) {
      s.free_pool_blocks = block->next;
    } else {
      block = static_cast<PoolBlock*>(arena_alloc_or_null_M00(sizeof(PoolBlock)));
      if (block == nullptr && abort) block = static_cast<PoolBlock*>(arena_alloc_M00(sizeof(PoolBlock)));
      if (block == nullptr) return nullptr;
    }
    block->next = pool->head;
    block->used = 0;
    pool->head = block;
    head = block;
  }
  void* at = head->space + head->used;
  head->used += bytes;
  return at;
}

void* pool_alloc_M30(MemoryPool* pool, std::size_t bytes) { return get_mem_M30(pool, bytes, true); }

void pool_release_M30(MemoryPool* pool) {
  PoolBlock* last = pool->head;
  if (last == nullptr) return;
  while (last->next != nullptr) last = last->next;
  ObjectWriterState& s = w();
  last->next = s.free_pool_blocks;
  s.free_pool_blocks = pool->head;
  pool->head = nullptr;
}

// ---- switch tables ----

Am* new_switch_table_M30() {
  ObjectWriterState& s = w();
  Am* label = new_label_M30(3, 0);
  s.switch_tables.push_back(SwitchTable{label, {}});
  s.current_switch = s.switch_tables.size() - 1;
  return label;
}

namespace {

SwitchTable& current_table() {
  ObjectWriterState& s = w();
  if (s.switch_tables.empty()) report_internal_error_M00("add_switch_entry_M30", "no table", 0, 0);
  return s.switch_tables[s.current_switch];
}

}  // namespace

void add_switch_entry_M30(int size, std::int32_t value) {
  const int op = size == 1 ? -110 : size == 2 ? -112 : size == 4 ? -113 : 0;
  if (op == 0) report_internal_error_M00("add_switch_entry_M30", "no such size", size, 0);
  current_table().items.push_back(SwitchItem{op, nullptr, value});
}

void add_switch_address_M30(int size, Am* am) { current_table().items.push_back(SwitchItem{-107, am, size}); }

void switch_connect_M30(Am* label) {
  ObjectWriterState& s = w();
  for (std::size_t i = 0; i < s.switch_tables.size(); ++i) {
    if (s.switch_tables[i].label == label) {
      s.current_switch = i;
      return;
    }
  }
  report_internal_error_M00("switch_connect_M30", "connect lab unknown", 0, 0);
}

void emit_switch_tables_M30() {
  ObjectWriterState& s = w();
  if (s.switch_tables_emitted) return;
  s.switch_tables_emitted = true;
  if (s.switch_tables.empty()) return;
  SegmentEntry& segment = run().module.segments[3];
  CvmRecord* previous = switch_to_segment(3);
  for (const SwitchTable& t : s.switch_tables) {
    t.label->value = segment.size;
    append_CVM(kCvmLabel)->left = t.label;
    for (const SwitchItem& item : t.items) {
      CvmRecord* r = append_CVM(item.op);
      if (item.op == -107) {
        r->parst = item.value;
        r->value = reinterpret_cast<std::intptr_t>(item.am);
        segment.size += item.value & 0xFF;
      } else {
        r->aux = item.value;
        segment.size += item.op == -113 ? 4 : item.op == -112 ? 2 : 1;
      }
    }
  }
  restore_list_tail(3, previous);
}

}  // namespace compiler
