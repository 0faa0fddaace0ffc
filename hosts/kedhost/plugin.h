// Loading the plug-in as the IDE does: its exports, the interface version
// check, and the descriptors it hands out, which the host owns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ide/plugin/ked_host_interface.h"

namespace kedhost {

struct Plugin {
  void* handle = nullptr;
  KedInterfaceVersion_fn interface_version = nullptr;
  CreateKedDLL_fn create = nullptr;
  SupportsContextHelp_fn supports_context_help = nullptr;
  GetHelpId_fn help_id = nullptr;
  KedFindDialogTemplate_fn find_template = nullptr;
  std::vector<std::unique_ptr<keddll>> descriptors;

  Plugin() = default;
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  // Releases the descriptors while their code is still loaded, then unloads
  // the library (which destroys its option declarations).
  ~Plugin();

  // A new descriptor, owned here; null when the plug-in made none.
  keddll* Create();
};

// The plug-in beside the program: ../lib/libkedz80.so.
std::string default_plugin_path();
// The build directory kedhost belongs to: the parent of its bin/.
std::string own_build_directory();
// Loads and checks the plug-in; on failure a message for the user.
bool load_plugin(const std::string& path, Plugin& plugin, std::string& error);

}  // namespace kedhost
