// The keyword table and the extension keywords whose texts come from the
// target description record.
#include <cstring>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"

namespace compiler {
namespace {

struct KeywordRow {
  const char* name;
  int code;
};

constexpr KeywordRow kKeywords[] = {
    {"goto", 60},     {"do", 61},       {"sizeof", 62},   {"char", 63},     {"enum", 64},      {"register", 65},
    {"typedef", 66},  {"break", 67},    {"continue", 68}, {"double", 69},   {"float", 70},     {"int", 71},
    {"return", 72},   {"struct", 73},   {"unsigned", 74}, {"auto", 75},     {"case", 76},      {"default", 77},
    {"else", 78},     {"extern", 79},   {"for", 80},      {"if", 81},       {"long", 82},      {"short", 83},
    {"static", 84},   {"switch", 85},   {"union", 86},    {"while", 87},    {"const", 88},     {"void", 89},
    {"volatile", 90}, {"signed", 91},   {"_argt$", 93},   {"_args$", 94},
};

Binding* keyword_record(int code) {
  auto* record = static_cast<Binding*>(arena_alloc_M00(sizeof(Binding)));
  *record = Binding{-1, code};
  return record;
}

void add_keyword(const char* name, int code) { lookup_symbol(name)->binding = keyword_record(code); }

void init_extension_keyword(const char* text, int code) {
  if (text == nullptr) report_internal_error_M00("init_extension_keyword - M07", "No keyword", code, 0);
  if (std::strcmp(text, "xxx") == 0) return;
  run().scanner.extension_keywords.push_back(ExtensionKeyword{lookup_symbol(text), keyword_record(code)});
}

}  // namespace

void init_keywords() {
  for (const KeywordRow& row : kKeywords) add_keyword(row.name, row.code);
  const CfeData& cfe = run().cfe;
  init_extension_keyword(cfe.iram_keyword, 97);
  init_extension_keyword(cfe.no_init_keyword, 98);
  init_extension_keyword(cfe.monitor_keyword, 96);
  init_extension_keyword(cfe.trap_keyword, 100);
  if (cfe.flist_list != nullptr) init_extension_keyword("non_banked", 99);
  init_extension_keyword(cfe.interrupt_keyword, 95);
  init_extension_keyword(cfe.using_option, 101);
  for (int i = 0; i < 4; ++i) init_extension_keyword(cfe.function_keywords[i], 102 + i);
  for (int i = 0; i < 4; ++i) init_extension_keyword(cfe.function_keywords_2[i], 136 + i);
  init_extension_keyword(cfe.bit_keyword, 106);
  init_extension_keyword(cfe.sfr_keyword, 107);
  init_extension_keyword(cfe.word_sfr_keyword, 108);
  for (int i = 0; i < 8; ++i) init_extension_keyword(cfe.data_memory_keywords[i], 120 + i);
  for (int i = 0; i < 8; ++i) init_extension_keyword(cfe.code_memory_keywords[i], 128 + i);
  init_extension_keyword(cfe.statement_keyword, 199);
  run().symbols.main_node = lookup_symbol("main");
}

void switch_extension_keywords(bool on) {
  ScannerState& s = run().scanner;
  if (s.extensions_on == on) return;
  s.extensions_on = on;
  for (ExtensionKeyword& keyword : s.extension_keywords) {
    if (!on) {
      keyword.node->binding = nullptr;
      continue;
    }
    if (keyword.node->binding != nullptr) {
      run().cfe.msg_text = keyword.node->name;
      report_error_M00(147);
      continue;
    }
    keyword.node->binding = keyword.record;
  }
}

void add_keyword_M07(const char* name, int code) {
  // The intrinsic names of the code generator; the declarations read them.
  run().scanner.intrinsic_names.emplace_back(lookup_symbol(name), code);
}

int intrinsic_number_M07(const SymbolNode* name) {
  for (const auto& [node, code] : run().scanner.intrinsic_names)
    if (node == name) return code;
  return 0;
}

}  // namespace compiler
