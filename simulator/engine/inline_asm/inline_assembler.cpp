#include "simulator/engine/inline_asm/inline_assembler.h"

#include <cstdio>
#include <map>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/diagnostics.h"
#include "assembler/z80/line_assembler.h"
#include "simulator/debugger/asm_cache/asm_line_cache.h"
#include "simulator/debugger/run_services/symbol_lookup.h"
#include "simulator/engine/kernel/allocation.h"
#include "simulator/engine/kernel/kernel_engine.h"
#include "simulator/engine/kernel/memory_access.h"
#include "simulator/engine/kernel_seam.h"

namespace rimz80::inline_asm {

namespace {

constexpr uint8_t kCodeMemory = 1;
constexpr const char* kUnrecoverable = "Error: Unrecoverable assembly error\n";

// The core's fatal stop, thrown back to the line's guard.
struct AssemblyAbort {};

// The core allocates without freeing and resets its state at every
// statement, so what one line took is given back when the line ends.
std::vector<void*> line_blocks;

void* allocate(std::size_t bytes) {
  void* block = alloc_M00(bytes);
  if (!block) throw AssemblyAbort{};
  line_blocks.push_back(block);
  return block;
}

void release_line_blocks() {
  for (void* block : line_blocks) free_block_F00(block);
  line_blocks.clear();
}

[[noreturn]] void abort_assembly() { throw AssemblyAbort{}; }

// The assembler's state is broken where it found the fault: the line is
// abandoned instead of handing control back.
void internal_error(const char* function, const char* diagnostic, int p0, int p1) {
  internal_error_M00(function, diagnostic, p0, p1);
  abort_assembly();
}

// The statement's result keeps every diagnostic; warnings are not shown.
void drop_diagnostic(int, const char*) {}

struct LineServices {
  LineServices() : saved(assembler::core_services()) {
    assembler::bind_core_services({allocate, internal_error, drop_diagnostic, drop_diagnostic, abort_assembly});
  }
  ~LineServices() {
    assembler::bind_core_services(saved);
    release_line_blocks();
  }
  assembler::CoreServices saved;
};

using assembler::z80::LineOptions;
using assembler::z80::LineSymbol;

// The in-line assembler of one kernel start: set up by the first line, with
// the options of the driver at that time, and the labels of the lines so
// far. A new kernel start begins with a fresh one, so that one program's
// labels never reach the next.
struct InlineAssembler {
  uint32_t kernel_start = 0;
  bool initialised = false;
  LineOptions options;
  std::map<std::string, int32_t> labels;
};
InlineAssembler g_inline;

InlineAssembler& inline_assembler() {
  const uint32_t kernel_start = asm_window_generation_M22();
  if (g_inline.kernel_start != kernel_start) {
    g_inline = InlineAssembler{};
    g_inline.kernel_start = kernel_start;
  }
  return g_inline;
}

// Names are looked up among the earlier lines' labels first, then among the
// loaded program's symbols.
LineSymbol look_up_name(const char* name) {
  const auto& labels = inline_assembler().labels;
  if (const auto it = labels.find(name); it != labels.end()) return {LineSymbol::line_label, it->second};
  ProgramSymbol symbol;
  if (!find_symbol_text_M60(name, &symbol, 0)) return {};
  if (symbol.register_constant) return {LineSymbol::register_variable, 0};
  uint32_t value = 0;
  if (!asymbol_M60(name, &value, nullptr, 0)) return {};
  return {LineSymbol::program_symbol, static_cast<int32_t>(value)};
}

std::string formatted(const char* format, long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "Assembler Error[N]: " and the message with its text and number
// arguments.
std::string error_text(const assembler::z80::LineDiagnostic& d) {
  std::string text = "Assembler Error[" + std::to_string(d.number) + "]: ";
  const char* message = assembler::error_text_A01(d.number);
  for (const char* p = message ? message : ""; *p; ++p) {
    switch (*p) {
      case '\x03': text += "'" + d.text + "'"; break;
      case '\x04': text += "\"" + d.text + "\""; break;
      case '\x05': text += formatted("%ld", static_cast<long>(d.argument)); break;
      case '\x06': text += formatted("%lx", static_cast<long>(static_cast<uint32_t>(d.argument))); break;
      case '\x01': case '\x02': case '\x07': break;
      default: text += *p;
    }
  }
  return text + "\n";
}

const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The processor and the undocumented instructions as the driver's "-v1"
// and "-uu" set them; names through the earlier lines and the program.
void init_inline_assembler(InlineAssembler& a) {
  const TargetSettings& settings = kernel_engine().settings;
  a.options = LineOptions{};
  a.options.processor = settings.processor;
  a.options.undocumented = settings.undocumented;
  a.options.symbols = look_up_name;
  a.initialised = true;
}

const LineOptions& line_options() {
  InlineAssembler& a = inline_assembler();
  if (!a.initialised) init_inline_assembler(a);
  return a.options;
}

}  // namespace

void prepare_inline_assembler() { line_options(); }

std::optional<std::string> assemble_inline_line(const char* line, uint32_t& address) {
  const char* start = skip_blanks(line);
  if (*start == '\0' || *start == ';') return std::nullopt;

  assembler::z80::LineResult result;
  try {
    LineServices services;
    result = assembler::z80::assemble_statement(line, static_cast<int32_t>(address), line_options());
  } catch (const AssemblyAbort&) {
    return kUnrecoverable;
  }
  for (const assembler::z80::LineDiagnostic& d : result.diagnostics)
    if (d.error) return error_text(d);
  // Bytes that do not match the instruction's size are never written.
  if (static_cast<int32_t>(result.code.size()) != result.size) return kUnrecoverable;
  for (uint8_t b : result.code) VIRTUAL_SET(address++, b, kCodeMemory);
  if (!result.label.empty()) inline_assembler().labels[result.label] = result.label_value;
  return std::nullopt;
}

}  // namespace rimz80::inline_asm
