/*
 * Keeps the holders of 22 registers in a table and derives from their references how busy each
 * register is. Taking a register first spills the holders that stand in the way, then links a new
 * reference. Taking, cloning, repricing and releasing all recompute the whole family, so the
 * stored priorities stay in step with the reference lists. The table must be filled and sorted by
 * init_regvar_services_P30 before any lookup. The optimizer reaches the same table through the
 * hooks installed there, takes registers at priority 1 and chooses them by class mask.
 */
#include "compiler/codegen/reg_desc.h"

#include <algorithm>
#include <initializer_list>

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/front_end.h"
#include "compiler/codegen/spill.h"
#include "compiler/encoder/encoder_state.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

// One row for each class bit that set_regvar_classes_P20 hands out, from 1 to 64.
const std::array<RegClassCost, 7> kRegClassCosts = {{
    {1, 2, 5}, {2, 2, 8}, {4, 4, 8}, {8, 4, 12}, {16, 3, 6}, {32, 3, 9}, {64, 3, 9}}};

namespace {

RegDescState& st() { return codegen_state().descs; }

// The 22 descriptors: each 16-bit register with its byte halves.
struct Family {
  int16_t word, high, low;
};
// A belongs to no family here and is added on its own by init_regvar_services_P30, which makes 1 +
// 7 * 3 = 22 descriptors.
constexpr Family kFamilies[] = {{R_HL, R_H, R_L},   {R_BC, R_B, R_C},         {R_DE, R_D, R_E},
                                {R_IY, R_IYH, R_IYL}, {R_IX, R_IXH, R_IXL},     {R_BC_ALT, R_B_ALT, R_C_ALT},
                                {R_DE_ALT, R_D_ALT, R_E_ALT}};

[[noreturn]] void fail(const char* function, const char* text, int32_t p0 = 0, int32_t p1 = 0) {
  internal_error_M30(function, text, p0, p1);
}

uint32_t own_priority(const RegDesc* d) {
  uint32_t p = 0;
  for (const RegRef* r = d->refs_head; r; r = r->next) p = std::max(p, r->priority);
  return p;
}

// A byte half is busy as far as its own holders and its word's own holders
// make it; a word as far as its own holders and either half's.
void update_family(RegDesc* d) {
  // The work starts at the word whichever member changed, because one change reaches the others. A
  // reference of 0x20000 on L alone gives L and HL 0x20000 and leaves H at 0; on HL it gives all
  // three 0x20000.
  RegDesc* word = d->parent ? d->parent : d;
  const uint32_t word_own = own_priority(word);
  uint32_t word_priority = word_own;
  for (RegDesc* part : word->parts) {
    if (!part) continue;
    const uint32_t p = std::max(own_priority(part), word_own);
    // A half made busy through its word counts as taken too; falling back to 0 does not remove the
    // mark.
    if (p != part->priority && p) part->taken = 1;
    part->priority = p;
    word_priority = std::max(word_priority, own_priority(part));
  }
  word->priority = word_priority;
}

// The newest reference goes to the head of the list. The priority of the descriptor is not touched
// here, so the caller must run update_family afterwards.
RegRef* new_ref(RegDesc* d, uint32_t priority) {
  RegRef* r = st().free_refs;
  if (r)
    st().free_refs = r->next;
  else
    r = static_cast<RegRef*>(front_end().allocate(sizeof(RegRef)));
  *r = {d->refs_head, d, 0, priority, d->regno};
  d->refs_head = r;
  return r;
}

bool has_ref(const RegDesc* d, const RegRef* ref) {
  for (const RegRef* r = d->refs_head; r; r = r->next)
    if (r == ref) return true;
  return false;
}

void check_ref(const char* function, const RegRef* ref) {
  // A record on the free list has a null desc, so releasing it twice ends here unless it has been
  // reused in between.
  if (!ref || !ref->desc) fail(function, "Null register reference");
  if (!has_ref(ref->desc, ref)) fail(function, "Register reference not valid", ref->regno);
}

// Frees a descriptor by spilling the holders of its family that stand in
// the way: the parent's first, then its own and its parts'.
void free_for_taking(RegDesc* d) {
  // Each spill must release the reference it was given, else the holder
  // cannot give the register up.
  auto spill_holders = [d](RegDesc* x) {
    while (x && x->refs_head) {
      RegRef* holder = x->refs_head;
      spill_reg_P20(holder);
      if (x->refs_head == holder)
        fail("get_this_reg_P32", "Register not released", d->regno, static_cast<int32_t>(d->priority));
    }
  };
  // The sibling of a byte half is left alone: taking L spills the holders of HL and L, while a
  // holder of H keeps its register.
  if (d->parent) spill_holders(d->parent);
  spill_holders(d);
  for (RegDesc* part : d->parts) spill_holders(part);
  update_family(d);
  if (d->priority != 0) fail("get_this_reg_P32", "Register not released", d->regno, static_cast<int32_t>(d->priority));
}

}  // namespace

