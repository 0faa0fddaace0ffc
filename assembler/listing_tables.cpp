#include "assembler/listing_tables.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assembler/back_end.h"
#include "assembler/core_services.h"
#include "assembler/define_records.h"
#include "assembler/expression.h"
#include "assembler/files.h"
#include "assembler/host.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/listing_output.h"
#include "assembler/listing_table_words.h"
#include "assembler/object_module.h"
#include "assembler/option_state.h"
#include "assembler/segments.h"
#include "runtime/toolshared/list_words.h"

namespace assembler {
namespace {

using namespace listing;

constexpr int kNameField = 20;
constexpr int kLongName = 31;
constexpr int kMostNameCharacters = 100;
constexpr int kModeColumn = 27;
constexpr int kSegmentColumn = 50;
constexpr int kSegmentField = 10;
constexpr int kReferencesPerLine = 4;
constexpr int kReferenceIndent = 64;
constexpr std::uint16_t kNoExternalNumber = 0xFFFF;
constexpr int kSegmentList = 74;
constexpr int kLabelList = 75;

// The line's column, for the padding the tables ask for.
struct Line {
  int column = 0;
  void text(const std::string& s) {
    list_text(s);
    for (char c : s) column = c == '\n' ? 0 : column + 1;
  }
  void pad_to(int target) {
    if (column < target) {
      list_blanks(target - column);
      column = target;
    }
  }
  void end() {
    list_newline_A01();
    if (options().xref_double_spacing) list_newline_A01();
    column = 0;
  }
};

void name_field(Line& line, const std::string& name) {
  line.text(name.substr(0, kMostNameCharacters));
  if (name.size() > kLongName) {
    list_newline_A01();
    line.column = 0;
    return;
  }
  line.pad_to(kNameField);
}

// A delimiter's name as it can be read: tab and line feed escaped, the
// end of input as a word.
std::string shown_name(const IdentNode* node) {
  const char* name = node->name != nullptr ? node->name : "";
  if (node->am != nullptr && node->am->kind == kDelimiterKind) {
    if (*name == '\0') return "EOF";
    std::string out;
    for (const char* p = name; *p != '\0'; ++p) {
      if (*p == '\t')
        out += "\\t";
      else if (*p == '\n')
        out += "\\n";
      else
        out += *p;
    }
    return out;
  }
  return name;
}

void reference_list(Line& line, const DefinePosition* definition, const DefinePosition* uses) {
  const tool_host_table& h = host();
  std::FILE* list = run_files().list;
  flush_listing_A01();
  if (definition != nullptr) toolshared::print_line_number(h, list, definition->file_number, definition->line);
  list_text("  ");
  int on_line = 0;
  for (const DefinePosition* p = uses; p != nullptr; p = p->next) {
    if (on_line == kReferencesPerLine) {
      line.end();
      list_blanks(kReferenceIndent);
      on_line = 0;
    }
    flush_listing_A01();
    toolshared::print_line_number(h, list, p->file_number, p->line);
    ++on_line;
  }
  line.end();
}

void define_entry(Line& line, const IdentNode* node) {
  const DefineRecord* define = node->define;
  name_field(line, node->name != nullptr ? node->name : "");
  if (define->parameter_count == kPlainSymbol)
    list_format(" #define, value: %s, line: ", define->text != nullptr ? define->text : "");
  else
    list_text(" #define,            line: ");
  reference_list(line, define->definition, define->uses);
}

const char* kind_word(int kind) {
  for (const KindWord& k : kKindWords)
    if (k.kind == kind) return k.word;
  return nullptr;
}

void internal_entry(Line& line, const IdentNode* node) {
  const int kind = node->am->kind;
  std::string word;
  if (const char* w = kind_word(kind)) {
    word = w;
  } else if (kind >= kFirstTargetSymbolKind) {
    char text[48];
    std::snprintf(text, sizeof text, " Target symbol: %ld ", static_cast<long>(kind));
    word = text;
  } else {
    return;
  }
  std::string name = shown_name(node);
  if (kind == kDelimiterKind && name.size() < kNameField) name.append(kNameField - name.size(), ' ');
  name_field(line, name);
  list_text(word);
  reference_list(line, nullptr, nullptr);
}

struct Collected {
  std::vector<const IdentNode*> labels;
};

void visit(IdentNode* head, void* context) {
  auto& collected = *static_cast<Collected*>(context);
  for (const IdentNode* node = head; node != nullptr; node = node->next) {
    Line line;
    if (node->define != nullptr) {
      if (options().xref_all_defines) define_entry(line, node);
      continue;
    }
    if (node->am == nullptr) continue;
    const int kind = node->am->kind;
    if (kind == kLabelKind) {
      const LabelRecord* label = label_of(node);
      if (label != nullptr && (!(label->flags & kLabelInternal) || options().xref_internal_table))
        collected.labels.push_back(node);
      continue;
    }
    if (kind == kSegmentNameKind) continue;
    if (options().xref_internal_table) internal_entry(line, node);
  }
}

bool listed_segment(std::int32_t number, const SegmentRecord* s) {
  const char* name = s->name != nullptr ? s->name : "";
  if (std::strncmp(name, "__", 2) == 0 && !options().xref_internal_table) return false;
  if (number == kAsegSegment && !code_in_aseg_A23()) return false;
  return true;
}

void print_segment(const SegmentRecord* s) {
  Line line;
  name_field(line, s->name != nullptr ? s->name : "");
  const int type = s->type >= 0 && s->type < 8 ? s->type : 0;
  list_text(kSegmentTypeWords[type]);
  switch (s->kind) {
    case kAbsoluteSegment: {
      const ExpressionNode* origin = s->origin;
      const std::int32_t value = origin != nullptr && origin->state == kAbsolute ? origin->value : 0;
      list_format(" \tABS Org:%lX ", static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
      break;
    }
    case kRsegKind: list_text(" \tREL "); break;
    case kStackKind: list_text(" \tSTACK "); break;
    case kCommonKind: list_text(" \tCOMMON "); break;
    default: break;
  }
  line.end();
}

// A label's line, made in a buffer and handed to the list a piece at a
// time (a label table has a line for every label of the module). Columns
// are counted as Line counts them.
class LabelLine {
 public:
  void text(const char* s) { text(s, std::strlen(s)); }
  void text(const char* s, std::size_t length) {
    const void* last_newline = memrchr(s, '\n', length);
    if (last_newline != nullptr)
      column_ = static_cast<int>(s + length - static_cast<const char*>(last_newline)) - 1;
    else
      column_ += static_cast<int>(length);
    append(s, length);
  }
  void blanks(int count) {
    static constexpr char kBlanks[] = "                                                  ";
    for (; count > 0; count -= static_cast<int>(sizeof kBlanks - 1)) {
      const int run = count < static_cast<int>(sizeof kBlanks - 1) ? count : static_cast<int>(sizeof kBlanks - 1);
      append(kBlanks, static_cast<std::size_t>(run));
      column_ += run;
    }
  }
  void pad_to(int target) {
    if (column_ < target) blanks(target - column_);
  }
  // A new line within the entry.
  void break_line() {
    flush();
    list_newline_A01();
    column_ = 0;
  }
  void end() {
    flush();
    list_newline_A01();
    if (options().xref_double_spacing) list_newline_A01();
    column_ = 0;
  }

 private:
  void append(const char* s, std::size_t length) {
    if (length > sizeof bytes_ - count_) {
      flush();
      if (length > sizeof bytes_) {
        list_bytes(s, length);
        return;
      }
    }
    std::memcpy(bytes_ + count_, s, length);
    count_ += length;
  }
  void flush() {
    list_bytes(bytes_, count_);
    count_ = 0;
  }

  char bytes_[256];
  std::size_t count_ = 0;
  int column_ = 0;
};

void label_attributes(LabelLine& line, const LabelRecord* label) {
  const std::uint32_t flags = label->flags;
  if (flags & kLabelMade) line.text("CONST ");
  if (flags & kLabelRedefinable) line.text("VAR ");
  if ((flags & kLabelPublic) && !(flags & kLabelDebugDeclared)) line.text("PUB ");
  if (flags & kLabelExtern) {
    const std::int32_t number = label->word1;
    if ((number & 0xFFFF) == kNoExternalNumber) {
      line.text("EXT [unref] ");
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "EXT [%.3d] ", static_cast<int>(number));
      line.text(text);
    }
  }
  if (flags & kLabelLocal) line.text("LOCAL ");
  if (flags & kLabelSfrByte) {
    const char* text = listing_header_text_B00();
    line.text(text != nullptr ? text : "");
  }
  const std::int32_t type = label->word0;
  if (type >= 0 && type < static_cast<std::int32_t>(std::size(kLabelTypeWords))) line.text(kLabelTypeWords[type]);
}

void label_value(LabelLine& line, const LabelRecord* label) {
  const ExpressionNode* e = label->expression;
  const std::int32_t state = e != nullptr ? e->state : kOpen;
  switch (state) {
    case kOpen: line.text(" Not solved "); return;
    case kAbsolute:
    case kRelative: {
      // " %lX " of the 32-bit value.
      static constexpr char kDigits[] = "0123456789ABCDEF";
      char text[16];
      char* p = text + sizeof text;
      *--p = ' ';
      std::uint32_t value = static_cast<std::uint32_t>(e->value);
      do {
        *--p = kDigits[value & 15];
        value >>= 4;
      } while (value != 0);
      *--p = ' ';
      line.text(p, static_cast<std::size_t>(text + sizeof text - p));
      return;
    }
    case kComplex: line.text((label->flags & kLabelExtern) ? " Solved Extern " : " Solved Complex "); return;
    default: return;
  }
}

// The segment field is "%-*s" of the name in a 128-byte buffer: at least
// the field's width, at most 127 characters.
constexpr std::size_t kSegmentText = 127;

void print_label(const IdentNode* node) {
  const LabelRecord* label = label_of(node);
  LabelLine line;
  const char* name = node->name != nullptr ? node->name : "";
  const std::size_t length = std::strlen(name);
  line.text(name, length < kMostNameCharacters ? length : kMostNameCharacters);
  if (length > kLongName)
    line.break_line();
  else
    line.pad_to(kNameField);
  const int mode = label->segment_kind >= 0 && label->segment_kind < 4 ? label->segment_kind : 0;
  line.text(kModeWords[mode]);
  line.pad_to(kModeColumn);
  label_attributes(line, label);
  line.pad_to(kSegmentColumn);
  const SegmentRecord* segment = segment_A09(label->segment);
  const char* segment_name = segment != nullptr && segment->name ? segment->name : "";
  std::size_t shown = std::strlen(segment_name);
  if (shown > kSegmentText) shown = kSegmentText;
  line.text(segment_name, shown);
  if (shown < kSegmentField) line.blanks(kSegmentField - static_cast<int>(shown));
  label_value(line, label);
  line.end();
}

void print_list(const std::vector<const IdentNode*>& labels, int kind) {
  if (kind == kSegmentList) {
    for (std::int32_t i = 0; i < segment_count_A09(); ++i)
      if (const SegmentRecord* s = segment_A09(i); s != nullptr && listed_segment(i, s)) print_segment(s);
    return;
  }
  if (kind == kLabelList) {
    for (const IdentNode* node : labels) print_label(node);
    return;
  }
  internal_error_AI00("print_list in A03", "Illegal type", kind, 0);
}

void header_line(const char* name, const char* columns, int rule) {
  Line line;
  name_field(line, name);
  list_text(columns);
  line.end();
  list_text(std::string(static_cast<std::size_t>(rule), '-'));
  line.end();
}

}  // namespace

void print_tables_A03() {
  list_newline_A01();
  list_newline_A01();
  Collected collected;
  for_each_ident_A07(visit, &collected);
  list_newline_A01();
  header_line("Segment", kSegmentHeader, kSegmentRule);
  print_list(collected.labels, kSegmentList);
  if (!collected.labels.empty()) {
    header_line("Label", kLabelHeader, kLabelRule);
    print_list(collected.labels, kLabelList);
  }
  list_newline_A01();
  list_newline_A01();
}

}  // namespace assembler
