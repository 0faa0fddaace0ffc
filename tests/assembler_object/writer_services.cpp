#include "writer_services.h"

#include <cstdio>
#include <cstdlib>

#include "assembler/core_services.h"
#include "assembler/object_output.h"

namespace object_test {
namespace {

// Everything handed out stays until the program ends, when it is freed: a
// test may stage an expression it built before a later reset.
struct TestMemory {
  std::vector<void*> blocks;
  ~TestMemory() {
    for (void* block : blocks) std::free(block);
  }
};

TestMemory memory;
Recorded current;
assembler::ChainRecord first{};
assembler::ChainRecord second{};

void internal_error(const char* function, const char* diagnostic, int, int) {
  current.internal_errors.push_back(std::string(function) + " / " + diagnostic);
}
void user_error(int number, const char*) { current.user_errors.push_back(number); }
void user_warning(int, const char*) {}
void fatal_stop() { std::abort(); }

}  // namespace

void* allocate(std::size_t bytes) {
  void* block = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (block != nullptr) memory.blocks.push_back(block);
  return block;
}

Recorded& recorded() { return current; }

void start_writer_test() {
  current = Recorded{};
  assembler::bind_core_services({object_test::allocate, internal_error, user_error, user_warning, fatal_stop});
  assembler::reset_object_and_listing_A23();
  first = assembler::ChainRecord{&second, nullptr, assembler::kStatementTag, {}};
  second = assembler::ChainRecord{nullptr, &first, assembler::kChainEnd, {}};
}

assembler::ChainRecord* anchor() { return &first; }

std::vector<std::uint8_t> machine_bytes_after(assembler::ChainRecord* from) {
  std::vector<std::uint8_t> bytes;
  for (assembler::ChainRecord* r = from->next; assembler::is_machine_record(r); r = r->next) {
    const auto* m = static_cast<const assembler::MachineRecord*>(r);
    bytes.insert(bytes.end(), m->bytes(), m->bytes() + m->tag);
  }
  return bytes;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char b[4];
  for (std::uint8_t v : bytes) {
    std::snprintf(b, sizeof b, text.empty() ? "%02X" : " %02X", v);
    text += b;
  }
  return text;
}

}  // namespace object_test