void init_regvar_services_P30() {
  RegDescState& s = st();
  s.free_refs = nullptr;
  // The numbers first, sorted for the binary search; then the relations.
  int n = 0;
  s.descs[n++] = {R_A, nullptr, {}, 0, 0, nullptr, 0};
  for (const Family& f : kFamilies)
    for (int16_t r : {f.word, f.high, f.low}) s.descs[n++] = {r, nullptr, {}, 0, 0, nullptr, 0};
  // The family pointers are set only after the sort, since sorting moves the records and would
  // leave earlier pointers on other registers.
  std::stable_sort(s.descs.begin(), s.descs.end(), [](const RegDesc& a, const RegDesc& b) { return a.regno < b.regno; });
  for (const Family& f : kFamilies) {
    RegDesc* word = find_reg_P32(f.word);
    word->parts[0] = find_reg_P32(f.high);
    word->parts[1] = find_reg_P32(f.low);
    word->parts[0]->parent = word->parts[1]->parent = word;
  }
  if (RegvarHooks* h = front_end().regvar) {
    h->get_reg = get_reg_P32;
    h->get_parent_reg = get_parent_reg_P32;
    h->get_part_reg = get_part_reg_P32;
    h->release_xmodule_reg = release_xmodule_reg;
    h->reg_class_mask = reg_class_mask_P30;
    h->find_free_part_reg = find_free_part_reg_P32;
    h->is_reg_free = is_reg_free_P32;
    h->take_reg = take_reg_P32;
    h->reg_number = reg_number_P32;
    h->class_costs = kRegClassCosts.data();
    h->regvar_list = nullptr;
  }
}

void set_regvar_classes_P20() {
  const CodegenState& s = codegen_state();
  const uint32_t ext = encoder_state().z80_ext_flags;
  const bool de = s.de_regvars_allowed, iy = s.iy_regvars_allowed, u = ext & EXT_UNDOCUMENTED,
             a = ext & EXT_ALTERNATE;
  for (RegDesc& d : st().descs) {
    // Registers the switch does not name, such as A, HL and BC, keep mask 0 and so never match a
    // class search.
    uint32_t c = 0;
    switch (d.regno) {
      case R_D: case R_E: c = de ? 1 : 0; break;
      case R_DE: c = de ? 2 : 0; break;
      case R_IYH: case R_IYL: c = iy && u ? 4 : 0; break;
      case R_IXH: case R_IXL: c = u ? 4 : 0; break;
      case R_IY: c = iy ? 8 : 0; break;
      case R_IX: c = 8; break;
      case R_B_ALT: case R_C_ALT: case R_D_ALT: case R_E_ALT: c = a ? 16 : 0; break;
      case R_BC_ALT: c = a ? 32 : 0; break;
      case R_DE_ALT: c = a ? 64 : 0; break;
      default: break;
    }
    d.class_mask = c;
  }
}

RegDesc* find_reg_or_null(int r) {
  auto& d = st().descs;
  auto it = std::lower_bound(d.begin(), d.end(), r, [](const RegDesc& x, int v) { return x.regno < v; });
  return it != d.end() && it->regno == r ? &*it : nullptr;
}

RegDesc* find_reg_P32(int r) {
  RegDesc* d = find_reg_or_null(r);
  if (!d) fail("find_reg_P32", "No such register", r);
  return d;
}

uint32_t reg_priority_of_P32(int r) { return find_reg_P32(r)->priority; }

int16_t get_this_reg_P32(RegDesc* d, uint32_t priority, RegRef** slot) {
  if (priority == 0) fail("get_this_reg_P32", "Atempting to set \"free\" priority");
  // The priority can come from the word or a half, so a spill may be needed even when d has no
  // references of its own.
  if (d->priority != 0) free_for_taking(d);
  *slot = new_ref(d, priority);
  d->taken = 1;
  update_family(d);
  return d->regno;
}

// Adds a holder beside the present ones instead of spilling them, for instance for L while HL is
// held. The register must therefore be busy already.
int16_t get_related_reg_P32(RegDesc* d, uint32_t priority, RegRef** slot) {
  if (priority == 0) fail("get_related_reg_P32", "Atempting to set \"free\" priority");
  if (d->priority == 0) fail("get_related_reg_P32", "No related register allocated", d->regno);
  *slot = new_ref(d, priority);
  d->taken = 1;
  update_family(d);
  return d->regno;
}

