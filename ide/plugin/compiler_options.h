// What the compiler's option set shares with the assembler's and the
// linker's: the include paths, whose unset value stands for a directory of
// the tool kit.
#pragma once

#include "ide/plugin/behaviours.h"

// The declared default of an edit option whose real default depends on the
// installation: one byte 0x01.
inline constexpr const char* kUnsetMarkerText = "\x01";

class OIIncludes {
 public:
  // One "-I" word per line that is not blank, each ending in a backslash.
  // The unset marker is the tool kit's directory (the include directory
  // unless another is named): Adjust stores that, and a value not yet
  // adjusted emits it too, so that the byte 0x01 never reaches a tool.
  class behavior : public util::pathLinesBehavior {
   public:
    explicit behavior(const CString* unset_marker, const char* toolkit_directory = "$TOOLKIT_DIR$\\inc\\")
        : unset_marker_(unset_marker), toolkit_directory_(toolkit_directory) {}
    bool Adjust(CString& value, ConfigurationContext& context) override;
    void Emit(const CString* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;

   private:
    const CString* unset_marker_;
    const char* toolkit_directory_;
  };
};
