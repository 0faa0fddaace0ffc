/*
 * Runs the compiler in-process on prog.c and gathers what it leaves into a Compiled, from which
 * record_texts lists the first module's records as hex.
 */
#include "object_compile.h"

#include <cstdlib>
#include <ctime>

#include "compiler_test_host.h"

namespace compiler_test {

Compiled compile_program(const std::string& source, const std::vector<std::string>& options, bool fail_fclose) {
  enter_scratch_directory();
  write_file("prog.c", source);
  setenv("SOURCE_DATE_EPOCH", "1709596800", 1);
  setenv("TZ", "UTC", 1);
  tzset();
  TestHost& host = install_test_host();
  // Set after the host is installed and before the run, which is when the flag has to be in place.
  host.fail_fclose = fail_fclose;
  std::vector<std::string> words = options;
  words.push_back("prog.c");
  Compiled c;
  c.status = run_compiler(words);
  unsetenv("SOURCE_DATE_EPOCH");
  c.console = host.console;
  c.object_exists = file_exists("prog.r01");
  if (c.object_exists) {
    c.bytes = r01::read_bytes("prog.r01");
    c.object = r01::read_r01(c.bytes);
  }
  // If both names exist, p.s01 is read last and its text wins.
  for (const char* name : {"prog.s01", "p.s01"}) {
    if (!file_exists(name)) continue;
    c.asm_exists = true;
    c.assembler = read_file(name);
  }
  return c;
}

std::vector<std::string> record_texts(const r01::File& file) {
  std::vector<std::string> texts;
  // Calling front() on an empty vector is undefined, so a file without modules gives an empty
  // list.
  if (file.modules.empty()) return texts;
  for (const r01::Record& r : file.modules.front().records) texts.push_back(r01::hex(r.bytes));
  return texts;
}

}  // namespace compiler_test
