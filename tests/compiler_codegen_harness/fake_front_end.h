// A fake of the front end and optimizer services that the code generator
// calls: it records every object item and text line, label definitions and
// errors, and turns the internal-error report into an exception that ends
// the test case.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compiler/codegen/front_end.h"

namespace harness {

// An am: a symbol or a label.
struct FakeAm {
  int32_t kind = 0;  // -2 local label
  int32_t value = 0;
  int32_t number = 0;  // label number
  int32_t ref_count = 0;
  const void* defining_cvm = nullptr;
  int16_t label_state = -1;
  std::string name;
  uint32_t type_attr = 0;       // of a function
  uint32_t function_flags = 0;  // of a function
  codegen::ObjectInfo object = {};  // of a data object
};

// One instruction's record: its object items ("7E", "R(f)") and its text.
// A label definition placed in the output is a line of its own.
struct Line {
  std::vector<std::string> items;
  std::string text;
  std::string label;
};

// The internal-error report, ending the case.
struct InternalError {
  std::string function, diagnostic;
  int32_t p0 = 0, p1 = 0;
  std::string report() const;
};

// Error 154 and the fatal end of the compile.
struct FatalAbort {};

struct Recorder {
  std::vector<Line> lines;  // one per reserve_code_space
  std::vector<int> errors;
  std::vector<std::string> error_texts;  // of error 154, in order
  std::string code_segment = "CODE";
  std::vector<std::string> keywords;  // add_keyword: "name number"
  std::vector<std::string> cvm_ops;  // make_CVM_op_M30: "op size value name"
  std::map<std::string, std::unique_ptr<FakeAm>> symbols;
  std::vector<std::unique_ptr<FakeAm>> labels_made;
  std::vector<std::unique_ptr<char[]>> arena;
  std::vector<std::string> library;  // fill_xl_entry: name per entry number
  bool library_allocated = false;
  int32_t next_label_number = 0;
  void* current_cvm = nullptr;
  // The marks that begin a function's code: the first time the emission
  // makes one current, its function's name is a line of its own.
  std::map<const void*, std::string> function_marks;
  // The function type code of calls of a name (--callee); others get 0.
  std::map<std::string, int16_t> callee_codes;
  // The byte sizes of the static objects that "(name)" operands address
  // (--var); others have 2 bytes.
  std::map<std::string, int32_t> var_sizes;
  codegen::FrontEndWords words;
  codegen::GlobalHooks global = {};
  codegen::RegvarHooks regvar = {};
  codegen::TargetHookSlots hooks = {};
  // What the optimizer's register distribution does at a function's entry
  // (FrontEndServices::distribute_registers); none keeps every variable in
  // the frame.
  int32_t (*distribute_registers)(codegen::Cvm* enter, bool layout_locals, bool large_frame) = nullptr;
  int distribution_calls = 0;
  std::vector<std::string> variable_locations;  // "name kind location"
};

Recorder& recorder();
// A fresh recorder with the fakes bound to the code generator.
void reset_fake_front_end();

// The am of an external symbol of that name (made at first use).
FakeAm* symbol(const std::string& name);
// A new local label am with the next label number.
FakeAm* new_local_label(const std::string& name);

// "<bytes>|<text>" of a recorded line, "NAME:" of a label.
std::string format_line(const Line& line);

}  // namespace harness
