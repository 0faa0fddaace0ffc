// The object file: one walk over the module's list writes every machine
// record in list order, patches the referenced values, adds the header's
// extras and the symbol records, and closes the module with its CRC. The
// bytes are collected and handed to the host in one write; the assembler
// output gets each record's text line in the same walk.
#include <cstring>
#include <string>

#include "compiler/frontend/assembler_names.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/debug_records.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/source_input.h"
#include "runtime/toolshared/crc16.h"
#include "runtime/toolshared/object_staging.h"
#include "runtime/toolshared/record_tags.h"

namespace compiler {
namespace {

using namespace vorda;

ObjectWriterState& w() { return run().object; }

void write_byte(std::uint8_t b) { put_object_byte(b); }

void module_header_extras() {
  const CfeData& c = run().cfe;
  put_object_byte(t_aux);
  put_object_word(static_cast<std::uint32_t>(2 * c.flist_banking + c.aux_flags + (c.promable != 0 ? 1 : 0)));
  put_object_byte(t_aux_1);
  put_object_word(static_cast<std::uint32_t>(c.processor_option * 16 + (c.processor_id | 0x80) * 256 + c.memory_model));
  put_object_string(c.revision);
  if (c.debug_flags != 0) {
    // The model digit of "-r" is bits 0-1 less one; model 1 carries the
    // sub-level given after it.
    const int model = (c.debug_flags & 0x3) - 1;
    const int level = model == 1 ? run().options.debug_level : 0;
    put_object_byte(t_debug);
    put_object_byte(model | (level << 2));
    put_source_text();
    put_macro_records();
  }
  put_size_types();
  output_types();
}

// The object's bytes reach the host in one write; a short write shows in
// the stream's error state, which the closing of the file reports.
void hand_over() {
  std::FILE* file = run().files.object_handle;
  std::vector<std::uint8_t>& bytes = w().bytes;
  if (file != nullptr && !bytes.empty()) host().fwrite(bytes.data(), 1, bytes.size(), file);
  bytes.clear();
}

void label_record(const CvmRecord* r) {
  const CfeData& c = run().cfe;
  const bool text = c.gen_asm_text != 0;
  const bool debug = c.debug_flags != 0;
  if (!text && !debug) return;
  Am* label = label_am(r);
  if (text) {
    // The label's line, as the text of a record of no bytes.
    std::string line = assembler_text_name(get_am_name_M23(label));
    line += ':';
    write_asm_line(run().files.asm_handle, line.c_str());
    if (run().options.list_mnemonics != 0) {
      CvmRecord record{};
      record.right = line.data();
      list_machine_record(&record);
    }
  }
  if (debug && label->scope_level != 0 && label->segment != 1 && label->segment != 2) {
    put_object_byte(t_symbol_def);
    put_object_byte(4);
    put_object_word(static_cast<std::uint32_t>(label->segment));
    put_object_long(static_cast<std::uint32_t>(label->value));
    put_object_string(get_am_name_M23(label));
    put_object_word(0);
    put_object_byte(0);
  }
}

// The banner the checksum test mode prints when the module's CRC is not
// the expected one.
void check_module_crc(std::uint16_t crc) {
  if (!checksum_test_mode()) return;
  const auto expected = static_cast<std::uint32_t>(run().options.expected_module_crc) & 0x7FFFFFFFu;
  if (crc != expected) console_text("\n********************\n CHK=%u\n********************\n", static_cast<unsigned>(crc));
}

}  // namespace

void put_object_byte(int b) {
  ObjectWriterState& s = w();
  const auto byte = static_cast<std::uint8_t>(b);
  s.bytes.push_back(byte);
  s.crc = toolshared::crc16_update(s.crc, byte);
}

void put_object_word(std::uint32_t value) {
  put_object_byte(static_cast<int>(value >> 8));
  put_object_byte(static_cast<int>(value));
}

void put_object_long(std::uint32_t value) {
  put_object_word(value >> 16);
  put_object_word(value);
}

void put_object_string(const char* s) { toolshared::put_object_string(s, write_byte); }

void put_VORDA_on_file_M23() {
  ObjectWriterState& s = w();
  std::FILE* asm_file = run().files.asm_handle;
  const bool listing = run().options.list_mnemonics != 0 && run().cfe.list_file != nullptr;
  s.crc = 0;
  for (CvmRecord* r = s.module_start; r != nullptr; r = r->next) {
    if (is_machine_record(r)) {
      if (const char* text = machine_text(r); text != nullptr) write_asm_line(asm_file, text);
      if (listing) list_machine_record(r);
      const std::uint8_t* bytes = machine_bytes(r);
      if (r->op == 0) continue;
      s.bytes.insert(s.bytes.end(), bytes, bytes + r->op);
      for (int i = 0; i < r->op; ++i) s.crc = toolshared::crc16_update(s.crc, bytes[i]);
      if (bytes[0] == t_beg_lib || bytes[0] == t_beg_pgm) {
        module_header_extras();
      } else if (bytes[0] == t_end) {
        const std::uint16_t crc = s.crc;
        put_object_word(crc);
        check_module_crc(crc);
        s.crc = 0;
        s.bytes.push_back(t_vorda_eof);
        hand_over();
        return;
      }
      continue;
    }
    switch (r->op) {
      case kCvmFunctionEnd:
        notify_phase(2);
        if (run().cfe.debug_flags != 0) put_object_byte(t_block_end);
        break;
      case -122: case -121: case -120: case -119: case -118: case -117:
        put_symbol_record(r);
        break;
      case -124: case -123:
        put_scope_record(r);
        break;
      case -125:
        put_object_byte(t_block_end);
        break;
      case kCvmStatementPosition:
        put_statement_record(r);
        break;
      case kCvmLabel:
        if (!label_placed_in_code(r)) label_record(r);
        break;
      default:
        if (is_reference_record(r)) adjust_reference(r);
        break;
    }
  }
  report_internal_error_M00("put_VORDA_on_file_M23", "missing record", 0, 0);
}

}  // namespace compiler
