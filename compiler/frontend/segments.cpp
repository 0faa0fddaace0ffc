// The module's segment table: one CVM list per segment, the default names,
// and the joining of the lists at the end of the module.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_records.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

ModuleState& ms() { return run().module; }

// Zeroing the arena memory gives null links, which the list code relies on as the end marks.
CvmRecord* new_record(std::int32_t op) {
  auto* r = static_cast<CvmRecord*>(arena_alloc_M00(sizeof(CvmRecord)));
  std::memset(static_cast<void*>(r), 0, sizeof(CvmRecord));
  r->op = op;
  return r;
}

void check_segment(int segment, const char* function) {
  if (segment < 0 || segment >= kSegments) report_internal_error_M00(function, "unallowed seg_nr", segment, 0);
}

constexpr const char* kTypeNames[8] = {"UNTYPED", "CODE", "DATA", "XDATA", "IDATA", "BIT", "REGISTER", "CONST"};

// The text is built on the stack, so the arena copy is what lets the name outlive this call.
char* numbered(const char* stem, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%d", stem, n);
  return arena_copy_text(text);
}

}  // namespace

// Inserts behind list_tail rather than at the end of the list, keeping any records that follow it
// linked both ways. With no tail yet, the record starts a list of its own.
CvmRecord* new_list_record(std::int32_t op) {
  ModuleState& m = ms();
  CvmRecord* r = new_record(op);
  if (m.list_tail != nullptr) {
    r->prev = m.list_tail;
    r->next = m.list_tail->next;
    if (r->next != nullptr) r->next->prev = r;
    m.list_tail->next = r;
  }
  m.list_tail = r;
  return r;
}

// Unlike new_list_record, this also makes the record the module's current one.
CvmRecord* append_CVM(std::int32_t op) {
  CvmRecord* r = new_list_record(op);
  ms().current = r;
  return r;
}

void init_segment_lists_M03() {
  ModuleState& m = ms();
  for (int i = 0; i < kSegments; ++i) {
    CvmRecord* head = new_record(kCvmSegmentHead);
    head->parst = i;
    // Head and tail are the same record while a segment is empty. The low five bits of the type
    // word start at zero and are filled by set_segment_type_M30.
    m.segments[i] = SegmentEntry{nullptr, 0, 0, head, head, static_cast<std::uint16_t>(i == 5 ? 0x60 : 0x20), 0};
  }
  for (int i = 0; i < kSegmentTypes; ++i) m.segment_type_names[i] = i < 8 ? kTypeNames[i] : "UNTYPED";
  // Records go to segment 0 until switch_to_segment is called.
  m.list_tail = m.segments[0].tail;
}

void init_segment_names() {
  ModuleState& m = ms();
  const CfeData& c = run().cfe;
  const bool prom = c.promable != 0;
  const bool strings_in_data = c.strings_in_data != 0;
  auto name = [&](int i, const char* text, bool reserve = false) {
    m.segments[i].name = text;
    m.segments[i].reserve_only = reserve ? 1 : 0;
  };
  const char* code = run().options.code_segment_name;
  name(0, code != nullptr ? code : "CODE");
  name(1, strings_in_data ? (prom ? "CCSTR" : "WCSTR") : "CSTR");
  if (prom && strings_in_data) name(2, "ECSTR", true);
  name(3, c.promable_forced ? "SWITCH" : "ZVECT");
  name(4, "CONST");
  name(5, "INTVEC");
  name(6, "FLIST");
  name(7, "TEMP");
  name(8, "SHORTAD", true);
  name(9, "NO_INIT", true);
  // The eight groups take three numbers each, from 10 to 33: group 7 has 31, 32 and 33. Without
  // promable only the first of each group is named.
  for (int n = 0; n < 8; ++n) {
    if (prom) {
      name(10 + 3 * n, numbered("UDATA", n), true);
      name(11 + 3 * n, numbered("IDATA", n), true);
      name(12 + 3 * n, numbered("CDATA", n));
    } else {
      name(10 + 3 * n, numbered("DATA", n));
    }
  }
  name(34, "BITVARS", true);
  name(kFrameSegment, "***");
}

// Until the matching restore_list_tail, new records go to this segment. The caller must keep the
// returned tail and give it back with the same segment number; nested switches are undone in
// reverse order.
CvmRecord* switch_to_segment(int segment) {
  ModuleState& m = ms();
  CvmRecord* previous = m.list_tail;
  m.list_tail = m.segments[segment].tail;
  return previous;
}

