// The token layer above the tokenizer: lookahead after function-like macro
// names, expansion, directives, inactive groups, and the preprocessor
// output file written as tokens are delivered.
#include <cctype>
#include <cstring>

#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/host.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"
#include "runtime/toolshared/char_text.h"

namespace compiler {
namespace {

PreprocessorState& pp() { return run().preprocessor; }

bool group_active() { return pp().groups.back().state == kActive; }

// Inactive lines are read as tokens and dropped; only their directives
// are looked at.
void skip_inactive_group() {
  PreprocessorState& s = pp();
  while (!group_active() && s.if_mode == 0) {
    int kind = read_pp_token();
    switch (kind) {
      case kPpEndOfLine: s.line_start = true; break;
      case kPpWhiteSpace: break;
      case kPpEndOfExpansion: pop_expansion(); break;
      case kPpEndOfInput:
        run().cfe.msg_number = s.groups.back().line;
        report_error_M00(28);
        return;
      case kPpOther:
        if (s.character == '#' && s.line_start) {
          s.expansion_enabled = false;
          execute_directive();
          s.expansion_enabled = true;
          s.line_start = true;
          break;
        }
        s.line_start = false;
        break;
      default: s.line_start = false; break;
    }
  }
}

// The token after a function-like macro name: true when it is '('.
bool parenthesis_follows() {
  PreprocessorState& s = pp();
  int skipped = 0;
  for (;;) {
    int kind = read_pp_token();
    if (kind == kPpWhiteSpace || kind == kPpEndOfLine) {
      // A line end skipped is delivered as one, so that a directive on the
      // next line is still seen and the output keeps its lines.
      if (skipped != kPpEndOfLine) skipped = kind;
      continue;
    }
    if (kind == kPpEndOfExpansion) {
      pop_expansion();
      continue;
    }
    if (kind == kPpOther && s.character == '(') return true;
    s.lookahead_separator = skipped;
    s.lookahead_kind = kind;
    s.lookahead_identifier = s.identifier;
    s.lookahead_character = s.character;
    return false;
  }
}

void write_output(int kind) {
  std::FILE* out = run().files.preprocessor_handle;
  const PreprocessorState& s = pp();
  const tool_host_table& h = host();
  switch (kind) {
    case kPpIdentifier:
    case kPpMarkedIdentifier: h.fwrite(s.identifier->name, 1, std::strlen(s.identifier->name), out); return;
    case kPpNumber: h.fwrite(s.number.data(), 1, s.number.size(), out); return;
    case kPpString:
    case kPpCharacter: h.fwrite(s.literal.data(), 1, s.literal.size(), out); return;
    case kPpEndOfLine: h.putc('\n', out); return;
    case kPpWhiteSpace: h.putc(' ', out); return;
    case kPpOther:
      if (std::isprint(s.character))
        h.putc(s.character, out);
      else
        h.fprintf(out, "%X", static_cast<unsigned>(s.character));
      return;
    case kPpEndOfInput: return;
    default:
      h.fprintf(out, "<Preprocessor ERROR>");
      report_internal_error_M00("pre_process_M02", "invalid token", kind, 0);
  }
}

int punctuation_code(int c) {
  const char* p = c != 0 ? std::strchr(kPunctuation, c) : nullptr;
  return p != nullptr ? kFirstPunctuation + static_cast<int>(p - kPunctuation) : -1;
}

}  // namespace

int group_state() { return pp().groups.back().state; }

void save_pragma_defaults() {
  const CfeData& cfe = run().cfe;
  pp().defaults = PragmaDefaults{cfe.warnings_on, cfe.align_size, cfe.opt_speed,
                                 cfe.opt_size,    cfe.opt_level,  run().options.extensions};
}

int next_pp_token() {
  PreprocessorState& s = pp();
  for (;;) {
    if (s.lookahead_separator != 0) {
      int separator = s.lookahead_separator;
      s.lookahead_separator = 0;
      s.last_kind = separator;
      if (separator == kPpEndOfLine) s.line_start = true;
      return separator;
    }
    int kind;
    if (s.lookahead_kind != 0) {
      kind = s.lookahead_kind;
      s.lookahead_kind = 0;
      s.identifier = s.lookahead_identifier;
      s.character = s.lookahead_character;
    } else {
      if (!group_active()) skip_inactive_group();
      kind = read_pp_token();
    }
    if (kind == kPpIdentifier && s.expansion_enabled) {
      MacroDefinition* macro = s.identifier->macro;
      if (macro != nullptr && macro->active_count == 0) {
        SymbolNode* node = s.identifier;
        if (macro->parameter_count < 0) {
          expand_macro(node, false);
          continue;
        }
        if (parenthesis_follows()) {
          expand_macro(node, true);
          continue;
        }
        s.identifier = node;
        s.line_start = false;
        return kPpIdentifier;
      }
    }
    if (kind == kPpEndOfExpansion) {
      pop_expansion();
      continue;
    }
    if (kind == kPpOther && s.character == '#' && s.line_start && s.if_mode == 0) {
      s.expansion_enabled = false;
      execute_directive();
      s.expansion_enabled = true;
      s.line_start = true;
      continue;
    }
    if (kind == kPpEndOfInput && s.groups.size() > 1 && s.if_mode == 0) {
      // A group still open at the end of the input lacks its #endif.
      run().cfe.msg_number = s.groups.back().line;
      report_error_M00(28);
    }
    if (kind == kPpEndOfLine)
      s.line_start = true;
    else if (kind != kPpWhiteSpace)
      s.line_start = false;
    return kind;
  }
}

int pre_process_M02() {
  PreprocessorState& s = pp();
  for (;;) {
    int kind = next_pp_token();
    if (run().files.preprocessor_handle != nullptr && s.if_mode == 0) write_output(kind);
    if (kind != kPpOther) return kind;
    int code = punctuation_code(s.character);
    if (code >= 0) return code;
    run().cfe.msg_text = toolshared::char_text(s.character);
    report_error_M00(8);
  }
}

void init_preprocessor() {
  PreprocessorState& s = pp();
  s.literal.reserve(512);
  s.number.reserve(512);
  s.define_text.reserve(512);
  s.groups.push_back(ConditionalGroup{kActive, false, 0});
  take_compile_time();
  define_builtin_macros();
  save_pragma_defaults();
}

}  // namespace compiler
