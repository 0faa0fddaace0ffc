#include "ide/plugin/processor_behavior.h"

#include "ide/plugin/general_options.h"

namespace util {

void selectedItemBehavior::Emit(const unsigned char*, const SwitchEntry*, CStringList& words,
                                ConfigurationContext& context) {
  const unsigned index = list_->ValueIn(context).value;
  const auto& items = list_->Typed().Items();
  if (index < items.size()) AppendSwitchArguments(items[index].entry, words, EmptySwitchValue());
}

void undocumentedZ80Behavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                                   ConfigurationContext& context) {
  if (entries == nullptr || *value > 1) return;
  if (OGVariantProcessor.SelectedId(context) == 0 && OGUndocInstrOption.ValueIn(context) != 0)
    AppendSwitchArguments(entries[*value], words, "u");
}

}  // namespace util

OIProcessor::behavior::behavior() : selectedItemBehavior(&OGVariantProcessor) {}
