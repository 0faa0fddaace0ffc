// The cross-reference listing (-x): every listed macro and file-scope
// symbol in name order with its type, class, definition line and the
// lines that refer to it.
#include "compiler/frontend/host.h"
#include "compiler/frontend/list_file.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/types.h"
#include "runtime/toolshared/list_words.h"

namespace compiler {
namespace {

void print_position(const LocationRecord* p) {
  toolshared::print_line_number(host(), run().cfe.list_file, p->file_number, p->line);
}

void name_field(const char* name) {
  int written = 0;
  for (; written < 100 && name[written] != '\0'; ++written) list_char(name[written]);
  if (written >= 32) {
    list_newline_M00();
    written = 0;
  }
  list_fill_M00(' ', 35 - written);
}

void positions(const LocationRecord* definition, const LocationRecord* references) {
  if (definition != nullptr) print_position(definition);
  list_text("  ");
  int on_line = 0;
  for (const LocationRecord* r = references; r != nullptr; r = r->next) {
    if (on_line == 4) {
      list_newline_M00();
      list_fill_M00(' ', 64);
      on_line = 0;
    }
    print_position(r);
    ++on_line;
  }
  list_newline_M00();
  if (run().options.xref_dual_space) list_newline_M00();
}

const char* type_column(const Type* type) {
  const CfeData& c = run().cfe;
  const int kind = unqualified_type(type)->kind;
  switch (kind) {
    case kChar: return plain_char_type()->kind == kChar ? "    char" : "  s_char";
    case kUChar: return plain_char_type()->kind == kUChar ? "    char" : "  u_char";
    case kShort: return "   short";
    case kUShort: return " u_short";
    case kLong: return "    long";
    case kULong: return "  u_long";
    case kDefaultPointer: return " pointer";
    case kFloat: return "   float";
    case kDouble: return "  double";
    case kLongDouble: return "l_double";
    case kInt: return "     int";
    case kUInt: return "   u_int";
    case kUnion: return "   union";
    case kStruct: return "  struct";
    case kFunction: return "function";
    case kArray: return "   array";
    case kEnumConstant: return "    enum";
    default:
      if (kind >= 16 && kind <= 23) return c.dptr_size[kind - 16] != 0 ? " pointer" : "  @@@@  ";
      if (kind >= 24 && kind <= 31) return c.cptr_size[kind - 24] != 0 ? " pointer" : "  @@@@  ";
      return "  @@@@  ";
  }
}

const char* class_column(const Am* am) {
  switch (am->storage_class) {
    case kStatic: return "    static";
    case kTypedef: return "   typedef";
    case kGlobal: return "    public";
    case kEnumConst: return "     ---  ";
    case kExtern: {
      const Type* t = unqualified_type(am->type);
      return t->kind == kFunction && (descriptor(t)->flags & 0x10000) ? " intrinsic" : "    extern";
    }
    default: return "     @@@@  ";
  }
}

bool listed(const Am* am) {
  const OptionVariables& o = run().options;
  if (am->references != nullptr) return true;
  switch (am->storage_class) {
    case kStatic: case kGlobal: return true;
    case kTypedef: case kEnumConst: return o.xref_typedefs != 0;
    case kExtern: return unqualified_type(am->type)->kind != kFunction || o.xref_functions != 0;
    default: return false;
  }
}

void sfr_or_bit_column(const Am* am) {
  const CfeData& c = run().cfe;
  if (c.bit_sfr_flags & 1) {
    list_text("     bit             ---  ");
    return;
  }
  const char* word = (am->type->word & 0x4000) ? c.bit_keyword
                     : ((c.bit_sfr_flags & 4) && type_size(am->type) >= 2) ? c.word_sfr_keyword
                                                                            : c.sfr_keyword;
  list_text("%8s     ---  ", word);
}

}  // namespace

void symbol_table_listing_M00() {
  list_text("                                       S Y M B O L - T A B L E");
  list_newline_M00();
  list_text("                                       =======================");
  list_newline_M00();
  list_newline_M00();
  list_newline_M00();
  list_text("            Symbol                     Type     Class   Defline   Refline(s)");
  list_newline_M00();
  list_text("            ------                     ----     -----   -------   ----------");
  list_newline_M00();
  list_newline_M00();
  const CfeData& c = run().cfe;
  for (const SymbolNode* node : symbols_in_name_order()) {
    if (node->macro != nullptr && node->macro->location != nullptr &&
        (run().options.xref_defines != 0 || node->macro->references != nullptr)) {
      name_field(node->name);
      list_text(" #define     ---  ");
      positions(node->macro->location, node->macro->references);
    }
    const Am* am = am_of(node);
    if (am == nullptr || am->scope_level != 0 || am->position == nullptr || !listed(am)) continue;
    name_field(node->name);
    const bool sfr_or_bit = (c.bit_sfr_flags & 7) && am->storage_class == kStatic && am->segment == 0 &&
                            am->type->kind == kQualifier && (am->type->word & 0xc000);
    if (sfr_or_bit) {
      sfr_or_bit_column(am);
    } else {
      list_text("%s%s", type_column(am->type), class_column(am));
    }
    positions(am->position, am->references);
  }
  list_newline_M00();
}

}  // namespace compiler
