// Types as text: in words for descriptions, as C declarations for lists of
// namesakes, and the size of a type's value.
#include <cstdio>
#include <string>

#include "simulator/debugger/program_db/modules.h"
#include "simulator/debugger/program_db/names.h"
#include "simulator/debugger/program_db/types.h"
#include "simulator/debugger/ss_types.h"
#include "simulator/debugger/watch/description_buffer.h"
#include "simulator/debugger/watch/type_texts.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80 {

namespace {

// Upper bound on the links followed in one type chain. Records may refer to each other in a ring;
// the loops below then end with an internal error after 64 links instead of running forever.
constexpr int kLinks = 64;

// Pairs a mask with the word it stands for. Tables of these are scanned front to back, so their
// order is the order of the words in the text.
struct Word {
  uint32_t bit;
  const char* text;
};
constexpr Word kQualifierWords[] = {{1, "const"}, {2, "volatile"}, {4, "restrict"}, {8, "writeonly"}};
constexpr Word kFunctionWords[] = {
    {1, "__trap"}, {2, "__monitor"}, {4, "__interrupt"}, {8, "__ansi"}, {16, "__vargs"}};
// This table and the next two are indexed by bit fields of a function's attribute value, so the
// position of an entry is its meaning; see function_attribute_words.
constexpr const char* kKindWords[] = {"normal", "constructor", "explicit constructor", "destructor",
                                      "operator", "conversion"};
constexpr const char* kMemberWords[] = {"global", "static member", "method", "virtual method"};
constexpr const char* kAccessWords[] = {"public", "protected", "private"};

bool base_kind(uint8_t k) { return k <= 13 || k == 47 || k == 48 || k == 54 || (k >= 45 && k <= 46); }

// The low two bits alone choose the word, so 5 reads as "struct" just like 1.
const char* aggregate_word(uint32_t word) {
  switch (word & 3) {
    case 1: return "struct";
    case 2: return "union";
    case 3: return "class";
    default: return "!@#$%^&";
  }
}

// An unknown class and a record without a name both give the empty string, so callers need one
// test before they add words around the name.
std::string class_name(uint8_t memory_class) {
  const mem_info_M01* info = find_mem_info_M01(memory_class);
  return info && info->name ? info->name : "";
}

// Each word brings its own trailing blank, so that results can be joined directly: value 3 with
// kQualifierWords gives "const volatile ".
void words_of(const Word* words, std::size_t n, uint32_t value, std::string& out) {
  for (std::size_t i = 0; i < n; ++i)
    if (value & words[i].bit) out += std::string(words[i].text) + " ";
}

// The text of an attribute record: qualifiers or function words, and the
// memory class it names.
std::string attribute_text(type_rec_M01* type) {
  const auto* a = static_cast<const attribute_type_M01*>(type);
  std::string text;
  if (type->kind == kTypeFuncAttribute) {
    words_of(kFunctionWords, std::size(kFunctionWords), a->value, text);
    const std::string name = class_name(a->first);
    if (!name.empty()) text += " located in " + name;
    return text;
  }
  if (type->kind == kTypeDataAttribute) {
    const std::string name = class_name(a->first);
    text += " " + (name.empty() ? std::string("UNDEFINED") : name);
    // The bits count differently here than in kQualifierWords: 1 is register, 2 const and 4
    // volatile, so the shared table cannot be used for this kind.
    if (a->value & 1) text += "register ";
    if (a->value & 2) text += "const ";
    if (a->value & 4) text += "volatile ";
    return text;
  }
  words_of(kQualifierWords, std::size(kQualifierWords), a->value, text);
  const std::string name = class_name(a->first);
  if (!name.empty()) text += " " + name;
  return text;
}

// One step along a type chain. The kind decides which record the pointer is cast to, so a new kind
// needs its own case here; without one it counts as the end of the chain. Enums and bit fields
// have a link too, which get_size_M30 follows although words_of_link stops at them.
type_rec_M01* link_of(type_rec_M01* type) {
  switch (type->kind) {
    case kTypePointer: case kTypeReference:
      return static_cast<pointer_type_M01*>(type)->target.type;
    case kTypeArray: return static_cast<array_type_M01*>(type)->element.type;
    case kTypeAttribute: case kTypeDataAttribute: case kTypeFuncAttribute:
      return static_cast<attribute_type_M01*>(type)->base.type;
    case kTypeFunction: return static_cast<function_type_M01*>(type)->return_type.type;
    case kTypeFunctionBody: return static_cast<function_body_M01*>(type)->return_type;
    case kTypeBits: return static_cast<bits_type_M01*>(type)->base.type;
    case kTypeEnum: return static_cast<enum_type_M01*>(type)->base.type;
    case kTypeTypedef: return static_cast<typedef_type_M01*>(type)->type.type;
    case kTypePtrToMember: return static_cast<ptr_to_member_type_M01*>(type)->refs[0].type;
    default: return nullptr;
  }
}

std::string enumeration_words(const enum_type_M01* e) {
  std::string text = " enum " + std::string(name_by_index_M01(e->tag_name)) + "{";
  // Empty for the first item and ", " afterwards, which leaves no comma at either end: " enum
  // tag{RED = 0, GREEN = 1}".
  const char* separator = "";
  for (const enumerator_M01* n = e->enumerators; n; n = n->next) {
    char number[64] = {};
    n->value.type->ToString(n->value, number, sizeof number, "d");
    text += std::string(separator) + name_by_index_M01(n->name_index) + " = " + number;
    separator = ", ";
  }
  return text + "}";
}

// Lists member names without their types. A struct that holds a pointer to itself therefore cannot
// lead back into this text. With a tag the result is " struct S { a, b }", without one " struct {
// a, b }".
std::string aggregate_words(const aggregate_type_M01* a) {
  std::string text = std::string(" ") + aggregate_word(a->aggregate_word) + " ";
  const std::string name = a->tag_name == kNoName ? "" : scope_name_text_M01(a->tag_name);
  text += name.empty() ? "{ " : name + " { ";
  const char* separator = "";
  for (const member_node_M01* m = a->members; m; m = m->next) {
    text += std::string(separator) + (m->name_index == kNoName ? "" : name_by_index_M01(m->name_index));
    separator = ", ";
  }
  return text + " }";
}

// One link's words; returns the next link, or null at the end of the chain.
type_rec_M01* words_of_link(type_rec_M01* type, DescriptionBuffer& out) {
  const uint8_t k = type->kind;
  char piece[64];
  // The comma operator appends the word and then yields null, which tells print_type_words that
  // the chain is complete.
  if (k == 12) return out.append(" void"), nullptr;
  if (k == 0) return out.append(" undefined"), nullptr;
  if ((k >= 1 && k <= 11) || (k >= 45 && k <= 48) || k == 54)
    return out.append(std::string(" ") + type_code_name_M01(k)), nullptr;
  switch (k) {
    case kTypeEllipsis: out.append(" ..."); return nullptr;
    case kTypeAddress: out.append(" address"); return nullptr;
    case kTypePointer: out.append(" pointer to"); return link_of(type);
    case kTypeArray:
      std::snprintf(piece, sizeof piece, " array[%ld] of",
                    static_cast<long>(static_cast<array_type_M01*>(type)->count));
      out.append(piece);
      return link_of(type);
    case kTypeBits:
      // The width is padded to two columns, so 3 gives " bitfield: 3". The base type is not
      // described.
      std::snprintf(piece, sizeof piece, " bitfield:%2d", static_cast<bits_type_M01*>(type)->bit_width);
      out.append(piece);
      return nullptr;
    case kTypeFunction: out.append(" function returning"); return link_of(type);
    case kTypeAttribute: case kTypeDataAttribute: case kTypeFuncAttribute:
      out.append(" " + attribute_text(type));
      return link_of(type);
    case kTypeFunctionBody: {
      const auto* body = static_cast<function_body_M01*>(type);
      std::string text;
      // False makes bit 0 of the value read as "anonymous" rather than "intrinsic".
      function_attribute_words(false, body->attribute_value, text);
      text += " function";
      if (vorda_version_M01() >= 7) {
        const std::string name = class_name(body->pointer_memory_kind);
        if (!name.empty()) text += " located in " + name;
      }
      out.append(text + " returning");
      return link_of(type);
    }
    case kTypeEnum: out.append(enumeration_words(static_cast<enum_type_M01*>(type))); return nullptr;
    // A typedef ends the description with its name; the type behind it is not spelled out.
    case kTypeTypedef:
      out.append(std::string(" ") + name_by_index_M01(static_cast<typedef_type_M01*>(type)->name_index));
      return nullptr;
    case kTypeForward: {
      const auto* a = static_cast<aggregate_type_M01*>(type);
      out.append(" " + (a->tag_name == kNoName ? std::string() : scope_name_text_M01(a->tag_name)));
      return nullptr;
    }
    case kTypePtrToMember: out.append(" member pointer to"); return link_of(type);
    case kTypeAggregate: out.append(aggregate_words(static_cast<aggregate_type_M01*>(type))); return nullptr;
    case kTypeReference: out.append(" reference to"); return link_of(type);
    default:
      internal_error_M00("print_type_2 - M30", "No predef type", k, 0);
      return nullptr;
  }
}

// Prepends x and y to z; nothing when x is empty.
void prepend(const std::string& x, const std::string& y, std::string& z) {
  if (x.empty()) return;
  z = x + y + z;
}

// The two function kinds keep their parameters differently: a function type has a list of bare
// types, a function body a list of symbols with names. Anything that is not kTypeFunction is cast
// to a body, so callers must pass one of these two kinds.
std::string parameter_list(type_rec_M01* type) {
  std::string text;
  const char* separator = "";
  if (type->kind == kTypeFunction) {
    for (const param_node_M01* p = static_cast<function_type_M01*>(type)->params; p; p = p->next) {
      text += separator + print_c_declaration_M30(p->type.type, "");
      separator = ", ";
    }
  } else {
    for (const symbol_node_M01* p = static_cast<function_body_M01*>(type)->parameters; p; p = p->next) {
      const symbol_rec_M01* s = p->symbol;
      // Each parameter is a declaration of its own, with a fresh link count. A node without a
      // symbol passes a null type and shows up as "undefined !!!", so the number of parameters
      // stays right.
      text += separator + print_c_declaration_M30(s ? s->type : nullptr,
                                                 s && s->name_node ? s->name_node->text : "");
      separator = ", ";
    }
  }
  // An empty list becomes "void", as C writes a function that takes nothing.
  return text.empty() ? "void" : text;
}

// A declaration's text without the blanks a missing name leaves at its end.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// Unpacks five fields: bit 0, bit 1, bits 2 to 5 (kind), 6 to 8 (member) and 9 to 10 (access). For
// example 0x484 has kind 1, member 2 and access 2 and gives "constructor method private ". Index 0
// has a word in each table, so value 0 still gives "normal global public ".
void function_attribute_words(bool intrinsic, uint32_t value, std::string& out) {
  if (value & 0x001) out += intrinsic ? "intrinsic " : "anonymous ";
  if (value & 0x002) out += "compiler generated ";
  const uint32_t kind = (value & 0x03C) >> 2;
  // The field can hold up to 15 but the table has six entries; a larger number adds no word. The
  // next two fields are guarded the same way.
  if (kind < std::size(kKindWords)) out += std::string(kKindWords[kind]) + " ";
  const uint32_t member = (value & 0x1C0) >> 6;
  if (member < std::size(kMemberWords)) out += std::string(kMemberWords[member]) + " ";
  const uint32_t access = (value & 0x600) >> 9;
  if (access < std::size(kAccessWords)) out += std::string(kAccessWords[access]) + " ";
}

// Walks the chain from the outermost type inwards and appends one link's words at a time to the
// shared description buffer, as in " pointer to array[4] of pointer to void".
void print_type_words(type_rec_M01* type) {
  DescriptionBuffer& out = description_buffer();
  if (!type) {
    internal_error_M00("print_type_2 - M30", "NULL pointer", 0, 0);
    return;
  }
  for (int links = 0; type; ++links) {
    // Words of the 64 links already visited stay in the buffer when this limit is hit.
    if (links == kLinks) {
      internal_error_M00("print_type_2 - M30", "No predef type", links, 0);
      return;
    }
    type = words_of_link(type, out);
  }
}

// Builds the text from the name outwards, since a C declarator wraps around its name: pointer
// signs go in front, array bounds and parameter lists behind, and the base type's word comes last,
// at the very front. prefix collects qualifiers until a pointer sign or base word takes them, and
// pointer records that a sign was put in front and not yet enclosed in parentheses.
std::string print_c_declaration_M30(type_rec_M01* type, const char* name) {
  std::string declarator = name ? name : "";
  std::string prefix;
  bool pointer = false;
  char piece[64];
  for (int links = 0; type; ++links) {
    if (links == kLinks) {
      internal_error_M00("print_c_declaration_M30", "No good type", links, 0);
      return "undefined !!!";
    }
    const uint8_t k = type->kind;
    if (k == kTypePointer || k == kTypeReference || k == kTypeAddress) {
      // Waiting qualifiers belong to this pointer, so the sign goes before them, as in "*const".
      // The prefix is then cleared so that they are not repeated at the base type.
      prefix = std::string(k == kTypeReference ? "&" : "*") + prefix;
      prepend(prefix, " ", declarator);
      prefix.clear();
      pointer = true;
      // An address has no target type to continue with, so the text is complete here. Without a
      // name "* " is cut to "*".
      if (k == kTypeAddress) return trimmed(declarator);
      type = link_of(type);
      continue;
    }
    if (k == kTypeArray) {
      std::snprintf(piece, sizeof piece, "[%ld]", static_cast<long>(static_cast<array_type_M01*>(type)->count));
      // Brackets bind tighter than the pointer sign, hence the parentheses: a pointer p to an
      // array of 3 becomes "(* p)[3]", while an array of 3 pointers gets its bound first and ends
      // as "* p[3]".
      declarator = pointer ? "(" + declarator + ")" + piece : declarator + piece;
      pointer = false;
      type = link_of(type);
      continue;
    }
    if (k == kTypeAttribute || k == kTypeDataAttribute || k == kTypeFuncAttribute) {
      prefix += attribute_text(type);
      type = link_of(type);
      continue;
    }
    if (k == kTypeFunction || k == kTypeFunctionBody) {
      const std::string params = parameter_list(type);
      // The same binding rule applies to the parameter list: a pointer to a function without
      // parameters gives "(* p)(void)".
      declarator = (pointer ? "(" + declarator + ")" : declarator) + "(" + params + ")";
      pointer = false;
      type = link_of(type);
      continue;
    }
    if (k == kTypeBits) {
      std::snprintf(piece, sizeof piece, ":%d", static_cast<bits_type_M01*>(type)->bit_width);
      // The width stands behind the name, as in "b:3", and the walk goes on so that the base type
      // can supply the word in front.
      declarator += piece;
      type = link_of(type);
      continue;
    }
    std::string word;
    if (base_kind(k)) word = type_code_name_M01(k);
    else if (k == kTypeForward) word = scope_name_text_M01(static_cast<aggregate_type_M01*>(type)->tag_name);
    else if (k == kTypeTypedef) word = "TYPEDEF";
    else if (k == kTypeEnum) word = "enum " + std::string(name_by_index_M01(static_cast<enum_type_M01*>(type)->tag_name));
    if (k == kTypeAggregate) {
      const auto* a = static_cast<aggregate_type_M01*>(type);
      std::string text = aggregate_word(a->aggregate_word);
      text += a->tag_name == kNoName ? " unnamed" : " " + scope_name_text_M01(a->tag_name);
      prepend(text, " ", declarator);
      return declarator;
    }
    // A kind that got no word discards the declarator built so far in favour of the fixed text.
    if (word.empty()) return "undefined !!!";
    prefix = word + " " + prefix;
    prepend(prefix, " ", declarator);
    return declarator;
  }
  return "undefined !!!";
}

// Skips wrappers until a kind settles the size. Arrays, functions and aggregates count with the
// size of an address, because that is what their value is in an expression; the result is not the
// storage they occupy.
uint32_t get_size_M30(type_rec_M01* type) {
  for (int links = 0; type; ++links) {
    // Leaving the loop with type still set lets the report below name the kind where the walk
    // stopped; a chain that ran out reports kind 0 instead.
    if (links == kLinks) break;
    const uint8_t k = type->kind;
    if (k == kTypeBits || k == kTypeAttribute || k == kTypeDataAttribute || k == kTypeFuncAttribute ||
        k == kTypeEnum || k == kTypeTypedef) {
      type = link_of(type);
      continue;
    }
    if ((k >= 1 && k <= 11) || k == 14 || k == 47 || k == 48 || k == 54) return type_size_M01(k);
    if (k == kTypePointer || k == kTypePtrToMember || k == kTypeReference) return get_size(type, kOpAddress);
    if (k == kTypeArray || k == kTypeFunction || k == kTypeFunctionBody || k == kTypeAggregate)
      return type_size_M01(14);
    if (k == kTypeForward) return static_cast<aggregate_type_M01*>(type)->size;
    internal_error_M00("get_size - M30", "No good type", k, 0);
    return 0;
  }
  internal_error_M00("get_size - M30", "No good type", type ? type->kind : 0, 0);
  return 0;
}

}  // namespace rimz80
