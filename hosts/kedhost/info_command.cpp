// info: the target descriptor's answers as the IDE asks for them.
#include <cstdio>

#include "hosts/kedhost/commands.h"

namespace kedhost {
namespace {

void line(const std::string& name, const std::string& value) { std::printf("%s %s\n", name.c_str(), value.c_str()); }

const char* boolean(bool value) { return value ? "true" : "false"; }

}  // namespace

int run_info(Plugin& plugin) {
  line("KedInterfaceVersion", std::to_string(plugin.interface_version()));
  line("SupportsContextHelp", boolean(plugin.supports_context_help()));
  line("GetHelpId(1)", std::to_string(plugin.help_id(1)));
  keddll* ked = plugin.Create();
  if (ked == nullptr) return usage_error("CreateKedDLL made no descriptor");
  CString version;
  ked->GetInterfaceVersion(version);
  line("GetInterfaceVersion", version.str());
  line("GetTargetName", ked->GetTargetName().str());
  line("GetLinkerName", ked->GetLinkerName().str());
  line("GetDebuggerName", ked->GetDebuggerName().str());
  line("GetHelpFile", ked->GetHelpFile().str());
  line("GetTargetSelector", ked->GetTargetSelector().str());
  line("IsSupported(0)", std::to_string(ked->IsSupported(0)));
  line("GetExtensionA", std::to_string(ked->GetExtensionA()));
  line("GetExtensionB", std::to_string(ked->GetExtensionB()));
  line("GetTargetNumber", std::to_string(ked->GetTargetNumber()));
  line("SupportsContextHelp", boolean(plugin.supports_context_help()));
  line("GetHelpId(1)", std::to_string(plugin.help_id(1)));

  // The IDE's lists may hold rows already: the plug-in appends after them.
  FileTypeList types{{".x", ".y", "HOST"}};
  ked->RegisterFileTypes(types);
  for (const FileTypeRow& row : types)
    std::printf("filetype|%s|%s|%s\n", row.source_extension.GetString(), row.output_extension.GetString(),
                row.tool.GetString());
  ToolList tools;
  ked->RegisterTools(tools);
  for (const ToolRow& row : tools)
    std::printf("tool|%s|%s|%d|%d\n", row.name.GetString(), row.library.GetString(), row.number, row.flag);

  keddll* again = plugin.Create();
  std::printf("CreateKedDLL again: %s\n", again != nullptr && again != ked ? "distinct" : "same");
  return 0;
}

}  // namespace kedhost
