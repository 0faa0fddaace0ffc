/*
 * Lists the parameters and locals of a function on the call stack and writes a function's name
 * with its argument values. Both jobs start from the function's body record and write a symbol as
 * its name plus a selector made from its name index, a form the expression evaluator takes.
 * GetLocalInfo_M30 also passes the requested frame to set_local_frame_M40 and does not undo this
 * on return. read_formals_M30 selects no frame itself and builds its text in the shared
 * description buffer, which it empties first.
 */
#include "simulator/debugger/watch/locals.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "simulator/debugger/expr/expr_entries.h"
#include "simulator/debugger/expr/expr_operand.h"
#include "simulator/debugger/run_services/program_view.h"
#include "simulator/debugger/watch/description_buffer.h"
#include "simulator/debugger/watch/type_texts.h"
#include "simulator/debugger/watch/value_format.h"
#include "simulator/engine/kernel_seam.h"
#include "simulator/engine/run/expression_services.h"
#include "simulator/engine/run/run_control.h"

namespace rimz80 {

namespace {

const function_body_M01* body_of(const symbol_rec_M01* function) {
  if (!function || !function->type || function->type->kind != kTypeFunctionBody) return nullptr;
  return static_cast<const function_body_M01*>(function->type);
}

bool never_listed(uint8_t kind) {
  // By the storage words of the operand description, 6 and 15 are typedefs and 9 an enumeration
  // constant. Such entries still take up an index.
  return kind == 6 || kind == 9 || kind == 10 || kind == 11 || kind == 15;
}

const char* name_of(const symbol_rec_M01* s) {
  return s && s->name_node && s->name_node->text ? s->name_node->text : "";
}

// Parameters first, then the local list; every entry takes an index.
std::vector<const symbol_rec_M01*> local_list(const function_body_M01* body) {
  std::vector<const symbol_rec_M01*> list;
  for (const symbol_node_M01* n = body->parameters; n; n = n->next) list.push_back(n->symbol);
  for (const symbol_node_M01* n = body->locals; n; n = n->next) list.push_back(n->symbol);
  return list;
}

void copy_cut(char* field, const std::string& text) {
  std::snprintf(field, RIMZ80_TEXT_SIZE, "%s", text.c_str());
}

std::string selector_of(const symbol_rec_M01* s) {
  char text[8];
  std::snprintf(text, sizeof text, "@%04lX", static_cast<unsigned long>(s->name_index & 0xFFFF));
  return text;
}

}  // namespace

int GetLocalInfo_M30(int index, int frame, rimz80_local_info* record) {
  const std::vector<CallFrame>& stack = run_control().stack;
  if (frame < 0 || index < 0 || static_cast<std::size_t>(frame) >= stack.size()) return 0;
  // The innermost call is the last entry: with 3 calls on the stack, frame 0 is entry 2 and frame
  // 2 is entry 0.
  const CallFrame& f = stack[stack.size() - 1 - static_cast<std::size_t>(frame)];
  set_local_frame_M40(frame);
  const auto* function = static_cast<const symbol_rec_M01*>(f.function);
  const function_body_M01* body = body_of(function);
  if (!body) return 0;
  const std::vector<const symbol_rec_M01*> list = local_list(body);
  if (static_cast<std::size_t>(index) >= list.size()) return 0;
  const symbol_rec_M01* s = list[static_cast<std::size_t>(index)];
  if (!s || never_listed(s->kind)) return 0;
  const std::string name = name_of(s);
  // The first entry with a name wins. A later one returns 0 while indexes after it can still
  // return 1, so a 0 does not mark the end of the list.
  for (int i = 0; i < index; ++i)
    if (list[static_cast<std::size_t>(i)] && name == name_of(list[static_cast<std::size_t>(i)])) return 0;
  if (!record) return 1;
  std::string shown = name;
  // Outside the innermost frame the name is qualified: count in function run of module io becomes
  // io\run\count.
  if (frame != 0)
    shown = module_display_name_M30(body->module) + "\\" + name_of(function) + "\\" + name;
  copy_cut(record->name, shown);
  copy_cut(record->expression, shown + selector_of(s));
  record->all_ones = 0xFFFFFFFF;
  record->zero = 0;
  return 1;
}

std::string read_formals_M30(const symbol_rec_M01* function, bool with_values) {
  DescriptionBuffer& d = description_buffer();
  d.reset();
  d.append(get_name_M30(function));
  const function_body_M01* body = body_of(function);
  if (!with_values) {
    d.append("(\?\?\?)");
    return d.text();
  }
  if (!body || !body->parameters) {
    d.append("(void)");
    return d.text();
  }
  d.append(" (");
  const char* separator = "";
  for (const symbol_node_M01* n = body->parameters; n; n = n->next) {
    const symbol_rec_M01* s = n->symbol;
    // The placeholder stays when the entry has no symbol or its evaluation fails, so one
    // unreadable argument does not end the list.
    std::string value = "???";
    if (s) {
      const uint8_t k = s->kind;
      const bool variable = k == 2 || k == 4 || k == 7 || k == 8 || k == 12 || k == 13 || k == 14 ||
                            (k >= 18 && k <= 21);
      if (!variable && k != 9 && k != 11) internal_error_M00("read_formal_M30", "Funny sc", k, 0);
      const std::string text = std::string(name_of(s)) + selector_of(s);
      expr_operand_M32 op;
      if (ParseExprValue_M32(text.c_str(), &op, nullptr) == 0) {
        char out[kValueTextSize] = {};
        FormatValue_M30(op, nullptr, out, sizeof out);
        value = out;
      }
    }
    d.append(separator);
    d.append(value);
    separator = ", ";
  }
  d.append(")");
  return d.text();
}

}  // namespace rimz80
