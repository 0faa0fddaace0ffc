#include "source_harness.h"

#include "compiler/codegen/target_cfe_data.h"
#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/files.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"
#include "compiler/frontend/target_record.h"
#include "compiler_test_host.h"

namespace compiler_test {
namespace {

using compiler::run;

// The run up to the first token, as main_M00 makes it.
template <typename Pull>
SourceRun run_pass(const std::string& source, const std::vector<std::string>& options, const Files& files,
                   Pull pull) {
  enter_scratch_directory();
  write_file("x.c", source);
  for (const auto& [name, text] : files) write_file(name, text);
  TestHost& host = install_test_host();
  static std::vector<std::string> words;
  words = {"ucxz80"};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back("x.c");
  static std::vector<char*> argv;
  argv.clear();
  for (std::string& w : words) argv.push_back(w.data());
  SourceRun result;
  try {
    compiler::start_new_run();
    compiler::install_scanner_positions();
    compiler::RunContext& r = run();
    compiler::default_cfe_data_M00(&r.cfe, 0);
    compiler::target_cfe_data_P00(&r.cfe, &r.behaviour, 0);
    compiler::check_cfe_data(&r.cfe, 0);
    compiler::register_options_M00();
    compiler::make_argument_list_M00(static_cast<int>(argv.size()), argv.data());
    compiler::parse_options_M00();
    compiler::modify_cfe_data(&r.cfe);
    compiler::init_keywords();
    compiler::init_preprocessor();
    compiler::apply_deferred_options_M00();
    compiler::start_source_pass();
    pull(result);
    compiler::print_statistics_M00();
    compiler::close_files_M03();
  } catch (const TestExit& exit) {
    result.status = exit.status;
  }
  result.console = host.console;
  return result;
}

}  // namespace

SourceRun scan_source(const std::string& source, const std::vector<std::string>& options, const Files& files) {
  return run_pass(source, options, files, [](SourceRun& result) {
    run().scanner.end_allowed = true;
    for (int code; (code = compiler::scan_M07()) != compiler::kEndOfInputToken;) {
      const compiler::TokenValue& t = run().scanner.token;
      std::string text;
      if (code == compiler::kIdentifier && t.node != nullptr) text = t.node->name;
      if (code == compiler::kStringLiteral) text.assign(t.text, t.length - 1);
      result.tokens.push_back(CToken{code, text, t.value});
    }
  });
}

SourceRun preprocess_source(const std::string& source, const std::vector<std::string>& options,
                            const Files& files) {
  return run_pass(source, options, files, [](SourceRun& result) {
    const compiler::PreprocessorState& pp = run().preprocessor;
    for (int kind; (kind = compiler::pre_process_M02()) != compiler::kPpEndOfInput;) {
      std::string text;
      if (kind == compiler::kPpIdentifier || kind == compiler::kPpMarkedIdentifier) text = pp.identifier->name;
      if (kind == compiler::kPpNumber) text = pp.number;
      if (kind == compiler::kPpString || kind == compiler::kPpCharacter) text = pp.literal;
      if (kind >= compiler::kFirstPunctuation) text = std::string(1, compiler::kPunctuation[kind - compiler::kFirstPunctuation]);
      result.pp.push_back(std::to_string(kind) + (text.empty() ? "" : " " + text));
    }
  });
}

}  // namespace compiler_test
