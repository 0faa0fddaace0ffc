// Declarations: specifiers, declarators, struct/union/enum bodies, the
// symbol table with its block levels and saved bindings, redeclaration
// rules and the head of a function definition, whose body the statement
// parser reads.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/debug_records.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/expressions.h"
#include "compiler/frontend/list_file.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"
#include "compiler/frontend/types.h"

namespace compiler {

void explain_declaration(const Am* am);

namespace {

// Token codes as the scanner delivers them. is_extended_keyword and extended_keywords use bare
// numbers from the same numbering, so a change to the scanner's codes has to be carried into those
// two functions as well.
enum : int {
  kStar = 9, kMinus = 12, kAssign = 31, kColon = 43, kOpenParen = 49, kCloseParen = 50, kOpenBracket = 51,
  kCloseBracket = 52,
  kCharKw = 63, kEnumKw = 64, kRegisterKw = 65, kTypedefKw = 66, kDoubleKw = 69, kFloatKw = 70, kIntKw = 71,
  kStructKw = 73, kUnsignedKw = 74, kAutoKw = 75, kExternKw = 79, kLongKw = 82, kShortKw = 83, kStaticKw = 84,
  kUnionKw = 86, kConstKw = 88, kVoidKw = 89, kVolatileKw = 90, kSignedKw = 91,
};

// Tells the declarator reader where it stands. The two member contexts admit a bit-field colon and
// refuse '='. The parameter context also refuses '=' and lets an unmatched ')' end the declarator,
// which elsewhere is error 33.
enum Context : int { kOrdinary = 32, kUnionMember = 33, kStructMember = 34, kPrototypeParameter = 35 };

// What has been read ahead of a declarator, plus the keywords found inside it. Reading a
// declarator writes into the "after" fields, vector and bank, so external_declaration hands out a
// fresh copy per name. Otherwise the keywords of one name would reach the next one in the comma
// list.
struct Specifiers {
  // Set when a keyword run inside the declarator belonged to the name and not to a '*'. The
  // object's memory is then taken from memory_after, and a nonzero memory_before beside it is
  // error 99.
  bool keywords_after = false;
  int storage = 0;
  bool storage_given = false;
  Type* base = nullptr;
  // True when a typedef names a function or an array whose count is 0. Such a type gets changed by
  // its user: a definition sets flags in the descriptor, and an initializer may complete the
  // array. Each declarator therefore works on a copy from copy_descr_M11.
  bool typedef_copy = false;
  std::uint32_t memory_before = 0;
  std::uint32_t flags_before = 0;
  std::uint16_t vector = 0;
  std::uint16_t bank = 0;
  std::uint32_t memory_after = 0;
  std::uint32_t flags_after = 0;
};

// The extended keywords that give function flags or memory parts (the
// bit and sfr type specifiers are read with the type).
bool is_extended_keyword(int code) {
  // Both ranges are inclusive. The if chain in extended_keywords ends in a plain else that takes
  // what is left of them, 128 to 135, so a code added here without its own branch there would be
  // read as one of those memory parts.
  return (code >= 95 && code <= 105) || (code >= 120 && code <= 139);
}

DeclarationState& ds() { return run().declarations; }
CfeData& cfe() { return run().cfe; }
int tok() { return run().scanner.token.code; }
int next() { return scan_M07(); }
SymbolNode* token_node() { return run().scanner.token.node; }

// Returns zero-filled arena memory. No constructor runs and nothing here frees it, so T has to be
// usable from all-zero bytes; callers that need other values assign a whole record afterwards.
template <typename T>
T* make() {
  auto* p = static_cast<T*>(arena_alloc_M00(sizeof(T)));
  std::memset(static_cast<void*>(p), 0, sizeof(T));
  return p;
}

void error_with_name(int n, const char* name) {
  // The name reaches the message through this shared field, so it has to be set directly before
  // the report.
  cfe().msg_text = name;
  report_error_M00(n);
}

void warning_with_name(int n, const char* name) {
  cfe().msg_text = name;
  report_warning_M00(n);
}

bool is_storage_keyword(int code) {
  return code == kTypedefKw || code == kStaticKw || code == kExternKw || code == kRegisterKw || code == kAutoKw;
}

bool is_type_keyword(int code) {
  switch (code) {
    case kCharKw: case kEnumKw: case kDoubleKw: case kFloatKw: case kIntKw: case kStructKw: case kUnsignedKw:
    case kLongKw: case kShortKw: case kUnionKw: case kConstKw: case kVoidKw: case kVolatileKw: case kSignedKw:
      return true;
    default: return false;
  }
}

Am* typedef_binding(const SymbolNode* node) {
  // Looks at the current binding alone. A local variable that hides a typedef thus turns the name
  // back into an ordinary identifier, which is how the parser tells "T * p" as a declaration from
  // an expression.
  Am* am = am_of(node);
  return am != nullptr && am->storage_class == kTypedef ? am : nullptr;
}

// A constant expression of a declaration: false after an error.
bool declaration_constant(long& value, int recovery) {
  std::int32_t v = 0;
  const int failed = constant_expression(v, recovery);
  // Written even when the expression failed, so a caller has to test the result before it uses
  // value.
  value = v;
  return failed == 0;
}

// ---- specifiers ----

int storage_class_specifier(bool& given, bool parameter_context) {
  // Separates a written class from the default picked below. external_declaration passes this on,
  // and warnings 17 and 19 are given for a written class alone.
  given = true;
  switch (tok()) {
    case kTypedefKw: next(); return kTypedef;
    case kStaticKw: next(); return kStatic;
    case kExternKw: next(); return kExtern;
    case kRegisterKw:
    case kAutoKw: {
      // The class has to be taken from the token before next() replaces it.
      const int storage = tok() == kRegisterKw ? kRegister : kAuto;
      next();
      // At file scope neither register nor auto can stand: after error 54 the declaration goes on
      // as static.
      if (ds().block_level == 0 && !parameter_context) {
        report_error_M00(54);
        return kStatic;
      }
      if (!parameter_context && cfe().static_autos != 0 && (storage == kAuto || cfe().gen_static != 0))
        report_warning_M00(24);
      return storage;
    }
    default:
      given = false;
      // Nothing was written and no token is consumed: a name in a block or a parameter list is
      // auto, one at file scope is kGlobal.
      return ds().block_level > 0 || parameter_context ? kAuto : kGlobal;
  }
}

unsigned type_qualifiers(unsigned& accumulated) {
  // The result holds the qualifiers of this run, while accumulated gathers them over several
  // calls; a bit already present in either draws warning 30. Example: "const volatile const"
  // returns 0x6 with one warning, for the second const.
  unsigned now = 0;
  for (;;) {
    const unsigned bit = tok() == kConstKw ? 0x2 : tok() == kVolatileKw ? 0x4 : 0;
    if (bit == 0) return now;
    if ((accumulated | now) & bit) report_warning_M00(30);
    now |= bit;
    accumulated |= bit;
    next();
  }
}

Type* get_structure(int kind, Specifiers& spec, unsigned& qualifiers);

// A bracketed constant after interrupt or using.
bool bracketed_value(long& value) {
  // Steps over the '[' that the caller has already seen. A false result means the error has been
  // reported and value must not be used.
  next();
  if (!declaration_constant(value, 1)) return false;
  if (tok() != kCloseBracket) {
    report_error_M00(45);
    skip_to_sync_M00(1);
    return false;
  }
  next();
  return true;
}

// Reads a run of extended keywords; true when there was one.
bool extended_keywords(bool after, Specifiers& spec) {
  // Flags add up over the run, but there is room for one memory part: a second one is error 99 and
  // replaces the first.
  std::uint32_t flags = 0, memory = 0;
  bool any = false;
  while (is_extended_keyword(tok())) {
    any = true;
    const int code = tok();
    std::uint32_t flag = 0, part = 0;
    // Each code yields either a function flag or a memory part, not both. Codes 102 to 105 give
    // the bits 0x100000 to 0x800000, and 136 to 139 give 0x1000000 to 0x8000000. Code 122 gives
    // memory 0x110 + 0x20 = 0x130, and code 130 gives 0x210 + 0x20 = 0x230.
    if (code == 95) flag = 0x10;
    else if (code == 96) flag = 0x8;
    else if (code == 97) part = 0x400;
    else if (code == 98) part = 0x800;
    else if (code == 99) flag = 0x200;
    else if (code == 100) flag = 0x4;
    else if (code == 101) flag = 0x40;
    else if (code >= 102 && code <= 105) flag = 0x100000u << (code - 102);
    else if (code >= 136 && code <= 139) flag = 0x1000000u << (code - 136);
    else if (code >= 120 && code <= 127) part = 0x110u + 0x10u * static_cast<unsigned>(code - 120);
    else part = 0x210u + 0x10u * static_cast<unsigned>(code - 128);
    if (flag != 0) {
      if (flags & flag) report_error_M00(0);
      flags |= flag;
    } else {
      if (memory != 0) report_error_M00(99);
      memory = part;
    }
    next();
    long value = 0;
    // After codes 95 and 100 the bracketed vector is optional, and flag 0x20 records that one was
    // given. After code 101 the bracketed bank is required, and its absence is error 0.
    if ((code == 95 || code == 100) && tok() == kOpenBracket) {
      if (bracketed_value(value)) {
        bool refused = value < 0;
        // A target's vector_check may change the number as well as refuse it. Without the hook,
        // values above 1000 are refused. A refused vector is reported, but it is still stored and
        // marked as given.
        if (!refused && run().behaviour.vector_check != nullptr) {
          std::int32_t checked = static_cast<std::int32_t>(value & 0xffff);
          refused = run().behaviour.vector_check(&checked) != 0;
          value = checked & 0xffff;
        } else if (!refused) {
          refused = value > 1000;
        }
        if (refused) report_error_M00(143);
        spec.vector = static_cast<std::uint16_t>(value);
        flags |= 0x20;
      }
    } else if (code == 101) {
      if (tok() != kOpenBracket) {
        report_error_M00(0);
        skip_to_sync_M00(1);
      } else if (bracketed_value(value)) {
        spec.bank = static_cast<std::uint16_t>(value);
      }
    }
  }
  if (!any) return false;
  // Keywords ahead of the declarator can arrive in two runs, before the type and after a struct
  // tag, so the "before" fields are merged. Inside the declarator a later memory part replaces an
  // earlier one.
  if (!after) {
    spec.flags_before |= flags;
    spec.memory_before |= memory;
  } else {
    spec.flags_after |= flags;
    if (memory != 0) spec.memory_after = memory;
    spec.keywords_after = true;
    // A keyword run inside a declarator has to stand directly before the name or a '*'.
    if (tok() != kIdentifier && tok() != kStar) report_error_M00(99);
  }
  return true;
}

// The qualifier node of a typedef'd type is never changed through a
// declaration that uses it: the declaration gets its own, and memory bits
// the typedef carries become the declaration's memory part.
Type* qualify(Type* base, unsigned qualifiers, Specifiers& spec) {
  // get_structure returns kEllipsisType for a struct, union or enum followed directly by ';'. No
  // object is declared there, so a qualifier has nothing to act on and draws warning 30.
  if (base->kind == kEllipsisType) {
    if (qualifiers != 0) report_warning_M00(30);
    return base;
  }
  const bool extra_bits = base->kind == kQualifier && (base->word & ~0x6u) != 0;
  // Even with nothing to add, a qualified typedef is given a fresh node with the same word, so
  // that later changes to the declaration's node do not show through the typedef.
  if (qualifiers == 0 && !extra_bits)
    return base->kind == kQualifier ? new_type(kQualifier, base->next, base->word) : base;
  if (base->kind == kQualifier) {
    // Example: a typedef node with word 0x112 is used with volatile (0x4). The qualifiers become
    // 0x6, memory_before gains 0x110, and the new node made at the end carries 0x6 over the bare
    // type. Bit 0x1 is dropped on the way.
    qualifiers |= base->word & 0x6;
    spec.memory_before |= base->word & ~0x7u;
    base = next_type(base);
  }
  // The leading arrays are copied so that the qualifier stands before the
  // innermost element of this declaration's own chain.
  if (base->kind == kArray) {
    // Example: with a typedef for int [2][3], a const declaration becomes array 2 of array 3 of
    // const int, while the typedef's own chain stays unqualified.
    Type* tail = nullptr;
    Type* head = copy_leading_arrays(base, &tail);
    Type* t = dimension(tail)->element;
    if (t->kind == kQualifier) {
      qualifiers |= t->word & 0x6;
      t = next_type(t);
    }
    dimension(tail)->element = qualifiers != 0 ? new_type(kQualifier, t, qualifiers) : t;
    return head;
  }
  return new_type(kQualifier, base, qualifiers);
}

// 1 with the base type set, 0 when no declaration specifiers stand here.
int type_specifiers(bool type_required, bool restricted, Specifiers& spec, int* storage_seen) {
  unsigned qualifiers = 0;
  // One bit per type word seen: 0x1 signed, 0x2 unsigned, 0x4 short, 0x8 long, 0x10 void, 0x20
  // char, 0x40 int, 0x80 float, 0x100 double, 0x400 a struct, union, enum or typedef. 0x8000 marks
  // a reported conflict. The words may come in any order; the base type is chosen after the loop.
  unsigned bits = 0;
  Type* given = nullptr;
  bool conflict_reported = false;
  auto conflict = [&](unsigned mask) {
    // The first clash is reported and sets 0x8000, which turns the base into the error type.
    // Further clashes in the same declaration stay silent.
    if ((bits & mask) && !conflict_reported) {
      report_error_M00(32);
      conflict_reported = true;
      bits |= 0x8000;
    }
  };
  for (;;) {
    type_qualifiers(qualifiers);
    const int code = tok();
    if (is_storage_keyword(code)) {
      if (restricted) report_error_M00(29);
      else if (*storage_seen) report_error_M00(54);
      bool g = false;
      spec.storage = storage_class_specifier(g, false);
      spec.storage_given = true;
      *storage_seen = 1;
      continue;
    }
    // The mask lists the words already seen that the new one cannot join. Example: after long
    // (0x8), double has mask 0x4f7, which lacks 0x8, so "long double" passes; a second long has
    // mask 0x4bc, which contains 0x8, and is error 32.
    unsigned bit = 0, mask = 0;
    switch (code) {
      case kCharKw: bit = 0x20, mask = 0x5fc; break;
      case kDoubleKw: bit = 0x100, mask = 0x4f7; break;
      case kIntKw: bit = 0x40, mask = 0x5f0; break;
      case kUnsignedKw: bit = 0x2, mask = 0x593; break;
      case kSignedKw: bit = 0x1, mask = 0x593; break;
      case kLongKw: bit = 0x8, mask = 0x4bc; break;
      case kShortKw: bit = 0x4, mask = 0x5bc; break;
      case kFloatKw: bit = 0x80, mask = 0xffff; break;
      case kVoidKw: bit = 0x10, mask = 0xffff; break;
      default: break;
    }
    if (bit != 0) {
      conflict(mask & ~0x8000u);
      bits |= bit;
      next();
      continue;
    }
    if (code == kStructKw || code == kUnionKw || code == kEnumKw) {
      // No type word at all may stand before a struct, union or enum. One that follows it is
      // caught by the 0x400 in every mask above.
      conflict(0x7fff);
      next();
      given = get_structure(code == kStructKw ? kStruct : code == kUnionKw ? kUnion : kEnum, spec, qualifiers);
      bits |= 0x400;
      continue;
    }
    // A typedef name is taken as the type while no type word has been read. After "int" the same
    // identifier is the name being declared, which lets an inner block reuse a typedef's name for
    // a variable.
    if (code == kIdentifier && (bits & 0x7fff) == 0) {
      if (Am* t = typedef_binding(token_node())) {
        given = t->type;
        // add_reference records the position held in these two fields, so they have to be set
        // before it is called.
        ds().name_line = run().scanner.current.line;
        ds().name_file = run().source.stack.empty() ? 0 : run().source.file_number;
        add_reference(t);
        const Type* bare = unqualified_type(given);
        spec.typedef_copy = bare->kind == kFunction || (bare->kind == kArray && dimension(bare)->count == 0);
        bits |= 0x400;
        next();
        continue;
      }
    }
    // A stray ';' at file scope is error 109 and is consumed here, so that the caller makes
    // progress although no declaration was found.
    if (code == kSemicolon && bits == 0 && qualifiers == 0 && ds().block_level == 0 && !*storage_seen) {
      report_error_M00(109);
      next();
      return 0;
    }
    break;
  }
  // With type_required, 0 tells the caller that no declaration starts here; this function has
  // consumed no token by then. Without it the reading goes on to an implied int.
  if (bits == 0 && qualifiers == 0 && !*storage_seen && type_required) return 0;
  Type* base;
  // The order of the tests decides combinations. "unsigned long int" gives 0x2 + 0x8 + 0x40 =
  // 0x4a, fails the tests for char, short and double, and becomes kULong. The double test has to
  // stand before the long test, or "long double" (0x108) would come out as kLong.
  if (bits & 0x8000) base = simple_type(kErrorType);
  else if (bits == 0x10) base = simple_type(kVoid);
  else if (bits & 0x20) base = simple_type(bits & 0x2 ? kUChar : bits & 0x1 ? kChar : plain_char_type()->kind);
  else if (bits & 0x4) base = simple_type(bits & 0x2 ? kUShort : kShort);
  else if (bits & 0x100) base = simple_type(bits & 0x8 ? kLongDouble : kDouble);
  else if (bits & 0x8) base = simple_type(bits & 0x2 ? kULong : kLong);
  else if (bits & 0x80) base = simple_type(kFloat);
  else if (bits & 0x400) {
    base = given;
    // Qualifiers written with a typedef of a function type are dropped.
    if (unqualified_type(base)->kind == kFunction) qualifiers = 0;
  } else if ((bits & ~0x40u) == 0x2) {
    // "unsigned" with or without "int".
    base = simple_type(kUInt);
  } else {
    base = simple_type(kInt);
    // Neither int nor signed was written, so the int is implied. Warning 14 is given for that,
    // except for the name main at file scope.
    if ((bits & 0x41) == 0) {
      if (type_required && qualifiers == 0 && !*storage_seen) return 0;
      const bool is_main = tok() == kIdentifier && token_node() == run().symbols.main_node;
      if (cfe().global_typecheck && !(ds().block_level == 0 && is_main)) report_warning_M00(14);
    }
  }
  spec.base = qualify(base, qualifiers, spec);
  return 1;
}

}  // namespace

Am* am_of(const SymbolNode* node) {
  // Null for an unbound name and also for a binding at scope level -1, which must be kept from the
  // downcast to Am.
  Binding* b = node->binding;
  return b != nullptr && b->scope_level != -1 ? static_cast<Am*>(b) : nullptr;
}

// Puts the present binding of a name (kind 0) or the present tag of an entry on the undo stack. It
// has to be called before the new binding is stored, because it copies what is there at that
// moment. A full stack ends the run.
void save_binding(SymbolNode* node, TagEntry* entry, int kind) {
  DeclarationState& d = ds();
  if (static_cast<int>(d.saved.size()) >= kMaxSavedBindings) {
    cfe().msg_number = kMaxSavedBindings;
    report_error_M00(52);
    fatal_abort_M00();
  }
  d.saved.push_back(SavedBinding{kind, node, entry, node != nullptr ? node->binding : nullptr,
                                 entry != nullptr ? entry->tag : nullptr});
}

void push_block_level() {
  DeclarationState& d = ds();
  if (d.block_level >= kMaxBlockLevels) {
    cfe().msg_number = kMaxBlockLevels;
    report_error_M00(55);
    fatal_abort_M00();
  }
  ++d.block_level;
  // Level 0 is file scope. The mark notes how many bindings were saved so far, so that the
  // matching pop undoes those of its own level and no older ones.
  d.level_marks.push_back(static_cast<int>(d.saved.size()));
}

void pop_block_level() {
  DeclarationState& d = ds();
  const auto mark = static_cast<std::size_t>(d.level_marks.back());
  d.level_marks.pop_back();
  // Undone newest first. If a name was saved twice in one level, the oldest saved binding is
  // restored last and is the one that remains.
  while (d.saved.size() > mark) {
    SavedBinding& s = d.saved.back();
    if (d.current_function != nullptr) {
      // The undone binding is kept in the function's locals, newest first;
      // a tag only when its struct or union was completed.
      void* object = nullptr;
      int storage = -1, value = 0;
      if (s.kind == 0) {
        if (Am* am = am_of(s.node)) object = am, storage = static_cast<int>(am->storage_class), value = am->value;
      } else if (s.entry->tag != nullptr && s.entry->tag->type->next != nullptr) {
        object = s.entry->tag;
      }
      if (object != nullptr) {
        auto* local = make<LocalRecord>();
        *local = LocalRecord{static_cast<LocalRecord*>(d.current_function->locals), object, d.local_number++,
                             storage, value};
        d.current_function->locals = local;
        index_local_type(local);
      }
    }
    if (s.kind == 0) {
      // The unused-name warning has to look at the inner binding, so it comes before the line that
      // puts the outer one back.
      Am* am = am_of(s.node);
      if (am != nullptr && !am->referenced && cfe().global_typecheck) warning_with_name(33, s.node->name);
      s.node->binding = s.binding;
    } else {
      s.entry->tag = s.tag;
    }
    d.saved.pop_back();
  }
  --d.block_level;
}

namespace {

LocationRecord* new_location() {
  auto* r = make<LocationRecord>();
  *r = LocationRecord{ds().name_file, ds().name_line, nullptr};
  return r;
}

}  // namespace

void add_reference(Am* am) {
  // Set even when no listing is wanted, because warning 33 for unused names depends on it. The
  // location records below are kept for the cross-reference list alone.
  am->referenced = true;
  if (!run().options.xref_list) return;
  // Remembering the last record saves a walk over the whole list for each use. It counts as the
  // end only while nothing follows it.
  LocationRecord* tail = am->last_reference;
  if (tail == nullptr || tail->next != nullptr) {
    // The list was started or extended elsewhere: find its end once.
    tail = am->references;
    while (tail != nullptr && tail->next != nullptr) tail = tail->next;
  }
  LocationRecord* r = new_location();
  if (tail != nullptr) tail->next = r;
  else am->references = r;
  am->last_reference = r;
}

Am* declare_name(SymbolNode* node, Type* type, unsigned storage_class) {
  DeclarationState& d = ds();
  auto* am = make<Am>();
  // An extern gets level 0 wherever it is written. It is not saved for undoing either, so its
  // binding outlives the block that declared it.
  am->scope_level = storage_class == kExtern ? 0 : d.block_level;
  am->type_word = 0;
  am->type = type;
  am->storage_class = storage_class;
  am->name = node;
  am->sequence = d.next_sequence++;
  // Must come before node->binding is overwritten below, since save_binding stores the old value.
  // Duplicate names are not checked here; that is left to the callers.
  if (d.block_level > 0 && storage_class != kExtern) save_binding(node, nullptr, 0);
  // Takes the position from name_file and name_line, so whoever reads the name has to set those
  // before declaring it.
  if (run().options.xref_list) am->position = new_location();
  node->binding = am;
  // This collects externs declared inside blocks too, since the test is on the level given above
  // and not on the current block.
  if (am->scope_level == 0) d.file_scope.push_back(am);
  return am;
}

namespace {

// ---- struct, union and enum ----

Type* enumerator_list(Type* enum_type) {
  // Starting at -1 makes the first enumerator without '=' come out as 0.
  long value = -1, smallest = 0, largest = 0;
  bool range_error = false;
  // The enumerators point to the enum while their list is still being read, so long stands as its
  // underlying type until the range of values is known.
  enum_type->next = simple_type(kLong);
  for (;;) {
    if (tok() != kIdentifier) {
      report_error_M00(16);
      skip_to_sync_M00(1);
      break;
    }
    SymbolNode* node = token_node();
    if (Am* e = am_of(node); e != nullptr && e->scope_level == ds().block_level) error_with_name(58, node->name);
    Type* constant = new_type(kEnumConstant, enum_type, 0);
    ds().name_file = run().source.stack.empty() ? 0 : run().source.file_number;
    ds().name_line = run().scanner.current.line;
    Am* am = declare_name(node, constant, kEnumConst);
    next();
    long given = 0;
    if (tok() == kAssign) {
      next();
      if (!declaration_constant(given, 3)) break;
      value = given;
      // A counted value is one above its predecessor, so a new smallest value can come from a
      // written one alone.
      if (value < smallest) smallest = value;
    } else {
      ++value;
    }
    if (value > largest) largest = value;
    // With a 2-byte int the values have to share one 16-bit type. Example: -1 together with 65535
    // spans 65536, more than 0xffff, and is error 83. It is reported once per list, and the
    // counting starts over at 0.
    if (cfe().int_size == 2 && (largest - smallest > 0xffff || largest > 0xffff || smallest < -0x8000)) {
      if (!range_error) report_error_M00(83);
      range_error = true;
      value = smallest = largest = 0;
    }
    constant->word = static_cast<std::uint32_t>(value);
    am->value = static_cast<int>(value);
    if (run().options.explain_declarations != 0) explain_declaration(am);
    if (tok() != kComma) break;
    next();
    if (tok() != kIdentifier) {
      // The list ends here; its closing brace is still the list's.
      report_error_M00(49);
      if (tok() == kCloseBrace) next();
      return enum_type;
    }
  }
  if (tok() == kCloseBrace) next();
  else report_error_M00(49);
  int kind;
  // Picks the smallest type that holds the range, unsigned when nothing is negative. Example: 0
  // and 300 give kUShort; -1 and 200 do not fit -0x80 to 0x7f and give kShort.
  if (smallest >= 0) kind = largest <= 0xff ? kUChar : (cfe().int_size == 2 || largest <= 0xffff) ? kUShort : kUInt;
  else if (smallest >= -0x80 && largest <= 0x7f) kind = kChar;
  else kind = (cfe().int_size == 2 || (smallest >= -0x8000 && largest <= 0x7fff)) ? kShort : kInt;
  enum_type->next = simple_type(kind);
  enum_type->word = simple_type(kind)->word;
  return enum_type;
}

Type* declarator(SymbolNode** name, int context, Specifiers& spec, int abstract, bool definition_possible);

// False when the body gave no size: the declaration goes on with the error
// type, so that its objects are not diagnosed again.
bool struct_declaration_list(int kind, Type* type) {
  DeclarationState& d = ds();
  // A body inside a body comes back here through type_specifiers and get_structure, so the depth
  // is bounded to keep the recursion finite.
  if (++d.struct_nesting > kMaxStructNesting) {
    cfe().msg_number = kMaxStructNesting;
    report_error_M00(53);
    fatal_abort_M00();
  }
  MemberRecord* first = nullptr;
  MemberRecord* last = nullptr;
  // Named members form the chain from first to last. last_any also notices unnamed bit-fields,
  // which matter when a body has no named member at all.
  MemberRecord* last_any = nullptr;
  long offset = 0, largest = 0;
  const MemberRecord* zero_sized = nullptr;
  // The open storage unit of bit-fields.
  const MemberRecord* unit = nullptr;
  int unit_next_bit = 0;
  std::map<std::string_view, bool> names;  // member names of this body
  bool ended = false;
  bool member_failed = false;
  while (!ended && tok() != kCloseBrace && tok() != kEndOfInputToken) {
    Specifiers spec;
    int storage_seen = 0;
    if (!type_specifiers(true, true, spec, &storage_seen)) {
      report_error_M00(29);
      spec.base = simple_type(kErrorType);
    }
    for (;;) {
      SymbolNode* name = nullptr;
      Type* t = declarator(&name, kind == kStruct ? kStructMember : kUnionMember, spec, 2, false);
      if (t == nullptr) {
        if (tok() != kColon) {
          ended = true;
          break;
        }
        t = simple_type(kErrorType);
      }
      if (name == nullptr && t->kind == kErrorType) {
        // The declarator was diagnosed; go on after it.
        member_failed = true;
        if (tok() == kComma) {
          next();
          continue;
        }
        if (tok() == kSemicolon) next();
        else ended = true;
        break;
      }
      if (name == nullptr && t->kind != kBitField) {
        ended = true;  // int; inside a body ends the member list
        break;
      }
      if (unqualified_type(t)->kind == kFunction) {
        error_with_name(37, name->name);
        // A function cannot be a member. With the error type in its place the member keeps its
        // name and later uses of it can still be found.
        t = simple_type(kErrorType);
      }
      if (name != nullptr && !names.try_emplace(name->name, true).second) error_with_name(41, name->name);
      const long size = static_cast<long>(type_size(t));
      // The first zero-sized member keeps its type and is judged after the loop; any later one
      // becomes the error type.
      if (zero_sized != nullptr && size == 0) t = simple_type(kErrorType);
      // A field of width 0 gets no record and takes no space. Its effect in a struct is to close
      // the open unit, so that the next bit-field starts a new one.
      const bool zero_width_field = t->kind == kBitField && field(t)->width == 0;
      MemberRecord* m = nullptr;
      if (!zero_width_field) {
        m = make<MemberRecord>();
        m->name = name;
        m->type = t;
        if (name != nullptr) {
          if (last != nullptr) last->next = m;
          else first = m;
          last = m;
        }
        last_any = m;
        if (size == 0 && zero_sized == nullptr) zero_sized = m;
      }
      // Union members keep offset 0 and the largest one gives the size. Struct members follow each
      // other without padding, except that a bit-field joins the open unit when its base has the
      // same size and its bits still fit.
      if (kind == kUnion) {
        if (size > largest) largest = size;
      } else if (t->kind == kBitField && !zero_width_field && unit != nullptr && unit->type->word == t->word &&
                 unit_next_bit + field(t)->width <= static_cast<int>(t->word) * 8) {
        // Example with a 2-byte int and widths 5, 6 and 7: the first field opens a unit, the
        // second starts at bit 5 and ends at 11, and the third would need 18 of 16 bits, so it
        // opens a new unit.
        m->offset = unit->offset;
        field(t)->bit_offset = unit_next_bit;
        unit_next_bit += field(t)->width;
      } else {
        if (m != nullptr) m->offset = offset;
        offset += zero_width_field ? 0 : size;
        unit = nullptr;
        if (t->kind == kBitField && m != nullptr) {
          unit = m;
          unit_next_bit = field(t)->width;
        }
      }
      if (tok() == kComma) {
        next();
        continue;
      }
      if (tok() == kSemicolon) {
        next();
        break;
      }
      report_error_M00(44);
      skip_to_sync_M00(0);
      ended = true;
      break;
    }
  }
  long size = kind == kUnion ? largest : offset;
  if (size > static_cast<long>(kMaxObjectSize)) {
    // Members whose offsets would leave the size word; the type keeps the
    // size of one byte, so nothing after the error counts with it.
    report_error_M00(40);
    size = 1;
  }
  if (size == 0 && !member_failed) report_error_M00(42);
  // A member of size 0 is accepted only as an array in the last place; in any other position, or
  // with another type, it is error 64.
  if (zero_sized != nullptr && (zero_sized != last || unqualified_type(zero_sized->type)->kind != kArray)) {
    if (zero_sized->name != nullptr) error_with_name(64, zero_sized->name->name);
  }
  if (run().pragmas.reversed_bitfields) {
    // Every unit's bit-fields counted from its other end.
    for (MemberRecord* m = first; m != nullptr; m = m->next) {
      const Type* t = unqualified_type(m->type);
      if (t->kind != kBitField) continue;
      FieldRecord* f = field(t);
      // Example: in a 2-byte unit a field of width 5 at bit 0 moves to 2 * 8 - 0 - 5 = 11. This
      // has to wait until the body is complete, because the layout above counts from bit 0 upward.
      f->bit_offset = static_cast<int>(t->word) * 8 - f->bit_offset - f->width;
    }
  }
  // A body with nothing but unnamed bit-fields still needs a member in its chain: get_structure
  // and pop_block_level take a null next for a type that has not been completed.
  if (first == nullptr && last_any != nullptr) {
    last_any->name = d.dummy_name;
    first = last_any;
  }
  type->next = first;
  type->word = static_cast<std::uint32_t>(size);
  --d.struct_nesting;
  if (tok() == kCloseBrace) next();
  return size != 0;
}

bool starts_use(int code) {
  // The tokens that can follow "struct tag" when the tag is being used for a declarator or
  // announced by itself.
  return code == kIdentifier || code == kStar || code == kSemicolon || code == kOpenParen;
}

Type* get_structure(int kind, Specifiers& spec, unsigned& qualifiers) {
  DeclarationState& d = ds();
  // Without a tag there is nothing to look up or enter. The body is required, and an empty one is
  // error 85.
  if (tok() != kIdentifier) {
    if (tok() != kOpenBrace) {
      report_error_M00(35);
      skip_to_sync_M00(3);
      return simple_type(kErrorType);
    }
    next();
    if (tok() == kCloseBrace) {
      report_error_M00(85);
      next();
      return simple_type(kErrorType);
    }
    Type* t = new_type(kind, nullptr, 0);
    if (kind == kEnum) {
      enumerator_list(t);
      // Later code works with the enum's underlying integer type and not with the enum node, so
      // that is what is returned. A ';' directly after the list gives the marker for a declaration
      // without declarators.
      return tok() == kSemicolon ? simple_type(kEllipsisType) : next_type(t);
    }
    return struct_declaration_list(kind, t) ? t : simple_type(kErrorType);
  }
  SymbolNode* name = token_node();
  TagEntry* entry = find_tag_entry(name);
  next();
  // Qualifiers and extended keywords after the tag belong to the
  // declaration; a definition cannot follow them.
  bool keywords = false;
  for (;;) {
    if (type_qualifiers(qualifiers) != 0 || extended_keywords(false, spec)) keywords = true;
    else break;
  }
  const int code = tok();
  if (code == kOpenBrace && keywords) report_error_M00(0);
  TagRecord* tag = entry->tag;
  // A tag of this very block can be completed or is in conflict. A tag of an outer block is left
  // alone, and a body here makes a new one that hides it.
  const bool here = tag != nullptr && tag->level == d.block_level;
  if (code == kOpenBrace) {
    Type* t;
    if (here && ((unqualified_type(tag->type)->kind != kind) || tag->type->next != nullptr ||
                 (kind == kEnum && tag->type->word != 0))) {
      // A second body, or a body of another kind, is error 36. The old type node is emptied and
      // filled again instead of being replaced, so types that already point to it see the new
      // content.
      error_with_name(36, name->name);
      tag->type->kind = kind;
      tag->type->next = nullptr;
      tag->type->word = 0;
      t = tag->type;
    } else if (here) {
      t = tag->type;
    } else {
      t = new_tag(entry, kind);
    }
    next();
    if (tok() == kCloseBrace) {
      report_error_M00(85);
      next();
      return simple_type(kErrorType);
    }
    if (kind == kEnum) {
      enumerator_list(t);
      if (tok() == kSemicolon) return simple_type(kEllipsisType);
      return next_type(t);
    }
    const bool sized = struct_declaration_list(kind, t);
    if (tok() == kSemicolon) return simple_type(kEllipsisType);
    return sized ? t : simple_type(kErrorType);
  }
  if (kind == kEnum) {
    // An enumeration whose list was refused ("{}") has no underlying type.
    if (tag != nullptr && tag->type->kind == kEnum)
      return tag->type->next != nullptr ? next_type(tag->type) : simple_type(kErrorType);
    // The tag exists in this block as a struct or union. It is turned into an enum over the error
    // type, so that further uses of it as an enum are not reported again.
    if (here) {
      error_with_name(36, name->name);
      tag->type->kind = kEnum;
      tag->type->next = simple_type(kErrorType);
      return simple_type(kErrorType);
    }
    error_with_name(67, name->name);
    // An enum cannot be used ahead of its list. The tag is entered all the same, with the error
    // type below it, so that the next use finds it and error 67 is not repeated.
    Type* t = new_tag(entry, kEnum);
    t->next = simple_type(kErrorType);
    return simple_type(kErrorType);
  }
  if (starts_use(code)) {
    if (here) {
      if (tag->type->kind != kind) {
        error_with_name(36, name->name);
        tag->type->kind = kind;
        tag->type->next = nullptr;
        tag->type->word = 0;
      }
      return tag->type;
    }
    // "struct s *p;" in a block uses the s of an outer block, while "struct s;" announces a new s
    // in this one, even when an outer s exists.
    if (tag != nullptr && code != kSemicolon) return tag->type;
    Type* t = new_tag(entry, kind);
    return code == kSemicolon ? simple_type(kEllipsisType) : t;
  }
  if (code == kComma || code == kCloseParen) {
    // Here the type stands alone, as in a cast or an unnamed parameter. An unknown tag is not
    // entered but is error 67.
    if (tag != nullptr) return tag->type;
    error_with_name(67, name->name);
    return simple_type(kErrorType);
  }
  report_error_M00(35);
  skip_to_sync_M00(3);
  return simple_type(kErrorType);
}

// ---- declarators ----

struct StackEntry {
  int token;
  // For a '*': 0x2 and 0x4 for const and volatile, and under the mask 0x3f0 the memory the pointer
  // points into. For a '(' it stays 0.
  unsigned bits;
};

// The Z80 code generator's answers on memory attributes: a function
// without flags or code memory of its own takes the pragma's, and an
// interrupt, keyword-100 or keyword-103 function is non-banked; the memory
// combination of data memory 2 with iram is refused.
int default_memory_attr(std::uint32_t& flags, std::uint32_t& memory, std::uint32_t pragma_flags,
                        std::uint32_t pragma_memory) {
  if (flags == 0) flags = pragma_flags;
  if (memory == 0) memory = pragma_memory;
  if (flags & 0x400014) memory = 0x210;
  return 0;
}

// True when memory part 0x120, which code 121 gives, meets the 0x400 bit of code 97.
bool is_attr_class_12(std::uint32_t word) { return (word & 0x1f0) == 0x120 && (word & 0x400); }

Type* check_valid_VYR_ext_M12(const Specifiers& spec, Type* type) {
  PragmaState& pragma = run().pragmas;
  const CfeData& c = cfe();
  const bool bit_sfr = (c.bit_sfr_flags & 7) != 0;
  const std::uint32_t declared_flags = spec.flags_before | spec.flags_after;
  std::uint32_t flags = declared_flags | pragma.function_flags;
  if (type->kind == kFunction) {
    FunctionDescriptor* d = descriptor(type);
    std::uint32_t memory = spec.memory_before | spec.memory_after;
    if (default_memory_attr(flags, memory, pragma.function_flags, pragma.code_memory) != 0) {
      report_error_M00(99);
      memory = 0;
    }
    if (spec.storage != kTypedef) d->code_memory &= ~0x3f0u;
    d->flags |= flags;
    d->vector = spec.vector;
    d->bank = spec.bank;
    if (pragma.function_flags & 0x20) {
      if (declared_flags & 0x20) report_error_M00(99);
      else d->vector = static_cast<std::uint16_t>(pragma.interrupt_vector);
    }
    if (pragma.function_flags & 0x40) {
      if (declared_flags & 0x40) report_error_M00(99);
      else d->bank = static_cast<std::uint16_t>(pragma.register_bank);
    }
    // A memory part with bit 0x200 decides. Without one a function gets the model's default, while
    // a typedef is left without it.
    if (memory & 0x200) d->code_memory = memory & 0x2f0;
    else if (spec.storage != kTypedef) d->code_memory = static_cast<std::uint32_t>(c.attr_code_default);
    return type;
  }
  if (type->kind == kErrorType) return type;
  std::uint32_t memory_before = spec.memory_before;
  if (bit_sfr && type->kind == kArray && ((spec.memory_before | spec.memory_after) & 0xc000)) report_error_M00(153);
  if (type->kind >= kFirstCodePointer && type->kind <= kLastCodePointer) {
    // Function keywords on a code pointer describe the function it points to, so they go into that
    // descriptor. Bit 0x10000, which check_function_kind reads for intrinsic functions, is held
    // back.
    FunctionDescriptor* d = descriptor(unqualified_type(next_type(type)));
    d->flags |= flags & ~0x10000u;
    d->vector = spec.vector;
    d->bank = spec.bank;
    if (c.bit_sfr_flags & 1) memory_before &= ~0x4000u;
  } else if (spec.flags_after != 0) {
    // Function keywords inside a declarator that yields neither a function nor a code pointer have
    // nothing to apply to.
    report_error_M00(99);
  }
  const bool is_typedef = spec.storage == kTypedef;
  switch (spec.storage) {
    case kAuto: case kRegister: case kStatic: case kGlobal: case kExtern: break;
    case kTypedef:
      // A typedef records memory that was written and takes no default. Without any its type
      // passes unchanged, and the memory is chosen where the typedef is used.
      if (memory_before != 0 || spec.keywords_after) break;
      return type;
    default: return type;
  }
  Type* q = type->kind == kQualifier ? type : new_type(kQualifier, type, 0);
  if (q == type) {
    // The declaration owns its qualifier node; a shared one is copied.
    q = new_type(kQualifier, type->next, type->word);
  }
  std::uint32_t memory = memory_before;
  if (spec.keywords_after) {
    if (memory_before != 0) report_error_M00(99);
    else memory = spec.memory_after;
  }
  const std::uint32_t declared = memory;
  const std::uint32_t p = pragma.data_attribute;
  if (!is_typedef) {
    if ((memory & 0xd00) && (p & 0xd00)) memory |= p & ~0xdf0u;
    else memory |= p;
  }
  if (is_attr_class_12(memory) || (memory & 0x200)) {
    report_error_M00(99);
    memory = 0;
  }
  auto from_memory = [&](std::uint32_t m, std::uint32_t& attribute) {
    if (m & 0x400) attribute = static_cast<std::uint32_t>(c.attr_iram_object) | 0x400;
    else if (m & 0x800) attribute = static_cast<std::uint32_t>(c.attr_no_init_object) | 0x800;
    else if (m & 0x100) attribute = m & 0x1f0;
    else return false;
    return true;
  };
  std::uint32_t attribute = 0;
  if (bit_sfr && (memory & 0xc000) == 0x4000) attribute = 0x4110;
  else if (bit_sfr && (memory & 0x8000)) attribute = 0x8114;
  else if (from_memory(declared, attribute)) {
  } else if (!(memory & 0x3000) && from_memory(memory, attribute)) {
  } else if (memory & 0x1000) {
    if (p & 0x100) attribute = (p & 0x1f0) | 0x1000;
    else if (p & 0x400) attribute = static_cast<std::uint32_t>(c.attr_iram_object) | 0x1400;
    else if (p & 0x800) attribute = static_cast<std::uint32_t>(c.attr_no_init_object) | 0x1800;
    else attribute = static_cast<std::uint32_t>(c.attr_custom_data_default) | 0x1000;
  } else if (memory & 0x2000) {
    attribute = (p & 0x100) ? (p & 0x1f0) | 0x2000 : static_cast<std::uint32_t>(c.attr_custom_const_default) | 0x2000;
  } else if (spec.storage == kAuto || spec.storage == kRegister) {
    attribute = static_cast<std::uint32_t>(c.attr_dyn_data_default);
  } else if (is_const_object(type)) {
    attribute = static_cast<std::uint32_t>(c.attr_const_data_default);
  } else {
    attribute = static_cast<std::uint32_t>(c.attr_stat_data_default);
  }
  // The low four bits hold the qualifiers and the register mark and are kept. The memory part is
  // replaced and not merged, so what an earlier node carried cannot mix with the new choice.
  q->word = (q->word & 0xf) | attribute;
  if (spec.storage == kRegister) q->word |= 0x1;
  if (run().behaviour.change_memory_attributes != nullptr) {
    int segment = 0;
    switch (run().behaviour.change_memory_attributes(q, &segment)) {
      case 0: break;
      case 1: q->word |= 0x2000, pragma.data_attribute = 0x2000, pragma.user_segment = segment; break;
      case 2: q->word |= 0x1000, pragma.data_attribute = 0x1000, pragma.user_segment = segment; break;
      default:
        report_internal_error_M00("check_valid_VYR_ext - M12", "Funny return from cfe_behaviour_M00.change_memory_attributes",
                                  0, 0);
    }
  }
  return q;
}

// Builds a type from the name outward. Prefix '*' and '(' wait on the stack while suffixes are
// hung at once. In "*p[3]" the array hangs first and the pointer below it, giving an array of
// pointers. In "(*p)[3]" the ')' pops the pointer first, giving a pointer to an array.
struct DeclaratorState {
  StackEntry stack[kMaxDeclaratorStack];
  int depth = 0;
  Type* outermost = nullptr;
  Type* innermost = nullptr;
  // The number of array parts hung so far, which set_array_sizes needs once the base type is in
  // place.
  int arrays = 0;
};

void hang(DeclaratorState& s, Type* node) {
  // The first part becomes the type of the name itself; later ones go below the innermost. When
  // connect_type_M11 refuses a node, innermost stays as it was, and callers detect the failure by
  // comparing it with the node they passed.
  if (s.innermost == nullptr) s.outermost = node;
  else if (connect_type_M11(s.innermost, node) == nullptr) node = nullptr;
  if (node != nullptr) s.innermost = node;
}

void pop_declarator_stack(DeclaratorState& s, bool to_paren) {
  // With to_paren this stops at the matching '('. Without it the whole stack is emptied, and each
  // '(' still on it is error 33.
  while (s.depth > 0) {
    const StackEntry e = s.stack[--s.depth];
    if (e.token == kOpenParen) {
      if (to_paren) return;
      report_error_M00(33);
      continue;
    }
    std::uint32_t memory = e.bits & 0x3f0;
    if (memory == 0) memory = static_cast<std::uint32_t>(cfe().attr_ptr_default);
    int kind = attr_to_ptr_parst_M30(memory);
    // A '(' after the closing parenthesis makes the pointer a function pointer, but just the last
    // '*' of the group. In "(**f)(void)" the first one popped sees another '*' below it and stays
    // a data pointer; the second becomes the code pointer.
    const bool function_follows = tok() == kOpenParen && (s.depth == 0 || s.stack[s.depth - 1].token != kStar);
    // Memory bit 0x200 written before the '*' selects the kind of code pointer; otherwise the
    // default kind is used.
    if (function_follows) kind = (e.bits & 0x200) ? attr_to_ptr_parst_M30(e.bits) : ds().default_code_pointer;
    Type* p = new_type(kind, nullptr, 0);
    // A pointer's word is its own size. Kinds from 24 up are code pointers and index cptr_size,
    // kDefaultPointer has its own setting, and the others index dptr_size counted from 16.
    p->word = static_cast<std::uint32_t>(kind >= 24 ? cfe().cptr_size[kind - 24]
                                                   : kind == kDefaultPointer ? ds().default_pointer_size
                                                                             : cfe().dptr_size[kind - 16]);
    // A qualified pointer hangs as its qualifier node over the pointer,
    // and the next declarator part hangs below the pointer.
    if (e.bits & 0x6) {
      Type* q = new_type(kQualifier, p, e.bits & 0x6);
      hang(s, q);
      if (s.innermost == q) s.innermost = p;
    } else {
      hang(s, p);
    }
  }
  if (to_paren) report_error_M00(33);
}

void prototype_parameters(FunctionDescriptor* d, bool record_names);
void kr_parameter_declarations(FunctionDescriptor* d);

void identifier_list() {
  DeclarationState& ds_ = ds();
  for (;;) {
    if (tok() != kIdentifier) {
      report_error_M00(16);
      skip_to_sync_M00(1);
      return;
    }
    SymbolNode* node = token_node();
    for (const ParameterRecord& p : ds_.parameters)
      if (p.node == node) error_with_name(107, node->name);
    // Past the limit the last record is overwritten and reading goes on, so the table stays at
    // kMaxParameters and the rest of the list is still checked.
    if (static_cast<int>(ds_.parameters.size()) >= kMaxParameters) {
      cfe().msg_number = kMaxParameters;
      report_error_M00(106);
      ds_.parameters.back() = ParameterRecord{node, nullptr, 0};
    } else {
      ds_.parameters.push_back(ParameterRecord{node, nullptr, 0});
    }
    next();
    if (tok() == kCloseParen) return;
    if (tok() != kComma) {
      report_error_M00(15);
      return;
    }
    next();
  }
}

void parameter_list(FunctionDescriptor* d, bool definition_possible) {
  DeclarationState& s = ds();
  if (definition_possible) {
    // An old-style definition is assumed until a type in the list shows a prototype.
    // read_declarator looks at this flag after the ')' to decide whether parameter declarations
    // follow.
    s.kr_pending = true;
    s.parameters.clear();
  }
  if (tok() == kCloseParen) {
    if (cfe().kr_depreciate != 0) report_warning_M00(35);
  } else if (tok() != kIdentifier || typedef_binding(token_node()) != nullptr) {
    // Anything but a plain name begins a prototype, and a typedef name counts as a type here.
    // Clearing the flag keeps read_declarator from looking for old-style declarations.
    s.kr_pending = false;
    prototype_parameters(d, definition_possible);
  } else if (definition_possible) {
    if (cfe().kr_depreciate != 0) report_warning_M00(35);
    identifier_list();
  } else {
    // A bare list of names makes sense in a definition alone. Elsewhere it is error 86 and is
    // skipped up to its end.
    report_error_M00(86);
    while (tok() != kCloseParen && tok() != kSemicolon && tok() != kEndOfInputToken) next();
  }
  if (tok() == kCloseParen) next();
}

// The storage class and type specifiers that begin a parameter's
// declaration: only "register" is a parameter's storage class (another is
// error 54), and a missing type is error 29.
struct ParameterSpecifiers {
  int storage = 0;
  Specifiers spec;
};

ParameterSpecifiers parameter_specifiers() {
  ParameterSpecifiers p;
  if (tok() == kRegisterKw) {
    p.storage = kRegister;
    next();
  } else if (is_storage_keyword(tok())) {
    report_error_M00(54);
    next();
  }
  p.spec.storage = p.storage;
  // A written register stands for the type int, as in a declaration.
  int storage_seen = p.storage == kRegister ? 1 : 0;
  if (!type_specifiers(true, true, p.spec, &storage_seen)) {
    report_error_M00(29);
    p.spec.base = simple_type(kErrorType);
  }
  return p;
}

void prototype_parameters(FunctionDescriptor* d, bool record_names) {
  DeclarationState& s = ds();
  // Marks a prototype. assign_parameter_offsets reads this bit, and without it passes char, short
  // and float parameters in their widened form.
  d->flags |= 0x2;
  ParameterNode* last = nullptr;
  auto append = [&](Type* t, int storage) {
    auto* n = make<ParameterNode>();
    *n = ParameterNode{t, nullptr, storage};
    if (last != nullptr) last->next = n;
    else d->parameters = n;
    last = n;
  };
  for (int index = 0;; ++index) {
    if (tok() == kEllipsis) {
      // An ellipsis needs a parameter before it. After error 89 the error type takes its place in
      // the list, and in either case the list ends here.
      if (index == 0) {
        report_error_M00(89);
        append(simple_type(kErrorType), 0);
      } else {
        append(simple_type(kEllipsisType), 0);
      }
      next();
      break;
    }
    auto [storage, spec] = parameter_specifiers();
    SymbolNode* name = nullptr;
    Type* t = declarator(&name, kPrototypeParameter, spec, 2, false);
    if (t == nullptr) t = simple_type(kErrorType);
    // An unnamed void stands for an empty list and has to be alone. After another parameter it is
    // error 88, and the list read so far is replaced by the single void.
    if (unqualified_type(t)->kind == kVoid && name == nullptr) {
      if (index != 0) report_error_M00(88);
      if (storage == kRegister) report_error_M00(54);
      d->parameters = nullptr;
      append(simple_type(kVoid), 0);
      break;
    }
    t = rewrite_fpar(t);
    append(t, storage);
    // Names are recorded for a possible definition alone. An unnamed parameter is recorded with a
    // null node too, which keeps this table in step with the type list; if a body follows, it
    // becomes error 90.
    if (record_names) {
      for (const ParameterRecord& p : s.parameters)
        if (name != nullptr && p.node == name) error_with_name(107, name->name);
      if (static_cast<int>(s.parameters.size()) >= kMaxParameters) {
        cfe().msg_number = kMaxParameters;
        report_error_M00(106);
        s.parameters.back() = ParameterRecord{name, t, storage};
      } else {
        s.parameters.push_back(ParameterRecord{name, t, storage});
      }
    }
    if (tok() != kComma) break;
    next();
  }
  if (tok() != kCloseParen) report_error_M00(48);
}

void kr_parameter_declarations(FunctionDescriptor* d) {
  DeclarationState& s = ds();
  s.kr_pending = false;
  // "f() { }" is given the parameter list (void).
  if (s.parameters.empty()) {
    auto* n = make<ParameterNode>();
    *n = ParameterNode{simple_type(kVoid), nullptr, 0};
    d->parameters = n;
    return;
  }
  // The declarations may come in any order and are matched to the identifier list by name. A type
  // already present in the record shows that the parameter was declared before.
  while (tok() != kOpenBrace && tok() != kEndOfInputToken) {
    auto [storage, spec] = parameter_specifiers();
    for (;;) {
      SymbolNode* name = nullptr;
      Type* t = declarator(&name, kOrdinary, spec, 0, false);
      if (name != nullptr) {
        ParameterRecord* record = nullptr;
        for (ParameterRecord& p : s.parameters)
          if (p.node == name) record = &p;
        if (record == nullptr) error_with_name(108, name->name);
        else if (record->type != nullptr) error_with_name(87, name->name);
        else record->type = rewrite_fpar(t != nullptr ? t : simple_type(kErrorType)), record->storage = storage;
      }
      if (tok() != kComma) break;
      next();
    }
    if (tok() == kSemicolon) next();
    else {
      report_error_M00(44);
      break;
    }
  }
  // The type list is built in the order of the identifier list, not of the declarations. For "f(a,
  // b) int b;" the parameter a gets no type, draws warning 9 and becomes int, and it still comes
  // first.
  ParameterNode* last = nullptr;
  for (ParameterRecord& p : s.parameters) {
    if (p.type == nullptr) {
      if (cfe().global_typecheck && p.node != nullptr) warning_with_name(9, p.node->name);
      p.type = simple_type(kInt);
    }
    auto* n = make<ParameterNode>();
    *n = ParameterNode{p.type, nullptr, p.storage};
    if (last != nullptr) last->next = n;
    else d->parameters = n;
    last = n;
  }
}

Type* finish_declarator(DeclaratorState& s, SymbolNode* name, int abstract, Specifiers& spec) {
  // Null means that nothing was declared. It is possible only where a name is required, so the
  // other callers get a type or the error type.
  if (name == nullptr && abstract == 0) return nullptr;
  Type* base = spec.base;
  if (base->kind == kErrorType) return base;
  // void is refused as the type of an object and as an array element. A typedef of void, a pointer
  // to it and a function returning it pass, because some other part stands between the name and
  // the base or no object is made.
  if (unqualified_type(base)->kind == kVoid) {
    const bool array_of_void = s.innermost != nullptr && s.innermost->kind == kArray;
    if ((s.outermost == nullptr && name != nullptr && spec.storage != kTypedef) || array_of_void) {
      report_error_M00(62);
      return simple_type(kErrorType);
    }
  }
  if (s.outermost == nullptr) return check_valid_VYR_ext_M12(spec, base);
  // The base comes last, below the innermost part. Array sizes are worked out after that, since
  // they depend on the element type at the end of the chain.
  if (connect_type_M11(s.innermost, base) == nullptr) return simple_type(kErrorType);
  set_array_sizes(s.outermost, s.arrays);
  return check_valid_VYR_ext_M12(spec, s.outermost);
}

Type* declarator_failure(SymbolNode* name, int abstract) {
  // The error type keeps a name usable without further messages; null goes to callers that require
  // a name and have none.
  if (tok() != kEndOfInputToken) skip_to_sync_M00(1);
  return name != nullptr || abstract != 0 ? simple_type(kErrorType) : nullptr;
}

Type* read_declarator(SymbolNode** name_out, int context, Specifiers& spec, int abstract, bool definition_possible);

// Declarators nest through parameter lists; the nesting is bounded as the
// declarator stack is, so no input recurses without a limit.
Type* declarator(SymbolNode** name_out, int context, Specifiers& spec, int abstract, bool definition_possible) {
  DeclarationState& d = ds();
  if (d.declarator_nesting >= kMaxDeclaratorStack) {
    cfe().msg_number = kMaxDeclaratorStack;
    report_error_M00(53);
    fatal_abort_M00();
  }
  // A parameter's declarator leaves the position of the name it encloses
  // as it was.
  const int name_file = d.name_file;
  const std::int32_t name_line = d.name_line;
  ++d.declarator_nesting;
  Type* t = read_declarator(name_out, context, spec, abstract, definition_possible);
  --d.declarator_nesting;
  // Done for nested declarators alone: the outermost one has to leave the position of its own name
  // behind, because declare_name records it.
  if (d.declarator_nesting > 0) {
    d.name_file = name_file;
    d.name_line = name_line;
  }
  return t;
}

// abstract says what is expected of a name: 0 requires one, 1 refuses one with error 30, 2 leaves
// it open. definition_possible lets the outermost function's parameters be recorded and old-style
// parameter declarations be read after the ')'.
Type* read_declarator(SymbolNode** name_out, int context, Specifiers& spec, int abstract, bool definition_possible) {
  DeclaratorState s;
  SymbolNode* name = nullptr;
  const bool parameter_context = context == kPrototypeParameter;
  const bool member = context == kUnionMember || context == kStructMember;
  // Prefix.
  for (;;) {
    if (is_extended_keyword(tok())) {
      Specifiers keywords;
      extended_keywords(true, keywords);
      if (tok() == kStar) {
        // Keywords before a '*' give that pointer its memory.
        next();
        if (s.depth >= kMaxDeclaratorStack) {
          cfe().msg_number = kMaxDeclaratorStack;
          report_error_M00(53);
          return declarator_failure(name, abstract);
        }
        unsigned q = 0;
        const unsigned bits = type_qualifiers(q);
        // Of the keywords before a '*' the pointer takes the memory part alone, limited to the
        // bits that pop_declarator_stack uses.
        s.stack[s.depth++] = StackEntry{kStar, bits | (keywords.memory_after & 0x3f0)};
      } else {
        // No '*' followed, so the keywords belong to the declared name. Vector and bank are taken
        // over only when their flag shows that one was given; otherwise an earlier value would be
        // cleared.
        spec.flags_after |= keywords.flags_after;
        if (keywords.memory_after != 0) spec.memory_after = keywords.memory_after;
        if (keywords.flags_after & 0x20) spec.vector = keywords.vector;
        if (keywords.flags_after & 0x40) spec.bank = keywords.bank;
        spec.keywords_after = true;
      }
      continue;
    }
    if (tok() == kStar || tok() == kOpenParen) {
      if (s.depth >= kMaxDeclaratorStack) {
        cfe().msg_number = kMaxDeclaratorStack;
        report_error_M00(53);
        return declarator_failure(name, abstract);
      }
      const int t = tok();
      // In a parameter context "(" directly before a type or ")" opens a
      // parameter list, not a nested declarator.
      if (t == kOpenParen && abstract != 0) {
        next();
        if (tok() == kCloseParen || is_type_keyword(tok()) ||
            (tok() == kIdentifier && typedef_binding(token_node()) != nullptr)) {
          // The token after the '(' decides, and one has been read too many by now. Both are put
          // back in order, so that the suffix loop meets the '(' and reads a parameter list, as in
          // the type name "int (int)".
          backup_scan_M07(tok(), kOpenParen);
          break;
        }
        s.stack[s.depth++] = StackEntry{t, 0};
        continue;
      }
      s.stack[s.depth++] = StackEntry{t, 0};
      next();
      if (t == kStar) {
        unsigned q = 0;
        s.stack[s.depth - 1].bits |= type_qualifiers(q);
      }
      continue;
    }
    break;
  }
  // Core.
  if (tok() == kIdentifier) {
    name = token_node();
    ds().name_file = run().source.stack.empty() ? 0 : run().source.file_number;
    ds().name_line = run().scanner.current.line;
    if (abstract == 1) {
      error_with_name(30, name->name);
    }
    next();
  } else if (tok() == kColon && member) {
  } else if (abstract != 0) {
  } else if (tok() == kCloseParen || tok() == kOpenBracket) {
    // The name is missing, but what follows can still be read as a suffix, so the reading goes on
    // without skipping.
    report_error_M00(16);
  } else {
    report_error_M00(16);
    return declarator_failure(name, abstract);
  }
  // Suffixes.
  for (;;) {
    const int code = tok();
    if (code == kOpenParen) {
      next();
      // Under a code pointer the function takes that pointer's memory.
      Type* f = create_type_M12(s.innermost, kFunction);
      if (f == nullptr) return declarator_failure(name, abstract);
      if (s.innermost == nullptr) s.outermost = f;
      s.innermost = f;
      if (spec.storage == kTypedef) ds().typedef_functions.insert(descriptor(f));
      // The parameters of a definition come from the outermost function. In "int (*f(int a))(int
      // b)" the name a is recorded and b is not, because b belongs to the function that f's result
      // points to.
      parameter_list(descriptor(f), definition_possible && s.outermost == f);
      continue;
    }
    if (code == kOpenBracket) {
      next();
      Type* a = new_type(kArray, make<DimensionRecord>(), 0);
      hang(s, a);
      if (s.innermost != a) return declarator_failure(name, abstract);
      ++s.arrays;
      // Empty brackets leave the count at 0, which type_specifiers takes as the mark of an array
      // still to be completed.
      if (tok() != kCloseBracket) {
        long value = 0;
        if (!declaration_constant(value, 1)) return declarator_failure(name, abstract);
        if (value < 0 || value > static_cast<long>(kMaxObjectSize)) {
          report_error_M00(40);
          value = 1;
        }
        dimension(a)->count = static_cast<std::int32_t>(value);
        if (tok() != kCloseBracket) {
          report_error_M00(45);
          return declarator_failure(name, abstract);
        }
      }
      next();
      continue;
    }
    if (code == kCloseParen) {
      bool open = false;
      for (int i = 0; i < s.depth; ++i) open |= s.stack[i].token == kOpenParen;
      if (!open) {
        // This ')' closes the parameter list or type name around the declarator, so it is left for
        // the caller to read.
        if (parameter_context) break;
        report_error_M00(33);
        next();
        continue;
      }
      // Has to come before the pop: pop_declarator_stack looks at the token after the ')' to see
      // whether the pointer points to a function.
      next();
      pop_declarator_stack(s, true);
      continue;
    }
    if (code == kColon) {
      next();
      Type* base = unqualified_type(spec.base);
      // A width can only follow a plain member name, or no name at all. Any '*', parenthesis or
      // suffix before the colon is an error.
      if (!member || s.outermost != nullptr || s.depth > 0) {
        report_error_M00(s.depth > 0 ? 78 : 113);
        return declarator_failure(name, abstract);
      }
      // Other base types need the extensions option. Even then the field is laid out as an int,
      // after warning 8.
      if (base->kind != kInt && base->kind != kUInt && base->kind != kErrorType) {
        if (run().options.extensions == 0) {
          report_error_M00(113);
          return declarator_failure(name, abstract);
        }
        report_warning_M00(8);
        base = simple_type(kInt);
      }
      long width = 0;
      if (!declaration_constant(width, 1)) return declarator_failure(name, abstract);
      // The base type's word is its size in bytes, so a 2-byte int allows widths up to 16. A width
      // of 17 is error 38 and becomes 1.
      const long maximum = 8L * static_cast<long>(base->word);
      if (width < 0 || width > maximum) {
        cfe().msg_number = static_cast<std::int32_t>(maximum);
        report_error_M00(38);
        width = 1;
      }
      // A field of width 0 takes no space and so cannot carry a name. After error 94 it goes on as
      // an unnamed one.
      if (width == 0 && name != nullptr) {
        report_error_M00(94);
        name = nullptr;
      }
      Type* b = create_type_M12(nullptr, kBitField);
      b->word = base->word;
      *field(b) = FieldRecord{base, 0, static_cast<int>(width), is_volatile_type(spec.base)};
      if (tok() != kComma && tok() != kSemicolon) report_error_M00(39);
      *name_out = name;
      return b;
    }
    if (code == kAssign && (member || parameter_context || (s.outermost != nullptr && s.outermost->kind == kFunction))) {
      report_error_M00(43);
      return declarator_failure(name, abstract);
    }
    break;
  }
  // What is left on the stack are prefixes outside any closed parenthesis. They bind weaker than
  // the suffixes and therefore hang after them.
  pop_declarator_stack(s, false);
  // Old-style parameter declarations are read here, after the whole declarator, when the next
  // token neither ends it nor starts an initializer. If it does and names were listed, as in "int
  // f(a, b);", that is error 60.
  if (definition_possible && s.outermost != nullptr && s.outermost->kind == kFunction && ds().kr_pending &&
      tok() != kComma && tok() != kSemicolon && tok() != kAssign) {
    kr_parameter_declarations(descriptor(s.outermost));
  } else if (ds().kr_pending && (tok() == kComma || tok() == kSemicolon || tok() == kAssign) && definition_possible &&
             !ds().parameters.empty()) {
    report_error_M00(60);
  }
  if (definition_possible) ds().kr_pending = false;
  *name_out = name;
  return finish_declarator(s, name, abstract, spec);
}

// ---- function definitions ----

void function_definition(Am* am) {
  DeclarationState& d = ds();
  FunctionDescriptor* f = descriptor(unqualified_type(am->type));
  if (am->name == run().symbols.main_node) f->flags |= 0x800;
  // While this is set, pop_block_level files the undone bindings as the function's locals, so it
  // has to be set before the first push and cleared after the last pop.
  d.current_function = f;
  if (cfe().debug_flags != 0) d.local_number = 0;
  // Level 1 holds the parameters. With a body_reader the outermost block of the body is level 2,
  // and redeclare treats a level 1 name as a clash there, so a local cannot repeat a parameter's
  // name.
  push_block_level();
  assign_parameter_offsets(f);
  if (tok() != kOpenBrace) {
    report_error_M00(50);
    skip_to_sync_M00(0);
  }
  if (d.body_reader != nullptr) {
    push_block_level();
    d.body_reader();
    pop_block_level();
  } else {
    function_body(am);
  }
  pop_block_level();
  // The parameters come first in the function's scope (the newest records
  // are written first).
  if (d.function_scope != nullptr) d.function_scope->aux = d.local_number - 1;
  d.function_scope = nullptr;
  d.current_function = nullptr;
  function_end_page_M00();
  // The input may end directly after a function, so this has to be set before the next token is
  // read.
  run().scanner.end_allowed = true;
  next();
}

bool explaining() { return run().options.explain_declarations != 0; }

// A definition after a declaration of the same name: the listing shows the
// earlier declaration's line as a reference and the definition's line as
// the declaration.
void move_declaration_position(Am* e) {
  if (!run().options.xref_list || e->position == nullptr) return;
  // add_reference records the current name position, which is the definition's. The old place is
  // copied first and then written into the new record, and the definition's place goes into
  // position.
  const LocationRecord old = *e->position;
  add_reference(e);
  e->last_reference->file_number = old.file_number;
  e->last_reference->line = old.line;
  *e->position = LocationRecord{ds().name_file, ds().name_line, nullptr};
}

// Looks for an earlier declaration that this one continues and returns it through am. Every case
// that breaks out of the switch, with or without an error, ends in declare_name, so the name is
// bound in any event. A compare_tail result other than 0 also leads to a new binding.
void redeclare(SymbolNode* name, Type* type, unsigned& storage, bool written, Am*& am) {
  DeclarationState& d = ds();
  Am* e = am_of(name);
  const bool is_function = unqualified_type(type)->kind == kFunction;
  switch (storage) {
    case kGlobal:
      if (e == nullptr) break;
      if (e->storage_class == kExtern && e->scope_level == 0) {
        if (e->type->kind == kErrorType || compare_tail(e->type, type, false) != 0) break;
        // An earlier extern declaration becomes the definition, and uses recorded on it so far
        // stay attached.
        e->storage_class = kGlobal;
        move_declaration_position(e);
        am = e;
        return;
      }
      if (e->scope_level == d.block_level) error_with_name(58, name->name);
      break;
    case kExtern:
      if (e == nullptr) break;
      // An extern is bound at file scope for the rest of the module, so it
      // cannot take the place of a local.
      if (e->scope_level > 0) {
        error_with_name(31, name->name);
        break;
      }
      if (e->type->kind == kErrorType || compare_tail(e->type, type, false) != 0) break;
      // The name stays static; the warning is given only when extern was written, not for a
      // function that is extern by default.
      if (e->storage_class == kStatic && written) warning_with_name(19, name->name);
      if (!is_function) add_reference(e);
      am = e;
      return;
    case kStatic:
      if (is_function) {
        if (e != nullptr && e->scope_level > 0) {
          error_with_name(31, name->name);
          break;
        }
        if (e != nullptr && compare_tail(e->type, type, false) == 0) {
          if (e->storage_class == kExtern) warning_with_name(11, name->name);
          am = e;
          return;
        }
        // Declared as an extern first, so that declare_name puts it at file scope without saving a
        // binding, even from inside a block. Its real class is stored afterwards.
        am = declare_name(name, type, kExtern);
        am->storage_class = kStatic;
        return;
      }
      [[fallthrough]];
    default: {
      // No block has level -10, so an unbound name cannot match one.
      const int level = e != nullptr ? e->scope_level : -10;
      // Level 2 is the function's outermost block and level 1 its parameters; the two count as one
      // scope for duplicates.
      const bool same_level = level == d.block_level || (d.block_level == 2 && level == 1);
      if (e == nullptr || !same_level) break;
      if (e->storage_class != kExtern) {
        error_with_name(58, name->name);
        break;
      }
      if (compare_tail(e->type, type, false) != 0) break;
      warning_with_name(11, name->name);
      am = e;
      return;
    }
  }
  am = declare_name(name, type, storage);
}

}  // namespace

namespace {

// An intrinsic function takes the number the code generator gave it as
// its vector; one it does not know is an ordinary function. Interrupt
// functions of a target that calls them without arguments take none and
// return nothing.
void check_function_kind(FunctionDescriptor* f, const SymbolNode* name) {
  if (f->flags & 0x10000) {
    const int number = intrinsic_number_M07(name);
    if (number != 0) f->vector = static_cast<std::uint16_t>(number);
    else f->flags &= ~0x10000u;
  }
  if (cfe().interrupt_func_option == 0 && (f->flags & 0x10)) {
    const bool returns_void = unqualified_type(f->return_type)->kind == kVoid;
    // A null list, as "()" leaves it in a plain declaration, counts as no arguments in the same
    // way as (void).
    const bool no_arguments = f->parameters == nullptr || unqualified_type(f->parameters->type)->kind == kVoid;
    if (!returns_void || !no_arguments) report_error_M00(142);
  }
}

}  // namespace

int external_declaration() {
  // Returns 0 only inside a block, when no declaration starts at the current token and a statement
  // may stand there instead. At file scope the result is 1 even after an error.
  DeclarationState& d = ds();
  Specifiers spec;
  int storage_seen = 0;
  // Storage class first, then the type specifiers (which also take a
  // storage class written among them).
  if (is_storage_keyword(tok())) {
    bool given = false;
    spec.storage = storage_class_specifier(given, false);
    spec.storage_given = given;
    storage_seen = 1;
  } else {
    bool given = false;
    spec.storage = storage_class_specifier(given, false);
  }
  // Extended keywords may stand ahead of the storage class, which is then read here, provided none
  // was given before them.
  if (extended_keywords(false, spec) && is_storage_keyword(tok()) && !storage_seen) {
    bool given = false;
    spec.storage = storage_class_specifier(given, false);
    spec.storage_given = given;
    storage_seen = 1;
  }
  // A type is required inside blocks alone. At file scope "f() { }" therefore gets the implied
  // int, while in a block "f();" is left to be read as an expression.
  if (!type_specifiers(d.block_level > 0, false, spec, &storage_seen)) return d.block_level > 0 ? 0 : 1;
  if (spec.base->kind == kEllipsisType) {
    if (tok() == kSemicolon) next();
    return 1;
  }
  bool first = true;
  for (;;) {
    Specifiers own = spec;
    if (own.typedef_copy) own.base = copy_descr_M11(own.base);
    SymbolNode* name = nullptr;
    // A body can follow the first declarator at file scope and no other, so "int a, f() { }" is
    // not read as a definition.
    Type* type = declarator(&name, kOrdinary, own, 0, first && d.block_level == 0);
    if (type == nullptr) {
      if (tok() == kSemicolon) next();
      return 1;
    }
    unsigned storage = static_cast<unsigned>(own.storage);
    const bool is_function = unqualified_type(type)->kind == kFunction;
    if (is_function) check_function_kind(descriptor(unqualified_type(type)), name);
    // A function without a class of its own is extern. This has to be settled before redeclare, so
    // that prototypes and the definition meet in the same case there. A written auto or register
    // draws warning 17.
    if (is_function && storage != kTypedef && storage != kStatic && storage != kExtern) {
      if (own.storage_given) report_warning_M00(17);
      storage = kExtern;
    }
    Am* am = nullptr;
    if (name != nullptr) redeclare(name, type, storage, own.storage_given, am);
    if (is_function && first && d.block_level == 0 && tok() == kOpenBrace && am != nullptr) {
      FunctionDescriptor* f = descriptor(unqualified_type(am->type));
      if (am->storage_class == kTypedef) {
        report_warning_M00(17);
        am->storage_class = kExtern;
      }
      // Bit 0x1 records that a body has been seen; a second one is error 66. It sits in the
      // descriptor of the binding, which earlier prototypes share.
      if (f->flags & 0x1) error_with_name(66, name->name);
      f->flags |= 0x1;
      move_declaration_position(am);
      // The definition's own parameter list holds the names.
      if (am->type != type) f->parameters = descriptor(unqualified_type(type))->parameters;
      if (explaining()) explain_declaration(am);
      function_definition(am);
      return 1;
    }
    // Functions get no storage here, and neither does an object whose type is in error. An
    // initializer written for one of these is passed over by the branch below.
    if (am != nullptr && !is_function && am->type->kind != kErrorType) {
      alloc_and_init_M21(am, storage == kExtern ? kExtern : am->storage_class, tok() == kAssign);
    } else if (tok() == kAssign) {
      if (is_function) report_error_M00(43);
      // Braces are counted so that a comma inside them does not end the initializer: in "= {1, 2},
      // b" the comma after the closing brace stops the skipping, and b is still declared.
      int depth = 0;
      for (int code = next(); code != kEndOfInputToken; code = next()) {
        if (code == kOpenBrace) ++depth;
        else if (code == kCloseBrace) --depth;
        else if (depth == 0 && (code == kComma || code == kSemicolon)) break;
      }
    }
    // Explained after the initializer, which may complete an array.
    if (am != nullptr && explaining()) explain_declaration(am);
    first = false;
    if (tok() == kComma) {
      next();
      continue;
    }
    if (tok() == kSemicolon) {
      if (d.block_level == 0) run().scanner.end_allowed = true;
      next();
      return 1;
    }
    // A token that begins a new declaration means the ';' is missing. It is left unread, so the
    // next call takes that declaration from its start.
    if (is_storage_keyword(tok()) || is_type_keyword(tok()) ||
        (tok() == kIdentifier && typedef_binding(token_node()) != nullptr)) {
      report_error_M00(44);
      return 1;
    }
    report_error_M00(32);
    if (tok() != kEndOfInputToken) skip_to_sync_M00(0);
    if (tok() == kSemicolon || tok() == kCloseBrace) next();
    return 1;
  }
}

void assign_parameter_offsets(FunctionDescriptor* f) {
  DeclarationState& d = ds();
  const CfeData& c = cfe();
  // Offsets start at -push_min and go down by the size of each slot. The list of types and the
  // table of recorded names are walked side by side, so node has to advance for unnamed parameters
  // too.
  int offset = -c.push_min;
  const Type* result = unqualified_type(f->return_type);
  // A struct, a union or a result larger than return_size is returned through a hidden pointer,
  // which takes the first slot and moves the declared parameters down.
  if (result->kind == kStruct || result->kind == kUnion || static_cast<int>(result->word) > c.return_size) {
    d.hidden_return->value = -c.push_min;
    offset -= d.default_pointer_size;
  }
  ParameterNode* node = f->parameters;
  d.last_parameters.clear();
  const bool prototyped = (f->flags & 0x2) != 0;
  for (ParameterRecord& p : d.parameters) {
    Type* type = node != nullptr ? node->type : p.type;
    if (p.node == nullptr) {
      report_error_M00(90);
      if (node != nullptr) node = node->next;
      continue;
    }
    Am* am = declare_name(p.node, type, p.storage == kRegister ? kRegister : kAuto);
    int e = static_cast<int>(type_size(type));
    int at = offset;
    const int kind = unqualified_type(type)->kind;
    auto small_rule = [&] {
      // A value smaller than push_min still takes a whole slot. Example with push_min 2 and a char
      // at offset -2: left aligned it lies at -2, otherwise at -2 + 1 - 2 = -3, and the next
      // parameter starts at -4 either way.
      at = c.left_align ? offset : offset + e - c.push_min;
      e = c.push_min;
    };
    // Without a prototype the caller widens small integers to int and float to double, so the
    // slots have the widened sizes. The type list is changed to match, while the declared name
    // keeps its own type.
    if (kind >= kChar && kind <= kUShort && !prototyped) {
      if (node != nullptr) node->type = simple_type(kInt);
      if (e < c.int_size) {
        at = c.reversed_order ? offset : offset + e - c.int_size;
        e = c.int_size;
      }
    } else if (kind == kFloat && !prototyped) {
      if (node != nullptr) node->type = simple_type(kDouble);
      e = c.double_size;
    } else if (e < c.push_min) {
      small_rule();
    } else if (c.stack_align > 0) {
      // Rounds up to a multiple of stack_align: 6 bytes with an alignment of 4 give (6 + 3) / 4 *
      // 4 = 8.
      e = (e + c.stack_align - 1) / c.stack_align * c.stack_align;
    }
    am->segment = 35;
    am->value = at;
    d.last_parameters.push_back(am);
    offset -= e;
    if (explaining()) explain_declaration(am);
    if (node != nullptr) node = node->next;
  }
  d.parameters.clear();
  // The bytes used by all slots, the hidden pointer included. Example with push_min 2 and slots of
  // 2 and 4: offset runs from -2 to -8, and 8 - 2 = 6.
  f->parameter_size = -offset - c.push_min;
}

namespace {

// The code generator's module set-up as the declarations need it until
// the front end calls the target's own: the memory attributes of the
// model and the code-pointer check.
int code_pointer_check(void* pointer_node, void* function_type) {
  // Returns 0 for the two mismatches, kind 24 with memory 0x220 and kind 25 with memory 0x210, and
  // 1 for all other pairs.
  const int kind = static_cast<Type*>(pointer_node)->kind;
  const std::uint32_t memory = descriptor(static_cast<Type*>(function_type))->code_memory & 0x3f0;
  return !((kind == 24 && memory == 0x220) || (kind == 25 && memory == 0x210));
}

int hidden_return_type(int* pointer_kind, int* parst) {
  *pointer_kind = 16;
  *parst = 1;
  return 1;
}

void set_up_target_memory() {
  CfeData& c = cfe();
  c.attr_dyn_data_default = c.attr_stat_data_default = 0x110;
  c.attr_code_default = c.memory_model == 1 ? 0x220 : 0x210;
  if (c.memory_model == 1) c.aux_flags |= 0x2;
  c.promable = 1;
  run().behaviour.code_pointer_check = code_pointer_check;
  run().behaviour.hidden_return_type = hidden_return_type;
}

}  // namespace

bool starts_type_name() {
  // Looks at the current token without consuming it. Storage classes and extended keywords do not
  // start a type name.
  const int code = tok();
  if (is_type_keyword(code)) return true;
  return code == kIdentifier && typedef_binding(token_node()) != nullptr;
}

Type* type_name_M12() {
  Specifiers spec;
  int storage_seen = 0;
  // Null means that no type stands here. A type followed by a faulty declarator gives the error
  // type instead, so a caller can tell the two apart.
  if (!type_specifiers(true, true, spec, &storage_seen)) return nullptr;
  SymbolNode* name = nullptr;
  // Read as a parameter's declarator, so that the closing ')' ends it.
  Type* t = declarator(&name, kPrototypeParameter, spec, 1, false);
  return t != nullptr ? t : simple_type(kErrorType);
}

void start_declarations() {
  // Run once before any declaration is read.
  set_up_target_memory();
  init_simple_types();
  init_types_M11();
}

}  // namespace compiler
