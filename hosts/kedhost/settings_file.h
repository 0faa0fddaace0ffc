// The settings file, in the IDE's layout as kedhost fixes it: a 2-byte
// count, then for every descriptor in numbering order its 2-byte number and
// its descriptor record; then a 2-byte count and every option's record
// (its number and its value record). Numbers are big-endian.
#pragma once

#include <string>

#include "hosts/kedhost/configuration.h"

namespace kedhost {

void write_settings(CGuByteStream& stream, const Registry& registry, Configuration& configuration);
// Reads into the configuration (a scratch one: a failure leaves it half
// filled); options the stream does not hold are reset to their defaults.
// Raises what the records raise, and "unknown option number N".
void read_settings(CGuByteStream& stream, const Registry& registry, Configuration& configuration);
// One line per record: "descriptor|option N SECTION KEY = HEX".
void dump_settings(const std::string& path, const Registry& registry);

void save_settings_file(const std::string& path, const Registry& registry, Configuration& configuration);
// The load of --load: into a scratch configuration, adopted only when the
// whole file was read. Prints "exception: TEXT" and answers false otherwise.
bool load_settings_file(const std::string& path, const Registry& registry, const Options& options,
                        Configuration& configuration);

}  // namespace kedhost
