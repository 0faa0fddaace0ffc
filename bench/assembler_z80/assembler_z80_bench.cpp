// A forward equate chain of n labels (V1 = V2, V2 = V3, ..., Vn = 1) is
// settled by one evaluation of its head; and conditional jumps assembled
// one statement at a time with the jump optimisation on. Both must grow
// linearly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "assembler/core_services.h"
#include "assembler/expr_lists.h"
#include "assembler/expression.h"
#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/source_input.h"
#include "assembler/z80/line_assembler.h"

namespace {

// Blocks come back zero-filled, so records built in them start with null pointers and zero fields.
void* allocate(std::size_t bytes) { return std::calloc(1, bytes); }
void no_internal_error(const char*, const char*, int, int) {}
void no_diagnostic(int, const char*) {}
void stop() { std::abort(); }

// Both benchmarks call this before any other assembler function, since the services include the
// memory allocator.
void bind() { assembler::bind_core_services({allocate, no_internal_error, no_diagnostic, no_diagnostic, stop}); }

assembler::ExpressionNode* value_of(assembler::LabelRecord* label) {
  return assembler::init_expression_A08(nullptr, 1, label->owner);
}

// The length passed on counts the terminating NUL, so "V0" is entered with 3. The entered name is
// then read back through current_ident, so no other name may be entered in between.
assembler::LabelRecord* make_label(const std::string& name) {
  assembler::enter_ident_A07(name.c_str(), static_cast<int>(name.size()) + 1, true, true);
  assembler::IdentNode* node = assembler::current_ident();
  assembler::create_label_definition_A05(node, false);
  return assembler::label_of(node);
}

void EquateChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bind();
  for (auto _ : state) {
    state.PauseTiming();
    assembler::reset_source_input_A05();
    assembler::reset_expressions_A08();
    // The current hooks are copied and one is replaced, which leaves the others as they were.
    assembler::LabelHooks hooks = assembler::label_hooks();
    hooks.new_value_expression = value_of;
    assembler::set_label_hooks(hooks);
    std::vector<assembler::LabelRecord*> labels;
    // All labels exist before any expression is filled, because expression i refers to label i +
    // 1.
    for (int i = 0; i < n; ++i) labels.push_back(make_label("V" + std::to_string(i)));
    for (int i = 0; i < n; ++i) {
      assembler::ExpressionNode* e = labels[i]->expression;
      assembler::new_postfix_list_A08(e);
      // With n = 3 this gives V0 = V1, V1 = V2 and V2 = 1. Only the last link holds a constant, so
      // the head cannot become absolute until the whole chain has been followed.
      if (i + 1 < n)
        assembler::push_A08(assembler::kLabelItem, labels[i + 1]->owner, 0);
      else
        assembler::push_constant_A08(1);
    }
    state.ResumeTiming();
    assembler::evaluate_expression_A08(labels[0]->expression, 0);
    if (labels[0]->expression->state != assembler::kAbsolute) state.SkipWithError("chain not settled");
  }
  state.SetComplexityN(n);
}
// The sizes run are 2000, 3125, 15625 and 50000: both ends plus the powers of five between them.
BENCHMARK(EquateChain)->RangeMultiplier(5)->Range(2000, 50000)->Complexity(benchmark::oN);

void ConditionalJumps(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bind();
  assembler::z80::LineOptions options;
  options.jump_optimisation = true;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      // Odd statements have a displacement of 98, within the relative range of -128 to 127; even
      // ones have 298, beyond it. Addresses advance by 3, the size of an absolute conditional
      // jump.
      const char* text = (i & 1) ? " JP NZ,$+100" : " JR Z,$+300";
      benchmark::DoNotOptimize(assembler::z80::assemble_statement(text, i * 3, options));
    }
  }
  state.SetComplexityN(n);
}
BENCHMARK(ConditionalJumps)->Arg(1000)->Arg(5000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
