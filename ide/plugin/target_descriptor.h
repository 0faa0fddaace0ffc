// The Z80 target descriptor: names, file types, tools and option pages of
// the tool chain, as the IDE asks for them.
#pragma once

#include "ide/plugin/ked_host_interface.h"

class CKedz80 : public keddll {
 public:
  CString GetTargetName() override;
  CString GetLinkerName() override;
  CString GetDebuggerName() override;
  CString GetHelpFile() override;
  void RegisterFileTypes(FileTypeList& rows) override;
  void RegisterTools(ToolList& rows) override;
  CString GetTargetSelector() override;
  int IsSupported(int what) override;
  std::int16_t GetTargetNumber() override;
};

// The plug-in's own file, and the parent of the directory that holds it.
CString PluginModulePath();
CString PluginParentDirectory();
