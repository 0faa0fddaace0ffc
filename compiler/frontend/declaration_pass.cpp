// The declaration pass: at the end of the module every declaration CVM
// (module begin, segments, data, PUBLIC and EXTERN, module end) becomes a
// machine record right after it, with its object bytes and, when assembler
// text is produced, its line of assembler source.
#include <cstdio>
#include <cstring>

#include "compiler/frontend/assembler_names.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/debug_records.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/statements.h"
#include "runtime/soft_float.h"
#include "runtime/toolshared/record_tags.h"

namespace compiler {
namespace {

using namespace vorda;

// Data lists are cut into records once their text passes this width.
constexpr int kDataLineWidth = 70;
constexpr int kMaxDataRecord = 255;

const CfeData& cfe() { return run().cfe; }
bool asm_text() { return run().cfe.gen_asm_text != 0; }

constexpr const char* kSegmentTypeNames[8] = {nullptr, "CODE", "DATA", "XDATA", "IDATA", "BIT", "REGISTER", "CONST"};

const char* segment_type_name(int type) {
  if (type == 0) return nullptr;
  return type < 8 ? kSegmentTypeNames[type] : "UNTYPED";
}

void directive(const char* text) {
  listing_char('\t');
  listing_text(text);
  listing_char('\t');
}

bool printable(int c) { return c >= 32 && c <= 126 && c != '\\'; }

int alignment_code(int size) {
  switch (size) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: report_internal_error_M00("gen_declaration_code_M23", "Illegal cfe_data_M00.align_size", size, 0);
  }
}

void module_begin(bool program) {
  const CfeData& c = cfe();
  const std::tm& t = run().compile_time;
  const int model = get_model_code_P00();
  put_buffer_byte(program ? t_beg_pgm : t_beg_lib);
  put_buffer_byte(5);
  put_buffer_byte(((c.addr_size + 1) & 6) + (c.reversed_order ? 1 : 0));
  put_buffer_byte(model);
  put_buffer_byte(t.tm_mday);
  put_buffer_byte(t.tm_mon + 1);
  put_buffer_byte(t.tm_year);
  const char* name = run().options.module_name != nullptr ? run().options.module_name : run().files.source_base_name;
  put_buffer_string(name);
  directive(program ? "NAME" : "MODULE");
  listing_text(assembler_text_name(name).c_str());
  listing_char('(');
  listing_number(model);
  listing_char(')');
}

void segment_declaration(int segment) {
  const CfeData& c = cfe();
  const SegmentEntry& s = run().module.segments[segment];
  int alignment = c.align_option == -1 ? 1 : c.align_option;
  if (alignment != 0) alignment = alignment_code(c.align_size);
  if (s.align_min > alignment) alignment = s.align_min;
  put_buffer_byte(t_seg);
  put_buffer_byte(alignment);
  put_buffer_word(static_cast<std::uint32_t>(segment));
  put_buffer_byte(s.type_word & 0xFF);
  put_buffer_string(s.name);
  directive((s.type_word & 0x60) == 0x60 ? "COMMON" : "RSEG");
  listing_text(s.name);
  if (const char* type = segment_type_name(s.type_word & 0x1F)) {
    listing_char(':');
    listing_text(type);
  }
  listing_char('(');
  listing_number(alignment);
  listing_char(')');
}

void org_record(int segment, std::int32_t offset) {
  put_buffer_byte(t_org_rel);
  put_buffer_byte(segment);
  put_buffer_long(static_cast<std::uint32_t>(offset));
}

void segment_start(int segment) {
  org_record(segment, 0);
  directive(segment == 5 ? "COMMON" : "RSEG");
  listing_text(run().module.segments[segment].name);
}

void reserved_space(const CvmRecord* r) {
  org_record(r->parst, r->aux);
  directive(cfe().res_space);
  listing_number(static_cast<long>(r->value));
}

// A new machine record for the next part of a data list.
void next_record() {
  CvmRecord* ended = object_writer().open;
  end_machine_rec_M23();
  run().module.current = ended;
  begin_machine_rec();
}

// Records of t_abs_var: the count and the bytes. The count byte is staged
// first and set when the record is complete.
struct DataRecord {
  int count_at = -1;
  int count = 0;

  void start() {
    put_buffer_byte(t_abs_var);
    count_at = object_writer().staged;
    put_buffer_byte(0);
    count = 0;
  }
  void add(int byte) {
    put_buffer_byte(byte);
    ++count;
    object_writer().staging[count_at] = static_cast<std::uint8_t>(count);
  }
};

void float_constants(const CvmRecord* r) {
  const CfeData& c = cfe();
  auto* f = reinterpret_cast<float_record*>(r->value);
  const bool eight = r->op == -115   ? c.double_size > c.float_size
                     : r->op == -116 ? c.ldouble_size > c.double_size || c.double_size > c.float_size
                                     : false;
  if (!eight) {
    float_record copy = *f;
    dump_const_M23(4, static_cast<std::int32_t>(float_to_ieee_single_G03(&copy)));
    return;
  }
  const std::uint32_t high = get_ieee_high_G03(f);
  const std::uint32_t low = get_ieee_low_G03(f);
  dump_const_M23(4, static_cast<std::int32_t>(c.reversed_order ? low : high));
  next_record();
  dump_const_M23(4, static_cast<std::int32_t>(c.reversed_order ? high : low));
}

void module_end() {
  const CfeData& c = cfe();
  if (c.WRKSEG != 0 && c.wrkseg_size != 0) {
    const int alignment = run().behaviour.register_area_attribute != nullptr ? run().behaviour.register_area_attribute() : 0;
    put_buffer_byte(t_seg);
    put_buffer_byte(alignment);
    put_buffer_word(100);
    put_buffer_byte(96);
    put_buffer_string("WRKSEG");
    directive("COMMON");
    listing_text("WRKSEG");
    if (alignment != 0) {
      listing_char('(');
      listing_number(alignment);
      listing_char(')');
    }
    next_record();
    listing_text(c.wrkseg_text);
    listing_number(c.wrkseg_size);
    org_record(100, c.wrkseg_size);
    next_record();
  }
  put_buffer_byte(t_end);
  listing_char('\t');
  listing_text("END");
}

}  // namespace