// Returns the priority that remains, 0 when no other reference keeps the register busy.
uint32_t release_reg_P32(RegRef* ref) {
  check_ref("release_reg_P32", ref);
  RegDesc* d = ref->desc;
  for (RegRef** p = &d->refs_head; *p; p = &(*p)->next)
    if (*p == ref) {
      *p = ref->next;
      break;
    }
  update_family(d);
  *ref = {st().free_refs, nullptr, 0, 0, 0};
  st().free_refs = ref;
  return d->priority;
}

// The clone is a reference of its own: the register stays busy until both are released.
RegRef* clone_reg_P32(RegRef* ref, uint32_t priority) {
  check_ref("clone_reg_P32", ref);
  if (priority == 0) fail("clone_reg_P32", "Atempting to set \"free\" priority");
  RegRef* r = new_ref(ref->desc, priority);
  update_family(ref->desc);
  return r;
}

void set_priority_P32(RegRef* ref, uint32_t priority) {
  check_ref("set_priority_P32", ref);
  if (priority == 0) fail("set_priority_P32", "Atempting to set \"free\" priority");
  ref->priority = priority;
  update_family(ref->desc);
}

void leave_register_P32() {
  // The number reported is the index in the sorted table, not the register number.
  for (size_t i = 0; i < st().descs.size(); ++i)
    if (st().descs[i].refs_head) fail("leave_register_P32", "Register not deallocated", static_cast<int32_t>(i));
}

void reset_reg_descs_P32() {
  // The taken marks are cleared as well, whereas release_all_refs_P32 leaves them standing.
  for (RegDesc& d : st().descs) {
    d.priority = 0;
    d.taken = 0;
    d.refs_head = nullptr;
  }
}

void release_all_refs_P32() {
  for (RegDesc& d : st().descs)
    while (d.refs_head) release_reg_P32(d.refs_head);
}

// Searches from the highest register number down and never spills. The reference is not handed to
// the caller; it stays in the descriptor's list, where release_xmodule_reg finds it.
int get_reg_P32(RegDesc** out, uint32_t class_mask) {
  for (auto it = st().descs.rbegin(); it != st().descs.rend(); ++it)
    if (it->priority == 0 && (it->class_mask & class_mask)) {
      RegRef* ref = nullptr;
      get_this_reg_P32(&*it, 1, &ref);
      *out = &*it;
      return it->regno;
    }
  *out = nullptr;
  return 0;
}

namespace {
// A positive n counts from 1 and picks that relative, still subject to the mask. Otherwise the
// first relative of a wanted class is taken, and with mask 0 nothing is found. The caller's
// pointer is overwritten either way, with null on failure.
int related(RegDesc** d, uint32_t class_mask, int n, RegDesc* const* list, int count) {
  RegDesc* found = nullptr;
  if (n > 0) {
    found = n <= count ? list[n - 1] : nullptr;
    if (found && class_mask && !(found->class_mask & class_mask)) found = nullptr;
  } else if (class_mask) {
    for (int i = 0; i < count && !found; ++i)
      if (list[i] && (list[i]->class_mask & class_mask)) found = list[i];
  }
  *d = found;
  return found ? found->regno : 0;
}
}  // namespace

int get_parent_reg_P32(RegDesc** d, uint32_t class_mask, int n) {
  RegDesc* parent = (*d)->parent;
  return related(d, class_mask, n, &parent, parent ? 1 : 0);
}

int get_part_reg_P32(RegDesc** d, uint32_t class_mask, int n) {
  RegDesc* parts[2] = {(*d)->parts[0], (*d)->parts[1]};
  return related(d, class_mask, n, parts, parts[0] ? 2 : 0);
}

void release_xmodule_reg(RegDesc* d) {
  // Only the newest reference is dropped, so another one that keeps the register busy ends in the
  // error below.
  if (d->refs_head) release_reg_P32(d->refs_head);
  if (d->priority != 0) fail("release_xmodule_reg - P32", "Not zero", d->regno, static_cast<int32_t>(d->priority));
}

uint32_t reg_class_mask_P30(RegDesc* d) { return d->class_mask; }

int find_free_part_reg_P32(RegDesc** d, uint32_t class_mask) {
  // The high half is offered first, and a mask of 0 accepts either class.
  for (RegDesc* part : (*d)->parts)
    if (part && part->priority == 0 && (class_mask == 0 || (part->class_mask & class_mask))) {
      *d = part;
      return part->regno;
    }
  *d = nullptr;
  return 0;
}

int is_reg_free_P32(RegDesc* d) { return d->priority == 0 ? 1 : 0; }

// Unlike get_reg_P32, this spills the present holders when the register is busy.
int take_reg_P32(RegDesc* d) {
  RegRef* ref = nullptr;
  return get_this_reg_P32(d, 1, &ref);
}

int reg_number_P32(RegDesc* d) { return d->regno; }

}  // namespace codegen
