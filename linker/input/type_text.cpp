// Type texts: a type printed around a declared name in C-like notation,
// struct bodies, the typedef choice, and the declarations and typedef
// explanations of conflict reports and where clauses.
#include "linker/input/type_text.h"

#include <cstdio>
#include <cstring>

#include "linker/driver/internal_error.h"
#include "linker/driver/where_clause.h"
#include "linker/input/type_printer.h"
#include "linker/input/type_text_tables.h"

namespace linker {
namespace type_printer {

Declarator::Declarator(const std::string& name) {
  // An empty name adds no piece, so empty() is true for an unnamed declarator and print then
  // writes no leading space.
  if (!name.empty()) pieces_.push_back(Piece{name, true});
}

// Puts a word such as "*" or a type name to the left. From then on a suffix would bind to the
// wrong part, so the next parenthesize has to act. The space after the word is left out just once,
// when a suffix was the first piece: "int[4]", not "int [4]".
void Declarator::front_word(const std::string& text) {
  needs_parentheses_ = true;
  pieces_.push_front(Piece{text, !glue_});
  glue_ = false;
}

void Declarator::front_tight(const std::string& text) {
  // On an empty declarator there is nothing yet that brackets would have to hold together, so the
  // flag stays as it was.
  if (!pieces_.empty()) needs_parentheses_ = true;
  pieces_.push_front(Piece{text, false});
  glue_ = false;
}

void Declarator::append(const std::string& text) {
  if (pieces_.empty()) {
    // With no name before it, the suffix asks the next front word to sit directly against it.
    glue_ = true;
  } else {
    // The name piece normally wants a space after it; taking that away joins the suffix to it, as
    // in "a[3]".
    pieces_.back().space_after = false;
    needs_parentheses_ = true;
  }
  pieces_.push_back(Piece{text, false});
}

// Called before a suffix is added. For a pointer to an array, "* a" becomes "(* a)", then "(*
// a)[3]", and the element type in front gives "int (* a)[3]". Without a front word or an earlier
// suffix nothing is added.
void Declarator::parenthesize() {
  if (needs_parentheses_) {
    front_tight("(");
    append(")");
  }
  // front_tight and append have just set the flag again, so it is cleared last; otherwise the next
  // suffix would add a second pair.
  needs_parentheses_ = false;
}

void Declarator::print(std::string& out, bool leading_space) const {
  // The leading space is for callers that have already written a type name to out. A basic type
  // puts its name into the declarator instead and passes false.
  if (leading_space && !pieces_.empty()) out += ' ';
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    out += pieces_[i].text;
    if (pieces_[i].space_after && i + 1 < pieces_.size()) out += ' ';
  }
}

// Counts from the last line break: with "ab\ncde" in out, the break is at 2 and the size is 6, so
// the column is 3.
int Printer::column() const {
  const std::size_t line_start = out.rfind('\n');
  return static_cast<int>(line_start == std::string::npos ? out.size() : out.size() - line_start - 1);
}

void Printer::new_line(int indent) {
  out += '\n';
  out.append(static_cast<std::size_t>(indent > 0 ? indent : 0), ' ');
}

// The names merged for the run come before the built-in ones. An index found in neither place is
// an internal error, so callers leave out 255 first.
const char* memory_name(std::uint8_t index) {
  const type_env& env = global_scope().env;
  if (env.has_memory(index)) return env.memories[index].name;
  const char* name = default_memory_name(index);
  if (name == nullptr) internal_error_diag("Unknown Attr (4)");
  return name;
}

namespace {

using namespace type_text_tables;

const char* basic_name(std::int32_t code) {
  for (const BasicName& b : kBasicNames) {
    if (b.code == code) return b.name;
  }
  // A code that isn't in the table gives an empty word, so the text goes on without a type name.
  return "";
}

bool is_old_pointer(std::uint8_t kind) {
  return (kind >= kTypeDptr0 && kind <= kTypeCptr3) || (kind >= kTypeCptr4 && kind <= kTypeCptr7);
}

// DPTRn: data memory n; CPTR0 to CPTR7: code memories 8 to 15.
std::uint8_t old_pointer_memory(std::uint8_t kind) {
  if (kind < kTypeCptr0) return static_cast<std::uint8_t>(kind - kTypeDptr0);
  if (kind <= kTypeCptr3) return static_cast<std::uint8_t>(8 + kind - kTypeCptr0);
  return static_cast<std::uint8_t>(12 + kind - kTypeCptr4);
}

std::string name_string(const scoped_name* name, unsigned options, const scoped_name* stop = nullptr) {
  // The scratch printer has no where list, so typedefs named inside this text are not collected
  // for explanation.
  Printer scratch(nullptr);
  print_scoped_name(scratch, name, stop, options, 0);
  return scratch.out;
}
std::string name_string(const name_ref& ref, unsigned options, const scoped_name* stop = nullptr) {
  return name_string(ref.name(), options, stop);
}

// The length of a text printed on its own (the typedef choice measures
// with it); what it collects is dropped.
std::size_t type_length(const type_ref& ref, unsigned options) {
  Printer scratch(nullptr);
  Declarator d;
  print_type(scratch, ref, d, 0, options);
  return scratch.out.size();
}

std::size_t name_length(const name_ref& ref, unsigned options) { return name_string(ref, options).size(); }

// The declarator grows leftwards while the recursion walks down to the pointed-to type: first "*
// p", then the memory of an old pointer kind, "DATA1 * p", and last the target, "int DATA1 * p".
void print_pointer(Printer& p, type_record* r, Declarator& d, int indent, unsigned options) {
  d.front_word(r->reference_mark != 0 ? "&" : "*");
  if (is_old_pointer(r->kind())) d.front_word(memory_name(old_pointer_memory(r->kind())));
  print_type(p, r->first, d, indent, options);
}

void print_array(Printer& p, type_record* r, Declarator& d, int indent, unsigned options) {
  d.parenthesize();
  char bound[24];
  // An element count of 0 prints as "[]".
  if (r->elements != 0) {
    std::snprintf(bound, sizeof bound, "[%d]", static_cast<int>(r->elements));
  } else {
    std::snprintf(bound, sizeof bound, "[]");
  }
  d.append(bound);
  // append has set the flag, but one array suffix may directly follow another. Clearing it gives
  // "a[2][3]" instead of "(a[2])[3]".
  d.clear_needs_parentheses();
  print_type(p, r->first, d, indent, options);
}

void print_bit_field(Printer& p, type_record* r, Declarator& d, int indent, unsigned options) {
  print_type(p, r->first, d, indent, options);
  char text[64];
  std::snprintf(text, sizeof text, " : %d /* disp: %d */", static_cast<int>(r->width),
                static_cast<int>(r->displacement));
  p.out += text;
}

// The number of arguments the comment of a function counts: a K&R
// function whose only parameter is "..." has none.
int counted_parameters(const type_record& r) {
  if ((r.function_kind & 1) == 0 && r.parameter_count == 1 && r.parameters != nullptr &&
      r.parameters->type.code == 13) {
    return 0;
  }
  return static_cast<int>(r.parameter_count);
}

void print_function(Printer& p, type_record* r, Declarator& d, int indent, unsigned options) {
  const bool prototyped = (r->function_kind & 1) != 0;
  // The comment and the kind words go straight to out, ahead of the return type, so they have to
  // be written before print_type is called.
  if ((options & kPrintExpanded) != 0) {
    char comment[96];
    std::snprintf(comment, sizeof comment, "/* %sFunction, args %d, attr %x */", prototyped ? "" : "K&R ",
                  counted_parameters(*r), static_cast<unsigned>(r->attribute_word));
    p.out += comment;
    p.new_line(indent);
  }
  if ((r->function_kind & 0xFE) != 0) {
    for (const BitWord& w : kFunctionKindWords) {
      if ((r->function_kind & w.bit) == 0) continue;
      p.out += w.word;
      p.out += ' ';
    }
    p.new_line(indent);
  }
  // An empty piece makes an unnamed declarator count as filled, so a space separates the return
  // type from the list: "int (long)", not "int(long)".
  if (d.empty()) d.front_tight("");
  d.parenthesize();
  // Printing the return type also writes out the declarator, which leaves the parameter list to
  // follow it. A pointer to a function comes out as "int (* f)" and then "(long)".
  print_type(p, r->first, d, indent, options);
  print_parameter_list(p, *r, indent, options);
}

// Puts the words of the set bits in front, in table order.
void front_words(Declarator& d, std::uint32_t value, const BitWord* words, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Each word goes in front of the one before, so the word of a later table entry ends up
    // further left.
    if ((value & words[i].bit) != 0) d.front_word(words[i].word);
  }
}
template <std::size_t N>
void front_words(Declarator& d, std::uint32_t value, const BitWord (&words)[N]) {
  front_words(d, value, words, N);
}

// The three steps fix the order of the words: those added later stand further left, which puts the
// memory name between the two groups.
void attribute_word_words(const type_record& r, Declarator& d) {
  const std::uint32_t word = r.attribute_word;
  front_words(d, word, kAttributeWordsBeforeMemory);
  // Bits 4 to 9 hold the memory as a code, not as an index. Zero means that no memory was given,
  // and a code without an index is an internal error.
  const std::uint32_t code = word & 0x3F0;
  if (code != 0) {
    const int index = memory_index_of_code(code);
    if (index < 0) internal_error_diag("Unknown memory attr (1)");
    d.front_word(memory_name(static_cast<std::uint8_t>(index)));
  }
  front_words(d, word, kAttributeWordsAfterMemory);
}

// Qualifier words of a wrapper read from the file; the member-function
// bits are returned for the end of the declaration.
std::uint32_t qualifier_words(const type_record& r, Declarator& d) {
  const std::uint32_t q = r.qualifiers;
  std::uint32_t rest = 0;
  std::uint32_t trailing = 0;
  if (r.kind() == kTypeDataAttribute) {
    front_words(d, q, kDataQualifierWords);
    rest = q & ~kDataQualifiersKnown;
  } else {
    front_words(d, q, kFunctionQualifierWords);
    // These two bits are handed back because their words belong after the declarator, which hasn't
    // been written yet.
    trailing = q & 0x60;
    rest = q & ~kFunctionQualifiersKnown;
  }
  if (rest != 0) {
    char text[40];
    std::snprintf(text, sizeof text, "/* general: %lx */", static_cast<unsigned long>(rest));
    d.front_word(text);
  }
  return trailing;
}

void target_bit_words(const type_record& r, Declarator& d) {
  const type_env& env = global_scope().env;
  const std::size_t group = r.kind() == kTypeDataAttribute ? 0 : 1;
  bool unnamed = false;
  for (std::size_t bit = 0; bit < r.target_bits.size() * 8; ++bit) {
    // Bits are numbered from the top of each byte: bit 0 is 0x80 of byte 0 and bit 9 is 0x40 of
    // byte 1. The same number selects the entry in attribute_names.
    if ((r.target_bits[bit / 8] & (0x80u >> (bit % 8))) == 0) continue;
    const char* name = nullptr;
    if (group < env.attribute_names.size() && bit < env.attribute_names[group].size()) {
      name = env.attribute_names[group][bit].name;
    }
    if (name != nullptr) {
      d.front_word(name);
    } else {
      unnamed = true;
    }
  }
  if (!unnamed) return;
  std::string word = "/* target: ";
  for (std::uint8_t byte : r.target_bits) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(byte));
    word += hex;
  }
  word += " */";
  d.front_word(word);
}

