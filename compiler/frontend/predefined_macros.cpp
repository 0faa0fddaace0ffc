// The built-in macros: each text is made from the current state whenever
// the macro is expanded, in a buffer of its own that the expander copies.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "compiler/frontend/arena.h"
#include "compiler/frontend/diagnostics.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"
#include "platform/clock.h"
#include "runtime/toolshared/date_time_texts.h"
#include "runtime/toolshared/char_text.h"

namespace compiler {
namespace {

constexpr std::size_t kFileNameOutput = 200;

const CfeData& cfe() { return run().cfe; }

const char* number_text_M02(long value) {
  static char text[24];
  std::snprintf(text, sizeof text, "%1ld", value);
  return text;
}

// The memory index (0..7) of a memory attribute word.
int memory_index(std::int32_t attribute) { return ((attribute >> 4) & 0xF) - 1; }

int default_data_memory() {
  int index = memory_index(cfe().attr_ptr_default);
  return index >= 0 && index < 8 ? index : 0;
}

int default_code_memory() {
  int index = memory_index(cfe().attr_code_default);
  return index >= 0 && index < 8 ? index : 0;
}

int size_of_type_code(int code) {
  switch (code) {
    case 1: case 2: return cfe().char_size;
    case 3: case 4: return cfe().short_size;
    case 5: case 6: return cfe().long_size;
    case 11: case 12: return cfe().int_size;
    default: return 0;
  }
}

const char* line_text() { return number_text_M02(cfe().current_line); }

const char* file_text() {
  static char text[kFileNameOutput + 16];
  std::size_t out = 0;
  text[out++] = '"';
  for (const char* p = cfe().current_file != nullptr ? cfe().current_file : ""; *p != '\0'; ++p) {
    if (out >= kFileNameOutput) break;
    int c = static_cast<unsigned char>(*p);
    if (c == '\\' || c == '"') {
      text[out++] = '\\';
      text[out++] = static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      const char* rendered = toolshared::char_text(c);
      std::size_t length = std::strlen(rendered);
      std::memcpy(text + out, rendered, length);
      out += length;
    } else {
      text[out++] = static_cast<char>(c);
    }
  }
  text[out++] = '"';
  text[out] = '\0';
  return text;
}

const char* date_macro() {
  static toolshared::QuotedText text;
  text = toolshared::date_text(run().compile_time);
  return text.text;
}

const char* time_macro() {
  static toolshared::QuotedText text;
  text = toolshared::time_text(run().compile_time);
  return text.text;
}

const char* tid_text() {
  long value = (static_cast<long>(cfe().processor_id) << 8) | 0x8000 | (cfe().cpu_model_code & 0xFF);
  return number_text_M02(value);
}

const char* ver_text() {
  static char text[10];
  std::size_t out = 0;
  for (const char* p = cfe().revision; *p != '\0' && out < 9; ++p)
    if (*p >= '0' && *p <= '9') text[out++] = *p;
  text[out] = '\0';
  return text;
}

const char* jmp_buf_macro_M02() { return cfe().jmp_buf_size; }
const char* one_text() { return "1"; }
const char* stdc_version_text() { return "199409L"; }
const char* char_size_text() { return number_text_M02(cfe().char_size); }
const char* short_size_text() { return number_text_M02(cfe().short_size); }
const char* int_size_text() { return number_text_M02(cfe().int_size); }
const char* long_size_text() { return number_text_M02(cfe().long_size); }
const char* float_size_text() { return number_text_M02(cfe().float_size); }
const char* double_size_text() { return number_text_M02(cfe().double_size); }
const char* ldouble_size_text() { return number_text_M02(cfe().ldouble_size); }
const char* ptr_def_size_text() { return number_text_M02(cfe().dptr_size[default_data_memory()]); }
const char* ptr_def_index_size_text() {
  return number_text_M02(size_of_type_code(cfe().dptr_index[default_data_memory()]));
}
const char* code_ptr_def_size_macro_M02() { return number_text_M02(cfe().cptr_size[default_code_memory()]); }

const char* size_t_text() {
  switch (cfe().size_t_type) {
    case 2: return "unsigned char";
    case 4: return "unsigned short";
    case 6: return "unsigned long";
    case 12: return "unsigned int";
    default: report_internal_error_M00("size_t_function - M02", "wrong size_t_type", cfe().size_t_type, 0);
  }
}

const char* ptrdiff_t_text() {
  int index_type = cfe().dptr_index[default_data_memory()];
  switch (index_type) {
    case 1: return "signed char";
    case 3: return "signed short";
    case 5: return "signed long";
    case 11: return "signed int";
    default: report_internal_error_M00("ptrdiff_t_function - M02", "wrong ptrdiff_t_type", index_type, 0);
  }
}

struct Builtin {
  const char* name;
  BuiltinText text;
};

constexpr Builtin kBuiltins[] = {
    {"__LINE__", line_text},
    {"__FILE__", file_text},
    {"__DATE__", date_macro},
    {"__TIME__", time_macro},
    {"__TID__", tid_text},
    {"__VER__", ver_text},
    {"__JMP_BUF__", jmp_buf_macro_M02},
    {"__VYR_SYSTEMS_UCX", one_text},
    {"__VYR_SYSTEMS_UCX__", one_text},
    {"__STDC__", one_text},
    {"__STDC_VERSION__", stdc_version_text},
    {"__CHAR_SIZE__", char_size_text},
    {"__SHORT_SIZE__", short_size_text},
    {"__INT_SIZE__", int_size_text},
    {"__LONG_SIZE__", long_size_text},
    {"__FLOAT_SIZE__", float_size_text},
    {"__DOUBLE_SIZE__", double_size_text},
    {"__LONG_DOUBLE_SIZE__", ldouble_size_text},
    {"__PTR_DEF_SIZE__", ptr_def_size_text},
    {"__PTR_DEF_INDEX_SIZE__", ptr_def_index_size_text},
    {"__CODE_PTR_DEF_SIZE__", code_ptr_def_size_macro_M02},
    {"__SIZE_T_TYPE__", size_t_text},
    {"__PTRDIFF_T_TYPE__", ptrdiff_t_text},
};
static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == 23);

void define_builtin(const char* name, BuiltinText text) {
  SymbolNode* node = lookup_symbol(name);
  auto* macro = static_cast<MacroDefinition*>(arena_alloc_M00(sizeof(MacroDefinition)));
  *macro = MacroDefinition{kBuiltin, 0, nullptr, "", 0, text, nullptr, nullptr};
  node->macro = macro;
}

}  // namespace

void define_builtin_macros() {
  for (const Builtin& builtin : kBuiltins) define_builtin(builtin.name, builtin.text);
}

void take_compile_time() {
  std::tm& t = run().compile_time;
  t = std::tm{};
  if (checksum_test_mode()) {
    // 17 August 1980, 07:20:00.
    t.tm_year = 80;
    t.tm_mon = 7;
    t.tm_mday = 17;
    t.tm_hour = 7;
    t.tm_min = 20;
    return;
  }
  if (!platform::local_time(platform::now(), t)) {
    t = std::tm{};
    t.tm_mday = 1;
  }
}

}  // namespace compiler