void restore_list_tail(int segment, CvmRecord* previous_tail) {
  ModuleState& m = ms();
  // The segment's tail must be saved before list_tail is replaced, or the records added since the
  // switch would be lost to later appends.
  m.segments[segment].tail = m.list_tail;
  m.list_tail = previous_tail;
}

// Appends the lists of the used segments behind segment 0 and puts one switch record for each
// directly behind the given record. With segments 1 and 4 in use the order is: the given record,
// switch 1, switch 4, the rest of segment 0, list 1, list 4.
void concat_segment_lists(CvmRecord* after) {
  ModuleState& m = ms();
  const CfeData& c = run().cfe;
  if (c.promable && c.strings_in_data) m.segments[2].size = m.segments[1].size;
  // These sizes are copied before the loop because it skips segments of size 0; each reserving
  // segment thus counts as used when its partner has data.
  for (int n = 0; n < 8; ++n) m.segments[11 + 3 * n].size = m.segments[12 + 3 * n].size;
  CvmRecord* tail = m.list_tail;
  for (int i = 1; i < kSegments; ++i) {
    if (i == kFrameSegment || m.segments[i].size == 0) continue;
    SegmentEntry& s = m.segments[i];
    tail->next = s.head;
    s.head->prev = tail;
    CvmRecord* change = new_record(kCvmSegmentSwitch);
    change->parst = i;
    change->next = after->next;
    change->prev = after;
    if (after->next != nullptr) after->next->prev = change;
    after->next = change;
    if (tail == after) tail = change;
    // Moving on to the new switch record keeps the switches in ascending segment order.
    after = change;
    tail = s.tail;
  }
  m.segments[0].tail = tail;
  m.list_tail = tail;
}

// Gives null when the segment is empty or its first record after the head is not a label.
Am* first_am_in_seg_M30(int segment) {
  if (segment < 0 || segment >= kSegments || ms().segments[segment].head->op != kCvmSegmentHead)
    report_internal_error_M00("first_am_in_seg_M30", "Illegal segment", segment, 0);
  const CvmRecord* first = ms().segments[segment].head->next;
  return first != nullptr && first->op == kCvmLabel ? label_am(first) : nullptr;
}

// Returns kSegments, one past the last valid number, when no name matches; unnamed segments are
// passed over.
int find_segment_by_name(const char* name) {
  for (int i = 0; i < kSegments; ++i)
    if (ms().segments[i].name != nullptr && std::strcmp(ms().segments[i].name, name) == 0) return i;
  return kSegments;
}

void set_code_segment_name_M30(const char* name) {
  SegmentEntry& code = ms().segments[0];
  // The name is replaced only while it is still "CODE", so a name from the options or an earlier
  // call stays.
  if (code.name != nullptr && std::strcmp(code.name, "CODE") == 0) code.name = arena_copy_text(name);
}

const char* get_code_segment_name_M30() { return ms().segments[0].name; }

void set_segment_type_name_M30(int type, const char* name) {
  if (type < 0 || type >= kSegmentTypes)
    report_internal_error_M00("set_segment_type_name_M30", "unallowed seg_nr", type, 0);
  // Only the pointer is stored, so the string must live as long as the table is used.
  ms().segment_type_names[type] = name;
}

void set_segment_type_M30(int segment, int type) {
  check_segment(segment, "set_segment_type_M30");
  if (type < 0 || type >= kSegmentTypes)
    report_internal_error_M00("set_segment_type_M30", "unallowed seg_type", type, 0);
  std::uint16_t& word = ms().segments[segment].type_word;
  // Replaces the low five bits and keeps the flags above them: 0x60 with type 2 becomes 0x62.
  word = static_cast<std::uint16_t>((word & ~0x1fu) | static_cast<unsigned>(type));
}

void set_segment_align_min_M30(int segment, int alignment) {
  check_segment(segment, "set_segment_align_min_M30");
  if (alignment < 0 || alignment > 8)
    report_internal_error_M00("set_segment_align_min_M30", "unallowed alignment", alignment, 0);
  ms().segments[segment].align_min = static_cast<std::int16_t>(alignment);
}

}  // namespace compiler
