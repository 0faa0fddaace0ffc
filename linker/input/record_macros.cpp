#include "linker/input/record_macros.h"

#include <cstdio>
#include <string>
#include <unordered_map>

#include "linker/driver/byte_stream.h"
#include "linker/input/module_reading.h"
#include "linker/input/name_trees.h"
#include "linker/input/record_cases.h"
#include "linker/input/record_fields.h"
#include "linker/input/record_handlers.h"
#include "linker/input/record_loop.h"
#include "linker/placement/expression_services.h"
#include "linker/placement/stack_handler.h"

namespace linker {
namespace {

struct RecordMacro {
  std::vector<std::uint8_t> body;  // with 0xFF appended
  const module_record* module = nullptr;
};

std::unordered_map<std::uint32_t, RecordMacro> macros;

const char* module_name(const module_record* module) {
  return module != nullptr && module->name_node != nullptr ? module->name_node->name : "";
}

// Records that frame a module cannot stand inside a macro's body: their
// checksum and end would belong to the body, not to the module.
bool frames_module(std::uint8_t tag) {
  switch (kTagCases[tag].kind) {
    case RecordCase::kEndAbs: case RecordCase::kEndRel: case RecordCase::kEndRel1:
    case RecordCase::kEnd: case RecordCase::kErrorTag:
      return true;
    default:
      return false;
  }
}

void expand(ModuleReading& r, const std::vector<std::uint8_t>& body) {
  stream_M02 code;
  stream_init_memory(code, body.data(), body.size());
  stream_M02* outer = r.stream;
  const bool collect = r.expression.collect;
  r.stream = &code;
  r.expression.collect = false;
  ++r.macro_nesting;
  r.read.tag = stream_read_byte(code);
  while (r.read.tag != 0xFF) {
    if (frames_module(r.read.tag)) misplaced_tag(r.read.tag);
    load_record(r);
    if (r.tag_pending) r.tag_pending = false;
  }
  --r.macro_nesting;
  r.stream = outer;
  r.expression.collect = collect;
  r.read.data_size = 0;
  r.tag_pending = false;
}

}  // namespace

const std::vector<std::uint8_t>* record_macro_body(std::uint32_t number) {
  auto it = macros.find(number);
  return it != macros.end() ? &it->second.body : nullptr;
}

void install_record_macro_service() {
  ExpressionServices services = expression_services();
  services.macro_program = record_macro_body;
  set_expression_services(services);
}

void reset_record_macros() { macros.clear(); }

void handle_macro_def(ModuleReading& r, std::uint8_t) {
  const std::uint32_t number = read_var(r);
  std::vector<std::uint8_t> body;
  read_sv(r, body);
  body.push_back(0xFF);
  auto [it, inserted] = macros.try_emplace(number);
  if (inserted) {
    it->second.body = std::move(body);
    it->second.module = r.module;
    return;
  }
  if (it->second.body == body) return;
  char text[600];
  std::snprintf(text, sizeof text,
                "The definition of VORDA macro %d in module %s differs from the one in module %s",
                static_cast<int>(number), module_name(it->second.module), module_name(r.module));
  corrupt_input_file(text);
}

void handle_macro_ref(ModuleReading& r, std::uint8_t) {
  const std::uint32_t number = collect_var(r);
  if (r.macro_nesting >= kVordaMacroNestingLimit) corrupt_input_file(kMacroNestingText);
  const std::vector<std::uint8_t>* body = record_macro_body(number);
  if (body == nullptr) {
    char text[48];
    std::snprintf(text, sizeof text, kUndefinedMacroFormat, static_cast<int>(number));
    corrupt_input_file(text);
  }
  expand(r, *body);
}

}  // namespace linker
