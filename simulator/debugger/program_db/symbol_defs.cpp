/*
 * Turns symbol definition records from the loaded file into symbol records of the program
 * database. read_symbol takes the fields in file order into a SymbolFields, and make_symbol then
 * chooses kind, memory class and owner and links the symbol to its name, its address and its
 * aggregate. The owner comes from the module, group and block in the shared load state, so these
 * must be set before a symbol is read. Type indexes are resolved at once, so the type records must
 * have been read already.
 */
#include "simulator/debugger/program_db/symbol_defs.h"

#include <cstring>
#include <string>

#include "simulator/debugger/program_db/code.h"
#include "simulator/debugger/program_db/database.h"
#include "simulator/debugger/program_db/load_context.h"
#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/record_reader.h"
#include "simulator/debugger/program_db/symbols.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/debugger/program_db/vorda_tags.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/program_loader.h"
#include "simulator/engine/target.h"

namespace rimz80 {

namespace {

constexpr uint8_t kNoLocation = 21;

// The defaults stand for what a layout leaves out: locations stays null for t_symbol_def, and
// scope stays kNoName except for t_symbol_def2.
struct SymbolFields {
  uint8_t storage_class = 0;
  uint16_t segment_type = 0;
  uint32_t value = 0;
  name_node_M01* node = nullptr;
  uint32_t name_index = kNoName;
  uint32_t scope = kNoName;  // t_symbol_def2: the name's enclosing scope
  uint16_t type_index = 0;
  location_range_M01* locations = nullptr;
};

uint8_t segment_class(uint32_t segment_type, uint32_t value) {
  // The flag is sampled before the call so that stop_if_fatal_M01 can tell an error raised by this
  // lookup from an earlier one.
  const bool fatal_before = error_flag_M00();
  const int memory_class = segtype_class_P10(static_cast<int>(segment_type), static_cast<int>(value));
  stop_if_fatal_M01(fatal_before);
  return static_cast<uint8_t>(memory_class);
}

void read_name(uint8_t layout, SymbolFields& f) {
  if (layout != vorda::t_symbol_def2) {
    const std::string text = read_counted_string_M01();
    f.name_index = enter_name_M01(text.c_str());
    f.node = last_name_node_M01();
    return;
  }
  // This layout carries an index instead of a text. The text behind it is still entered, only to
  // get the name node; the symbol keeps the index from the file.
  f.name_index = read_u32_M01();
  if (const name_entry_M01* raw = name_table_entry_M01(f.name_index)) f.scope = raw->parent;
  const name_entry_M01* entry = name_entry_by_index_M01(f.name_index);
  enter_name_M01(entry && entry->text ? entry->text : "");
  f.node = last_name_node_M01();
}

location_range_M01* read_locations() {
  const uint16_t count = read_u16_M01();
  // Each entry takes 13 bytes, so one byte per entry is only a lower bound, but it stops a wildly
  // wrong count before records are allocated for it.
  require_bytes_M01(count);
  location_range_M01* head = nullptr;
  location_range_M01* tail = nullptr;
  for (uint16_t i = 0; i < count; ++i) {
    auto* range = program_db().arena.make<location_range_M01>();
    skip_bytes_M01(2);
    range->start = read_u32_M01();
    range->storage_class = read_u8_M01();
    const uint16_t memory = read_u16_M01();
    range->value = read_u32_M01();
    const uint8_t sc = range->storage_class;
    // The memory field is resolved for classes 4, 7 and 8 only; every other class gets 255.
    range->memory_class = (sc == 4 || sc == 7 || sc == 8) ? segment_class(memory, range->value) : 255;
    (tail ? tail->next : head) = range;
    tail = range;
  }
  return head;
}

// Classes 22 and 23: a variable without a location, the whole time.
location_range_M01* no_location_list(uint8_t storage_class) {
  // The first entry starts at address 0 with the class given, and the second, at 0xFFFFFFFF,
  // closes it with kNoLocation.
  auto* first = program_db().arena.make<location_range_M01>();
  auto* second = program_db().arena.make<location_range_M01>();
  *first = {second, 0, storage_class, 255, 0};
  *second = {nullptr, 0xFFFFFFFF, kNoLocation, 255, 0};
  return first;
}

bool in_absolute_entry_module() {
  const module_rec_M01* module = vorda_load().module;
  return module && std::strcmp(name_by_index_M01(module->name_index), "?ABS_ENTRY_MOD") == 0;
}

void set_owner(symbol_rec_M01* symbol, const StorageClassKinds& entry, SymbolContext context) {
  VordaLoadState& s = vorda_load();
  const uint8_t sc = entry.storage_class;
  // Classes 7, 8, 22 and 23 belong to the block even in module context. With no current block the
  // symbol has no owner, rather than falling back to the group or module.
  const bool block_owned =
      context != SymbolContext::module || sc == 7 || sc == 8 || sc == 22 || sc == 23;
  if (block_owned) {
    symbol->owner_kind = s.block ? kOwnerBlock : kOwnerNone;
    symbol->owner = s.block;
  } else if (s.group) {
    symbol->owner_kind = kOwnerGroup;
    symbol->owner = s.group;
  } else {
    symbol->owner_kind = kOwnerModule;
    symbol->owner = s.module;
  }
}

symbol_rec_M01* make_symbol(const SymbolFields& f, SymbolContext context) {
  const StorageClassKinds* entry = storage_class_entry(f.storage_class);
  if (!entry) load_error_M01("Illegal storage class in t_symbol_def tag", f.storage_class);
  VordaLoadState& s = vorda_load();
  const uint8_t sc = f.storage_class;
  const bool no_location = sc == 22 || sc == 23;
  const uint8_t kind = no_location ? static_cast<uint8_t>(f.segment_type)
                                   : kind_in_context(*entry, context);
  // Classes 22 and 23 carry a symbol kind where others carry a segment type.
  uint8_t memory_class = no_location ? 0 : segment_class(f.segment_type, f.value);
  // In a function or block, a class 6 symbol gets the value 1; the value in the record has by then
  // served only to find the memory class.
  const uint32_t value = (sc == 6 && context != SymbolContext::module) ? 1 : f.value;
  symbol_rec_M01* symbol = new_symbol_M01(f.node, kind, value, memory_class);
  symbol->name_index = f.name_index;
  set_owner(symbol, *entry, context);
  if (context == SymbolContext::module) {
    // Kinds 6 and 9 drop the class found from the segment type: 1 inside a group, 0 outside.
    if (kind == 6 || kind == 9) symbol->memory_class = s.group ? 1 : 0;
    if (sc >= 1 && sc <= 4 && in_absolute_entry_module()) symbol->memory_class = 0;
  }
  symbol->type = get_type_ptr(f.type_index);
  symbol->locations = no_location ? no_location_list(sc) : f.locations;
  link_symbol_M01(symbol);
  // This must follow the adjustments above, because the symbol is entered under its final memory
  // class.
  if (entry->address_entry) add_symbol_entry_M01(symbol, symbol->value, symbol->memory_class);
  if (context == SymbolContext::module && (sc == 1 || sc == 2) && symbol->memory_class == 1 &&
      !s.group && module_has_source_info_M01(s.module))
    implicit_function_M01(symbol);
  // Comes after the type and name index are set, since the new member copies both from the symbol.
  if (f.scope != kNoName) add_static_member_M01(f.scope, symbol);
  return symbol;
}

symbol_rec_M01* read_symbol(uint8_t layout, SymbolContext context) {
  SymbolFields f;
  // The fields that follow are the same in all layouts up to the name, so only these four leading
  // bytes need skipping.
  if (layout == vorda::t_symbol_def2) skip_bytes_M01(4);
  f.storage_class = read_u8_M01();
  f.segment_type = read_u16_M01();
  f.value = read_u32_M01();
  read_name(layout, f);
  f.type_index = read_u16_M01();
  if (layout != vorda::t_symbol_def) f.locations = read_locations();
  symbol_rec_M01* symbol = make_symbol(f, context);
  // Each definition must end in a zero byte; another value means that the reader and the record
  // are out of step.
  if (read_u8_M01() != 0) load_error_M01("TYL not zero", 0);
  return symbol;
}

void read_object_attribute(symbol_rec_M01* symbol) {
  skip_bytes_M01(2);
  symbol->object_attribute = read_u32_M01();
  symbol->object_attribute_count = read_u8_M01();
  symbol->object_attribute_bytes = read_byte_list_M01(symbol->object_attribute_count);
}

}  // namespace

symbol_rec_M01* read_symbol_def_M01(uint8_t tag, SymbolContext context) {
  symbol_rec_M01* symbol = read_symbol(tag, context);
  // The attribute record is optional, so one tag is read ahead and put back when it belongs to
  // something else.
  const uint8_t next = read_tag_M01();
  if (next == vorda::t_sub_def_obj_attr)
    read_object_attribute(symbol);
  else
    unread_tag_M01(next);
  return symbol;
}

// Unlike read_symbol_def_M01 it does not look at the next tag, because in a header the following
// bytes need not be a tag.
symbol_rec_M01* read_header_symbol_M01(SymbolContext context) {
  return read_symbol(vorda::t_symbol_def1, context);
}

}  // namespace rimz80
