// The plug-in's entry points. Nothing else of the library is visible, and
// no exception leaves them.
#include <new>

#include "ide/plugin/dialog_templates.h"
#include "ide/plugin/target_descriptor.h"
#include "platform/export.h"

namespace {

// The descriptor made last; the help exports answer through it. The IDE
// owns every descriptor, so this one is never released here.
keddll* last_descriptor = nullptr;

}  // namespace

Z80_EXPORT int KedInterfaceVersion() { return kKedInterfaceVersion; }

Z80_EXPORT keddll* CreateKedDLL() {
  keddll* descriptor = new (std::nothrow) CKedz80;
  last_descriptor = descriptor;
  return descriptor;
}

Z80_EXPORT bool SupportsContextHelp() {
  try {
    return last_descriptor != nullptr && last_descriptor->SupportsContextHelp();
  } catch (...) {
    return false;
  }
}

Z80_EXPORT int GetHelpId(int id) {
  try {
    return last_descriptor != nullptr ? last_descriptor->GetHelpId(id) : 0;
  } catch (...) {
    return 0;
  }
}

Z80_EXPORT const KedDialogTemplate* KedFindDialogTemplate(const char* name) { return FindDialogTemplate(name); }
