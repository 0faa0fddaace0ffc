// The kedhost commands. Each prints on stdout and answers an exit status;
// the plug-in's exceptions pass through to main, which reports them.
#pragma once

#include <string>
#include <vector>

#include "hosts/kedhost/plugin.h"

namespace kedhost {

inline constexpr int kUsageStatus = 1;
inline constexpr int kExceptionStatus = 2;

using Words = std::vector<std::string>;

// Prints "kedhost: TEXT" on stderr and answers the usage status.
int usage_error(const std::string& text);

// The plug-in's answers and rows (info), and the page registry calls (pages).
int run_info(Plugin& plugin);
int run_pages(Plugin& plugin);

// Helpers of the framework library, run without the plug-in.
int run_path(const Words& words);
int run_stream(const Words& words);
int run_switch(const Words& words);
int run_validate(const Words& words);
int run_record(const Words& words);
int run_translate(const Words& words);

}  // namespace kedhost
