// The back-end pass over the code segment and the end of the module: the
// module's declaration part is built around the segment lists, the
// declaration pass turns it into machine records, and the object (with the
// assembler output) is written in one walk. Nothing of it runs after an
// error.
#include <cstdio>
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/object_writer.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/source_input.h"
#include "compiler/frontend/tree_builder.h"
#include "compiler/frontend/types.h"

namespace compiler {
namespace {

bool errors() { return run().diagnostics.error_count != 0; }

// What the compile cannot translate yet stops the run before any output,
// so that no object lacks code or data.
[[noreturn]] void not_implemented(const char* feature) {
  run().cfe.msg_text = feature;
  report_error_M00(105);
  fatal_abort_M00();
}

// The next record the pass looks at: operators and labels.
CvmRecord* next_operator(CvmRecord* r) {
  for (r = r->next; r != nullptr; r = r->next)
    if (r->op < -99 || r->op == kCvmLabel) return r;
  return nullptr;
}

CvmRecord* append_to(CvmRecord*& tail, std::int32_t op) {
  CvmRecord* r = new_list_record(op);
  tail = r;
  return r;
}

}  // namespace

// One function through tree building, the optimizer and the code
// generator; gives the function-end record.
CvmRecord* compile_function(CvmRecord* enter) {
  GlobalHooks& global = global_X00();
  CfeData& c = run().cfe;
  notify_phase(1);
  if (const CvmRecord* first_line = build_tree(enter)) {
    restore_function_options(first_line);
  } else {
    c.opt_upper_mask = 0;
    c.opt_lower_mask = 0;
  }
  CvmRecord* end = tree_state().end;
  if (global.optimize_function != nullptr) {
    global.optimize_function(enter);
    if (c.stack_align != 0) {
      FuncInfo* info = function_info(enter);
      const int align = c.stack_align;
      info->frame_size = (info->frame_size + align - 1) / align * align;
      info->function_type->auto_size = info->frame_size;
    }
  }
  gen_function_code_P00(enter, end);
  if (global.function_done != nullptr) global.function_done(enter);
  return end;
}

void CVM_tree_builder_M26() {
  const CfeData& c = run().cfe;
  GlobalHooks& global = global_X00();
  if (c.bit_rewrite && run().behaviour.sfr_ptr_hook == nullptr)
    report_internal_error_M00("CVM_tree_builder_M26", "sfr_ptr_type not set up for create_bits", 0, 0);
  ref_library_symbol_M03(module_library_symbol_P00());
  if (global.module_start != nullptr) global.module_start();
  for (CvmRecord* r = next_operator(run().module.segments[0].head); r != nullptr; r = next_operator(r)) {
    run().module.current = r;
    if (r->op == kCvmEndOfModule) {
      if (global.post_opt != nullptr) global.post_opt(r);
      if (global.module_end != nullptr) global.module_end();
      resolve_alternatives_M30();
      return;
    }
    if (r->op == kCvmFunctionEnter) r = compile_function(r);
  }
}

void end_of_module_M03() {
  ModuleState& m = run().module;
  ObjectWriterState& w = run().object;
  const CfeData& c = run().cfe;
  SegmentEntry& code = m.segments[0];
  // The code chain leaves its head; the declaration part is a chain of its own.
  CvmRecord* code_first = code.head->next;
  CvmRecord* code_last = m.list_tail != code.head ? m.list_tail : nullptr;
  code.head->next = nullptr;
  if (code_first != nullptr) code_first->prev = nullptr;
  m.list_tail = nullptr;
  CvmRecord* tail = nullptr;
  CvmRecord* start = append_to(tail, run().options.program_module == 1 ? -101 : -100);
  w.module_start = start;
  CvmRecord* first_switch = append_to(tail, kCvmSegmentSwitch);
  first_switch->parst = 0;
  if (c.debug_flags != 0) {
    for (TagRecord* tag = run().declarations.first_tag; tag != nullptr; tag = tag->next) {
      const Type* t = tag->type;
      const bool complete = (t->kind == kStruct || t->kind == kUnion) ? members(t) != nullptr : t->word != 0;
      if (tag->level == 0 && complete) append_to(tail, -122)->value = reinterpret_cast<std::intptr_t>(tag);
    }
  }
  if (!errors()) {
    for (SymbolNode* node : symbols_in_name_order()) {
      Am* am = am_of(node);
      if (am == nullptr || am->scope_level != 0) continue;
      int op = 0;
      switch (am->storage_class) {
        case kStatic: op = c.debug_flags != 0 ? -120 : 0; break;
        case kTypedef: op = c.debug_flags != 0 ? -121 : 0; break;
        case kEnumConst: op = c.debug_flags != 0 ? -119 : 0; break;
        case kGlobal: op = -118; break;
        case kExtern: {
          const Type* t = unqualified_type(am->type);
          const bool intrinsic = t != nullptr && t->kind == kFunction && (descriptor(t)->flags & 0x10000);
          if ((am->referenced || am->references != nullptr) && !intrinsic) op = -117;
          break;
        }
        default: break;
      }
      if (op != 0) append_to(tail, op)->value = reinterpret_cast<std::intptr_t>(am);
    }
    for (const LibraryRoutine& routine : m.library_routines)
      if (routine.used) append_to(tail, -117)->value = reinterpret_cast<std::intptr_t>(routine.am);
    run().cfe.type_info |= c.debug_flags;
  }
  // The code segment's head and the used data segments follow the
  // declarations; the segment switches go behind the code's switch.
  m.list_tail = tail;
  code.head->prev = tail;
  tail->next = code.head;
  m.list_tail = code.head;
  concat_segment_lists(first_switch);
  // The code follows the data, so the code segment's switch moves behind
  // the data segments' lists, where the code begins.
  bool has_code = false;
  for (const CvmRecord* r = code_first; r != nullptr && !has_code; r = r->next) has_code = r->op != kCvmEndOfModule;
  if (has_code && m.list_tail != code.head) {
    CvmRecord* head = code.head;
    head->prev->next = head->next;
    head->next->prev = head->prev;
    head->prev = m.list_tail;
    head->next = nullptr;
    m.list_tail->next = head;
    m.list_tail = head;
  }
  CvmRecord* data_end = append_CVM(-127);
  CvmRecord* module_end = append_CVM(-127);
  start->prev = nullptr;
  if (!errors()) gen_declaration_code_M23();
  // The code chain follows the data and ends with the module-end record.
  code.head = data_end;
  code.tail = module_end;
  if (code_first != nullptr && code_last != nullptr) {
    CvmRecord* after = data_end->next;
    data_end->next = code_first;
    code_first->prev = data_end;
    code_last->next = after;
    if (after != nullptr) after->prev = code_last;
  }
  if (!errors()) {
    notify_phase(2);
    put_VORDA_on_file_M23();
  }
}

void finish_module_M03() {
  if (errors()) return;
  run().diagnostics.backend_messages = 1;
  if (const char* feature = run().object.missing_feature) not_implemented(feature);
  init_library_table();
  notify_phase(1);
  CVM_tree_builder_M26();
  emit_switch_tables_M30();
  end_of_module_M03();
}

// ---- the code generator's model word and module hooks ----

int get_model_code_P00() { return run().cfe.memory_model + 16; }
int module_library_symbol_P00() { return 0; }

void post_opt_P50(CvmRecord*) {}
int no_listing_hook_P50(void*, int, int) { return 0; }

}  // namespace compiler
