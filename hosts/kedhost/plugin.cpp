/*
 * Locates the plug-in library, loads it, resolves its five exports and accepts it only if its
 * interface version matches the host's. The default paths are worked out from where the running
 * program lies, not from the current directory. After a failed check the library stays open in the
 * Plugin, and the destructor closes it.
 */
#include "hosts/kedhost/plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace kedhost {

Plugin::~Plugin() {
  descriptors.clear();
  if (handle != nullptr) dlclose(handle);
}

// Needs a Plugin that load_plugin has accepted, since create is null before that. The pointer
// returned is good until the Plugin is destroyed.
keddll* Plugin::Create() {
  keddll* descriptor = create();
  if (descriptor != nullptr) descriptors.emplace_back(descriptor);
  return descriptor;
}

namespace {

// The directory of the running program, with its '/'; empty when unknown.
std::string own_directory() {
  char self[PATH_MAX];
  // readlink writes no terminating zero, so the string below is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "";
  std::string program(self, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

std::string default_plugin_path() {
  const std::string directory = own_directory();
  // A name without a slash makes dlopen search the system's library path.
  return directory.empty() ? "libkedz80.so" : directory + "../lib/libkedz80.so";
}

std::string own_build_directory() {
  std::string directory = own_directory();
  if (directory.empty()) return ".";
  // The trailing '/' has to go first, or rfind would find it again: "/opt/k/bin/" becomes
  // "/opt/k/bin" and then "/opt/k". For "/bin/" the slash found is at 0 and the answer is "/".
  directory.pop_back();
  const std::size_t slash = directory.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : directory.substr(0, slash);
}

bool load_plugin(const std::string& path, Plugin& plugin, std::string& error) {
  // RTLD_NOW makes an unresolved function fail here with a message instead of at some later call.
  plugin.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (plugin.handle == nullptr) {
    const char* reason = dlerror();
    error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown error");
    return false;
  }
  auto find = [&](const char* name) { return dlsym(plugin.handle, name); };
  plugin.interface_version = reinterpret_cast<KedInterfaceVersion_fn>(find("KedInterfaceVersion"));
  plugin.create = reinterpret_cast<CreateKedDLL_fn>(find("CreateKedDLL"));
  plugin.supports_context_help = reinterpret_cast<SupportsContextHelp_fn>(find("SupportsContextHelp"));
  plugin.help_id = reinterpret_cast<GetHelpId_fn>(find("GetHelpId"));
  plugin.find_template = reinterpret_cast<KedFindDialogTemplate_fn>(find("KedFindDialogTemplate"));
  if (plugin.interface_version == nullptr || plugin.create == nullptr || plugin.supports_context_help == nullptr ||
      plugin.help_id == nullptr || plugin.find_template == nullptr) {
    error = path + " lacks an export of the plug-in interface";
    return false;
  }
  int version = plugin.interface_version();
  // Only an exact match passes; a newer plug-in is refused like an older one.
  if (version != kKedInterfaceVersion) {
    error = path + " has interface version " + std::to_string(version) + ", not " +
            std::to_string(kKedInterfaceVersion);
    return false;
  }
  return true;
}

}  // namespace kedhost
