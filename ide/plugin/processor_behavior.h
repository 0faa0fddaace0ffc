// The processor options that the compiler, the assembler and the debugger
// share: the words are the switch entry of the processor chosen on the
// general Target page ("-v0" Z80, "-v1" Z180/64180), whatever the option's
// own value; undocumented instructions follow the general box.
#pragma once

#include "ide/plugin/declarations.h"

namespace util {

// The switch entry of the item selected in a general list option.
class selectedItemBehavior : public COHConf::Check::defaultBehavior {
 public:
  explicit selectedItemBehavior(const COHConf::List* list) : list_(list) {}
  void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
            ConfigurationContext& context) override;

 private:
  const COHConf::List* list_;
};

// "-uu" (the option's entry with "u") while the Z80 is chosen and the
// general box allows undocumented instructions; nothing otherwise.
class undocumentedZ80Behavior : public COHConf::Check::defaultBehavior {
 public:
  void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
            ConfigurationContext& context) override;
};

}  // namespace util

class OIProcessor {
 public:
  class behavior : public util::selectedItemBehavior {
   public:
    behavior();
  };
};
