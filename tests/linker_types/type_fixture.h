// The fixture of the type-model tests: record builders that write type and
// name records as a module does, and a test base that reads them from
// memory streams into module type tables.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/input/name_scope.h"
#include "linker/input/type_checks.h"
#include "linker/input/type_model.h"
#include "linker/input/type_readers.h"
#include "linker/input/type_text.h"
#include "tests/linker_driver/run_capture.h"
#include "tests/support/fixture_writer.h"

namespace linker_types_test {

using linker_test::capture;
using vorda_fixture::FixtureWriter;
using linker::type_record;
using linker::type_ref;

inline constexpr std::uint32_t kNoName = 0xFFFFFFFFu;

// Record builders: the tag byte and the fields, as a module writes them.
inline void Pointer(FixtureWriter& w, std::uint32_t index, std::uint32_t to) { w.byte(0x4A).idx(index).byte(15).idx(to); }
inline void Array(FixtureWriter& w, std::uint32_t index, std::uint32_t element, std::uint32_t bytes, std::uint16_t count) {
  w.byte(0x4A).idx(index).byte(16).idx(element).n4(bytes).n2(count);
}
inline void Typedef(FixtureWriter& w, std::uint32_t index, std::uint32_t type, std::uint32_t name) {
  w.byte(0x4A).idx(index).byte(49).idx(type).n4(name);
}
// Sub-tag 35 with a return type of int.
inline void Function(FixtureWriter& w, std::uint32_t index, bool prototyped, const std::vector<std::uint32_t>& params) {
  w.byte(0x4A).idx(index).byte(35).idx(6).byte(prototyped ? 1 : 0).n4(0).byte(static_cast<std::uint8_t>(params.size()));
  for (std::uint32_t p : params) w.idx(p);
}
struct Member {
  std::uint32_t offset;
  std::uint32_t name;
  std::uint32_t type;
};
// Sub-tag 52, a struct (class word 1).
inline void Struct(FixtureWriter& w, std::uint32_t index, std::uint32_t tag, std::uint32_t size,
            const std::vector<Member>& members) {
  w.byte(0x4A).idx(index).byte(52).n4(tag).n4(1).n4(size).n4(static_cast<std::uint32_t>(members.size()));
  for (const Member& m : members) w.n4(m.offset).n4(m.name).idx(m.type).n4(0);
}
inline void Name(FixtureWriter& w, const std::string& text, std::uint32_t parent = kNoName) {
  w.byte(0xCD).n4(static_cast<std::uint32_t>(text.size()) + 9).byte(1).s4(text).n4(parent);
}

class TypeModelTest : public linker_test::LinkerRunTest {
 protected:
  void SetUp() override {
    LinkerRunTest::SetUp();
    linker::create_global_scope();
  }

  // Reads the records of one module into a fresh type table.
  linker::module_types& Read(const FixtureWriter& w, const char* module = "m") {
    linker::module_types& types = *linker::new_module_types(module, w.version());
    ReadInto(types, w);
    return types;
  }

  void ReadInto(linker::module_types& types, const FixtureWriter& w) {
    bytes_.push_back(w.bytes());
    const auto& bytes = bytes_.back();
    linker::stream_M02& stream = streams_.emplace_back();
    linker::stream_init_memory(stream, bytes.data(), bytes.size());
    linker::in_TAN in = linker::stream_in_TAN(stream);
    while (linker::stream_offset(stream) < bytes.size()) {
      const std::uint8_t tag = linker::stream_read_byte(stream);
      std::uint8_t size = 0;
      switch (tag) {
        case 0x4A: linker::read_type_record(in, types); break;
        case 0xCD: linker::read_scoped_name(in, types); break;
        case 0x4F: linker::read_size_type(in, types, size); break;
        case 0xC6: linker::read_mem_info(in, types); break;
        case 0xD3: linker::read_attr_name(in, types); break;
        default: FAIL() << "no reader for tag " << int{tag}; return;
      }
    }
  }

  // Reads and finishes one module; the global record of its index 100.
  type_record* Finish(const FixtureWriter& w, const char* module = "m", std::uint32_t index = 100) {
    linker::module_types& types = Read(w, module);
    linker::finish_module_types(types, false);
    return types.slots.at(index).record;
  }

  static FixtureWriter Writer(std::uint8_t version = 7) { return FixtureWriter(version); }
  static type_ref Ref(type_record* r) { return type_ref{r, linker::kTypeRecordCode}; }

  static std::size_t KeptCount(std::uint8_t kind) {
    std::size_t n = 0;
    for (type_record* r = linker::global_scope().kept_first; r != nullptr; r = r->next) n += r->kind() == kind;
    return n;
  }

  std::vector<std::vector<std::uint8_t>> bytes_;
  std::deque<linker::stream_M02> streams_;
};

}  // namespace linker_types_test
