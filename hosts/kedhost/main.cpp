// kedhost: stands in for the IDE. It loads the plug-in, asks its target
// descriptor what the IDE asks, and runs the framework's helpers. Output is
// on stdout; the exit status is 0 on success, 1 for a usage error and 2
// when the plug-in raised an exception (printed as "exception: TEXT").
#include <cstdio>
#include <string>
#include <string_view>

#include "hosts/kedhost/commands.h"
#include "hosts/kedhost/options.h"

namespace {

using kedhost::Options;

int run(const Options& options, kedhost::Plugin& plugin) {
  using namespace kedhost;
  const std::string& c = options.command;
  if (c == "path") return run_path(options.words);
  if (c == "stream") return run_stream(options.words);
  if (c == "switch") return run_switch(options.words);
  if (c == "validate") return run_validate(options.words);
  if (c == "record") return run_record(options.words);
  if (c == "translate") return run_translate(options.words);
  if (c != "info" && c != "pages" && c != "save" && c != "dump" && c != "words" && c != "dialog" && c != "run") {
    return usage_error("unknown command " + c);
  }
  std::string error;
  if (!load_plugin(options.plugin.empty() ? default_plugin_path() : options.plugin, plugin, error)) {
    return usage_error(error);
  }
  if (c == "info") return options.words.empty() ? run_info(plugin) : usage_error("info takes no arguments");
  return run_session(plugin, options);
}

int report(const std::string& text) {
  // After what the command printed before the exception.
  std::fflush(stdout);
  std::printf("exception: %s\n", text.c_str());
  return kedhost::kExceptionStatus;
}

}  // namespace

namespace kedhost {

int usage_error(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "kedhost: %s\n", text.c_str());
  return kUsageStatus;
}

}  // namespace kedhost

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!kedhost::parse_options(argc, argv, options, error)) {
    std::fprintf(stderr, "kedhost: %s\n%s", error.c_str(), kedhost::kUsage);
    return kedhost::kUsageStatus;
  }
  // The tools run with the tool kit they were built with.
  if (options.command == "run" && !options.expand_toolkit) {
    options.toolkit = kedhost::own_build_directory();
    options.expand_toolkit = true;
  }
  // Outside the try: an exception the plug-in raised is caught while the
  // plug-in (which holds the exception's code) is still loaded.
  kedhost::Plugin plugin;
  int status;
  // The plug-in catches nothing around its operations: every exception it
  // can raise reaches the host here.
  try {
    status = run(options, plugin);
  } catch (...) {
    status = report(kedhost::current_exception_text());
  }
  std::fflush(stdout);
  return status;
}
