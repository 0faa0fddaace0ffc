// 1,000 modules, each with a 5,000-line sequence and 2,000 statement steps:
// the time to encode and to decode them.
#include <benchmark/benchmark.h>

#include <vector>

#include "linker/debuginfo/line_sequence_record.h"
#include "linker/debuginfo/statement_info_record.h"

namespace {

using namespace linker;

constexpr int kModules = 1000;
constexpr std::uint32_t kSteps = 2000;

// A main file of 4,000 lines including five headers of 200 lines.
struct Module {
  std::vector<RcPtr<DiFile>> files;
  OgSourceLineSequence sequence;
  OgStatementInfo info;

  Module() {
    files.push_back(make_rc<DiFile>("src/main.c", 1700000000, 4000));
    for (int i = 0; i < 5; ++i) {
      files.push_back(make_rc<DiFile>("inc/h" + std::to_string(i) + ".h", 1700000000, 200));
    }
    OgSourceLineSequence::Builder builder(sequence);
    builder.Enter(0, 0, files[0].get());
    for (std::uint32_t i = 1; i <= 5; ++i) {
      builder.Enter(i * 10, 0, files[i].get());
      builder.Leave();
    }
    builder.Leave();
    info = statement_info_init(kSteps * 3, 1, nullptr, 0, 1, 0);
    for (std::uint32_t i = 0; i < kSteps; ++i) {
      OgStatementInfo::Step step;
      step.kind = i == 0 ? 3 : 1;
      const std::uint32_t line = 1100 + i * 2;
      step.range = {line, 1 + i % 7, line + i % 2, 10 + i % 30, &sequence};
      add_statement_step(info, step, i * 3);
      info.successor_edges.insert({i, i + 1});
    }
  }
};

class NoSymbols : public VoFromIndex {
 public:
  scoped_name* SymbolIndex(std::uint32_t) override { return nullptr; }
  std::uint32_t TypeIndex(std::uint32_t index) override { return index; }
};

class NoOutputSymbols : public VoToSymbolIndex {
 public:
  std::uint32_t SymbolIndex(const scoped_name*) override { return 0; }
};

const Module& module() {
  static const Module* made = new Module();
  return *made;
}

void BM_Encode(benchmark::State& state) {
  NoOutputSymbols symbols;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (int m = 0; m < kModules; ++m) {
      object_format_output_buffer buffer;
      encode_line_sequence_start(module().sequence, buffer);
      StatementInfoWriterContext context(symbols);
      write_statement_info_record(module().info, context, buffer);
      bytes += buffer.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
  NoOutputSymbols symbols;
  object_format_output_buffer lines;
  encode_line_sequence_start(module().sequence, lines);
  object_format_output_buffer statements;
  StatementInfoWriterContext context(symbols);
  write_statement_info_record(module().info, context, statements);
  // The payloads after tag and length.
  auto payload_at = [](const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::size_t length = 0;
    unsigned shift = 0;
    std::size_t i = at + 1;
    for (;; ++i, shift += 7) {
      length |= std::size_t{bytes[i] & 0x7Fu} << shift;
      if ((bytes[i] & 0x80) == 0) break;
    }
    return std::span<const std::uint8_t>(bytes.data() + i + 1, length);
  };
  const auto line_payload = payload_at(lines.bytes(), 0);
  const auto common_payload = payload_at(statements.bytes(), 0);
  const auto data_payload =
      payload_at(statements.bytes(), common_payload.size() + 2);
  NoSymbols indices;
  for (auto _ : state) {
    std::size_t steps = 0;
    for (int m = 0; m < kModules; ++m) {
      OgSourceLineSequence sequence;
      {
        OgSourceLineSequence::Builder builder(sequence);
        read_vorda_line_sequence(line_payload, nullptr, builder);
      }
      StatementInfoRegistry registry = new_statement_info_registry();
      StatementInfoHolder holder;
      read_statement_info_record(common_payload, registry, indices, &sequence, holder);
      read_statement_info_record(data_payload, registry, indices, &sequence, holder);
      steps += holder->steps.size();
    }
    benchmark::DoNotOptimize(steps);
  }
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

}  // namespace
