// kedhost: stands in for the IDE. It loads the plug-in, asks its target
// descriptor what the IDE asks, and runs the framework's helpers. Output is
// on stdout; the exit status is 0 on success, 1 for a usage error and 2
// when the plug-in raised an exception (printed as "exception: TEXT").
#include <cstdio>
#include <string>
#include <string_view>

#include "hosts/kedhost/commands.h"

namespace {

constexpr const char* kUsage =
    "usage: kedhost [--plugin FILE] COMMAND ...\n"
    "  info | pages\n"
    "  path file|ext|noext|dir|ensure P | path combine BASE REL | path find|findr PATTERN DIR\n"
    "  stream write TYPE VALUE... | stream read HEX TYPE... | stream put FILE HEX | stream get FILE TYPE...\n"
    "  switch MODE FIRST SECOND VALUE | validate TEXT MIN MAX | record KEY HEX | translate SPEC F INDEX\n";

struct Options {
  std::string plugin;
  std::string command;
  kedhost::Words words;
};

bool parse(int argc, char** argv, Options& options, std::string& error) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "--plugin") {
      if (i + 1 >= argc) return error = "--plugin needs a file", false;
      options.plugin = argv[++i];
    } else if (word.starts_with("--")) {
      return error = "unknown option " + std::string(word), false;
    } else {
      break;
    }
  }
  if (i == argc) return error = "no command", false;
  options.command = argv[i++];
  options.words.assign(argv + i, argv + argc);
  return true;
}

int run(const Options& options, kedhost::Plugin& plugin) {
  using namespace kedhost;
  const std::string& c = options.command;
  if (c == "path") return run_path(options.words);
  if (c == "stream") return run_stream(options.words);
  if (c == "switch") return run_switch(options.words);
  if (c == "validate") return run_validate(options.words);
  if (c == "record") return run_record(options.words);
  if (c == "translate") return run_translate(options.words);
  if (c != "info" && c != "pages") return usage_error("unknown command " + c);
  if (!options.words.empty()) return usage_error(c + " takes no arguments");
  std::string error;
  if (!load_plugin(options.plugin.empty() ? default_plugin_path() : options.plugin, plugin, error)) {
    return usage_error(error);
  }
  return c == "info" ? run_info(plugin) : run_pages(plugin);
}

int report(const std::string& text) {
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
  if (!parse(argc, argv, options, error)) {
    std::fprintf(stderr, "kedhost: %s\n%s", error.c_str(), kUsage);
    return kedhost::kUsageStatus;
  }
  // Outside the try: an exception the plug-in raised is caught while the
  // plug-in (which holds the exception's code) is still loaded.
  kedhost::Plugin plugin;
  int status;
  // The plug-in catches nothing around its operations: every exception it
  // can raise reaches the host here.
  try {
    status = run(options, plugin);
  } catch (const CGiMessageException& e) {
    status = report(e.GetMessage().str());
  } catch (const char* text) {
    status = report(text != nullptr ? text : "(null)");
  } catch (const CArchiveException&) {
    status = report("end of data");
  } catch (const CFileException& e) {
    status = report("cannot use file " + e.m_strFileName.str());
  } catch (const std::exception& e) {
    status = report(e.what());
  }
  std::fflush(stdout);
  return status;
}
