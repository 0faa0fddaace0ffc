// The -X explanation: a declared name's type chain in English on the
// console, one line per level, two spaces more per level.
#include <vector>

#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"

namespace compiler {
namespace {

// Turns a declared name's type into indented English lines on the console. show_M13 prints the
// header lines, lets show_chain walk the type link by link, and then works off a stack of pending
// member and parameter lists. The newest entry is worked first, so whatever a member or return
// type leaves behind is printed before its owner's list goes on. Indentation travels as a plain
// number, two more for each level. Keyword spellings come from the run's shared front-end data, so
// the words follow the configured tables.
void indent(int n) {
  for (int i = 0; i < n; ++i) console_char(' ');
}

// The index counts from 0 and is not checked here; callers pass 0 to 7, taken from a pointer kind
// or from a memory field less one.
const char* memory_text(int index, bool code) {
  const CfeData& c = run().cfe;
  return code ? c.code_memory_keywords[index] : c.data_memory_keywords[index];
}

void qualifier_words(std::uint32_t word, const Type* qualified) {
  const CfeData& c = run().cfe;
  if (word & 0x1) console_text("register ");
  if (word & 0x2) console_text("const ");
  if (word & 0x4) console_text("volatile ");
  // Unless one of the low three flags is set, the two top bits of the word are passed over in
  // silence.
  if (c.bit_sfr_flags & 7) {
    // Bits 0xc000 are read as a pair: 0x4000 alone gives the bit keyword, while 0x8000 gives an
    // sfr keyword whatever the other bit holds. The word form needs both flag 4 and a qualified
    // type whose word is above 1.
    if ((word & 0xc000) == 0x4000) console_text("%s ", c.bit_keyword);
    else if (word & 0x8000)
      console_text("%s ", (c.bit_sfr_flags & 4) && qualified->word > 1 ? c.word_sfr_keyword : c.sfr_keyword);
  }
  if (word & 0x400) console_text("%s ", run().cfe.iram_keyword);
  if (word & 0x800) console_text("%s ", run().cfe.no_init_keyword);
  const std::uint32_t memory = word & 0x3f0;
  // The field counts memories from 1 and the table from 0: 0x130 gives 3, less one is entry 2. A
  // field of 0x100 or 0x200 names no memory and falls outside both ranges.
  if (memory >= 0x110 && memory <= 0x180) console_text("%s ", memory_text(static_cast<int>((memory >> 4) & 0xf) - 1, false));
  if (memory >= 0x210 && memory <= 0x280) console_text("%s ", memory_text(static_cast<int>((memory >> 4) & 0xf) - 1, true));
}

void function_line(const FunctionDescriptor* d) {
  if (d->flags & 0x1) console_text("defined ");
  if (d->flags & 0x2) console_text("prototyped ");
  if (d->flags & 0x40) console_text("using [%d] ", d->bank);
  const CfeData& c = run().cfe;
  // Flag bits 20 to 27 select keywords from two tables of four. With i = 5 the tested bit is
  // 0x2000000 and the word is function_keywords_2[1].
  for (int i = 0; i < 8; ++i)
    if (d->flags & (0x100000u << i)) console_text("%s ", i < 4 ? c.function_keywords[i] : c.function_keywords_2[i - 4]);
  // The mask leaves out 0x100, so a function can only show a code memory: 0x280 gives 8, less one
  // is entry 7.
  const std::uint32_t memory = d->code_memory & 0x2f0;
  if (memory >= 0x210 && memory <= 0x280) console_text("%s ", memory_text(static_cast<int>((memory >> 4) & 0xf) - 1, true));
  if (d->flags & 0x4000) console_text("reentrant ");
  if (d->flags & 0x2000) console_text("plm ");
  if (d->flags & 0x10000) console_text("intrinsic ");
  console_text("function returning\n");
}

}  // namespace

// Returns 1 when the tag line was printed and nothing more is to be shown, and 0 when the type is
// complete but has no tag, so that the caller must spell out its members.
int show_tag(const Type* type, const char* word) {
  const TagRecord* tag = tag_of_type(type);
  if (type->next != nullptr) {
    if (tag == nullptr) return 0;
    console_text("%s %s\n", word, tag->name);
    return 1;
  }
  console_text("%s %s ( undefined yet )\n", word, tag != nullptr ? tag->name : "");
  return 1;
}

namespace {

// What an explanation still has to print after the chain it walks: the
// rest of a member list or of a parameter list, or the parameter header
// that follows a function's return type. Kept on a stack of its own, so
// that types nested in members and parameters to any depth do not nest
// calls.
struct PendingLines {
  // The kind decides which of the pointers below is in use; the others are null.
  enum Kind : std::uint8_t { kMembers, kParameterHeader, kParameters } kind;
  int n;  // the indent of the lines
  // The next member to print, moved on before that member is shown; null means the list is done
  // and the entry can be popped.
  const MemberRecord* member;
  bool offsets;  // struct members show their offset
  const FunctionDescriptor* function;
  const ParameterNode* parameter;
};

// The identifier and storage-class lines of a declared name; false when
// that is all there is to show (an enumeration constant).
bool show_header(const Type* type, const SymbolNode* node, int& n, const Am* am) {
  if (node != nullptr) {
    indent(n);
    console_text("Identifier: %s\n", node->name);
  }
  // Members come with a null am: they get no storage class line, and n stays as it is, so their
  // type starts at the indent of their identifier.
  if (am == nullptr) return true;
  indent(n);
  console_text("storage class: ");
  switch (am->storage_class) {
    case kAuto: console_text("auto\n"); break;
    case kStatic: console_text("static\n"); break;
    case kTypedef: console_text("typedef\n"); break;
    case kRegister: console_text("register\n"); break;
    case kGlobal: console_text("global\n"); break;
    case kExtern: console_text("extern\n"); break;
    // The value is the whole explanation of an enumeration constant, so the caller stops before
    // any size or type line.
    case kEnumConst: console_text("enum const: %d\n", am->value); return false;
    default: report_internal_error_M00("show_M13", "no such case", static_cast<int>(am->storage_class), 0);
  }
  if (type->kind != kFunction) {
    indent(n);
    const std::uint32_t size = type_size(type);
    if (size == 0) console_text("size: unknown\n");
    else console_text("size: %ld\n", static_cast<long>(size));
  }
  // n is the caller's variable: the type chain that follows starts two spaces deeper than the
  // storage class.
  n += 2;
  return true;
}

// One chain of the type at indent n, until a base type; members, a
// function's return type and its parameters are left on the stack.
void show_chain(const Type* type, int n, std::vector<PendingLines>& pending) {
  // Set after a qualifier or a bit-field, whose text has no line end, so the next link carries on
  // without an indent. A pointer to const char gives "pointer to" and below it "const - char".
  bool same_line = false;
  while (type != nullptr) {
    if (!same_line) indent(n);
    same_line = false;
    const int m = n + 2;
    const int kind = type->kind;
    if (kind >= 1 && kind <= 13 && kind != 7) {
      static constexpr const char* kNames[] = {"",      "char",   "unsigned char", "short", "unsigned short",
                                               "long",  "unsigned long", "",       "float", "double",
                                               "long double", "int", "unsigned int", "error"};
      console_text("%s\n", kNames[kind]);
      return;
    }
    switch (kind) {
      case kEllipsisType: console_text("... (ellipses)\n"); return;
      case kDefaultPointer: console_text("pointer to\n"); type = next_type(type); n = m; continue;
      case kVoid: console_text("void\n"); return;
      case kUnion:
      case kStruct: {
        const char* word = kind == kUnion ? "union" : "struct";
        // A tagged structure is shown by name and ends the chain. This also stops a structure that
        // points to itself from being walked without end.
        if (tag_of_type(type) != nullptr && show_tag(type, word)) return;
        console_text("%s containing:\n", word);
        pending.push_back(PendingLines{PendingLines::kMembers, m, members(type), kind == kStruct, nullptr, nullptr});
        return;
      }
      case kFunction: {
        const FunctionDescriptor* d = descriptor(type);
        function_line(d);
        // Pushed before the return type is walked: anything the return type pushes lies above this
        // entry and is printed first, and the parameter header then appears at the function's own
        // indent.
        pending.push_back(PendingLines{PendingLines::kParameterHeader, n, nullptr, false, d, nullptr});
        type = d->return_type;
        n = m;
        continue;
      }
      case kEnum: console_text("enum of\n"); type = next_type(type); n = m; continue;
      case kArray:
        console_text("array of");
        if (dimension(type)->count != 0) console_text(" %ld", static_cast<long>(dimension(type)->count));
        console_text("\n");
        type = dimension(type)->element;
        n = m;
        continue;
      case kEnumConstant: console_text("enum\n"); return;
      case kQualifier:
        qualifier_words(type->word, next_type(type));
        console_text("- ");
        type = next_type(type);
        same_line = true;
        continue;
      case kBitField:
        console_text("field: bit offset %d, width %d type: ", field(type)->bit_offset, field(type)->width);
        type = field(type)->base;
        same_line = true;
        continue;
      default:
        // Kinds 16 to 23 are pointers into data memories and 24 to 31 into code memories, so kind
        // 26 takes code keyword 2.
        if (kind >= 16 && kind <= 23) console_text("%s data pointer to\n", memory_text(kind - 16, false));
        else if (kind >= 24 && kind <= 31) console_text("%s code pointer to\n", memory_text(kind - 24, true));
        type = next_type(type);
        n = m;
        continue;
    }
  }
}

}  // namespace

void show_M13(const Type* type, const SymbolNode* node, int n, const Am* am) {
  if (!show_header(type, node, n, am)) return;
  std::vector<PendingLines> pending;
  show_chain(type, n, pending);
  while (!pending.empty()) {
    PendingLines& next = pending.back();
    // Copied because show_chain may push onto the vector and move its storage, which leaves the
    // reference next dangling. For the same reason the list cursors are moved on before show_chain
    // is called, and next is not used after it.
    const int n_lines = next.n;
    switch (next.kind) {
      case PendingLines::kMembers: {
        const MemberRecord* mr = next.member;
        if (mr == nullptr) {
          pending.pop_back();
          break;
        }
        next.member = mr->next;
        if (next.offsets) {
          indent(n_lines);
          console_text("offset: %ld\n", mr->offset);
        }
        int member_n = n_lines;
        show_header(mr->type, mr->name, member_n, nullptr);
        show_chain(mr->type, member_n, pending);
        break;
      }
      case PendingLines::kParameterHeader: {
        // Taken out before pop_back, which ends the life of the entry that next refers to.
        const FunctionDescriptor* d = next.function;
        pending.pop_back();
        // Declared parameters come first; without them the arguments seen in a call are listed
        // under another heading, and with neither nothing is printed.
        const ParameterNode* p = d->parameters != nullptr ? d->parameters : d->call_arguments;
        if (p == nullptr) break;
        indent(n_lines);
        console_text(d->parameters != nullptr ? "and having following parameter(s):\n"
                                              : "and called with following parameter(s):\n");
        pending.push_back(PendingLines{PendingLines::kParameters, n_lines + 2, nullptr, false, nullptr, p});
        break;
      }
      case PendingLines::kParameters: {
        const ParameterNode* p = next.parameter;
        if (p == nullptr) {
          pending.pop_back();
          break;
        }
        next.parameter = p->next;
        indent(n_lines);
        // Any storage other than register is reported as auto.
        console_text("storage class: %s\n", p->storage == kRegister ? "register" : "auto");
        show_chain(p->type, n_lines, pending);
        break;
      }
    }
  }
}

// The am must not be null here, as its type and name are read at once; the closing line end sets
// one explanation off from the next.
void explain_declaration(const Am* am) {
  show_M13(am->type, am->name, 0, am);
  console_char('\n');
}

}  // namespace compiler
