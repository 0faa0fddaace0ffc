// Macro files: reading one (file-level variables and macro definitions,
// bodies parsed without being run), the sorted list of files read, the
// setup-hook table, and the kernel's entry points to the macro language.
#include <algorithm>
#include <cstring>
#include <string>

#include "simulator/debugger/macros/keywords.h"
#include "simulator/debugger/macros/macro_language.h"
#include "simulator/debugger/macros/macro_state.h"
#include "simulator/debugger/watch/stored_expressions.h"
#include "simulator/engine/kernel/allocation.h"
#include "simulator/engine/kernel/debugger_services.h"
#include "simulator/engine/kernel/diagnostics.h"
#include "simulator/engine/kernel/kernel_files.h"

namespace rimz80::macros {

namespace {

constexpr int kHookCount = 6;
constexpr const char* kHookNames[kHookCount + 1] = {
    "", "execUserInit", "execUserPreload", "execUserSetup", "execUserReset", "execUserTrace",
    "execUserExit"};
constexpr int kMaxFiles = 255;

MacroTextSource g_source = nullptr;

bool file_text(const char* name, std::string& text) {
  if (g_source) return g_source(name, text) && !text.empty();
  char* block = read_file_text_M02(name);
  if (!block) return false;
  text = block;
  free_block_F00(block);
  return !text.empty();
}

// Text files lose the CR before each LF.
void drop_carriage_returns(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  text.swap(out);
}

const std::string* add_file_name(const char* name) {
  auto& files = state().files;
  auto entry = std::make_unique<std::string>(name);
  const auto place = std::upper_bound(files.begin(), files.end(), *entry,
                                      [](const std::string& a, const auto& b) { return a < *b; });
  return files.insert(place, std::move(entry))->get();
}

uint16_t mask_for(const std::string& name) {
  if (name == "execUserInit") return kStartOnly;
  if (name == "execUserPreload") return kAfterStart;
  return kRunLevels;
}

void file_level_variables() {
  for (;;) {
    declare_global(read_word("ident"));
    const int t = next_macro_token();
    if (t == 6) continue;
    if (t != 5) error_with_text(121, "',' or ';'");
    return;
  }
}

std::vector<Formal> read_formals() {
  std::vector<Formal> formals;
  if (next_macro_token() == 4) return formals;
  return_to_mark();
  for (;;) {
    const std::string name = read_word("Macro formal");
    for (const Formal& f : formals)
      if (f.name == name) error_with_text(140, name);
    formals.push_back({name, kFormalExpr});
    const int t = next_macro_token();
    if (t == 4) return formals;
    if (t != 6) error_with_text(121, "',' or ')'");
  }
}

void definition() {
  ReaderState& r = state().reader;
  const ReadPosition start = r.mark;
  auto record = std::make_unique<MacroRecord>();
  record->name = read_word("Macro name");
  if (next_macro_token() != 2) error_with_text(121, "'('");
  record->formals = read_formals();
  if (next_macro_token() != 1) error_with_text(121, "'{'");
  record->body_offset = r.mark.pos - start.pos;
  record->body_row = r.mark.row;
  record->body_column = r.mark.column;
  r.defining = true;
  r.declared.clear();
  for (const Formal& f : record->formals) r.declared.push_back(f.name);
  block(kParseOnly);
  r.defining = false;
  r.declared.clear();
  record->text.assign(r.text + start.pos, r.at.pos - start.pos);
  record->row = start.row;
  record->column = start.column;
  record->signature = signature_of(record->formals);
  record->mask = mask_for(record->name);
  record->file = r.file;
  register_macro(std::move(record));
}

// The reader state of the caller comes back however the file ends.
struct ReaderScope {
  ReaderState saved = state().reader;
  ~ReaderScope() { state().reader = std::move(saved); }
};

}  // namespace

void set_macro_text_source(MacroTextSource source) { g_source = source; }

void read_macro_file(const char* name) {
  const std::string file = name ? name : "";
  const std::string line = "Processing file: " + file + "\n";
  print_to_host(line.c_str());
  std::string text;
  if (!file_text(file.c_str(), text)) error_with_text(145, file);
  drop_carriage_returns(text);
  ReaderScope scope;
  ReaderState& r = state().reader;
  r = ReaderState{};
  r.text = text.c_str();
  r.file = add_file_name(file.c_str());
  for (;;) {
    const int t = next_macro_token();
    if (t == 9) break;
    if (t == 7) {
      if (r.keyword != kwVar) error_with_text(122, "Keyword");
      file_level_variables();
    } else if (t == 8) {
      definition();
    } else {
      error_with_text(121, "Macro name");
    }
  }
}

void look_up_hooks() {
  MacroState& s = state();
  for (int n = 1; n <= kHookCount; ++n)
    s.hooks[n] = find_macro(kHookNames[n]) ? std::string(kHookNames[n]) + "()" : std::string();
}

}  // namespace rimz80::macros

namespace rimz80 {

using namespace macros;

void register_system_macros_M13() {
  reset_macro_state();
  install_evaluator_hooks();
  register_system_macros();
}

void read_macro_file_M13(const char* name) { read_macro_file(name); }

void exec_user_hook_M13(int number) {
  if (number == 0) {
    look_up_hooks();
    return;
  }
  if (number < 1 || number > 6) return;
  const std::string call = state().hooks[number];
  if (!call.empty()) eval_text_M30(call.c_str(), nullptr, 0, nullptr);
}

void load_macro_file_M13(const char* const* names, int count) {
  drop_user_macros();
  const int n = std::min(count, kMaxFiles);
  for (int i = 0; names && i < n; ++i)
    if (names[i]) under_recovery_point([&] { read_macro_file(names[i]); });
  look_up_hooks();
}

const void* find_macro_M13(const char* name) { return name ? find_macro(name) : nullptr; }

int nth_macro_file_M13(int index, char* buffer, std::size_t size) {
  const auto& files = state().files;
  if (buffer && size) buffer[0] = '\0';
  if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return 0;
  const std::string& name = *files[static_cast<std::size_t>(index)];
  if (buffer && size) {
    const std::size_t n = std::min(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(name.size()) + 1;
}

std::string nth_macro_entry_M13(int index) {
  const auto& files = state().files;
  if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return {};
  return *files[static_cast<std::size_t>(index)];
}

std::string macro_position_text_M13(bool clear) {
  std::string text = position_text();
  if (clear) {
    state().reader.macro = nullptr;
    state().reader.file = nullptr;
  }
  return text;
}

rimz80_macro_info* dump_macro_info_M13(int index, rimz80_macro_info* record) {
  const auto& macros = state().macros;
  if (!record || index < 0 || static_cast<std::size_t>(index) >= macros.size()) return nullptr;
  const MacroRecord& m = *macros[static_cast<std::size_t>(index)];
  record->name = m.name.c_str();
  record->signature = m.signature.c_str();
  record->file = m.file ? m.file->c_str() : nullptr;
  return record;
}

}  // namespace rimz80
