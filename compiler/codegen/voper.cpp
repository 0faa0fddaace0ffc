/*
 * Manages the storage and the states of virtual operands and of the operand records they point to.
 * A voper is live on a circular list around a fixed head, hidden, or on the free list, and its
 * prev link alone tells which. Allocation tries the free lists before asking the front end for
 * memory. Vopers and operand records are released separately: giving back a voper does not free
 * the records in its loc and home.
 */
#include "compiler/codegen/voper.h"

#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/front_end.h"
#include "compiler/encoder/front_end_output.h"

namespace codegen {

namespace {

VoperLists& lists() { return codegen_state().vopers; }
Voper* head() { return &lists().live; }

// The state of a fresh voper: everything null or zero except parst, which is -1.
constexpr Voper kTemplate = {nullptr, nullptr, {}, {}, {}, nullptr, nullptr, 0, 0, 0, 0, 0, -1, 0, 0};

[[noreturn]] void fail(const char* function, const char* text) { internal_error_M30(function, text, 0, 0); }

void link_front(Voper* v) {
  Voper* h = head();
  v->next = h->next;
  v->prev = h;
  h->next->prev = v;
  h->next = v;
}

void unlink(Voper* v) {
  v->prev->next = v->next;
  v->next->prev = v->prev;
}

// A null prev means free and a prev pointing to the voper itself means hidden.
bool is_live(const Voper* v) { return v && v->prev && v->prev != v; }

asm_rec* next_free(const asm_rec* a) { return static_cast<asm_rec*>(const_cast<void*>(a->expr)); }

}  // namespace

void init_voper_lists_P30() {
  VoperLists& l = lists();
  l.live = kTemplate;
  l.live.next = l.live.prev = head();
  l.free_vopers = nullptr;
  l.free_asm_recs = nullptr;
}

Voper* new_voper_rec_P30() {
  VoperLists& l = lists();
  // The head's next is null only before the first setup, so the lists initialise themselves on
  // first use.
  if (!l.live.next) init_voper_lists_P30();
  Voper* v = l.free_vopers;
  if (v)
    l.free_vopers = v->next;
  else
    v = static_cast<Voper*>(front_end().allocate(sizeof(Voper)));
  *v = kTemplate;
  link_front(v);
  return v;
}

void release_voper_rec_P30(Voper* v) {
  const int state = voper_rec_state_P30(v);
  if (state == 0) fail("release_voper_rec_P30", "Voper not allocated");
  // A hidden voper is on no list, so only a live one is unlinked.
  if (state == 1) unlink(v);
  v->next = lists().free_vopers;
  // The null prev marks the voper as free; a second release then fails the check above.
  v->prev = nullptr;
  lists().free_vopers = v;
}

void clear_voper_rec_P30(Voper* v) {
  if (!v) fail("clear_voper_rec_P30", "Voper is NULL");
  // The links survive the reset, so a live voper keeps its place and a hidden one stays hidden.
  Voper* next = v->next;
  Voper* prev = v->prev;
  *v = kTemplate;
  v->next = next;
  v->prev = prev;
}

int voper_rec_state_P30(const Voper* v) {
  if (!v || !v->prev) return 0;
  return v->prev == v ? 2 : 1;
}

void hide_voper_rec_P30(Voper* v) {
  if (!is_live(v)) fail("hide_voper_rec_P30", "Voper not allocated");
  unlink(v);
  v->next = v->prev = v;
}

void unhide_voper_rec_P30(Voper* v) {
  if (voper_rec_state_P30(v) != 2) fail("unhide_voper_rec_P30", "Voper not hidden");
  link_front(v);
}

Voper* find_next_voper_P30(Voper* v) {
  if (!lists().live.next) return nullptr;
  if (v && !is_live(v)) fail("find_next_voper_P30", "Voper not allocated");
  // Null starts at the front, and reaching the head again ends the walk. A voper released during a
  // walk cannot be passed back in.
  Voper* n = v ? v->next : head()->next;
  return n == head() ? nullptr : n;
}

Voper* find_voper_of_var_P30(const void* variable_am) {
  for (Voper* v = find_next_voper_P30(nullptr); v; v = find_next_voper_P30(v))
    if (v->home[0] && v->home[0]->expr == variable_am) return v;
  return nullptr;
}

asm_rec* new_asm_rec_P30() {
  VoperLists& l = lists();
  asm_rec* a = l.free_asm_recs;
  if (a)
    l.free_asm_recs = next_free(a);
  else
    a = static_cast<asm_rec*>(front_end().allocate(sizeof(asm_rec)));
  *a = no_operand();
  return a;
}

void free_asm_rec_P30(asm_rec* a) {
  if (!a) return;
  // The expr field doubles as the free-list link, so the operand's contents are lost from here on.
  a->expr = lists().free_asm_recs;
  lists().free_asm_recs = a;
}

asm_rec* copy_asm_rec_P30(asm_rec* dst, const asm_rec* src) {
  if (!src) fail("copy_asm_rec_P30", "source is NULL");
  if (!dst) dst = new_asm_rec_P30();
  *dst = *src;
  return dst;
}

void clear_asm_rec_P30(asm_rec* a) {
  if (!a) fail("clear_asm_rec_P30", "Assembler record is NULL");
  *a = no_operand();
}

void new_asm_recs_P30(asm_rec** array, int n) {
  for (int i = 0; i < n; ++i) {
    // Records already in the array are reset and kept; only empty entries take a new one.
    if (array[i])
      clear_asm_rec_P30(array[i]);
    else
      array[i] = new_asm_rec_P30();
  }
}

void free_asm_recs_P30(asm_rec** array, int n) {
  for (int i = 0; i < n; ++i) {
    free_asm_rec_P30(array[i]);
    array[i] = nullptr;
  }
}

void copy_asm_recs_P30(asm_rec** dst, asm_rec* const* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] = copy_asm_rec_P30(dst[i], src[i]);
}

void free_all_vopers_P30() {
  // Without this test an uninitialised list would be walked. The loop below restarts from the
  // front each time, because a release overwrites the voper's next link.
  if (!lists().live.next) return;
  while (Voper* v = find_next_voper_P30(nullptr)) release_voper_rec_P30(v);
}

}  // namespace codegen