void print_attributes(Printer& p, type_record* r, Declarator& d, int indent, unsigned options) {
  std::uint32_t trailing = 0;
  // A record is either in the attribute-word form, where the word itself holds the memory, or in
  // the qualifier form, where memory_index does. That is why the memory step below skips the first
  // form.
  if (r->attribute_word_form) {
    attribute_word_words(*r, d);
  } else {
    trailing = qualifier_words(*r, d);
  }
  target_bit_words(*r, d);
  const std::uint8_t index = r->memory_index;
  const type_env& env = global_scope().env;
  // 255 means no memory. A memory that equals default pointer 3 or 4 of the run is left out as
  // noise unless the options ask for it.
  if (!r->attribute_word_form && index != 255 &&
      ((options & kPrintDefaultMemories) != 0 ||
       (index != env.default_pointers[3] && index != env.default_pointers[4]))) {
    d.front_word(memory_name(index));
  }
  print_type(p, r->first, d, indent, options);
  // The member-function words go to out directly, since print_type has already written the
  // declarator they follow.
  for (const BitWord& w : kMemberFunctionWords) {
    if ((trailing & w.bit) != 0) p.out += w.word;
  }
}

void print_typedef(Printer& p, type_record* r, Declarator& d, int indent, unsigned options) {
  // A negative choice means not decided yet. The decision is made once, always with
  // kNameTextOptions, so it doesn't depend on which caller came first.
  if (r->typedef_choice < 0) {
    const std::size_t expansion = type_length(r->first, kNameTextOptions);
    const std::size_t name = name_length(r->name, kNameTextOptions);
    // The name may be up to 30 percent longer than what it stands for, rounded down: for an
    // expansion of 11 characters the limit is 143 / 10 = 14, so a name of 14 is used and one of 15
    // is expanded.
    r->typedef_choice = name <= expansion * 13 / 10 ? 1 : 0;
  }
  if (r->typedef_choice == 1 && (options & kPrintNoTypedefNames) == 0) {
    // Only a typedef printed by its name is collected; an expanded one needs no explanation.
    if (p.where != nullptr) p.where->add(r);
    print_scoped_name(p, r->name.name(), nullptr, options & ~kPrintInSpecialization, 0);
    d.print(p.out, true);
    return;
  }
  print_type(p, r->first, d, indent, options);
}