void gen_zero_fill(const CvmRecord* r) {
  const int total = r->aux;
  DataRecord d;
  int text_width = 0;
  for (int i = 0; i < total; ++i) {
    if (d.count_at < 0) {
      d.start();
      directive(cfe().fill_byte);
      text_width = object_writer().text_length;
    } else {
      listing_char(',');
    }
    d.add(0);
    listing_char('0');
    text_width = object_writer().text_length;
    const bool full = asm_text() ? text_width > kDataLineWidth : d.count == kMaxDataRecord;
    if (full && i + 1 < total) {
      next_record();
      d.count_at = -1;
    }
  }
}

void gen_string_bytes(const CvmRecord* r) {
  const CfeData& c = cfe();
  const int length = r->parst;
  const auto* bytes = reinterpret_cast<const unsigned char*>(r->value);
  DataRecord d;
  bool quoted = false;
  const bool split_kinds = c.string_directive != nullptr;
  for (int i = 0; i < length; ++i) {
    const int b = bytes[i];
    if (d.count_at < 0) {
      d.start();
      directive(split_kinds && printable(b) ? c.string_directive : c.fill_byte);
    } else if (!(quoted && printable(b))) {
      if (quoted) listing_char('\'');
      quoted = false;
      listing_char(',');
    }
    d.add(b);
    if (printable(b)) {
      if (!quoted) listing_char('\'');
      quoted = true;
      if (b == '\'') listing_char('\'');
      listing_char(b);
    } else {
      listing_number(b);
    }
    if (i + 1 == length) break;
    const int width = object_writer().text_length + (quoted ? 1 : 0);
    const bool kind_changes = split_kinds && printable(b) != printable(bytes[i + 1]);
    const bool full = asm_text() ? width > kDataLineWidth || kind_changes : d.count == kMaxDataRecord;
    if (full) {
      if (quoted) listing_char('\'');
      quoted = false;
      next_record();
      d.count_at = -1;
    }
  }
  if (quoted) listing_char('\'');
}

void gen_extern_public(const CvmRecord* r) {
  Am* am = reinterpret_cast<Am*>(r->value);
  if (cfe().type_info != 0 && am->type != nullptr) get_typeindex_M23(am->type);
  directive(r->op == -118 ? "PUBLIC" : "EXTERN");
  listing_text(assembler_text_name(get_am_name_M23(am)).c_str());
}

void gen_declaration_code_M23() {
  const CfeData& c = cfe();
  ObjectWriterState& s = object_writer();
  s.patching = false;
  CvmRecord* r = s.module_start;
  if (run().behaviour.module_declarations_start != nullptr) run().behaviour.module_declarations_start(r);
  while (r != nullptr) {
    CvmRecord* next = r->next;
    const int op = r->op;
    if (op == -122 || op == -121 || op == -120) {
      if (op == -122) {
        get_typeindex_M23(reinterpret_cast<const TagRecord*>(r->value)->type);
      } else if (Am* am = reinterpret_cast<Am*>(r->value); am->type != nullptr) {
        get_typeindex_M23(am->type);
      }
      r = next;
      continue;
    }
    if (op == -119 || op == -3 || op == -2) {
      r = next;
      continue;
    }
    run().module.current = r;
    begin_machine_rec();
    switch (op) {
      case -101: case -100: module_begin(op == -101); break;
      case -102: segment_declaration(r->parst); break;
      case -103: segment_start(r->parst); break;
      case -110: dump_const_M23(c.char_size, r->aux); break;
      case -112: dump_const_M23(c.short_size, r->aux); break;
      case -111: dump_const_M23(c.int_size == c.short_size ? c.short_size : c.long_size, r->aux); break;
      case -113: dump_const_M23(c.long_size, r->aux); break;
      case -108: dump_const_M23(r->parst, r->aux); break;
      case -107: dump_reladr_M23(r->parst, reinterpret_cast<Am*>(r->value)); break;
      case -114: case -115: case -116: float_constants(r); break;
      case -105: reserved_space(r); break;
      case -106: gen_zero_fill(r); break;
      case -104: gen_string_bytes(r); break;
      case -118: case -117: gen_extern_public(r); break;
      case -127:
        module_end();
        end_machine_rec_M23();
        return;
      default:
        report_internal_error_M00("gen_declaration_code_M23", "illegal flag", op, 0);
    }
    end_machine_rec_M23();
    r = next;
  }
}

const char* get_am_name_M23(const Am* am) {
  if (am == nullptr) report_internal_error_M00("get_am_name_M23", "no am", 0, 0);
  const bool label = am->scope_level == -2;
  const bool local_static = am->scope_level > 0 && am->storage_class == kStatic;
  if (!label && !local_static && am->name != nullptr) return am->name->name;
  // An auto of the static area of -d is named by the area's own label.
  const Am* area = statements().static_temp_area;
  const Am* named = am->segment == kTempSegment && area != nullptr ? area : am;
  static char text[16];
  std::snprintf(text, sizeof text, "%c%04d", cfe().lsymprefix, named->label_number);
  return text;
}

void write_asm_line(std::FILE* file, const char* text) {
  if (file == nullptr || text == nullptr) return;
  host().fprintf(file, "%s\n", text);
}

}  // namespace compiler
