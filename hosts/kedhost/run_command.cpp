// run SECTION [-- WORDS...]: the section's tool with the section's words,
// then WORDS, as one argument vector (never a shell string). Output passes
// through and the exit status is the tool's. A translator's or the linker's
// tool is its tool row; the debugger's is the driver its words choose with
// "-d DRIVER", run through its console host TOOLKIT/bin/DRIVER-run, which
// takes the other words.
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/kedhost/commands.h"
#include "hosts/kedhost/configuration.h"
#include "ide/gui/path_helpers.h"

namespace kedhost {
namespace {

// The console program of the section's tool row: "ucxz80.dll" is
// TOOLKIT/bin/ucxz80.
bool tool_program(keddll& ked, const std::string& section, const Options& options, std::string& program) {
  ToolList rows;
  ked.RegisterTools(rows);
  for (const ToolRow& row : rows) {
    if (strcasecmp(row.name.GetString(), section.c_str()) != 0) continue;
    program = options.toolkit + "/bin/" + PathWithoutExtension(row.library).str();
    return true;
  }
  return false;
}

// Takes the pair "-d" DRIVER out of the words: the driver's own command
// line has no such option.
bool take_driver(std::vector<std::string>& words, const Options& options, std::string& program) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    // A plain program name: the driver is looked for in the tool kit only.
    if (words[i] != "-d" || words[i + 1].empty() || words[i + 1].find_first_of("/\\") != std::string::npos) continue;
    program = options.toolkit + "/bin/" + words[i + 1] + "-run";
    words.erase(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i) + 2);
    return true;
  }
  return false;
}

// The IDE makes a configuration's output directories before it builds.
void make_output_directories(const Registry& registry, Configuration& configuration) {
  for (const ReceivedOption& received : registry.Options()) {
    auto* text = dynamic_cast<COHEditDescriptorA*>(received.descriptor);
    if (received.how != Received::Directory || text == nullptr) continue;
    CString directory;
    text->GetText(*configuration.GetOption(received.descriptor), directory);
    EnsureDirectory(CombinePaths(configuration.GetBaseDirectory(), directory));
  }
}

int run_program(const std::string& program, const std::vector<std::string>& words) {
  if (access(program.c_str(), X_OK) != 0) return usage_error("cannot run " + program + ": " + std::strerror(errno));
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) return usage_error(std::string("cannot start a process: ") + std::strerror(errno));
  if (child == 0) {
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "kedhost: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return usage_error(std::string("lost the tool process: ") + std::strerror(errno));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int run_tool(keddll& ked, const Registry& registry, Configuration& configuration, const Options& options) {
  const Words& words = options.words;
  if (words.empty() || (words.size() > 1 && words[1] != "--")) return usage_error("run SECTION [-- WORDS...]");
  const std::string& section = words[0];
  std::vector<std::string> argv = section_words(registry, configuration, options, section);
  std::string program;
  SectionKind kind = SectionKind::General;
  if (registry.KindOf(section, kind) && kind == SectionKind::Debugger) {
    if (!take_driver(argv, options, program)) return usage_error("the words of " + section + " choose no driver");
  } else if (!tool_program(ked, section, options, program)) {
    return usage_error("no tool runs section " + section);
  }
  if (words.size() > 2) argv.insert(argv.end(), words.begin() + 2, words.end());
  make_output_directories(registry, configuration);
  return run_program(program, argv);
}

}  // namespace kedhost
