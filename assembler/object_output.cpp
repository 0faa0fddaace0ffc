#include "assembler/object_output.h"

#include "assembler/listing_generated_text.h"
#include "assembler/listing_header.h"
#include "assembler/listing_line.h"
#include "assembler/listing_list.h"
#include "assembler/listing_module.h"
#include "assembler/listing_output.h"
#include "assembler/object_buffer.h"
#include "assembler/object_file.h"
#include "assembler/object_module.h"
#include "assembler/passes.h"

namespace assembler {
namespace {

void offer_record(StatementRecord* record) {
  if (listing_open_A01()) add_to_listing_A01(record);
}

void list_header() {
  start_listing_page_A01();
  print_list_header_A01();
}

void write_object(ChainRecord* module_list) {
  gen_declaration_code_A23(module_list);
  put_VORDA_on_file_A23(module_list, module_state_A03().program_ended);
}

void list_module(bool written, bool ends_source) {
  list_module_A03(written, ends_source);
  clear_listing_A01();
  clear_generated_line_text_A40();
  start_module_lines_A01();
}

}  // namespace

ModuleOutput object_and_listing_output_A23() {
  return ModuleOutput{offer_record, start_listing_page_A01, list_header, write_object, write_final_byte_A23,
                      list_module};
}

void reset_object_and_listing_A23() {
  reset_object_buffer_A23();
  reset_object_module_A23();
  reset_object_file_A23();
  reset_listing_output_A01();
  reset_listing_list_A01();
  reset_listing_line_A01();
  reset_listing_module_A03();
  clear_generated_line_text_A40();
}

}  // namespace assembler
