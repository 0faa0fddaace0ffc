#include "ide/plugin/processor_behavior.h"

#include "ide/plugin/general_options.h"

namespace util {

void selectedItemBehavior::Emit(const unsigned char*, const SwitchEntry*, CStringList& words,
                                ConfigurationContext& context) {
  const unsigned index = list_->ValueIn(context).value;
  const auto& items = list_->Typed().Items();
  if (index < items.size()) AppendSwitchArguments(items[index].entry, words, EmptySwitchValue());
}

}  // namespace util

OIProcessor::behavior::behavior() : selectedItemBehavior(&OGVariantProcessor) {}
