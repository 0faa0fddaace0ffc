// Where a declared object lives and what its initializer puts there: the
// segment choice, frame offsets of autos, and the data records of an
// initializer in its segment's list. Initialized static data go to the
// CDATA segment with an equal reserved image in IDATA, which the start-up
// code fills by copying.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expression_parts.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/statements.h"

namespace compiler {
namespace {

ScannerState& sc() { return run().scanner; }
int tok() { return run().scanner.token.code; }
int next() { return scan_M07(); }
CfeData& cfe() { return run().cfe; }
ModuleState& ms() { return run().module; }

enum Token : int { kAssignToken = 31, kConstSegment = 4, kZvectSegment = 3 };

constexpr int kUdata = 10, kIdata = 11, kCdata = 12;

struct InitState {
  int segment = 0;  // receiving the data records
  int depth = 0;    // of do_init
  bool incomplete_bracketing = false;
};
InitState g_init;

SegmentEntry& segment(int n) { return ms().segments[n]; }
std::int32_t& offset() { return segment(g_init.segment).size; }

CvmRecord* data_record(std::int32_t op, std::int32_t parst, std::int32_t aux, std::intptr_t value) {
  CvmRecord* r = append_CVM(op);
  r->parst = parst;
  r->aux = aux;
  r->value = value;
  return r;
}

void emit_data_label(Am* am) {
  CvmRecord* r = append_CVM(-3);
  r->left = am;
  r->value = reinterpret_cast<std::intptr_t>(am);
  am->label_cvm = r;
}

// Emits n bytes of space in the current segment. Long zero runs of
// initialized data are listed in ZVECT, where the start-up code clears
// them, instead of being stored.
void reserve_space(std::int32_t n) {
  if (n <= 0) return;
  const int seg = g_init.segment;
  SegmentEntry& e = segment(seg);
  if (static_cast<std::int64_t>(e.size) + n > static_cast<std::int64_t>(kMaxObjectSize)) {
    // The segment's size word would overflow: the object gets no space.
    report_error_M00(40);
    return;
  }
  if (e.reserve_only) {
    data_record(-105, seg, e.size + n, n);
  } else if (n >= 256 && seg != kConstSegment && (seg < kUdata || seg > 33 || (seg - kUdata) % 3 != 2) &&
             seg < kFirstUserSegment) {
    Am* first = new_label(seg, 0);
    first->value = e.size;
    Am* second = new_label(seg, 0);
    second->value = e.size + n;
    const int length = cfe().zvect_len != 0 ? cfe().zvect_len : cfe().addr_size;
    CvmRecord* previous = switch_to_segment(kZvectSegment);
    data_record(-107, length, 0, reinterpret_cast<std::intptr_t>(first));
    data_record(-107, length, 0, reinterpret_cast<std::intptr_t>(second));
    segment(kZvectSegment).size += 2 * length;
    restore_list_tail(kZvectSegment, previous);
    emit_data_label(first);
    data_record(-105, seg, e.size + n, n);
    emit_data_label(second);
  } else {
    data_record(-106, 0, n, 0);
  }
  e.size += n;
}

bool is_char_parst(int kind) { return kind == kChar || kind == kUChar; }

// '{' opens an aggregate's list; without one at the outermost level the
// aggregate has no initializer list.
int initializer_brace(int mode, bool& braced) {
  braced = false;
  if (tok() == kOpenBrace) {
    next();
    braced = true;
    return 0;
  }
  if (g_init.depth == 1 && (mode == 0 || (mode == 2 && tok() != kStringLiteral))) {
    error_and_skip_M00(50, 1);
    return 1;
  }
  if (g_init.depth > 1 && (mode == 0 || (mode == 2 && tok() != kStringLiteral))) g_init.incomplete_bracketing = true;
  return 0;
}

// 0 continue, 1 the list ends, 2 failure.
int initializer_separator() {
  if (tok() == kComma) {
    next();
    return tok() == kCloseBrace ? 1 : 0;
  }
  if (tok() == kCloseBrace) return 1;
  error_and_skip_M00(51, 1);
  return 2;
}

int close_brace(bool braced) {
  if (!braced) return 0;
  if (tok() == kComma) next();
  if (tok() != kCloseBrace) {
    error_and_skip_M00(51, 1);
    return 1;
  }
  next();
  return 0;
}

// The static-initializer value of the next expression, for the target type.
Element* initializer_value(Type* target) {
  es().initializer_type = target;
  if (full_expression(5) != 0) return nullptr;
  return es().top;
}

int scalar_data(Type* type) {
  bool braced = false;
  if (initializer_brace(1, braced) != 0) return 1;
  if (braced && tok() == kOpenBrace) {
    error_and_skip_M00(0, 1);
    return 1;
  }
  Element* e = initializer_value(type);
  if (e == nullptr) return 1;
  const int parst = unqualified_type(type)->kind;
  const auto size = static_cast<std::int32_t>(type_size(type));
  const bool failed = e->kind == kErrorElement || parst_of(e->type) == kErrorType;
  const std::int32_t value = failed ? 0 : e->value;
  offset() += size;
  switch (parst) {
    case kChar: case kUChar: data_record(-110, 0, value, 0); break;
    case kShort: case kUShort: data_record(-112, 0, value, 0); break;
    case kLong: case kULong: data_record(-113, 0, value, 0); break;
    case kInt: case kUInt: case kErrorType: data_record(-111, 0, value, 0); break;
    case kEnum: data_record(size == 1 ? -110 : size == 2 ? -112 : -113, 0, value, 0); break;
    case kFloat: case kDouble: case kLongDouble: {
      if (e->kind == kConstantElement && !is_float_parst(parst_of(e->type))) to_float_constant(e);
      data_record(parst == kFloat ? -114 : parst == kDouble ? -115 : -116, 0, 0,
                  reinterpret_cast<std::intptr_t>(failed ? nullptr : e->real));
      break;
    }
    default:
      if (e->kind == kConstantElement || e->kind == kComputedElement || e->kind == kErrorElement) {
        data_record(-108, size, value, 0);
      } else if (e->kind == kAddressElement) {
        data_record(-107, size, 0, reinterpret_cast<std::intptr_t>(e->am));
      } else if (!failed) {
        report_internal_error_M00("do_init - M21", "Bad pointer init-type", e->kind, parst);
      } else {
        data_record(-108, size, 0, 0);
      }
  }
  return close_brace(braced);
}

int do_init(Type* type);

int array_initializer(Type* type) {
  Type* array = unqualified_type(type);
  DimensionRecord* d = dimension(array);
  Type* element = d->element;
  const auto element_size = static_cast<std::int32_t>(type_size(element));
  const bool char_element = is_char_parst(unqualified_type(element)->kind);
  bool braced = false;
  if (initializer_brace(char_element ? 2 : 0, braced) != 0) return 1;
  std::int32_t count = 0;
  if (char_element && tok() == kStringLiteral) {
    const TokenValue& t = sc().token;
    auto length = static_cast<std::int32_t>(t.length);
    if (d->count != 0 && length > d->count + 1) {
      report_error_M00(104);
      length = d->count;
    } else if (d->count != 0 && length == d->count + 1) {
      length = d->count;
    }
    data_record(-104, length, 0, reinterpret_cast<std::intptr_t>(t.text));
    offset() += length;
    count = element_size != 0 ? length / element_size : 0;
    next();
  } else {
    while (d->count == 0 || count < d->count) {
      if (do_init(element) != 0) return 1;
      ++count;
      if (d->count != 0 && count == d->count) break;
      const int separator = initializer_separator();
      if (separator == 2) return 1;
      if (separator == 1) break;
    }
  }
  if (d->count == 0) {
    d->count = count;
    array->word = static_cast<std::uint32_t>(count * element_size);
  } else if (count < d->count) {
    reserve_space((d->count - count) * element_size);
  }
  return close_brace(braced);
}

int bit_field_value(const FieldRecord* f, std::int32_t& out) {
  Element* e = initializer_value(simple_type(kLong));
  if (e == nullptr) return 1;
  std::int64_t v = e->kind == kConstantElement ? static_cast<std::int32_t>(e->value) : 0;
  if (f->width < 32) {
    const std::int64_t high = (std::int64_t{1} << f->width) - 1;
    const std::int64_t low = -(std::int64_t{1} << (f->width - 1));
    if (v > high || v < low) {
      cfe().msg_number = f->width;
      report_error_M00(93);
    }
    v &= high;
  }
  out = static_cast<std::int32_t>(v);
  return 0;
}

void gen_bit_init(std::int32_t bits, std::int32_t size) {
  switch (size) {
    case 1: data_record(-110, 0, bits, 0); break;
    case 2: data_record(-112, 0, bits, 0); break;
    case 4: data_record(-113, 0, bits, 0); break;
    default: report_internal_error_M00("gen_bit_init - M21", "size error", size, 0);
  }
  offset() += size;
}

// The members that share one storage unit are combined into one value.
int bit_field_group(MemberRecord*& m, int& separator) {
  const long unit = m->offset;
  const FieldRecord* first = field(unqualified_type(m->type));
  const auto size = static_cast<std::int32_t>(type_size(first->base));
  std::int32_t bits = 0;
  for (;;) {
    const FieldRecord* f = field(unqualified_type(m->type));
    bool braced = false;
    if (initializer_brace(1, braced) != 0) return 1;
    std::int32_t value = 0;
    if (bit_field_value(f, value) != 0) return 1;
    if (close_brace(braced) != 0) return 1;
    bits |= static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << f->bit_offset);
    // The separator after the field is read whenever a member follows,
    // also when that member starts another unit: the caller goes on with
    // it, past the comma.
    MemberRecord* following = m->next;
    if (following == nullptr) break;
    separator = initializer_separator();
    if (separator != 0 || following->offset != unit || unqualified_type(following->type)->kind != kBitField) break;
    m = following;
  }
  gen_bit_init(bits, size);
  return separator == 2 ? 1 : 0;
}

int struct_initializer(Type* type) {
  Type* t = unqualified_type(type);
  bool braced = false;
  if (initializer_brace(0, braced) != 0) return 1;
  const std::int32_t start = offset();
  const bool is_union = t->kind == kUnion;
  for (MemberRecord* m = members(t); m != nullptr; m = m->next) {
    if (m->name == nullptr && unqualified_type(m->type)->kind == kBitField) continue;  // an unnamed field
    reserve_space(static_cast<std::int32_t>(start + (is_union ? 0 : m->offset) - offset()));
    int separator = 0;
    if (unqualified_type(m->type)->kind == kBitField) {
      if (bit_field_group(m, separator) != 0) return 1;
      if (separator == 1 || is_union) break;
      if (separator == 0 && m->next != nullptr) continue;
      break;
    }
    if (unqualified_type(m->type)->kind == kArray && type_size(m->type) == 0) {
      cfe().msg_text = m->name != nullptr ? m->name->name : "";
      report_error_M00(64);
      return 1;
    }
    if (do_init(m->type) != 0) return 1;
    if (is_union || m->next == nullptr) break;
    separator = initializer_separator();
    if (separator == 2) return 1;
    if (separator == 1) break;
  }
  reserve_space(static_cast<std::int32_t>(start + static_cast<std::int32_t>(t->word) - offset()));
  return close_brace(braced);
}

int do_init(Type* type) {
  ++g_init.depth;
  // Each level reads at most one brace, and the type bounds the levels.
  int failed = 0;
  const Type* t = unqualified_type(type);
  switch (t->kind) {
    case kArray: failed = array_initializer(type); break;
    case kStruct: case kUnion: failed = struct_initializer(type); break;
    case kBitField: {
      bool braced = false;
      std::int32_t value = 0;
      failed = initializer_brace(1, braced) != 0 || bit_field_value(field(t), value) != 0 ? 1 : 0;
      if (failed == 0) {
        gen_bit_init(value, static_cast<std::int32_t>(type_size(field(t)->base)));
        failed = close_brace(braced);
      }
      break;
    }
    default:
      if ((t->kind >= kChar && t->kind <= kErrorType) || (t->kind >= kFirstDataPointer && t->kind <= kLastCodePointer) ||
          t->kind == kEnum) {
        failed = scalar_data(type);
        break;
      }
      report_internal_error_M00("do_init", "no such case", t->kind, 0);
  }
  --g_init.depth;
  return failed;
}

// Reads the initializer into the current segment; 1 after an error.
int initialize_in_segment(Type* type) {
  next();
  g_init.depth = 0;
  g_init.incomplete_bracketing = false;
  const int failed = do_init(type);
  if (failed == 0 && g_init.incomplete_bracketing && cfe().global_typecheck) report_warning_M00(12);
  return failed;
}

void skip_initializer() {
  int depth = 0;
  for (int code = tok(); code != kEndOfInputToken; code = next()) {
    if (code == kOpenBrace) ++depth;
    else if (code == kCloseBrace) {
      if (depth == 0) return;
      --depth;
    } else if (depth == 0 && (code == kComma || code == kSemicolon)) {
      return;
    }
  }
}

// An auto's initializer is an assignment at run time: the name and '='
// are read again in front of the value.
void run_time_assignment(Am* am) {
  statement_info(1);
  unreachable_warning();
  const TokenValue name{kIdentifier, am->name};
  backup_scan_M07(kAssignToken, kIdentifier);
  sc().token = name;
  if (full_expression(6) != 0) skip_initializer();
}

// Makes room for n more bytes of autos; a frame that would pass the size
// word is error 40 and the object gets no room.
void grow_autos(StatementState& s, std::int32_t n) {
  if (static_cast<std::int64_t>(s.auto_offset) + n > static_cast<std::int64_t>(kMaxObjectSize)) {
    report_error_M00(40);
    return;
  }
  s.auto_offset += n;
}

// An auto aggregate with a list: a nameless object in CONST holds the
// initial data, copied into the frame at run time.
void auto_aggregate(Am* am, Type* type) {
  Am* image = new_label(kConstSegment, 0);
  const int saved = g_init.segment;
  g_init.segment = kConstSegment;
  image->value = segment(kConstSegment).size;
  CvmRecord* previous = switch_to_segment(kConstSegment);
  emit_data_label(image);
  const int failed = initialize_in_segment(type);
  restore_list_tail(kConstSegment, previous);
  g_init.segment = saved;
  if (failed != 0) {
    skip_initializer();
    return;
  }
  const auto completed = static_cast<std::int32_t>(type_size(type));
  StatementState& s = statements();
  grow_autos(s, completed);
  if (s.auto_offset > s.auto_maximum) s.auto_maximum = s.auto_offset;
  const int const_pointer = default_data_pointer();
  data_record(-179, const_pointer, 0, reinterpret_cast<std::intptr_t>(image));
  data_record(cfe().static_autos ? -179 : -182, const_pointer, 0, reinterpret_cast<std::intptr_t>(am));
  data_record(-199, const_pointer * 256 + const_pointer, completed, 0);
  data_record(-190, const_pointer, 0, 0);
}

void allocate_auto(Am* am, bool initialized) {
  StatementState& s = statements();
  const Type* t = unqualified_type(am->type);
  const auto size = static_cast<std::int32_t>(type_size(am->type));
  am->segment = cfe().static_autos ? kTempSegment : kFrameSegment;
  am->value = s.auto_offset;
  if (cfe().static_autos) {
    // With -d the autos live in one static area that functions share.
    am->storage_class = kStatic;
    if (s.static_temp_area == nullptr) s.static_temp_area = new_label(kTempSegment, 0);
  }
  if (!initialized) {
    if (size == 0 && t->kind != kErrorType) {
      cfe().msg_text = am->name->name;
      report_error_M00(64);
    }
    grow_autos(s, size);
  } else if (t->kind == kArray) {
    auto_aggregate(am, am->type);
  } else if (t->kind == kStruct || t->kind == kUnion) {
    // A list needs the CONST image; an expression is assigned.
    next();
    const bool list = tok() == kOpenBrace;
    backup_scan_M07(tok(), kAssignToken);
    if (list) {
      auto_aggregate(am, am->type);
    } else {
      grow_autos(s, size);
      run_time_assignment(am);
    }
  } else {
    grow_autos(s, size);
    run_time_assignment(am);
  }
  if (s.auto_offset > s.auto_maximum) s.auto_maximum = s.auto_offset;
}

// The segment the object's qualifier word places it in, beside the
// IDATA/CDATA/UDATA group of its data memory: a user segment, SHORTAD,
// NO_INIT, or CONST for a const object of the const data memory; 0 none.
struct Placement {
  int memory_index = 0;
  int segment = 0;
};

Placement placement_of(const Am* am) {
  Placement p;
  const std::uint32_t w = am->type->kind == kQualifier ? am->type->word : 0;
  const std::uint32_t memory = w & 0x1f0;
  if ((w & 0x3c00) == 0 && memory >= 0x110) p.memory_index = static_cast<int>(3 * ((memory - 0x110) / 16));
  if (p.memory_index > 21) p.memory_index = 0;
  if (w & 0x3000) p.segment = run().pragmas.user_segment;
  else if (w & 0x400) p.segment = 8;
  else if (w & 0x800) p.segment = 9;
  else if (memory == static_cast<std::uint32_t>(cfe().attr_const_data_default) && is_const_object(am->type))
    p.segment = kConstSegment;
  return p;
}

void allocate_static(Am* am, bool initialized, bool define) {
  const Placement place = placement_of(am);
  int object_segment = (initialized ? kIdata : kUdata) + place.memory_index;
  int data_segment = (initialized ? kCdata : kUdata) + place.memory_index;
  // A segment of its own takes the object itself; one that is only
  // reserved cannot hold initial values.
  int own = place.segment != 0 ? place.segment : run().pragmas.user_segment;
  if (own == kConstSegment && !initialized && run().declarations.block_level == 0) own = 0;
  if (place.segment != 0 && initialized && segment(place.segment).reserve_only) {
    // A segment that is only reserved holds no initial value.
    report_error_M00(43);
    own = 0;
  }
  const bool in_user_segment = own != 0 && !(initialized && segment(own).reserve_only);
  if (in_user_segment) object_segment = data_segment = own;
  am->segment = object_segment;
  if (!define) return;
  const bool local = run().declarations.block_level > 0;
  Am* label = am;
  g_init.segment = data_segment;
  am->value = segment(data_segment).size;
  if (local) {
    label = new_label(object_segment, 0);
    label->value = am->value;
    am->label_number = label->label_number;
  }
  const std::int32_t start = am->value;
  if (!initialized) {
    CvmRecord* previous = switch_to_segment(data_segment);
    emit_data_label(label);
    const auto size = static_cast<std::int32_t>(type_size(am->type));
    if (size == 0 && unqualified_type(am->type)->kind != kErrorType) {
      cfe().msg_text = am->name->name;
      report_error_M00(64);
    }
    reserve_space(size);
    restore_list_tail(data_segment, previous);
    return;
  }
  CvmRecord* previous = switch_to_segment(data_segment);
  if (in_user_segment) emit_data_label(label);
  const int failed = initialize_in_segment(am->type);
  restore_list_tail(data_segment, previous);
  if (failed != 0) skip_initializer();
  if (in_user_segment) return;
  // CDATA holds the value; IDATA the object, laid out alike.
  const auto size = static_cast<std::int32_t>(type_size(am->type));
  SegmentEntry& cdata = segment(data_segment);
  if (cdata.size < start + size) {
    g_init.segment = data_segment;
    previous = switch_to_segment(data_segment);
    reserve_space(start + size - cdata.size);
    restore_list_tail(data_segment, previous);
  }
  g_init.segment = object_segment;
  previous = switch_to_segment(object_segment);
  reserve_space(start - segment(object_segment).size);
  emit_data_label(label);
  reserve_space(size);
  restore_list_tail(object_segment, previous);
}

}  // namespace

void emit_static_temp_area() {
  StatementState& s = statements();
  const std::int32_t size = segment(kTempSegment).size;
  if (size == 0 || s.static_temp_area == nullptr) return;
  CvmRecord* previous = switch_to_segment(kTempSegment);
  emit_data_label(s.static_temp_area);
  data_record(-105, kTempSegment, size, size);
  restore_list_tail(kTempSegment, previous);
}

void alloc_and_init_M21(Am* am, unsigned storage, bool initialized) {
  switch (storage) {
    case kTypedef:
    case kEnumConst:
      if (initialized) {
        report_error_M00(43);
        skip_initializer();
      }
      return;
    case kExtern:
      if (initialized) {
        report_error_M00(43);
        skip_initializer();
      }
      return;
    case kAuto:
    case kRegister:
      return allocate_auto(am, initialized);
    case kStatic:
    case kGlobal:
      return allocate_static(am, initialized, true);
    default:
      report_internal_error_M00("alloc_and_init_M21", "Unexpected storage class in case", static_cast<int>(storage), 0);
  }
}

}  // namespace compiler
