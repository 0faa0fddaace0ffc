#include "linker/input/type_text.h"

#include <cstdio>
#include <deque>

#include "linker/driver/internal_error.h"

namespace linker {
namespace {

// A declaration text nests one call per declarator level, each with its
// own strings. Real types stay far below this; a corrupt chain or a type
// that refers to itself without a tag in between is printed cut with
// "..." long before the stack runs out.
constexpr int kTextNestingLimit = 1000;

constexpr const char* kBasicNames[] = {
    "",          "unsigned char", "signed char", "unsigned short", "short",       "unsigned int",
    "int",       "unsigned long", "long",        "float",          "double",      "long double",
    "void",      "...",           "__address__"};

const char* basic_name(std::int32_t code) {
  if (code >= 0 && code <= 14) return kBasicNames[code];
  switch (code) {
    case 45: return "unsigned long long";
    case 46: return "long long";
    case 47: return "bool";
    case 48: return "wchar_t";
    case 54: return "char";
    default: return "";
  }
}

struct Piece {
  std::string text;
  bool space_after;
};

// The text built around a declared name, inside out.
struct Declarator {
  std::deque<Piece> pieces;
  bool needs_parentheses = false;
  bool glue = false;

  void front_word(const std::string& text) {
    needs_parentheses = true;
    pieces.push_front(Piece{text, !glue});
    glue = false;
  }
  void front_tight(const std::string& text) {
    if (!pieces.empty()) needs_parentheses = true;
    pieces.push_front(Piece{text, false});
    glue = false;
  }
  void append(const std::string& text) {
    if (pieces.empty()) {
      glue = true;
    } else {
      pieces.back().space_after = false;
      needs_parentheses = true;
    }
    pieces.push_back(Piece{text, false});
  }
  void parenthesize() {
    if (needs_parentheses) {
      front_tight("(");
      append(")");
    }
    needs_parentheses = false;
  }
  std::string text(bool leading_space) const {
    std::string out;
    if (leading_space && !pieces.empty()) out += " ";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      out += pieces[i].text;
      if (pieces[i].space_after && i + 1 < pieces.size()) out += " ";
    }
    return out;
  }
};

std::string name_text(const name_ref& ref) { return scoped_name_text(ref.name()); }

std::string type_text(const type_ref& ref, Declarator& d, unsigned options, int indent, int depth);

std::string struct_text(type_record* r, Declarator& d, unsigned options, int indent, int depth) {
  const std::uint32_t kind = r->class_word & 7;
  std::string head;
  const bool named = !is_anonymous_name(r->name);
  if (kind == 4) return name_text(r->name);
  if (named && (options & 0x02) == 0) {
    head = name_text(r->name);
  } else {
    if (kind == 1) head = "struct";
    else if (kind == 2) head = "union";
    else if (kind == 3) head = "class";
    else internal_error_diag("Unknown Struct kind (1)");
    if (named) {
      head += " " + name_text(r->name);
    } else if ((options & 0x01) == 0) {
      char buffer[48];
      std::snprintf(buffer, sizeof buffer, " __Unnamed_%lu_%u", static_cast<unsigned long>(r->table_number),
                    static_cast<unsigned>(r->index));
      head += buffer;
    }
  }
  std::string out = head;
  const bool printed = (r->kind_word & kKindPrinted) != 0;
  r->kind_word |= kKindPrinted;
  if ((options & 0x01) != 0 && r->size != 0 && !printed) {
    std::uint32_t elements = 0;
    for (member_node* m = r->members; m != nullptr; m = m->next) if ((m->properties & 0x7C) == 0) ++elements;
    const auto& names = global_scope().module_names;
    const char* first_seen = r->table_number >= 1 && r->table_number <= names.size() ? names[r->table_number - 1] : "";
    char comment[256];
    std::snprintf(comment, sizeof comment, "/* Elements: %d, Bytes: %ld */\n%*c /* First seen in %s */",
                  static_cast<int>(elements), static_cast<long>(r->size),
                  static_cast<int>(indent + head.size()), ' ', first_seen);
    out += " ";
    out += comment;
    out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "{ ";
    for (member_node* m = r->members; m != nullptr; m = m->next) {
      if ((m->properties & 0x7C) != 0) continue;
      Declarator md;
      md.front_word(name_text(m->name));
      out += "\n" + std::string(static_cast<std::size_t>(indent + 2), ' ');
      out += type_text(m->type, md, options, indent + 2, depth + 1) + ";";
    }
    out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
  }
  return out + d.text(true);
}

std::string type_text(const type_ref& ref, Declarator& d, unsigned options, int indent, int depth) {
  if (depth > kTextNestingLimit) return "...";
  if (ref.code != kTypeRecordCode || ref.record == nullptr) {
    d.front_word(basic_name(ref.code));
    return d.text(false);
  }
  type_record* r = ref.record;
  switch (r->kind()) {
    case kTypePointer:
      d.front_word(r->reference_mark != 0 ? "&" : "*");
      r->kind_word |= kKindPrinted;
      return type_text(r->first, d, options, indent, depth + 1);
    case kTypeArray: {
      d.parenthesize();
      char buffer[32];
      if (r->elements != 0) std::snprintf(buffer, sizeof buffer, "[%d]", static_cast<int>(r->elements));
      else std::snprintf(buffer, sizeof buffer, "[]");
      d.append(buffer);
      d.needs_parentheses = false;
      return type_text(r->first, d, options, indent, depth + 1);
    }
    case kTypeBits: {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, " : %d /* disp: %d */", static_cast<int>(r->width),
                    static_cast<int>(r->displacement));
      return type_text(r->first, d, options, indent, depth + 1) + buffer;
    }
    case kTypeFunction1: {
      if (d.pieces.empty()) d.front_tight("");
      d.parenthesize();
      std::string params = "(";
      if ((r->function_kind & 1) != 0) {
        bool first = true;
        for (parameter_node* p = r->parameters; p != nullptr; p = p->next) {
          if (!first) params += ", ";
          first = false;
          Declarator pd;
          params += type_text(p->type, pd, options, indent, depth + 1);
        }
        if (r->parameters == nullptr && (options & 0x04) != 0) params += "void";
      }
      params += ")";
      d.append(params);
      return type_text(r->first, d, options, indent, depth + 1);
    }
    case kTypeDataAttribute:
    case kTypeFuncAttribute:
    case kTypeAttribute:
    case kTypeAttribute1: {
      const std::uint32_t q = r->qualifiers;
      if (r->kind() == kTypeDataAttribute) {
        if ((q & 0x8) != 0) d.front_word("writeonly");
        if ((q & 0x4) != 0) d.front_word("restrict");
        if ((q & 0x2) != 0) d.front_word("volatile");
        if ((q & 0x1) != 0) d.front_word("const");
      }
      return type_text(r->first, d, options, indent, depth + 1);
    }
    case kTypeTypedef:
      if ((options & 0x08) == 0) return name_text(r->name) + d.text(true);
      return type_text(r->first, d, options, indent, depth + 1);
    case kTypePtrToMember:
      d.front_word("::*");
      d.front_tight(name_text(r->second.record != nullptr ? r->second.record->name : name_ref::none()));
      return type_text(r->first, d, options, indent, depth + 1);
    case kTypeEnum1:
      return "enum " + name_text(r->name) + d.text(true);
    case kTypeStructUnion:
      return struct_text(r, d, options, indent, depth);
    default:
      internal_error_diag("Unknown Sub_tag (9)");
  }
}

