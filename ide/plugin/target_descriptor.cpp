#include "ide/plugin/target_descriptor.h"

#include "ide/gui/path_helpers.h"
#include "ide/plugin/page_builders.h"

namespace {

struct FileType {
  const char* source;
  const char* output;
  const char* tool;
};

constexpr FileType kFileTypes[] = {
    {".c", ".r01", "UCXZ80"},
    {".s01", ".r01", "QELZ80"},
    {".msa", ".r01", "QELZ80"},
    {".asm", ".r01", "QELZ80"},
    {".r01", ".r01", ""},
};

struct Tool {
  const char* name;
  const char* library;
  int number;
  int flag;
};

constexpr Tool kTools[] = {
    {"UCXZ80", "ucxz80.dll", 1, 1},
    {"QELZ80", "qelz80.dll", 2, 1},
    {"TOVIK", "tovik.dll", 3, 1},
};

}  // namespace

void keddll::GetInterfaceVersion(CString& out) { out = "1.00"; }

void keddll::BuildOptionPages(PageRegistry& registry) {
  for (PageBuilder build : kPageBuilders) build(registry);
}

int keddll::GetExtensionA() { return 0; }
int keddll::GetExtensionB() { return 0; }
bool keddll::SupportsContextHelp() { return false; }
int keddll::GetHelpId(int) { return 0; }

CString CKedz80::GetTargetName() { return "Z80"; }
CString CKedz80::GetLinkerName() { return "TOVIK"; }
CString CKedz80::GetDebuggerName() { return "Lokar"; }
CString CKedz80::GetHelpFile() { return "ovz80.hlp"; }

void CKedz80::RegisterFileTypes(FileTypeList& rows) {
  for (const FileType& type : kFileTypes) rows.push_back({type.source, type.output, type.tool});
}

void CKedz80::RegisterTools(ToolList& rows) {
  for (const Tool& tool : kTools) rows.push_back({tool.name, tool.library, tool.number, tool.flag});
}

CString CKedz80::GetTargetSelector() { return "=Z80"; }
int CKedz80::IsSupported(int) { return 1; }
std::int16_t CKedz80::GetTargetNumber() { return 23; }

CString PluginModulePath() {
  return CString(mfc_lite::ModuleFileName(reinterpret_cast<const void*>(&PluginModulePath)));
}

CString PluginParentDirectory() { return PathDirectory(PathDirectory(PluginModulePath())); }
