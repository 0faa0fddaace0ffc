/*
 * Defines the general options as global objects and places them on two pages. BuildGeneralPages
 * hands their descriptors to the registry's general section, while the processor choice also
 * decides whether undocumented instructions are enabled.
 */
#include "ide/plugin/general_options.h"

#include "ide/plugin/page_builders.h"

namespace {

// The last number is the item id that IsEnabled compares, so it must stay with its processor if
// rows move.
const ListItem kProcessorItems[] = {
    {"Z80 instruction set", "-v0", 0},
    {"Z180 or 64180 instruction set", "-v1", 1},
};

const ListItem kMemoryItems[] = {
    {"Large", "-ml", 0},
    {"Banked", "-mb", 1},
};

const int kProcessorControls[] = {1172, 1073};
const int kMemoryControls[] = {1191, 1074};

}  // namespace

COHConf::List OGVariantProcessor("Variant Processor", 1, 2, kProcessorControls, 2, kProcessorItems, 0, 0, nullptr);
COHConf::List OGVariantMemory("Variant Memory", 1, 2, kMemoryControls, 2, kMemoryItems, 0, 0, nullptr);
COHConf::Check OGUndocInstrOption("UndocInstr", 1, 1305, SwitchEntry(), SwitchEntry(), 0, 0,
                                  new OGUndocInstr::behavior);
COHConf::Edit OGExePath("ExePath", 0, 1038, 1010, SwitchEntry(), "Exe", "Exe", nullptr);
COHConf::Edit OGObjPath("ObjPath", 0, 1039, 1011, SwitchEntry(), "Obj", "Obj", nullptr);
COHConf::Edit OGListPath("ListPath", 0, 1040, 1012, SwitchEntry(), "List", "List", nullptr);

bool OGUndocInstr::behavior::IsEnabled(ConfigurationContext& context) {
  // Id 0 is the Z80 row; choosing Z180 gives 1 and disables the check box.
  return OGVariantProcessor.SelectedId(context) == 0;
}

void BuildGeneralPages(PageRegistry& registry) {
  GeneralPageSection* section = registry.GeneralSection(0);
  PageSection& pages = *section;
  pages.BeginPage("TARGET");
  pages.AddOption(OGVariantProcessor.Descriptor());
  pages.AddOption(OGVariantMemory.Descriptor());
  pages.AddOption(OGUndocInstrOption.Descriptor());
  pages.BeginPage("DIRECTORYOPTIONS");
  // The directory setters belong to GeneralSectionInterface, not PageSection, hence the call
  // through section.
  section->SetExecutablesDirectory(&OGExePath.Typed());
  section->SetObjectDirectory(&OGObjPath.Typed());
  section->SetListDirectory(&OGListPath.Typed());
}
