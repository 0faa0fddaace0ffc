#include "ide/plugin/dialog_templates.h"

#include <strings.h>

#include <iterator>

namespace {

constexpr KedDialogControl kOverride[] = {
    {1048, KED_CONTROL_CHECK, "Override inherited settings"},
};

constexpr KedDialogControl kTarget[] = {
    {1073, KED_CONTROL_GROUP, "Processor Configuration"},
    {1172, KED_CONTROL_COMBO, ""},
    {1074, KED_CONTROL_GROUP, "Memory model"},
    {1191, KED_CONTROL_COMBO, ""},
    {1306, KED_CONTROL_GROUP, ""},
    {1305, KED_CONTROL_CHECK, "Enable undocumented instructions"},
};

constexpr KedDialogControl kDirectoryOptions[] = {
    {1010, KED_CONTROL_LABEL, "Executables:"},
    {1038, KED_CONTROL_EDIT, ""},
    {1011, KED_CONTROL_LABEL, "Object files:"},
    {1039, KED_CONTROL_EDIT, ""},
    {1012, KED_CONTROL_LABEL, "List files:"},
    {1040, KED_CONTROL_EDIT, ""},
};

template <std::size_t N>
constexpr KedDialogTemplate page(const char* name, const char* caption, const KedDialogControl (&controls)[N]) {
  return {name, caption, static_cast<int>(N), controls};
}

// Each option set adds the templates of its own pages here.
constexpr KedDialogTemplate kTemplates[] = {
    page("OVERRIDE", "", kOverride),
    page("TARGET", "Target", kTarget),
    page("DIRECTORYOPTIONS", "Output Directories", kDirectoryOptions),
};

}  // namespace

const KedDialogTemplate* FindDialogTemplate(const char* name) {
  if (name == nullptr) return nullptr;
  for (const KedDialogTemplate& t : kTemplates)
    if (strcasecmp(t.name, name) == 0) return &t;
  return nullptr;
}
