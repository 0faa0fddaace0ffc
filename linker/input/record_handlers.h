// The handlers of the record loop, one per case of the tag table. Each reads
// its record after the tag from the reading's stream.
#pragma once

#include <cstdint>

#include "linker/input/module_reading.h"

namespace linker {

using RecordHandler = void (*)(ModuleReading& r, std::uint8_t tag);

// Module frame (frame_records.cpp).
void handle_begin_module(ModuleReading& r, std::uint8_t tag);
void handle_end_of_file(ModuleReading& r, std::uint8_t tag);
void handle_error_tag(ModuleReading& r, std::uint8_t tag);
void handle_version(ModuleReading& r, std::uint8_t tag);
void handle_aux(ModuleReading& r, std::uint8_t tag);
void handle_aux1(ModuleReading& r, std::uint8_t tag);
void handle_debug(ModuleReading& r, std::uint8_t tag);
void handle_def_ptr_types(ModuleReading& r, std::uint8_t tag);
void handle_end_record(ModuleReading& r, std::uint8_t tag);

// Segment parts and the location (segment_records.cpp).
void handle_seg_old(ModuleReading& r, std::uint8_t tag);
void handle_seg(ModuleReading& r, std::uint8_t tag);
void handle_seg_abs(ModuleReading& r, std::uint8_t tag);
void handle_org_rel(ModuleReading& r, std::uint8_t tag);
void handle_org_abs(ModuleReading& r, std::uint8_t tag);

// Data and relocation items (item_records.cpp).
void handle_abs_data(ModuleReading& r, std::uint8_t tag);
void handle_abs_var(ModuleReading& r, std::uint8_t tag);
void handle_abs_block(ModuleReading& r, std::uint8_t tag);
void handle_item_part(ModuleReading& r, std::uint8_t tag);
void handle_item_bound(ModuleReading& r, std::uint8_t tag);
void handle_item_external(ModuleReading& r, std::uint8_t tag);
void handle_item_external24(ModuleReading& r, std::uint8_t tag);
void handle_fixup_item(ModuleReading& r, std::uint8_t tag);

// Relocation expressions (expression_records.cpp, record_macros.cpp).
void handle_push_ext(ModuleReading& r, std::uint8_t tag);
void handle_push_rel(ModuleReading& r, std::uint8_t tag);
void handle_push_bound(ModuleReading& r, std::uint8_t tag);
void handle_operand4(ModuleReading& r, std::uint8_t tag);
void handle_operand8(ModuleReading& r, std::uint8_t tag);
void handle_no_operand(ModuleReading& r, std::uint8_t tag);
void handle_stack_error(ModuleReading& r, std::uint8_t tag);
void handle_drop_mask(ModuleReading& r, std::uint8_t tag);
void handle_try(ModuleReading& r, std::uint8_t tag);
void handle_macro_def(ModuleReading& r, std::uint8_t tag);
void handle_macro_ref(ModuleReading& r, std::uint8_t tag);

// Symbols, types and names (symbol_records.cpp, type_records.cpp).
void handle_symbol_def(ModuleReading& r, std::uint8_t tag);
void handle_old_symbol(ModuleReading& r, std::uint8_t tag);
void handle_type(ModuleReading& r, std::uint8_t tag);
void handle_scoped_name(ModuleReading& r, std::uint8_t tag);
void handle_size_type(ModuleReading& r, std::uint8_t tag);
void handle_mem_info(ModuleReading& r, std::uint8_t tag);
void handle_attr_name(ModuleReading& r, std::uint8_t tag);
void handle_text_macro(ModuleReading& r, std::uint8_t tag);

// Debug records (debug_records.cpp).
void handle_call_frame_info(ModuleReading& r, std::uint8_t tag);
void handle_statement_info(ModuleReading& r, std::uint8_t tag);
void handle_line_sequence(ModuleReading& r, std::uint8_t tag);
void handle_resource_tuple(ModuleReading& r, std::uint8_t tag);

// Source files, positions and blocks (source_records.cpp).
void handle_file(ModuleReading& r, std::uint8_t tag);
void handle_file_ref(ModuleReading& r, std::uint8_t tag);
void handle_new_file(ModuleReading& r, std::uint8_t tag);
void handle_src_stat(ModuleReading& r, std::uint8_t tag);
void handle_source_range(ModuleReading& r, std::uint8_t tag);
void handle_block_begin(ModuleReading& r, std::uint8_t tag);
void handle_func_begin(ModuleReading& r, std::uint8_t tag);
void handle_block_begin3(ModuleReading& r, std::uint8_t tag);
void handle_block_end(ModuleReading& r, std::uint8_t tag);

// Call graph (call_graph_records.cpp).
void handle_ldef_fn51(ModuleReading& r, std::uint8_t tag);
void handle_xdef_fn51(ModuleReading& r, std::uint8_t tag);
void handle_prm_arg_bl(ModuleReading& r, std::uint8_t tag);
void handle_ref_fn(ModuleReading& r, std::uint8_t tag);
void handle_ref_fn_tiny(ModuleReading& r, std::uint8_t tag);
void handle_push_ifn(ModuleReading& r, std::uint8_t tag);
void handle_src_call(ModuleReading& r, std::uint8_t tag);
void handle_sub_def_func_top(ModuleReading& r, std::uint8_t tag);
void handle_sub_def_obj_attr_top(ModuleReading& r, std::uint8_t tag);

// Shared by the handlers.
void skip_record_after(ModuleReading& r, std::uint8_t tag, int codes_read);

}  // namespace linker