void print_pointer_to_member(Printer& p, type_record* r, Declarator& d, int indent, unsigned options) {
  // Built from the right: "::* p", then the class name set tight before it, "S::* p", then the
  // member type, "int S::* p". The class is looked up through typedefs, and the name stays empty
  // if there is no class record.
  d.front_word("::*");
  const type_record* cls = ref_record(strip_typedefs(r->second, nullptr), nullptr);
  d.front_tight(cls != nullptr ? name_string(cls->name, options & ~kPrintInSpecialization) : "");
  print_type(p, r->first, d, indent, options);
}

void print_enum(Printer& p, type_record* r, Declarator& d, unsigned options) {
  p.out += "enum ";
  print_scoped_name(p, r->name.name(), nullptr, options & ~kPrintInSpecialization, 0);
  d.print(p.out, true);
}

// The member's kind sits in bits 2 to 6 of the properties, above the two access bits. Kind 0 is
// what the struct body prints and counts as an element.
std::uint32_t member_kind(const member_node& m) { return m.properties & 0x7C; }
bool is_base(const member_node& m) {
  const std::uint32_t kind = member_kind(m);
  // These three kinds are base classes, with 0x10 the virtual one. They appear in the head of the
  // struct and are skipped in its body.
  return kind == 0x0C || kind == 0x10 || kind == 0x14;
}

