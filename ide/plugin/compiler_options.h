// What the compiler's option set shares with the assembler's: the include
// paths, whose unset value stands for the tool kit's own include directory.
#pragma once

#include "ide/plugin/behaviours.h"

// The declared default of an edit option whose real default depends on the
// installation: one byte 0x01.
inline constexpr const char* kUnsetMarkerText = "\x01";

class OIIncludes {
 public:
  // One "-I" word per line that is not blank, each ending in a backslash.
  // The unset marker is the tool kit's include directory: Adjust stores
  // that, and a value not yet adjusted emits it too, so that the byte 0x01
  // never reaches a tool.
  class behavior : public util::pathLinesBehavior {
   public:
    explicit behavior(const CString* unset_marker) : unset_marker_(unset_marker) {}
    bool Adjust(CString& value, ConfigurationContext& context) override;
    void Emit(const CString* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;

   private:
    const CString* unset_marker_;
  };
};
