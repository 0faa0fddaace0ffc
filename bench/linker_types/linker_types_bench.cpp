// Modules that each describe the same 300 struct and typedef types (150
// structs whose members point at the struct before, and a typedef of each),
// as a shared header makes them do. Each module end unifies its records
// with the global ones: the kept list stays at one module's worth and the
// time grows linearly with the number of modules. The struct-tag check
// walks the kept list; with the global type check off ("-G") it only
// registers the tags, which is the baseline.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "linker/driver/byte_stream.h"
#include "linker/driver/option_flags.h"
#include "linker/input/name_scope.h"
#include "linker/input/object_records.h"
#include "linker/input/type_checks.h"
#include "linker/input/type_model.h"
#include "linker/input/type_readers.h"
#include "tests/support/fixture_writer.h"

namespace {

using vorda_fixture::FixtureWriter;

constexpr std::uint32_t kStructs = 150;
constexpr std::uint32_t kNoName = 0xFFFFFFFFu;

void Name(FixtureWriter& w, const std::string& text) {
  w.byte(0xCD).n4(static_cast<std::uint32_t>(text.size()) + 9).byte(1).s4(text).n4(kNoName);
}

// Names: 0 to 3 the members a to d, then per struct its tag and its
// typedef's name. Types: structs from 100, typedefs from 250, pointers to
// the structs from 400.
std::vector<std::uint8_t> HeaderTypes() {
  FixtureWriter w(7);
  for (const char* member : {"a", "b", "c", "d"}) Name(w, member);
  for (std::uint32_t i = 0; i < kStructs; ++i) {
    Name(w, "S" + std::to_string(i));
    Name(w, "T" + std::to_string(i));
  }
  for (std::uint32_t i = 0; i < kStructs; ++i) {
    const std::uint32_t previous = 400 + (i == 0 ? kStructs - 1 : i - 1);
    w.byte(0x4A).idx(100 + i).byte(52).n4(4 + 2 * i).n4(1).n4(8).n4(4);
    w.n4(0).n4(0).idx(6).n4(0);
    w.n4(2).n4(1).idx(8).n4(0);
    w.n4(6).n4(2).idx(previous).n4(0);
    w.n4(8).n4(3).idx(250 + i).n4(0);
  }
  for (std::uint32_t i = 0; i < kStructs; ++i) w.byte(0x4A).idx(250 + i).byte(49).idx(100 + i).n4(5 + 2 * i);
  for (std::uint32_t i = 0; i < kStructs; ++i) w.byte(0x4A).idx(400 + i).byte(15).idx(100 + i);
  return w.bytes();
}

void ReadModule(const std::vector<std::uint8_t>& bytes, const char* module_name) {
  linker::module_types& types = *linker::new_module_types(module_name, 7);
  linker::stream_M02 stream;
  linker::stream_init_memory(stream, bytes.data(), bytes.size());
  linker::in_TAN in = linker::stream_in_TAN(stream);
  while (linker::stream_offset(stream) < bytes.size()) {
    if (linker::stream_read_byte(stream) == 0x4A) {
      linker::read_type_record(in, types);
    } else {
      linker::read_scoped_name(in, types);
    }
  }
  // The module's own entries and table stay until the run's records are
  // released, as in a link.
  linker::finish_module_types(types, false);
}

// A new run: the records of the last one released, the scope empty.
void NewRun() {
  linker::release_run_records();
  linker::create_global_scope();
}

std::size_t KeptRecords() {
  std::size_t n = 0;
  for (linker::type_record* r = linker::global_scope().kept_first; r != nullptr; r = r->next) ++n;
  return n;
}

void BM_UnifyModules(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = HeaderTypes();
  const auto modules = static_cast<std::uint32_t>(state.range(0));
  std::vector<std::string> names;
  for (std::uint32_t m = 0; m < modules; ++m) names.push_back("m" + std::to_string(m));
  std::size_t kept = 0;
  for (auto _ : state) {
    NewRun();
    for (std::uint32_t m = 0; m < modules; ++m) ReadModule(bytes, names[m].c_str());
    kept = KeptRecords();
  }
  state.counters["kept"] = static_cast<double>(kept);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * modules);
}
BENCHMARK(BM_UnifyModules)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The struct-tag check over the kept list of 1,000 modules: argument 1 with
// the global type check on, 0 as under "-G".
void BM_StructTags(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = HeaderTypes();
  NewRun();
  for (std::uint32_t m = 0; m < 1000; ++m) ReadModule(bytes, "m");
  const std::uint8_t saved = linker::global_typecheck_flag;
  linker::global_typecheck_flag = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) linker::check_struct_tags();
  linker::global_typecheck_flag = saved;
  state.counters["kept"] = static_cast<double>(KeptRecords());
}
BENCHMARK(BM_StructTags)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