// The name of a base class: the tag of the member's class type.
std::string base_name(const member_node& m, unsigned options) {
  const type_record* base = ref_record(strip_typedefs(m.type, nullptr), nullptr);
  if (base != nullptr && base->kind() == kTypeStructUnion) return name_string(base->name, options);
  return name_string(m.name, options);
}

std::string base_list(const type_record& r, unsigned options) {
  std::string text;
  for (const member_node* m = r.members; m != nullptr; m = m->next) {
    if (!is_base(*m)) continue;
    // Every base gets its own " : ", also the second and later ones.
    text += " : ";
    if (member_kind(*m) == 0x10) text += "virtual ";
    text += kAccessWords[m->properties & 3];
    text += ' ';
    text += base_name(*m, options & ~kPrintInSpecialization);
  }
  return text;
}

void print_struct_body(Printer& p, type_record* r, int indent, std::size_t head_length, unsigned options) {
  const std::uint32_t kind = r->class_word & 7;
  if (kind != 1 && kind != 2 && kind != 3) internal_error_diag("Unknown struct kind (2)");
  // The starting access is the default for the kind, 2 for a class and 0 for a struct or union, so
  // a label appears only where a member's access differs from the one before.
  std::uint32_t access = kind == 3 ? 2 : 0;
  std::uint32_t elements = 0;
  for (const member_node* m = r->members; m != nullptr; m = m->next) elements += member_kind(*m) == 0;
  const std::vector<const char*>& modules = global_scope().module_names;
  // Table numbers start at 1, hence the - 1. A number outside the list gives an empty module name.
  const char* first_seen =
      r->table_number >= 1 && r->table_number <= modules.size() ? modules[r->table_number - 1] : "";
  const std::string bases = base_list(*r, options);
  const int head_end = indent + static_cast<int>(head_length);
  // The first call only measures, as the module name has no fixed length. Both calls must keep the
  // same format and arguments, or the text would be cut or padded. "%*c" indents the second
  // comment line to the end of the head.
  const int comment_size = std::snprintf(nullptr, 0, "/* Elements: %d, Bytes: %ld */\n%*c /* First seen in %s */",
                                         static_cast<int>(elements), static_cast<long>(r->size), head_end, ' ',
                                         first_seen);
  std::string comment(static_cast<std::size_t>(comment_size), '\0');
  std::snprintf(comment.data(), comment.size() + 1, "/* Elements: %d, Bytes: %ld */\n%*c /* First seen in %s */",
                static_cast<int>(elements), static_cast<long>(r->size), head_end, ' ', first_seen);
  p.out += bases;
  p.out += ' ';
  if (!bases.empty()) {
    // The sum takes in both lines of the comment, the bases, the head and the indent. Up to 80 the
    // comment stays on the line of the bases, beyond that it starts a new one.
    const std::size_t width = comment.size() + bases.size() + head_length + 1 + static_cast<std::size_t>(indent);
    if (width < 81) {
      p.out += ' ';
    } else {
      p.new_line(indent);
    }
  }
  p.out += comment;
  p.new_line(indent);
  p.out += "{ ";
  for (const member_node* m = r->members; m != nullptr; m = m->next) {
    if (member_kind(*m) != 0) continue;
    const std::uint32_t member_access = m->properties & 3;
    if (member_access != access) {
      access = member_access;
      p.new_line(indent);
      p.out += kAccessWords[access];
      p.out += ':';
    }
    p.new_line(indent + 2);
    Declarator md(name_string(m->name, options & ~kPrintInSpecialization, r->name.name()));
    // The members go through the same printer, so a struct already shown in this text, the
    // enclosing one included, appears without its body.
    print_type(p, m->type, md, indent + 2, options);
    p.out += ';';
  }
  p.new_line(indent);
  p.out += '}';
}

