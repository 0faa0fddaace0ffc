// #pragma lines: the table of pragma words, their values, the user
// segments of "memory", and the command-line values "default" restores.
#include <cstring>
#include <string>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"

namespace compiler {
namespace {

PreprocessorState& pp() { return run().preprocessor; }
CfeData& cfe() { return run().cfe; }
PragmaState& ps() { return run().pragmas; }

// The numbers have gaps and are not table indexes; do_pragma's switch is what ties a kind to its
// handler.
enum PragmaKind : int {
  kLanguagePragma = 0, kFunctionPragma = 1, kMemoryPragma = 2, kIramPragma = 4, kCodesegPragma = 5, kBitfieldsPragma = 6, kWarningsPragma = 7,
  kAlignmentPragma = 10, kOptimizePragma = 11,
};

struct PragmaRow {
  const char* word;  // null: the target's iram keyword
  int kind;
  // do_pragma then reads "=" and an identifier before the handler runs; otherwise the handler gets
  // no value and reads its own tokens.
  bool needs_value;
  bool once;
};

// The row number also indexes ps().seen, so a row's position identifies it there.
constexpr PragmaRow kPragmaTable[kPragmaRows] = {
    {nullptr, kIramPragma, false, false},       {"warnings", kWarningsPragma, true, false},
    {"bitfields", kBitfieldsPragma, true, false}, {"language", kLanguagePragma, true, false},
    {"codeseg", kCodesegPragma, false, true},   {"optimize", kOptimizePragma, true, false},
    {"function", kFunctionPragma, true, false}, {"memory", kMemoryPragma, true, false},
    {"alignment", kAlignmentPragma, false, false},
};

bool is_identifier(int kind) { return kind == kPpIdentifier || kind == kPpMarkedIdentifier; }
// Punctuation arrives in two forms: as kPpOther with the character in the state, or as a kind
// whose distance from kFirstPunctuation indexes kPunctuation. The "- 1" leaves out the string's
// closing zero.
bool is_char(int kind, int c) {
  if (kind == kPpOther) return pp().character == c;
  return kind >= kFirstPunctuation && kind < kFirstPunctuation + static_cast<int>(sizeof kPunctuation) - 1 &&
         kPunctuation[kind - kFirstPunctuation] == c;
}
bool is_end(int kind) { return kind == kPpEndOfLine || kind == kPpEndOfInput; }

// The next token of the line; white space only when asked for.
int token(bool expand, bool keep_space = false) {
  PreprocessorState& s = pp();
  for (;;) {
    int kind;
    if (expand) {
      s.expansion_enabled = true;
      kind = next_pp_token();
      s.expansion_enabled = false;
    } else {
      kind = read_pp_token();
      if (kind == kPpEndOfExpansion) {
        // A raw read reports the end of an expansion text as a token; it is popped here so
        // handlers never see it.
        pop_expansion();
        continue;
      }
    }
    if (kind == kPpWhiteSpace && !keep_space) continue;
    return kind;
  }
}

// Accepts a null text, because the target's keyword slots may be null.
bool same(const char* word, const char* text) { return text != nullptr && std::strcmp(word, text) == 0; }
// An empty keyword slot of the target holds "xxx", which is never a word.
bool is_keyword(const char* word, const char* text) { return same(word, text) && !same(text, "xxx"); }

// Ends the line after an error: the rest is skipped.
void fail_line(int error, int kind) {
  // A negative error number skips the rest of the line without a message.
  if (error >= 0) report_error_M00(error);
  if (!is_end(kind)) end_directive_line(false);
}

void unknown_value(const char* value, int kind) {
  // "default" passes silently, and other values warn only with global typecheck on. The setting
  // itself is not touched here, so a caller restores it first.
  if (std::strcmp(value, "default") != 0 && cfe().global_typecheck) {
    cfe().msg_text = value;
    report_warning_M00(50);
  }
  if (!is_end(kind)) end_directive_line(false);
}

// "(" identifier ")", macros expanded; null after an error.
const char* read_segment_name() {
  int kind = token(true);
  if (!is_char(kind, '(')) {
    fail_line(47, kind);
    return nullptr;
  }
  kind = token(true);
  if (!is_identifier(kind)) {
    fail_line(16, kind);
    return nullptr;
  }
  // Fetched before ")" is read, since the next token may replace pp().identifier.
  const char* name = pp().identifier->name;
  kind = token(true);
  if (!is_char(kind, ')')) {
    fail_line(48, kind);
    return nullptr;
  }
  return name;
}

// "(" digits ")"; "()" gives low - 1 when empty is allowed.
std::int32_t read_pragma_number(std::uint32_t low, std::uint32_t high, bool allow_empty) {
  int kind = token(false);
  if (!is_char(kind, '(')) {
    fail_line(47, kind);
    return static_cast<std::int32_t>(low);
  }
  kind = token(false);
  if (is_char(kind, ')')) {
    // With low 1 an empty "()" gives 0, a value no accepted number can have, so the caller can
    // tell it apart.
    if (allow_empty) return static_cast<std::int32_t>(low) - 1;
    report_error_M00(0);
    return static_cast<std::int32_t>(low);
  }
  // Nine digits at most keep the sum below 2^32, so the multiplication cannot wrap: the largest is
  // 999999999.
  bool valid = kind == kPpNumber && !pp().number.empty() && pp().number.size() <= 9;
  std::uint32_t value = 0;
  if (valid)
    for (char c : pp().number) {
      // Number tokens may hold letters and dots; 0x10 or 1.5 is refused at the first character
      // that is not a digit.
      if (c < '0' || c > '9') valid = false;
      else value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
  kind = token(false);
  if (!is_char(kind, ')')) {
    fail_line(48, kind);
    return static_cast<std::int32_t>(low);
  }
  // Checked after ")" so that the whole form is consumed first. A value out of range gives low,
  // which the caller then uses like any other.
  if (!valid || value < low || value > high) {
    report_error_M00(0);
    return static_cast<std::int32_t>(low);
  }
  return static_cast<std::int32_t>(value);
}

// 0 unknown, 1 recognized, 2 the empty slot "xxx".
int memory_attribute_value(const char* word, int kind, std::uint32_t& attribute) {
  // Kept apart from "unknown" so that memory_pragma does not go on to compare the word with its
  // segment forms.
  if (std::strcmp(word, "xxx") == 0) return 2;
  for (int i = 0; i < 8; ++i)
    if (is_keyword(word, cfe().data_memory_keywords[i])) {
      // Keyword 0 gives 0x110, keyword 1 gives 0x120 and keyword 7 gives 0x180.
      attribute = 0x110 + 0x10 * static_cast<std::uint32_t>(i);
      return 1;
    }
  // Constant segments (0x2000) accept the data memory keywords alone; iram and no-init are for
  // data.
  if (kind == 0x2000) return 0;
  if (is_keyword(word, cfe().iram_keyword)) {
    attribute = 0x400;
    return 1;
  }
  if (is_keyword(word, cfe().no_init_keyword)) {
    attribute = 0x800;
    return 1;
  }
  return 0;
}

// After the segment name: the line's end, or ":" and a memory attribute.
int segment_attribute(int kind) {
  int t = token(false);
  if (is_end(t)) return 0;
  if (is_char(t, ':')) {
    t = token(false);
    std::uint32_t attribute = 0;
    if (is_identifier(t) && memory_attribute_value(pp().identifier->name, kind, attribute) == 1) {
      // Joins segment kind and memory: a data segment with keyword 0 becomes 0x1000 | 0x110 =
      // 0x1110.
      ps().data_attribute = static_cast<std::uint32_t>(kind) | attribute;
      t = token(false);
      if (is_end(t)) return 0;
    }
  }
  fail_line(21, t);
  return 1;
}

void warnings_pragma(const char* value) {
  if (same(value, "off")) {
    cfe().warnings_on = 0;
  } else if (same(value, "on")) {
    cfe().warnings_on = 1;
  } else {
    // Both "default" and an unknown word go back to the command line's setting; unknown_value then
    // decides whether to warn.
    cfe().warnings_on = pp().defaults.warnings_on;
    unknown_value(value, kPpIdentifier);
    return;
  }
  end_directive_line(true);
}

void language_pragma(const char* value) {
  if (same(value, "extended")) {
    run().options.extensions = 1;
    // The keyword table has to change together with the option, or the extension words would not
    // match the language mode.
    switch_extension_keywords(true);
    end_directive_line(true);
    return;
  }
  run().options.extensions = pp().defaults.extensions;
  switch_extension_keywords(pp().defaults.extensions != 0);
  unknown_value(value, kPpIdentifier);
}

void codeseg_pragma() {
  const char* name = read_segment_name();
  if (name == nullptr) return;
  ModuleState& m = run().module;
  // Row 0 is the code segment being renamed, so its own present name is no conflict; the search
  // covers the other rows.
  for (int row = 1; row < kSegments; ++row)
    if (m.segments[row].name != nullptr && std::strcmp(m.segments[row].name, name) == 0) {
      cfe().msg_text = name;
      report_error_M00(31);
    }
  m.segments[0].name = arena_copy_text(name);
  end_directive_line(true);
}

// "optimize=s(4)" sets opt_speed 1, opt_size 0 and level 4; "z" swaps the first two. "default"
// brings back all three command-line values, and any other word is error 0.
void optimize_pragma(const char* value) {
  CfeData& c = cfe();
  if (same(value, "z") || same(value, "s")) {
    const bool speed = value[0] == 's';
    c.opt_speed = speed ? 1 : 0;
    c.opt_size = speed ? 0 : 1;
    c.opt_level = read_pragma_number(0, 9, false);
  } else if (same(value, "default")) {
    c.opt_speed = pp().defaults.opt_speed;
    c.opt_size = pp().defaults.opt_size;
    c.opt_level = pp().defaults.opt_level;
  } else {
    fail_line(0, kPpIdentifier);
    return;
  }
  // Derived again after each change, because the intrinsic modes of function_pragma read it.
  c.opt_given = c.opt_speed != 0 || c.opt_size != 0 ? 1 : 0;
  end_directive_line(true);
}

// A bracketed constant after interrupt or using, read like an #if line up
// to "]".
bool bracketed_value(std::int32_t& value) {
  int t = token(false);
  if (!is_char(t, '[')) return false;
  std::string digits;
  // Neighbouring number tokens are joined, so [1 2] reads as 12.
  for (t = token(false); t == kPpNumber; t = token(false)) digits += pp().number;
  // Nine digits always fit the signed 32-bit value.
  if (!is_char(t, ']') || digits.empty() || digits.size() > 9) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// 0 success, 1 failure.
int read_function_attributes(const char* first) {
  PragmaState& s = ps();
  const CfeData& c = cfe();
  const char* word = first;
  for (bool at_start = true;; at_start = false) {
    if (same(word, "xxx")) return 1;
    bool matched = true;
    if (c.flist_list != nullptr && same(word, "non_banked") && !(s.function_flags & 0x200)) {
      s.function_flags |= 0x200;
    } else if (c.interrupt_func_option != -1 && is_keyword(word, c.interrupt_keyword)) {
      // Interrupt (0x10), monitor (0x8) and trap (0x4) exclude each other; any of the three
      // already set makes the line fail.
      if (s.function_flags & (0x10 | 0x8 | 0x4)) return 1;
      s.function_flags = 0x10;
      s.code_memory = static_cast<std::uint32_t>(c.attr_interrupt_func);
    } else if (is_keyword(word, c.trap_keyword)) {
      if (s.function_flags & (0x10 | 0x8 | 0x4)) return 1;
      s.function_flags = 0x4;
      s.code_memory = static_cast<std::uint32_t>(c.attr_interrupt_func);
    } else if (is_keyword(word, c.monitor_keyword)) {
      if (s.function_flags & (0x10 | 0x8 | 0x4)) return 1;
      s.function_flags |= 0x8;
    } else if ((c.interrupt_func_option != -1 || !same(c.trap_keyword, "xxx")) && is_keyword(word, c.using_option)) {
      // A register bank needs an interrupt or trap word earlier on the line, so "using" cannot
      // come first, and it does not go with monitor.
      if ((s.function_flags & 0x8) || !(s.function_flags & (0x10 | 0x4))) return 1;
      s.function_flags |= 0x40;
      if (!bracketed_value(s.register_bank)) return 1;
    } else {
      matched = false;
      for (int i = 0; i < 8 && !matched; ++i) {
        // Two arrays of four keywords form one index from 0 to 7; index 5 is entry 1 of the
        // second.
        const char* text = i < 4 ? c.function_keywords[i] : c.function_keywords_2[i - 4];
        if (!is_keyword(word, text)) continue;
        // One bit for each keyword, from 0x100000 for index 0 to 0x8000000 for index 7, which also
        // exposes a repeated word.
        const std::uint32_t flag = 0x100000u << i;
        if (s.function_flags & flag) return 1;
        s.function_flags |= flag;
        matched = true;
      }
      for (int i = 0; i < 8 && !matched; ++i) {
        if (!is_keyword(word, c.code_memory_keywords[i])) continue;
        // One code memory per function: a nonzero value from an earlier word, interrupt and trap
        // included, refuses this one.
        if (s.code_memory != 0) return 1;
        s.code_memory = 0x210 + 0x10 * static_cast<std::uint32_t>(i);
        matched = true;
      }
      // "default" counts only as the first word; it sets no flag and so leaves the cleared state
      // in force.
      if (!matched && !(at_start && same(word, "default"))) return 1;
    }
    // An interrupt may take its vector in brackets.
    int t = token(false, true);
    // White space was kept in this read, so the bracket must follow the word directly. Flag 0x20
    // says that interrupt_vector holds a value and stops a second vector.
    if (matched && (s.function_flags & 0x10) && !(s.function_flags & 0x20) && is_char(t, '[')) {
      std::string digits;
      for (t = token(false); t == kPpNumber; t = token(false)) digits += pp().number;
      if (!is_char(t, ']') || digits.empty() || digits.size() > 9) return 1;
      s.interrupt_vector = std::stoi(digits);
      s.function_flags |= 0x20;
      t = token(false, true);
    }
    if (is_end(t)) return 0;
    if (t != kPpWhiteSpace) return 1;
    t = token(false);
    // Blanks before the line end are no error: the white space was followed by nothing.
    if (is_end(t)) return 0;
    if (!is_identifier(t)) return 1;
    word = pp().identifier->name;
  }
}

void function_pragma(const char* value) {
  const CfeData& c = cfe();
  // A target with no banking list, interrupt, trap or monitor support has nothing to apply, so the
  // value is handled as unknown.
  if (c.flist_list == nullptr && c.interrupt_func_option == -1 && same(c.trap_keyword, "xxx") &&
      same(c.monitor_keyword, "xxx")) {
    unknown_value(value, kPpIdentifier);
    return;
  }
  PragmaState& s = ps();
  s.function_flags = 0;
  s.code_memory = 0;
  if (same(value, "intrinsic")) {
    const std::int32_t mode = read_pragma_number(0, 3, false);
    // Mode 1 is on, mode 2 follows opt_given, mode 3 follows opt_speed, and mode 0 follows
    // intrinsics_registered. With optimize=z in force, 2 is on and 3 is off. A refused number
    // comes back as 0.
    const bool on = mode == 1 || (mode == 2 && c.opt_given) || (mode == 3 && c.opt_speed) ||
                    (mode == 0 && c.intrinsics_registered);
    if (on) s.function_flags |= 0x10000;
    end_directive_line(true);
    return;
  }
  if (read_function_attributes(value) != 0) {
    // Drops what was gathered before the bad word, so a half-read line has no effect on the next
    // function.
    s.function_flags = 0;
    s.code_memory = 0;
    report_warning_M00(54);
    end_directive_line(false);
  }
}

void memory_pragma(const char* value) {
  PragmaState& s = ps();
  s.data_attribute = 0;
  s.user_segment = 0;
  std::uint32_t attribute = 0;
  // Asks with the data kind, so iram and no-init words are accepted besides the data memory
  // keywords.
  const int known = memory_attribute_value(value, 0x1000, attribute);
  if (known == 1) {
    s.data_attribute = attribute;
    end_directive_line(true);
    return;
  }
  const bool constant = same(value, "constseg");
  if (known == 2 || (!constant && !same(value, "dataseg"))) {
    unknown_value(value, kPpIdentifier);
    return;
  }
  const char* name = read_segment_name();
  if (name == nullptr) return;
  const int kind = constant ? 0x2000 : 0x1000;
  s.data_attribute = static_cast<std::uint32_t>(kind);
  ModuleState& m = run().module;
  int row = -1;
  for (int r = 0; r < kSegments; ++r) {
    if (m.segments[r].name == nullptr || std::strcmp(m.segments[r].name, name) != 0) continue;
    if (r < kFirstUserSegment || (m.segments[r].reserve_only != 0) == constant) {
      cfe().msg_text = name;
      report_error_M00(31);
      end_directive_line(false);
      return;
    }
    row = r;
    break;
  }
  if (row < 0) {
    // Takes the first free user row; the rows below kFirstUserSegment are never handed out.
    for (int r = kFirstUserSegment; r < kSegments && row < 0; ++r)
      if (m.segments[r].name == nullptr) row = r;
    if (row < 0) {
      cfe().msg_text = "Too many user segments";
      report_error_M00(105);
      return;
    }
    // Copied to the arena because the segment table keeps the name beyond this line.
    m.segments[row].name = arena_copy_text(name);
    m.segments[row].reserve_only = constant ? 0 : 1;
  }
  s.user_segment = row;
  // An optional ":" and memory word may follow the name and add to the data_attribute set above.
  segment_attribute(kind);
}

void alignment_pragma() {
  CfeData& c = cfe();
  if (c.ALIGN_OPTION == nullptr) {
    unknown_value("", kPpIdentifier);
    return;
  }
  // "()" yields 0 and selects the command-line size. Of 1 to 4, the value 3 is refused separately,
  // and the rest must lie within the target's align_min and align_max.
  const std::int32_t n = read_pragma_number(1, 4, true);
  if (n == 0) {
    c.align_size = pp().defaults.align_size;
  } else if (n == 3) {
    report_error_M00(0);
  } else if (n < c.align_min || n > c.align_max) {
    report_error_M00(0);
  } else {
    c.align_size = static_cast<std::int16_t>(n);
  }
  end_directive_line(true);
}

void iram_pragma() {
  if (cfe().kw97_pragma == 0) {
    unknown_value("", kPpIdentifier);
    return;
  }
  // White space is kept here because it must separate the keyword from its expression.
  const int t = token(false, true);
  if (t != kPpWhiteSpace) {
    fail_line(17, t);
    return;
  }
  // The rest of the line is evaluated like an #if condition.
  cfe().kw97_pragma_value = if_expression_value();
}

}  // namespace

void do_pragma() {
  int kind = token(false);
  if (!is_identifier(kind)) {
    fail_line(16, kind);
    return;
  }
  const char* word = pp().identifier->name;
  int row = -1;
  for (int r = 0; r < kPragmaRows && row < 0; ++r) {
    const char* text = kPragmaTable[r].word != nullptr ? kPragmaTable[r].word : cfe().iram_keyword;
    if (is_keyword(word, text)) row = r;
  }
  if (row < 0) {
    unknown_value(word, kPpIdentifier);
    return;
  }
  const PragmaRow& p = kPragmaTable[row];
  if (p.once && ps().seen[row]) {
    cfe().msg_text = word;
    report_error_M00(31);
  }
  // Set before the value is read, so a line that fails later still counts as seen.
  ps().seen[row] = true;
  const char* value = nullptr;
  if (p.needs_value) {
    kind = token(false);
    if (!is_char(kind, '=')) {
      fail_line(148, kind);
      return;
    }
    kind = token(false);
    if (!is_identifier(kind)) {
      fail_line(16, kind);
      return;
    }
    value = pp().identifier->name;
  }
  switch (p.kind) {
    case kWarningsPragma: return warnings_pragma(value);
    case kBitfieldsPragma:
      // Any value but "reversed" switches back to normal order, "default" included.
      ps().reversed_bitfields = same(value, "reversed");
      if (ps().reversed_bitfields) end_directive_line(true);
      else unknown_value(value, kPpIdentifier);
      return;
    case kLanguagePragma: return language_pragma(value);
    case kCodesegPragma: return codeseg_pragma();
    case kOptimizePragma: return optimize_pragma(value);
    case kFunctionPragma: return function_pragma(value);
    case kMemoryPragma: return memory_pragma(value);
    case kAlignmentPragma: return alignment_pragma();
    case kIramPragma: return iram_pragma();
    default: return;
  }
}

// Gives a compiler-made segment a free user row and returns its number. A known name is an
// internal error here, whereas memory_pragma may reuse its row.
int allocate_user_seg_M02(const char* name, int data_flag, int segment_type) {
  if (segment_type < 0 || segment_type >= kSegmentTypes)
    report_internal_error_M00("allocate_user_seg_M02", "unallowed seg_type", segment_type, 0);
  ModuleState& m = run().module;
  for (int r = 0; r < kSegments; ++r)
    if (m.segments[r].name != nullptr && std::strcmp(m.segments[r].name, name) == 0)
      report_internal_error_M00("allocate_user_seg_M02", "Already allocated this name", r, 0);
  for (int r = kFirstUserSegment; r < kSegments; ++r) {
    if (m.segments[r].name != nullptr) continue;
    m.segments[r].name = arena_copy_text(name);
    // Same coding as memory_pragma: 0 for constants, 1 for data.
    m.segments[r].reserve_only = data_flag != 0 ? 1 : 0;
    // Bit 0x20 is added to the type, so type 3 is stored as 0x23.
    m.segments[r].type_word = static_cast<std::uint16_t>(segment_type | 0x20);
    return r;
  }
  report_internal_error_M00("allocate_user_seg_M02", "Allocated to many", 0, 0);
}

}  // namespace compiler
