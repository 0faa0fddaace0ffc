// The general options: processor variant, memory model, undocumented
// instructions and the three output directories of a configuration. The
// other option sets read them through these declarations.
#pragma once

#include "ide/plugin/declarations.h"

extern COHConf::List OGVariantProcessor;  // item ids: 0 Z80, 1 Z180/64180
extern COHConf::List OGVariantMemory;     // item ids: 0 large, 1 banked
extern COHConf::Check OGUndocInstrOption;
extern COHConf::Edit OGExePath;
extern COHConf::Edit OGObjPath;
extern COHConf::Edit OGListPath;

// Undocumented Z80 instructions can only be chosen for the Z80 itself.
class OGUndocInstr {
 public:
  class behavior : public COHConf::Check::defaultBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
  };
};