void print_struct(Printer& p, type_record* r, Declarator& d, int indent, unsigned options, bool first_time) {
  const std::uint32_t kind = r->class_word & 7;
  const unsigned name_options = options & ~kPrintInSpecialization;
  if (kind == 4) {
    print_scoped_name(p, r->name.name(), nullptr, name_options, 0);
    return;
  }
  const bool named = !is_anonymous_name(r->name);
  // Marks where the head starts; the distance from here to the end of out is the head length used
  // to align the body's comment.
  const std::size_t head_start = p.out.size();
  // Without the keyword option a named struct prints as its bare name. An unnamed one always takes
  // the keyword branch, since it has nothing else to show.
  if (named && (options & kPrintKeyword) == 0) {
    print_scoped_name(p, r->name.name(), nullptr, name_options, 0);
  } else {
    if (kind == 1) {
      p.out += "struct";
    } else if (kind == 2) {
      p.out += "union";
    } else if (kind == 3) {
      p.out += "class";
    } else {
      internal_error_diag("Unknown Struct kind (1)");
    }
    if (named) {
      p.out += ' ';
      print_scoped_name(p, r->name.name(), nullptr, name_options, 0);
    } else if ((options & kPrintExpanded) == 0) {
      char text[48];
      std::snprintf(text, sizeof text, " __Unnamed_%lu_%u", static_cast<unsigned long>(r->table_number),
                    static_cast<unsigned>(r->index));
      p.out += text;
    }
  }
  // A struct of size 0 never gets a body, and any other gets one only at its first appearance in
  // the text.
  if ((options & kPrintExpanded) != 0 && r->size != 0 && first_time) {
    print_struct_body(p, r, indent, p.out.size() - head_start, options);
  }
  d.print(p.out, true);
}