void clear_marks(const type_ref& ref, int depth) {
  if (ref.code != kTypeRecordCode || ref.record == nullptr || depth > kTypeNestingLimit) return;
  type_record* r = ref.record;
  if ((r->kind_word & kKindPrinted) == 0) return;
  r->kind_word &= ~(kKindPrinted | kKindInWhereList);
  clear_marks(r->first, depth + 1);
  for (member_node* m = r->members; m != nullptr; m = m->next) clear_marks(m->type, depth + 1);
}

bool all_internal(const name_ref& parent) {
  for (const scoped_name* p = parent.name(); p != nullptr; p = p->parent.name()) {
    if (p->kind != kScopedName || (p->flags & kNameInternalNamespace) == 0) return false;
  }
  return true;
}

void name_into(std::string& out, const scoped_name* n, unsigned options, int depth) {
  if (n == nullptr || depth > kTypeNestingLimit) return;
  switch (n->kind) {
    case kScopedName:
      if (!n->parent.is_none() && ((options & 0x20) != 0 || !all_internal(n->parent))) {
        name_into(out, n->parent.name(), options, depth + 1);
        out += "::";
      }
      out += n->text != nullptr ? n->text : "";
      return;
    case kScopedOverload: {
      name_into(out, n->referred.name(), options, depth + 1);
      const type_record* f = n->function_type.record;
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "(%04x)", f != nullptr ? static_cast<unsigned>(f->index) : 0u);
      out += buffer;
      return;
    }
    case kScopedBlock: {
      name_into(out, n->referred.name(), options, depth + 1);
      char buffer[24];
      std::snprintf(buffer, sizeof buffer, "{%ld}", static_cast<long>(n->block_number));
      out += buffer;
      return;
    }
    case kScopedTemplate:
      name_into(out, n->template_data->name.name(), options, depth + 1);
      return;
    case kScopedExplicitSpecialization:
      out += "template<> ";
      name_into(out, n->referred.name(), options | 0x100, depth + 1);
      return;
    case kScopedTemplateSignature:
      out += "$template signature$";
      return;
    case kScopedTemplateParameterList:
      out += "$template parameter list$";
      return;
    default:
      internal_error("print_scoped_name", "unexpected kind", n->kind, 0);
  }
}

}  // namespace

std::string scoped_name_text(const scoped_name* name, unsigned options) {
  if (name == nullptr) return "";
  if (name->kind == kScopedName && name->text != nullptr &&
      (name->parent.is_none() || is_anonymous_name(name->parent))) {
    return name->text;
  }
  std::string out;
  name_into(out, name, options, 0);
  return out;
}

std::string declaration_text(const type_ref& type, const std::string& name, unsigned options) {
  Declarator d;
  if (!name.empty()) d.front_word(name);
  std::string text = type_text(type, d, options, 2, 0);
  clear_marks(type, 0);
  return text;
}

void print_type_in_module(TextSink* sink, const type_ref& type, const scoped_name* name) {
  sink_printf(sink, "%*s%s;\n", 2, "", declaration_text(type, scoped_name_text(name), 0x47 & ~0x38u).c_str());
}

void print_type_conflict(TextSink* sink, type_record* record, const scoped_name* name) {
  print_type_in_module(sink, type_ref{record, kTypeRecordCode}, name);
}

}  // namespace linker
