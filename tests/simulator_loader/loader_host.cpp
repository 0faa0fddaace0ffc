/*
 * Builds a .d01 file from a text description, has the kernel load it, and gives tests lookups and
 * a text dump of the resulting database. Constructing a LoadedProgram does the whole trip, and
 * messages and diagnostics arriving meanwhile are appended to the object that g_current points to.
 * Its destructor shuts the kernel down. Kernel and database are global, so only one LoadedProgram
 * may live at a time, and the free functions read whatever is loaded when they are called.
 */
#include "loader_host.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "simulator/engine/kernel/host_notify.h"
#include "simulator/engine/kernel/kernel_run.h"
#include "simulator/engine/kernel/rimz80_host.h"

namespace loadertest {

namespace {

LoadedProgram* g_current = nullptr;

intptr_t send(void*, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  std::string text;
  // What lparam points to depends on the message: a C string for the two text messages, a
  // rimz80_source_file for the source file message. Other messages are recorded with an empty
  // text.
  if ((msg == RIMZ80_MSG_TEXT || msg == RIMZ80_MSG_MESSAGE) && lparam)
    text = reinterpret_cast<const char*>(lparam);
  if (msg == RIMZ80_MSG_SOURCE_FILE && lparam)
    text = reinterpret_cast<const rimz80_source_file*>(lparam)->path;
  if (g_current) g_current->messages.push_back({msg, wparam, text});
  return 0;
}

void callback(int kind, const char* text) {
  if (g_current) g_current->diagnostics.push_back({kind, text ? text : ""});
}

rimz80_host_window g_window{send, nullptr};

std::string scratch_file() {
  static int counter = 0;
  char name[128];
  // The process id keeps test processes running side by side apart, and the counter separates
  // loads within one process: process 4711 gets loader_test_4711_1.d01, then
  // loader_test_4711_2.d01.
  std::snprintf(name, sizeof name, "/tmp/loader_test_%d_%d.d01", static_cast<int>(getpid()),
                ++counter);
  return name;
}

}  // namespace

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

LoadedProgram::LoadedProgram(const std::string& description, const mkd01::Options& options) {
  const std::string path = scratch_file();
  mkd01::write_file(path, mkd01::build_d01(description, options));
  // Set before the window is registered and the kernel started, because send and callback drop
  // whatever arrives while g_current is null.
  g_current = this;
  rimz80::set_main_window_T00(&g_window, callback);
  char name[RIMZ80_PROGRAM_NAME_SIZE] = {};
  rimz80::processCommandLine_M00(path.c_str(), name);
  uint32_t flags[8] = {};
  rimz80::startKernel_M00(name, 1, flags);
  // The file is needed only until startKernel_M00 returns; after that the tests query the
  // database. This point is also reached when the file was refused as corrupted.
  std::remove(path.c_str());
}

LoadedProgram LoadedProgram::from_fixture(const std::string& name, const mkd01::Options& options) {
  // The class cannot be copied. Returning a temporary builds the object directly in the caller's
  // variable, so the address the constructor stored in g_current remains right.
  return LoadedProgram(read_text(std::string(Z80_FIXTURES) + "/" + name + ".txt"), options);
}

LoadedProgram::~LoadedProgram() {
  // The kernel goes first, so anything it sends while closing still reaches this object, whose
  // vectors exist until the destructor's body is done.
  rimz80::exitKernel_M00();
  g_current = nullptr;
}

// All messages come before all diagnostics, whatever order they arrived in, so front() is the
// earliest diagnostic only if no error message was sent.
std::vector<std::string> LoadedProgram::reports() const {
  std::vector<std::string> out;
  for (const Message& m : messages)
    if (m.msg == RIMZ80_MSG_MESSAGE) out.push_back(m.text);
  for (const Diagnostic& d : diagnostics) out.push_back(d.text);
  return out;
}

rimz80::module_rec_M01* module_named(const char* name) {
  for (rimz80::module_rec_M01* m = rimz80::first_module_M01(); m; m = m->next)
    if (std::string(rimz80::name_by_index_M01(m->name_index)) == name) return m;
  return nullptr;
}

// Symbols with the same text hang on one name node, so the kind is needed to choose among them.
// The first of that kind is returned, or null if either the name or the kind is missing.
rimz80::symbol_rec_M01* symbol_named(const char* name, uint8_t kind) {
  rimz80::name_node_M01* node = rimz80::find_name_node_M01(name);
  for (rimz80::symbol_rec_M01* s = node ? node->symbols : nullptr; s; s = s->next)
    if (s->kind == kind) return s;
  return nullptr;
}

std::string chain_text(const rimz80::symbol_rec_M01* function) {
  // A question mark stands for "no function body", which keeps it apart from the empty string of a
  // body without statements.
  if (!function || !function->type || function->type->kind != rimz80::kTypeFunctionBody) return "?";
  std::string text;
  const auto* body = static_cast<const rimz80::function_body_M01*>(function->type);
  for (const rimz80::stmt_entry_M01* s = body->first_statement; s; s = s->next_statement) {
    if (!text.empty()) text += ' ';
    text += std::to_string(s->entry_kind) + ":" + std::to_string(s->range ? s->range->start_line : 0);
  }
  return text;
}

namespace {

void dump_type(std::ostringstream& out, const rimz80::type_rec_M01* type, int depth) {
  using namespace rimz80;
  if (!type) {
    out << "null";
    return;
  }
  out << type_code_name_M01(type->kind);
  // The kind's name is written before this test, so a type at depth 5 still appears, only without
  // its contents. This ends the recursion for a structure that points to itself: structure at 0,
  // pointer at 1, structure at 2, and so on until the pointer at 5 is a bare name.
  if (depth > 4) return;
  switch (type->kind) {
    case kTypePointer:
      out << "(";
      dump_type(out, static_cast<const pointer_type_M01*>(type)->target.type, depth + 1);
      out << ")";
      break;
    case kTypeAggregate: {
      const auto* a = static_cast<const aggregate_type_M01*>(type);
      out << " " << name_by_index_M01(a->tag_name) << " " << a->size << "{";
      for (const member_node_M01* m = a->members; m; m = m->next) {
        out << name_by_index_M01(m->name_index) << "@" << m->offset << ":";
        dump_type(out, m->type.type, depth + 1);
        out << ";";
      }
      out << "}";
      break;
    }
    case kTypeAttribute:
    case kTypeDataAttribute:
    case kTypeFuncAttribute: {
      const auto* a = static_cast<const attribute_type_M01*>(type);
      out << " " << a->value << "/" << int(a->first) << "(";
      dump_type(out, a->base.type, depth + 1);
      out << ")";
      break;
    }
    case kTypeFunction: {
      const auto* f = static_cast<const function_type_M01*>(type);
      out << " " << f->param_count << "(";
      dump_type(out, f->return_type.type, depth + 1);
      out << ")";
      break;
    }
    case kTypeFunctionBody: {
      const auto* b = static_cast<const function_body_M01*>(type);
      out << " end " << b->end_address << " chain ";
      for (const stmt_entry_M01* s = b->first_statement; s; s = s->next_statement)
        out << int(s->entry_kind) << ":" << s->address << ":"
            << (s->range ? s->range->start_line : 0) << "+" << s->lines_from << "/" << s->line_count
            << " ";
      break;
    }
    // Other kinds are given by name alone, so two databases that differ only inside such a type
    // produce the same dump.
    default: break;
  }
}

}  // namespace

std::string database_dump(bool with_spaces_and_sizes) {
  using namespace rimz80;
  std::ostringstream out;
  for (const module_rec_M01* m = first_module_M01(); m; m = m->next) {
    out << "module " << name_by_index_M01(m->name_index) << " " << int(m->processor_options) << " "
        << int(m->debug_level) << " " << m->aux_word << "\n";
    for (const function_entry_M01* f = m->functions; f; f = f->next)
      out << "  function " << name_by_index_M01(f->symbol->name_index) << " " << f->start_line << "\n";
    for (const module_file_node_M01* n = m->source_files; n; n = n->next)
      out << "  file " << n->index << " " << n->file->path << "\n";
  }
  // Symbols come out in the name tree's order and not in the order the file defined them.
  for_each_name_node_M01([&](name_node_M01* node) {
    for (const symbol_rec_M01* s = node->symbols; s; s = s->next) {
      out << "symbol " << node->text << " " << int(s->kind) << " " << s->value << " "
          << int(s->memory_class) << " ";
      dump_type(out, s->type, 0);
      out << "\n";
    }
  });
  for (int c = 0; c < kMemoryClasses; ++c)
    for_each_tree_node_M01(static_cast<uint8_t>(c), [&](addr_entry_M01* e) {
      for (; e; e = e->next) out << "entry " << c << " " << e->address << " " << int(e->entry_kind) << "\n";
    });
  if (!with_spaces_and_sizes) return out.str();
  for (const mem_info_M01* i = first_mem_info_M01(); i; i = i->next)
    out << "space " << int(i->space) << " " << int(i->size) << " " << int(i->digits) << " "
        << (i->name ? i->name : "") << "\n";
  // Codes with size 0 are left out, so a missing line means zero.
  for (uint32_t code = 0; code < 64; ++code)
    if (size_entry_M01(code)) out << "size " << code << " " << size_entry_M01(code) << "\n";
  return out.str();
}

}  // namespace loadertest
