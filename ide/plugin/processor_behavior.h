// The processor option that the compiler, the assembler and the debugger
// share: its words are the switch entry of the processor chosen on the
// general Target page ("-v0" Z80, "-v1" Z180/64180), whatever its own value.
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

}  // namespace util

class OIProcessor {
 public:
  class behavior : public util::selectedItemBehavior {
   public:
    behavior();
  };
};