// The walk from an overload, an explicit specialization or a template to
// the name a declaration of it shows.
const scoped_name* declared_name(const scoped_name* name) {
  // The step limit ends the walk when references form a loop; the name reached by then is
  // returned. A null name comes back as null.
  for (int step = 0; name != nullptr && step < kTextNestingLimit; ++step) {
    const scoped_name* next = nullptr;
    if (name->kind == kScopedOverload || name->kind == kScopedExplicitSpecialization) {
      next = name->reference->referred.name();
    } else if (name->kind == kScopedTemplate && name->template_data != nullptr) {
      // The low four bits of the flags say where the walk goes on: 1 to the template's name, 2 to
      // its further name. Any other value stops at the template itself.
      const std::uint32_t which = name->template_data->flags & 0xF;
      if (which == 1) next = name->template_data->name.name();
      if (which == 2) next = name->template_data->further.name();
    }
    if (next == nullptr) return name;
    name = next;
  }
  return name;
}

// The explanation lines of a where list, oldest first; typedefs that they
// print by name are explained as well.
void print_explanations(std::string& out, where_list& list) {
  // The size is read anew in each pass because printing a typedef can add more to this same list.
  // The walk still ends, since add ignores records that are already in it.
  for (std::size_t i = 0; i < list.size(); ++i) {
    type_record* r = list.at(i);
    if (r->kind() != kTypeTypedef) internal_error_diag("Unknown sub_tag typedefish (1)");
    Printer p(&list);
    p.out = "    typedef ";
    Declarator d(name_string(r->name, kNameTextOptions));
    // Prints the type behind the typedef, not the typedef record, which could otherwise be shown
    // by its own name and explain nothing.
    print_type(p, r->first, d, 2, kNameTextOptions);
    p.out += ";\n";
    out += p.out;
  }
}

void print_declaration(TextSink* sink, const type_ref& type, const scoped_name* name, unsigned options) {
  // Sets bits 0, 1, 2 and 6 and clears bits 3, 4 and 5 whatever the caller passed; other bits go
  // through. Options 0x08 become 0x47 and 0x80 becomes 0xC7.
  const unsigned text_options = (options | 0x47) & ~0x38u;
  // A list of its own keeps these typedefs out of the message list; they are explained right below
  // the declaration.
  where_list typedefs;
  Printer p(&typedefs);
  p.out = "  ";
  const scoped_name* declared = declared_name(name);
  Declarator d(name_string(declared, text_options));
  print_type(p, type, d, 2, text_options);
  p.out += ";\n";
  print_explanations(p.out, typedefs);
  sink_append(sink, p.out.c_str());
}

}  // namespace

void print_parameter_list(Printer& p, const type_record& r, int indent, unsigned options) {
  // A K&R function shows "()" whatever parameters are recorded. Expanded text lists them after it,
  // one per line behind a ";", without the "..." entry.
  if ((r.function_kind & 1) == 0) {
    p.out += "()";
    if ((options & kPrintExpanded) == 0) return;
    for (const parameter_node* q = r.parameters; q != nullptr; q = q->next) {
      if (q->type.code == 13) continue;
      p.out += ';';
      p.new_line(indent + 2);
      Declarator pd;
      print_type(p, q->type, pd, indent + 2, options);
    }
    return;
  }
  p.out += '(';
  // Taken just after the opening parenthesis, so that in expanded text each further parameter
  // starts below the first.
  const int column = p.column();
  for (const parameter_node* q = r.parameters; q != nullptr; q = q->next) {
    if (q != r.parameters) {
      p.out += ',';
      if ((options & kPrintExpanded) != 0) {
        p.new_line(column);
      } else {
        p.out += ' ';
      }
    }
    Declarator pd;
    print_type(p, q->type, pd, indent, options);
  }
  // An empty prototyped list prints as "()" unless the option asks for "(void)".
  if (r.parameters == nullptr && (options & kPrintVoidList) != 0) p.out += "void";
  p.out += ')';
}

