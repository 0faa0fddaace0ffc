// Loading a described .d01 file through the kernel, with a host that
// records the window messages and diagnostics the load sends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/debugger/program_db/program_db.h"
#include "tests/simulator/mkd01/d01_writer.h"

namespace loadertest {

struct Message {
  unsigned msg;
  uintptr_t wparam;
  std::string text;
};

struct Diagnostic {
  int kind;
  std::string text;
};

class LoadedProgram {
 public:
  // Writes the file and starts the kernel on it; the database holds the
  // program until the object goes.
  explicit LoadedProgram(const std::string& description, const mkd01::Options& options = {});
  static LoadedProgram from_fixture(const std::string& name, const mkd01::Options& options = {});
  ~LoadedProgram();
  LoadedProgram(const LoadedProgram&) = delete;

  std::vector<Message> messages;
  std::vector<Diagnostic> diagnostics;
  // Numbered errors (message 1126) and callback texts together.
  std::vector<std::string> reports() const;
};

std::string read_text(const std::string& path);

// The database as text: modules, symbols, types and statements by name,
// never by index or address of a record; optionally the memory spaces and
// the size table, which depend on the file's version.
std::string database_dump(bool with_spaces_and_sizes = true);

rimz80::module_rec_M01* module_named(const char* name);
rimz80::symbol_rec_M01* symbol_named(const char* name, uint8_t kind);
// The statement chain of a function as "kind:line" words.
std::string chain_text(const rimz80::symbol_rec_M01* function);

}  // namespace loadertest
