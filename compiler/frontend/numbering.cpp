// The numbering of the module's symbols at its end: defined functions get
// function numbers, referenced externs extern numbers, interrupt functions
// their interrupt code memory; undefined static functions leave the table.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"

namespace compiler {
namespace {

bool vector_layout() {
  const CfeData& c = run().cfe;
  // Either an interrupt option other than -1 or a trap keyword that differs from the fixed text
  // turns the layout on; a null keyword does not.
  return c.interrupt_func_option != -1 || (c.trap_keyword != nullptr && std::string_view(c.trap_keyword) != "xxx");
}

void interrupt_memory(FunctionDescriptor* f) {
  // One of the two bits 0x4 and 0x10 is enough.
  if (f->flags & 0x14) f->code_memory = static_cast<std::uint32_t>(run().cfe.attr_interrupt_func);
}

void bind_function_am_M03(Am* am) { descriptor(unqualified_type(am->type))->am = am; }

// The path for functions defined in this module: number first, then the link from descriptor back
// to symbol, then the vector list, which takes the function only if its flags ask for it.
void give_function_number(Am* am) {
  number_function_M03(am);
  bind_function_am_M03(am);
  if (vector_layout()) insert_vector_M03(am);
}

template <typename T>
T* make() {
  // The memory is zeroed and no constructor runs, so default member values do not apply: pointers
  // start null and numbers 0. The arena owns it, so it is not freed singly.
  auto* p = static_cast<T*>(arena_alloc_M00(sizeof(T)));
  std::memset(static_cast<void*>(p), 0, sizeof(T));
  return p;
}

// The copy gets a descriptor of its own, so giving it a function number leaves the original's
// number alone. The copy is shallow: whatever the descriptor points to stays shared.
Type* copy_function_type(const Type* type) {
  if (type->kind != kFunction) report_internal_error_M00("copy_descr - M03", "not function", type->kind, 0);
  auto* d = make<FunctionDescriptor>();
  *d = *descriptor(type);
  return new_type(kFunction, d, type->word);
}

}  // namespace

int next_extern_number_M03() {
  ModuleState& m = run().module;
  // The highest number handed out is 32766; a further request reports error 139 and aborts.
  if (m.extern_count == 32767) {
    run().cfe.msg_number = 32767;
    report_error_M00(139);
    fatal_abort_M00();
  }
  return m.extern_count++;
}

void number_function_M03(Am* am) {
  descriptor(unqualified_type(am->type))->function_number = static_cast<std::uint16_t>(run().module.function_count++);
}

void insert_vector_M03(Am* am) {
  const FunctionDescriptor* f = descriptor(unqualified_type(am->type));
  // Needs bit 0x20 and also 0x4 or 0x10; other functions are silently left out of the list.
  if (!(f->flags & 0x20) || !(f->flags & 0x14)) return;
  // Kept in ascending order, because the layout walks it once and can only move forward. With 8
  // and 16 listed, 12 goes between them.
  std::vector<Am*>& list = run().module.vector_list;
  // An equal vector goes in front of the one already listed.
  auto at = std::find_if(list.begin(), list.end(), [&](const Am* other) {
    return descriptor(unqualified_type(other->type))->vector >= f->vector;
  });
  list.insert(at, am);
}

void fill_xl_entry_M03(const char* name, int n) {
  std::vector<LibraryRoutine>& table = run().module.library_routines;
  // A null name sets up the table with empty entries 0 to n and discards what it held. This must
  // come before the calls with a name, which fill one entry each and accept an entry only once.
  if (name == nullptr) {
    table.assign(static_cast<std::size_t>(n) + 1, LibraryRoutine{nullptr, false, nullptr});
    return;
  }
  if (n < 0 || static_cast<std::size_t>(n) >= table.size() || table[static_cast<std::size_t>(n)].name != nullptr)
    report_internal_error_M00("fill_xl_entry_M03", " Double definition or outside range", n, 0);
  table[static_cast<std::size_t>(n)].name = name;
}

LibraryRoutine* library_symbol_M03(int n) {
  std::vector<LibraryRoutine>& table = run().module.library_routines;
  if (n < 0 || static_cast<std::size_t>(n) >= table.size() || table[static_cast<std::size_t>(n)].name == nullptr)
    report_internal_error_M00("ref_library_symbol_M03", " Missing definition or outside range", n, 0);
  LibraryRoutine& entry = table[static_cast<std::size_t>(n)];
  // The symbol is made on the first request and kept in the entry, so later calls give the same
  // one. Its label number holds n, by which the object writer finds the routine again when it
  // needs an extern number.
  if (entry.am == nullptr) {
    Am* am = make<Am>();
    am->type = simple_type(0);
    am->storage_class = kExtern;
    // The external numbers of a module run without a gap, and only the
    // routines the module uses are declared: the number comes with the
    // first reference.
    am->segment = kUnnumberedExtern;
    am->label_number = n;
    auto* node = make<SymbolNode>();
    node->name = entry.name;
    node->binding = am;
    am->name = node;
    entry.am = am;
  }
  return &entry;
}

LibraryRoutine* ref_library_symbol_M03(int n) {
  LibraryRoutine* entry = library_symbol_M03(n);
  // The flag makes repeated references share one extern number instead of using up a new one each
  // time.
  if (!entry->used) {
    entry->used = true;
    entry->am->segment = next_extern_number_M03();
  }
  return entry;
}

void save_am_refs(Am* function_am, Am* flist_am) {
  if (function_am == nullptr || flist_am == nullptr)
    report_internal_error_M00("save_am_refs - M03", "no am", function_am != nullptr, flist_am != nullptr);
  run().module.flist_map.push_back(FlistPair{function_am, flist_am});
}

Am* get_flist_am_M03(const Am* function_am) {
  if (function_am == nullptr) report_internal_error_M00("get_flist_am_M03", "no amp", 0, 0);
  Am* found = nullptr;
  // The scan does not stop at a match, so if a function was paired more than once the latest pair
  // wins.
  for (const FlistPair& p : run().module.flist_map)
    if (p.function == function_am) found = p.flist;
  return found;
}

// The reverse search over the same pairs, with the same preference for the latest.
Am* get_orig_am_M03(const Am* flist_am) {
  if (flist_am == nullptr) report_internal_error_M00("get_orig_am_M03", "no amp", 0, 0);
  Am* found = nullptr;
  for (const FlistPair& p : run().module.flist_map)
    if (p.flist == flist_am) found = p.function;
  return found;
}

// Makes the module's own symbol, in segment 6, with a copied type and a new function number. The
// name must still be unbound.
Am* create_flist_M03(Am* function_am, int value, const char* name) {
  SymbolNode* node = lookup_symbol(name);
  if (node->binding != nullptr) report_internal_error_M00("create_flist_M03", "Name already taken", 0, 0);
  Am* am = make<Am>();
  am->type = copy_function_type(unqualified_type(function_am->type));
  am->value = value;
  am->segment = 6;
  am->storage_class = function_am->storage_class;
  am->name = node;
  number_function_M03(am);
  node->binding = am;
  return am;
}

LocationRecord* add_flist_reference_M03(Am* function_am, int word_a, int word_b, const char* name) {
  SymbolNode* node = lookup_symbol(name);
  Am* flist = am_of(node);
  // Only the first reference under a name makes the extern symbol and uses up numbers; later ones
  // reuse it. Each call still adds a pair and puts a location record at the head of the reference
  // list.
  if (flist == nullptr) {
    flist = make<Am>();
    flist->type = copy_function_type(unqualified_type(function_am->type));
    flist->storage_class = kExtern;
    flist->segment = next_extern_number_M03();
    flist->name = node;
    number_function_M03(flist);
    node->binding = flist;
  }
  save_am_refs(function_am, flist);
  auto* r = make<LocationRecord>();
  *r = LocationRecord{word_a, word_b, flist->references};
  flist->references = r;
  return r;
}

namespace {

void number_symbol_M03(SymbolNode* node) {
  Am* am = am_of(node);
  if (am == nullptr || am->scope_level != 0) return;
  Type* t = unqualified_type(am->type);
  // A code pointer passes the interrupt memory on to the function type it points to, even if that
  // pointer itself gets no number.
  if (t->kind >= kFirstCodePointer && t->kind <= kLastCodePointer) {
    if (Type* target = unqualified_type(next_type(t)); target != nullptr && target->kind == kFunction)
      interrupt_memory(descriptor(target));
  }
  const bool referenced = am->referenced || am->references != nullptr;
  if (am->storage_class == kExtern) {
    if (t->kind != kFunction) {
      if (referenced) am->segment = next_extern_number_M03();
      return;
    }
    FunctionDescriptor* f = descriptor(t);
    interrupt_memory(f);
    // Declared extern but defined here: it is numbered as a defined function and becomes global,
    // so it takes no extern number.
    if (f->flags & 0x1) {
      give_function_number(am);
      am->storage_class = kGlobal;
      return;
    }
    // An unreferenced function gets no number, nor does one with bit 0x10000 set and bit 0x400
    // clear.
    if (!referenced || ((f->flags & 0x10000) && !(f->flags & 0x400))) return;
    f->flags &= ~0x10000u;
    number_function_M03(am);
    bind_function_am_M03(am);
    am->segment = next_extern_number_M03();
    return;
  }
  if (am->storage_class == kStatic && am->type->kind == kFunction) {
    FunctionDescriptor* f = descriptor(am->type);
    if (f->flags & 0x1) {
      const CfeData& c = run().cfe;
      if (c.flist_list != nullptr && c.flist_banking != 0 && (!(f->flags & 0x400) || (f->flags & 0x214)))
        f->flags &= ~0x80u;
      give_function_number(am);
      return;
    }
    // An undefined static function loses its binding either way; only a referenced one is an
    // error.
    if (referenced) {
      run().cfe.msg_text = node->name;
      report_error_M00(97);
    }
    node->binding = nullptr;
  }
}

}  // namespace

void number_symbols_M03() {
  // Numbers follow the order of names, not of declarations, so moving a declaration in the source
  // does not renumber symbols.
  for (SymbolNode* node : symbols_in_name_order()) number_symbol_M03(node);
}

// The vector entries of the interrupt and trap functions go into INTVEC at
// their vectors, in ascending order; the segment's size is the position
// reached. A gap before a vector is reserved space; a vector below the
// position (two functions on one vector, or an entry running into the
// next vector) is error 143.
void lay_out_interrupt_vectors_M03() {
  if (!vector_layout()) return;
  ModuleState& m = run().module;
  SegmentEntry& intvec = m.segments[kIntvecSegment];
  CvmRecord* previous = switch_to_segment(kIntvecSegment);
  for (Am* am : m.vector_list) {
    const std::int32_t vector = descriptor(unqualified_type(am->type))->vector;
    // Starting from size 0, a vector of 8 reserves 8 bytes; if its entry takes 4, the position is
    // 12. A next vector of 16 reserves 4 more, while one of 10 is an error.
    if (vector < intvec.size) {
      report_error_M00(143);
    } else if (vector > intvec.size) {
      CvmRecord* gap = append_CVM(kCvmReserve);
      gap->parst = kIntvecSegment;
      gap->aux = vector;
      gap->value = vector - intvec.size;
    }
    intvec.size = vector + gen_vector_entry_P00(am);
  }
  restore_list_tail(kIntvecSegment, previous);
}

}  // namespace compiler
