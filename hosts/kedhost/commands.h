// The kedhost commands. Each prints on stdout and answers an exit status;
// the plug-in's exceptions pass through to main, which reports them.
#pragma once

#include <string>
#include <vector>

#include "hosts/kedhost/options.h"
#include "hosts/kedhost/plugin.h"

namespace kedhost {

inline constexpr int kUsageStatus = 1;
inline constexpr int kExceptionStatus = 2;

using Words = std::vector<std::string>;

class Registry;
class Configuration;

// Prints "kedhost: TEXT" on stderr and answers the usage status.
int usage_error(const std::string& text);

// The text kedhost prints for the exception being handled: a message, the
// plain text of the path helpers, "end of data", a file that cannot be used.
std::string current_exception_text();

// The commands that work on a configuration of the loaded plug-in: pages,
// save, dump, words and dialog, after --load and --set.
int run_session(Plugin& plugin, const Options& options);

// The words of a section's options in registration order, "$TOOLKIT_DIR$"
// replaced by --toolkit when it was given.
std::vector<std::string> section_words(const Registry& registry, Configuration& configuration,
                                       const Options& options, const std::string& section);
std::string expanded(const CString& word, const Options& options);

// The plug-in's answers and rows.
int run_info(Plugin& plugin);

// Helpers of the framework library, run without the plug-in.
int run_path(const Words& words);
int run_stream(const Words& words);
int run_switch(const Words& words);
int run_validate(const Words& words);
int run_record(const Words& words);
int run_translate(const Words& words);

}  // namespace kedhost