void print_type(Printer& p, const type_ref& ref, Declarator& d, int indent, unsigned options) {
  NestingGuard guard;
  if (guard.too_deep()) {
    p.out += "...";
    return;
  }
  if (ref.code != kTypeRecordCode || ref.record == nullptr) {
    // A basic type ends the recursion: its name becomes the leftmost word and the finished
    // declarator is written in one go.
    d.front_word(basic_name(ref.code));
    d.print(p.out, false);
    return;
  }
  type_record* r = ref.record;
  // The record is noted before its contents are printed. A struct that holds a pointer to itself
  // is therefore no longer new when the walk meets it again, and its body isn't repeated.
  const bool first_time = p.printed.insert(r).second;
  const std::uint8_t kind = r->kind();
  switch (kind) {
    case kTypePointer:
      return print_pointer(p, r, d, indent, options);
    case kTypeArray:
      return print_array(p, r, d, indent, options);
    case kTypeBits:
      return print_bit_field(p, r, d, indent, options);
    case kTypeFunction1:
      return print_function(p, r, d, indent, options);
    case kTypeAttribute:
    case kTypeAttribute1:
    case kTypeDataAttribute:
    case kTypeFuncAttribute:
      return print_attributes(p, r, d, indent, options);
    case kTypeTypedef:
      return print_typedef(p, r, d, indent, options);
    case kTypePtrToMember:
      return print_pointer_to_member(p, r, d, indent, options);
    case kTypeEnum1:
      return print_enum(p, r, d, options);
    case kTypeStructUnion:
      return print_struct(p, r, d, indent, options, first_time);
    default:
      if (is_old_pointer(kind)) return print_pointer(p, r, d, indent, options);
      internal_error_diag("Unknown Sub_tag (9)");
  }
}

}  // namespace type_printer

using type_printer::Declarator;
using type_printer::Printer;

// Keeps the order of first use and drops repeats by comparing pointers. The list doesn't own the
// records, so they must stay alive until it is printed or cleared.
void where_list::add(type_record* record) {
  for (const type_record* r : records_) {
    if (r == record) return;
  }
  records_.push_back(record);
}

// One list shared by the whole run: typedefs added to it stay until a where clause is printed from
// it or the texts are reset.
where_list& message_where_list() {
  static where_list list;
  return list;
}

std::string declaration_text(const type_ref& type, const std::string& name, unsigned options) {
  // There is no where list here, so typedefs that appear by name in this text are not collected.
  Printer p(nullptr);
  Declarator d(name);
  type_printer::print_type(p, type, d, 2, options);
  return p.out;
}

void print_type_in_module(TextSink* sink, const type_ref& type, const scoped_name* name, unsigned options) {
  type_printer::print_declaration(sink, type, name, options);
}

void print_type_conflict(TextSink* sink, type_record* record, const scoped_name* name, unsigned options) {
  type_printer::print_declaration(sink, type_ref{record, kTypeRecordCode}, name, options);
}

void print_where_clause(TextSink* sink, where_list& list) {
  if (list.empty()) return;
  std::string text = "  where:\n";
  type_printer::print_explanations(text, list);
  // Cleared only after the explanations are built, because building them reads the list and adds
  // to it. The next clause then starts with no leftovers.
  list.clear();
  sink_append(sink, text.c_str());
}

namespace {
std::string message_where_clause() {
  where_list& list = message_where_list();
  if (list.empty()) return std::string();
  TextSink* sink = sink_open_string();
  print_where_clause(sink, list);
  // The text is copied into a string of its own before the sink is closed.
  std::string text = sink_get_string(sink);
  sink_close(sink);
  return text;
}
}  // namespace

// Drops typedefs left over from earlier texts, whose records may be gone, and registers the
// function that supplies the where clause for messages.
void reset_type_texts() {
  message_where_list().clear();
  set_where_clause_source(message_where_clause);
}

}  // namespace linker
