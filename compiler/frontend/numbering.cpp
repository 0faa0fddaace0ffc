// The numbering of the module's symbols at its end: defined functions get
// function numbers, referenced externs extern numbers, interrupt functions
// their interrupt code memory; undefined static functions leave the table.
#include <algorithm>

#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"

namespace compiler {
namespace {

constexpr std::int32_t kMaxExterns = 32767;

bool vector_layout() {
  const CfeData& c = run().cfe;
  return c.interrupt_func_option != -1 || (c.trap_keyword != nullptr && std::string_view(c.trap_keyword) != "xxx");
}

void interrupt_memory(FunctionDescriptor* f) {
  if (f->flags & 0x14) f->code_memory = static_cast<std::uint32_t>(run().cfe.attr_interrupt_func);
}

void give_function_number(Am* am, FunctionDescriptor* f) {
  ModuleState& m = run().module;
  am->number = static_cast<int>(m.function_count++);
  if (vector_layout() && (f->flags & 0x20)) m.vector_list.push_back(am);
}

void give_extern_number(Am* am) {
  ModuleState& m = run().module;
  if (m.extern_count >= kMaxExterns) {
    run().cfe.msg_number = kMaxExterns + 1;
    report_error_M00(139);
    fatal_abort_M00();
  }
  am->number = m.extern_count++;
}

void number_symbol_M03(SymbolNode* node) {
  Am* am = am_of(node);
  if (am == nullptr || am->scope_level != 0) return;
  Type* t = unqualified_type(am->type);
  if (t->kind >= kFirstCodePointer && t->kind <= kLastCodePointer) {
    if (Type* target = unqualified_type(next_type(t)); target != nullptr && target->kind == kFunction)
      interrupt_memory(descriptor(target));
  }
  const bool referenced = am->referenced || am->references != nullptr;
  if (am->storage_class == kExtern) {
    if (t->kind != kFunction) {
      if (referenced) give_extern_number(am);
      return;
    }
    FunctionDescriptor* f = descriptor(t);
    interrupt_memory(f);
    if (f->flags & 0x1) {
      give_function_number(am, f);
      am->storage_class = kGlobal;
      return;
    }
    if (!referenced || ((f->flags & 0x10000) && !(f->flags & 0x400))) return;
    f->flags &= ~0x10000u;
    give_function_number(am, f);
    give_extern_number(am);
    return;
  }
  if (am->storage_class == kStatic && am->type->kind == kFunction) {
    FunctionDescriptor* f = descriptor(am->type);
    if (f->flags & 0x1) {
      const CfeData& c = run().cfe;
      if (c.flist_list != nullptr && c.flist_banking != 0 && (!(f->flags & 0x400) || (f->flags & 0x214)))
        f->flags &= ~0x80u;
      give_function_number(am, f);
      return;
    }
    if (referenced) {
      run().cfe.msg_text = node->name;
      report_error_M00(97);
    }
    node->binding = nullptr;
  }
}

}  // namespace

void number_symbols_M03() {
  for (SymbolNode* node : symbols_in_name_order()) number_symbol_M03(node);
  // Vectors are laid out in ascending order; equal vectors keep their
  // numbering order so that the later one is the one diagnosed.
  std::vector<Am*>& list = run().module.vector_list;
  std::stable_sort(list.begin(), list.end(), [](const Am* a, const Am* b) {
    return descriptor(unqualified_type(a->type))->vector < descriptor(unqualified_type(b->type))->vector;
  });
}

}  // namespace compiler
