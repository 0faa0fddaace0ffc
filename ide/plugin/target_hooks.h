// What the shared linker option set asks of the target: output-file
// extensions, three defaults, the default linker command file, and the
// places where a target could add options or reset values of its own.
#pragma once

#include "ide/plugin/ked_host_interface.h"

CString DebugOutputExtension();
CString TargetOutputExtension();
unsigned char DebugInfoSecondDefault();
unsigned int OutputFormatDefault();
CString FillerByteDefault();
// "$TOOLKIT_DIR$\UCXZ80\" and the command file of the configuration's
// processor and memory model; the variable is left for the IDE to expand.
CString DefaultLinkerCommandFile(ConfigurationContext& context);

// This target has no reset values of its own.
template <class T>
bool NoResetValue(T&, ConfigurationContext&) {
  return false;
}

// Called between the linker's groups of options (positions 1 to 4); this
// target adds none.
void AddTargetLinkerOptions(PageSection& section, int position);
