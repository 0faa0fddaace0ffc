/*
 * Plays the compiler's front end for the code generator's tests. reset_fake_front_end makes a new
 * Recorder and binds the functions here as the generator's output and services; they keep their
 * results and state in that one recorder. Instruction output gathers in its lines, as encoded
 * items plus assembler text, until format_line turns them into strings. Internal errors and fatal
 * aborts become exceptions that a test can catch. A reset must come before any use of recorder(),
 * which dereferences a pointer that is null until then.
 */
#include "fake_front_end.h"

#include "compiler/codegen/library_table.h"

#include <cstdio>
#include <cstring>

#include "compiler/encoder/front_end_output.h"

namespace harness {

namespace {

Recorder* current = nullptr;

// Gives the line that output is added to. After a label it starts a new one, because format_line
// prints nothing but the label of a labelled line.
Line& open_line() {
  Recorder& r = recorder();
  if (r.lines.empty() || !r.lines.back().label.empty()) r.lines.emplace_back();
  return r.lines.back();
}

std::string hex_byte(unsigned v) {
  char b[4];
  // The mask keeps the result at two digits: -1 gives FF, not FFFFFFFF.
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

std::string expression_text(const void* expr, int32_t value) {
  std::string text = codegen::get_am_name_M23(expr);
  // Zero adds nothing, and a negative number brings its own sign: g, g+2, g-1.
  if (value > 0) text += "+" + std::to_string(value);
  if (value < 0) text += std::to_string(value);
  return text;
}

[[noreturn]] void internal_error(const char* function, const char* diagnostic, int32_t p0, int32_t p1) {
  throw InternalError{function, diagnostic, p0, p1};
}

// The kind word packs three fields: the kind in bits 16 to 27, the size less one in bits 8 to 11
// and the selector in bits 0 to 7. Constants become plain byte items, low byte first; the other
// accepted kinds become one relocation item and also add their expression to the text.
void dump_rel_object(const void* expr, uint32_t kind_word, int32_t value) {
  const uint32_t kind = kind_word & 0x0FFF0000;
  const uint32_t size = (kind_word >> 8) & 0xF;
  const uint32_t selector = kind_word & 0xFF;
  Line& line = open_line();
  if (kind == 0x10000) {
    // For a constant the low five selector bits are a right shift. With value 0x1234, kind word
    // 0x10100 gives the items 34 12, and 0x10008 gives just 12.
    const int64_t v = static_cast<int64_t>(value) >> (kind_word & 31);
    for (uint32_t i = 0; i <= size && i < 4; ++i) line.items.push_back(hex_byte(static_cast<unsigned>(v >> (8 * i))));
    return;
  }
  if (kind == 0x20000) {
    // The selectors allowed depend on the size: 0x20008 (one byte, selector 8) passes, while
    // 0x20108 (two bytes, selector 8) raises the internal error.
    const bool ok = (size == 0 && (selector == 0 || selector == 8 || selector == 16 || selector == 128)) ||
                    (size == 1 && (selector == 0 || selector == 16 || selector == 32)) ||
                    ((size == 2 || size == 3) && selector == 0);
    if (!ok) internal_error("dump_rel_object_M30", "Oh no!", static_cast<int32_t>(kind_word), 0);
    if (size == 1 && selector == 32) {
      // The low word of the address (a relocation item, as every R one).
      const std::string text = expression_text(expr, value);
      line.items.push_back("RW(" + text + ")");
      line.text += text;
      return;
    }
  } else if (kind != 0x40000 && kind != 0x60000 && kind != 0x800000 && kind != 0x1000000) {
    internal_error("dump_rel_object_M30", "Unknown kind", static_cast<int32_t>(kind_word), 0);
  }
  const std::string text = expression_text(expr, value);
  line.items.push_back("R(" + text + ")");
  line.text += text;
}

// Starts a new line even if the last one is still empty; the put and dump calls that follow add to
// it through open_line.
void reserve_code_space() { recorder().lines.emplace_back(); }
void put_asm_string(const char* text) { open_line().text += text; }
void put_asm_char(char c) { open_line().text += c; }
void put_asm_number(long value) {
  char b[24];
  std::snprintf(b, sizeof b, "%1ld", value);
  open_line().text += b;
}
// Null gives an empty name, which make_cvm_op relies on when it has no object.
const char* get_am_name(const void* am) { return am ? static_cast<const FakeAm*>(am)->name.c_str() : ""; }

// The block is zeroed and belongs to the recorder's arena, so callers do not free it and it lives
// until the next reset.
void* allocate(size_t bytes) {
  auto block = std::make_unique<char[]>(bytes);
  std::memset(block.get(), 0, bytes);
  void* p = block.get();
  recorder().arena.push_back(std::move(block));
  return p;
}

const void* new_label(int, int) { return new_local_label(""); }

// The result is a copy, so a count changed through set_label_ref_count shows only in a later call.
codegen::LabelInfo label_info(const void* am) {
  const auto* a = static_cast<const FakeAm*>(am);
  return {a->kind, a->number, a->ref_count, a->defining_cvm, a->label_state};
}
// The generator holds these objects as const, but they are created non-const here, which makes
// casting the const away well defined.
void set_label_ref_count(const void* am, int32_t count) { const_cast<FakeAm*>(static_cast<const FakeAm*>(am))->ref_count = count; }
void set_am_value(const void* am, int32_t value) { const_cast<FakeAm*>(static_cast<const FakeAm*>(am))->value = value; }

void insert_label_rec(const void* am) {
  Line line;
  line.label = get_am_name(am);
  recorder().lines.push_back(line);
  set_am_value(am, 0);
}

void end_machine_rec() {}
codegen::Cvm* next_cvm(codegen::Cvm* cvm) { return cvm->next; }
void* get_current_cvm() { return recorder().current_cvm; }
void set_current_cvm(void* cvm) {
  Recorder& r = recorder();
  r.current_cvm = cvm;
  // A marked record writes its function's name as a label line when it becomes current. The mark
  // is then erased, so making the record current again does not repeat the name.
  auto mark = r.function_marks.find(cvm);
  if (mark == r.function_marks.end()) return;
  Line line;
  line.label = mark->second;
  r.lines.push_back(line);
  r.function_marks.erase(mark);
}

void fill_xl_entry(const char* name, int number) {
  Recorder& r = recorder();
  // The call without a name must come first, and only once: it makes room for the numbers 0 to
  // `number`. Each number can then be named once.
  if (!name) {
    if (r.library_allocated) internal_error("fill_xl_entry_M03", " Double definition or outside range", number, 0);
    r.library.assign(static_cast<size_t>(number) + 1, "");
    r.library_allocated = true;
    return;
  }
  // The range is tested first, so the table is never indexed outside its bounds.
  if (number < 0 || static_cast<size_t>(number) >= r.library.size() || !r.library[number].empty())
    internal_error("fill_xl_entry_M03", " Double definition or outside range", number, 0);
  r.library[number] = name;
}

codegen::FunctionAmInfo function_info(const void* am) {
  const auto* a = static_cast<const FakeAm*>(am);
  return {a->type_attr, a->function_flags};
}

codegen::ObjectInfo object_info(const void* am) { return static_cast<const FakeAm*>(am)->object; }
void mark_object_tracked(const void* am) { const_cast<FakeAm*>(static_cast<const FakeAm*>(am))->object.flags |= 0x8000; }

void make_cvm_op(int32_t op, int32_t size, int32_t value, const void* am, void*) {
  // Joined with spaces as op, size, value and name: 5, 2, 7 and no object give "5 2 7 " with a
  // trailing space.
  recorder().cvm_ops.push_back(std::to_string(op) + " " + std::to_string(size) + " " + std::to_string(value) + " " +
                               get_am_name(am));
}

void report_error(int number) { recorder().errors.push_back(number); }
void report_error_text(int number, const char* text) {
  // The number goes into the same list as those of report_error, so positions in errors and
  // error_texts need not match.
  recorder().errors.push_back(number);
  recorder().error_texts.push_back(text);
}
// The entry record of a harness function carries its facts in `value`.
codegen::FunctionFacts function_facts(const codegen::Cvm* enter) {
  // The entry record must carry a pointer to its facts; unlike callee_facts there is no default
  // for null.
  return *static_cast<const codegen::FunctionFacts*>(codegen::cvm_pointer(enter));
}
// A harness call carries its callee's facts in `value` (none: a void
// function declared with a prototype).
codegen::FunctionFacts callee_facts(const codegen::Cvm* call) {
  if (const void* facts = codegen::cvm_pointer(call)) return *static_cast<const codegen::FunctionFacts*>(facts);
  codegen::FunctionFacts none = {};
  none.flags = 0x2;
  return none;
}
const void* ref_library_symbol(int code) {
  // The code must have a name in the library table. The result is the same object that symbol
  // gives for that name.
  return symbol(codegen::get_library_info_P50(code).name);
}
void set_code_segment_name(const char* name) {
  // The first name other than "CODE" stays; later calls change nothing.
  if (recorder().code_segment == "CODE") recorder().code_segment = name;
}
int32_t distribute_registers(codegen::Cvm* enter, bool layout_locals, bool large_frame) {
  // Calls are counted whether or not a test supplies its own distribution. Without one the frame
  // size comes from the entry's facts and the two layout flags are ignored.
  ++recorder().distribution_calls;
  if (recorder().distribute_registers) return recorder().distribute_registers(enter, layout_locals, large_frame);
  return function_facts(enter).frame_size;
}
void set_variable_location(const void* am, int32_t kind, int32_t location) {
  recorder().variable_locations.push_back(static_cast<const FakeAm*>(am)->name + " " + std::to_string(kind) + " " +
                                          std::to_string(location));
}
[[noreturn]] void fatal_abort() { throw FatalAbort{}; }
void add_keyword(const char* name, int number) {
  recorder().keywords.push_back(std::string(name) + " " + std::to_string(number));
}

}  // namespace

std::string InternalError::report() const {
  char b[512];
  // The line number is always printed as 0, and snprintf cuts a report longer than 511 characters.
  std::snprintf(b, sizeof b, "In function: %s\nDiagnostic: %s\nLine: %d   P0: %d    P1: %d", function.c_str(),
                diagnostic.c_str(), 0, p0, p1);
  return b;
}

Recorder& recorder() { return *current; }

void reset_fake_front_end() {
  static Recorder* kept = nullptr;
  // The old recorder owns its symbols, labels and arena blocks, so no pointer to them may be used
  // after this.
  delete kept;
  kept = new Recorder();
  current = kept;
  codegen::bind_front_end_output({dump_rel_object, reserve_code_space, put_asm_string, put_asm_char, put_asm_number,
                                  get_am_name, internal_error});
  codegen::FrontEndServices s = {};
  // These pointers lead into the new recorder, so the services have to be bound again at each
  // reset.
  s.words = &kept->words;
  s.global = &kept->global;
  s.regvar = &kept->regvar;
  s.hooks = &kept->hooks;
  s.next_cvm = next_cvm;
  s.allocate = allocate;
  s.new_label = new_label;
  s.label_info = label_info;
  s.set_label_ref_count = set_label_ref_count;
  s.set_am_value = set_am_value;
  s.insert_label_rec = insert_label_rec;
  s.end_machine_rec = end_machine_rec;
  s.get_current_cvm = get_current_cvm;
  s.set_current_cvm = set_current_cvm;
  s.fill_xl_entry = fill_xl_entry;
  s.function_info = function_info;
  s.make_cvm_op = make_cvm_op;
  s.object_info = object_info;
  s.mark_object_tracked = mark_object_tracked;
  s.report_error = report_error;
  s.fatal_abort = fatal_abort;
  s.report_error_text = report_error_text;
  s.function_facts = function_facts;
  s.distribute_registers = distribute_registers;
  s.set_variable_location = set_variable_location;
  s.callee_facts = callee_facts;
  s.library_symbol = ref_library_symbol;
  s.ref_library_symbol = ref_library_symbol;
  s.set_code_segment_name = set_code_segment_name;
  s.add_keyword = add_keyword;
  codegen::bind_front_end(s);
}

FakeAm* symbol(const std::string& name) {
  // One name gives one object until the next reset, and its address stays the same however many
  // symbols are added.
  auto& slot = recorder().symbols[name];
  if (!slot) {
    slot = std::make_unique<FakeAm>();
    slot->name = name;
  }
  return slot.get();
}

// Makes a new label at each call, even for a name already used, and does not enter it among the
// symbols; append_lines therefore keeps its own map by name. An empty name becomes "?L" and the
// number, such as ?L12.
FakeAm* new_local_label(const std::string& name) {
  Recorder& r = recorder();
  auto am = std::make_unique<FakeAm>();
  am->kind = -2;
  am->number = r.next_label_number++;
  am->ref_count = 1;
  am->name = name.empty() ? "?L" + std::to_string(am->number) : name;
  FakeAm* p = am.get();
  r.labels_made.push_back(std::move(am));
  return p;
}

// Items are joined by spaces and set off from the text by a bar: items 3E and 05 give "3E 05|"
// followed by the text. A line without items begins with the bar.
std::string format_line(const Line& line) {
  if (!line.label.empty()) return line.label + ":";
  std::string s;
  for (size_t i = 0; i < line.items.size(); ++i) {
    if (i) s += ' ';
    s += line.items[i];
  }
  return s + "|" + line.text;
}

}  // namespace harness
