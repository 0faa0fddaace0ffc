// Name texts: scoped names with their qualification, overloads, blocks and
// templates (argument lists and signature patterns).
#include <cctype>
#include <cstdio>

#include "linker/driver/internal_error.h"
#include "linker/input/string_table.h"
#include "linker/input/type_printer.h"
#include "linker/input/type_text.h"

namespace linker {
namespace type_printer {
namespace {

// True when every enclosing plain name up the chain is an internal
// namespace: such a name prints unqualified.
bool all_internal(const name_ref& parent) {
  int steps = 0;
  for (const scoped_name* p = parent.name(); p != nullptr; p = name_parent(*p).name()) {
    if (p->kind != kScopedName || (p->flags & kNameInternalNamespace) == 0) return false;
    if (++steps > kTextNestingLimit) return false;
  }
  return true;
}

const std::vector<template_parameter>* parameter_list(const template_block& t) {
  const scoped_name* list = t.parameters.name();
  if (list == nullptr || list->kind != kScopedTemplateParameterList) return nullptr;
  return list->parameters;
}

void print_parameter_name(Printer& p, const template_block& t, std::size_t k, unsigned options) {
  const std::vector<template_parameter>* parameters = parameter_list(t);
  if (parameters == nullptr || k >= parameters->size()) return;
  print_scoped_name(p, (*parameters)[k].name.name(), nullptr, options, 0);
}

void print_argument(Printer& p, const template_block& t, std::size_t k, unsigned options) {
  if (k >= t.arguments.size()) return;
  const template_argument& a = t.arguments[k];
  if (a.kind == 1) {
    Declarator d;
    print_type(p, a.type, d, 0, options);
  } else if (a.kind >= 2 && a.kind <= 7) {
    print_scoped_name(p, a.name.name(), nullptr, options, 0);
  } else {
    internal_error_diag("Unknown Template_arg (3)");
  }
}

// The template's name and "<...>" with the arguments shown in its name: the
// arguments themselves at depth 0, else the parameters' names.
void print_argument_list(Printer& p, const template_block& t, unsigned options, int depth) {
  print_scoped_name(p, t.name.name(), nullptr, options, depth > 0 ? depth - 1 : 0);
  bool shown = false;
  for (const template_argument& a : t.arguments) shown |= (a.flags & 1) != 0;
  if (!shown) return;
  p.out += '<';
  bool first = true;
  for (std::size_t k = 0; k < t.arguments.size(); ++k) {
    if ((t.arguments[k].flags & 1) == 0) continue;
    if (!first) p.out += ", ";
    first = false;
    if (depth == 0) {
      print_argument(p, t, k, options);
    } else {
      print_parameter_name(p, t, k, options);
    }
  }
  p.out += '>';
}

const char* signature_pattern(const scoped_name* signature) {
  if (signature == nullptr || signature->kind != kScopedTemplateSignature || signature->signature == nullptr) {
    return nullptr;
  }
  const scoped_name* pattern = signature->signature->pattern.name();
  if (pattern == nullptr || pattern->kind != kScopedName || pattern->text() == nullptr || pattern->text()[0] == '\0') {
    return nullptr;
  }
  return pattern->text();
}

// The signature's pattern text with its directives: "%n" the template's
// name and arguments, "%<k>p" parameter k, "%<k>t" type k of the signature
// (k counts from 0; no number is 0).
void print_pattern(Printer& p, const template_block& t, const signature_block& s, const char* pattern,
                   unsigned options, int depth) {
  for (const char* c = pattern; *c != '\0'; ++c) {
    if (*c != '%') {
      p.out += *c;
      continue;
    }
    const char* d = c + 1;
    std::size_t k = 0;
    while (std::isdigit(static_cast<unsigned char>(*d))) k = k * 10 + static_cast<std::size_t>(*d++ - '0');
    if (!std::isalpha(static_cast<unsigned char>(*d))) {
      p.out += *c;
      continue;
    }
    switch (*d) {
      case 'n':
        print_argument_list(p, t, options, depth);
        break;
      case 'p':
        if ((depth & 1) != 0) {
          print_parameter_name(p, t, k, options);
        } else {
          print_argument(p, t, k, options);
        }
        break;
      case 't':
        if (k < s.types.size()) {
          Declarator td;
          print_type(p, s.types[k], td, 0, options & ~0x06u);
        }
        break;
      default:
        internal_error_diag("Unknown template signature (1)");
    }
    c = d;
  }
}

void print_template(Printer& p, const scoped_name& n, unsigned options, int depth) {
  const template_block& t = *n.template_data;
  const scoped_name* signature = t.signature.name();
  const char* pattern = signature_pattern(signature);
  if (pattern == nullptr) {
    print_argument_list(p, t, options, depth);
    return;
  }
  const signature_block& s = *signature->signature;
  // A template of one level lists its own parameters by name and explains
  // them in the "[with " clause.
  const bool with_clause = (options & kPrintInSpecialization) == 0 && depth == 0 && !s.pairs.empty();
  print_pattern(p, t, s, pattern, options, with_clause ? 1 : depth);
  if (!with_clause) return;
  p.out += "[with ";
  const std::vector<template_parameter>* parameters = parameter_list(t);
  for (std::size_t k = 0; parameters != nullptr && k < parameters->size(); ++k) {
    if (k != 0) p.out += ", ";
    print_scoped_name(p, (*parameters)[k].name.name(), nullptr, options, 0);
    p.out += '=';
    print_argument(p, t, k, options);
  }
  p.out += ']';
}

void print_overload(Printer& p, const scoped_name& n, const scoped_name* stop, unsigned options, int depth) {
  print_scoped_name(p, n.reference->referred.name(), stop, options, depth);
  if ((options & kPrintOverloadParameters) == 0) {
    const type_record* f = ref_record(n.reference->function_type, nullptr);
    char text[16];
    std::snprintf(text, sizeof text, "(%04x)", f != nullptr ? static_cast<unsigned>(f->index) : 0u);
    p.out += text;
    return;
  }
  type_attributes summary;
  collect_type_attributes(n.reference->function_type, summary);
  const type_record* f = ref_record(summary.underlying, nullptr);
  if (f == nullptr || f->kind() != kTypeFunction1) return;
  print_parameter_list(p, *f, 0, options & ~kPrintExpanded);
  const std::uint32_t q = summary.qualifiers();
  if ((q & 0x20) != 0) p.out += " const";
  if ((q & 0x40) != 0) p.out += " volatile";
}

}  // namespace

void print_scoped_name(Printer& p, const scoped_name* n, const scoped_name* stop, unsigned options, int depth) {
  if (n == nullptr) return;
  NestingGuard guard;
  if (guard.too_deep()) {
    p.out += "...";
    return;
  }
  switch (n->kind) {
    case kScopedName: {
      const scoped_name* parent = name_parent(*n).name();
      if (parent != nullptr && parent != stop &&
          ((options & kPrintInternalScopes) != 0 || !all_internal(name_parent(*n)))) {
        print_scoped_name(p, parent, stop, options, depth);
        p.out += "::";
      }
      if (n->text() != nullptr) p.out += n->text();
      return;
    }
    case kScopedOverload:
      return print_overload(p, *n, stop, options, depth);
    case kScopedBlock: {
      print_scoped_name(p, n->reference->referred.name(), stop, options, depth);
      char text[24];
      std::snprintf(text, sizeof text, "{%ld}", static_cast<long>(n->reference->block_number));
      p.out += text;
      return;
    }
    case kScopedTemplate:
      if (n->template_data != nullptr) print_template(p, *n, options, depth);
      return;
    case kScopedExplicitSpecialization:
      p.out += "template<> ";
      print_scoped_name(p, n->reference->referred.name(), stop, options | kPrintInSpecialization, 0);
      return;
    case kScopedTemplateSignature:
      p.out += "$template signature$";
      return;
    case kScopedTemplateParameterList:
      p.out += "$template parameter list$";
      return;
    default:
      internal_error("print_scoped_name", "unexpected kind", n->kind, 0);
  }
}

}  // namespace type_printer

const char* scoped_name_text(const scoped_name* name, const scoped_name* stop, bool overload_numbers,
                             where_list* where) {
  if (name == nullptr) return "";
  if (name->kind == kScopedName && name->text() != nullptr &&
      (name_parent(*name).is_none() || is_anonymous_name(name_parent(*name)))) {
    return name->text();
  }
  type_printer::Printer p(where);
  type_printer::print_scoped_name(p, name, stop, overload_numbers ? 0x06 : kNameTextOptions, 0);
  return intern_string(p.out);
}

std::string print_name_text(const scoped_name* name, unsigned options, const scoped_name* stop) {
  type_printer::Printer p(nullptr);
  type_printer::print_scoped_name(p, name, stop, options, 0);
  return p.out;
}

const char* scoped_name_leaf_text(const scoped_name* name) {
  for (int step = 0; name != nullptr && step < type_printer::kTextNestingLimit; ++step) {
    switch (name->kind) {
      case kScopedName:
        return name->text() != nullptr ? name->text() : "";
      case kScopedOverload:
      case kScopedBlock:
      case kScopedExplicitSpecialization:
        name = name->reference->referred.name();
        break;
      case kScopedTemplate:
        name = name->template_data != nullptr ? name->template_data->name.name() : nullptr;
        break;
      default:
        internal_error_diag("Unknown Scoped (3)");
    }
  }
  return "";
}

}  // namespace linker
