#include "linker/input/loader_settings.h"

namespace linker {
namespace {
LoaderSettings settings;
}  // namespace

LoaderSettings& loader_settings() { return settings; }
void reset_loader_settings() { settings = LoaderSettings{}; }

}  // namespace linker
