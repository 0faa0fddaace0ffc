/*
 * Keeps the option objects of one configuration and makes each from its descriptor when it is
 * first asked for. Storing, normalising and the output file name go through GetOption, so they
 * never meet an option that was not made. Inherited lookups go to a parent configuration when
 * there is one, and otherwise to the configuration itself.
 */
#include "hosts/kedhost/configuration.h"

#include "ide/gui/path_helpers.h"

namespace kedhost {

Configuration::Configuration(const Registry& registry, const Options& options, bool with_parent)
    : registry_(registry), options_(options) {
  // The parent gets no parent of its own, which ends the recursion after one level.
  if (with_parent) parent_ = std::make_unique<Configuration>(registry, options, false);
}

Configuration::~Configuration() = default;

COHOption* Configuration::GetOption(COHOptionDescriptor* descriptor) {
  // References to unordered_map elements survive a rehash, so the slot stays valid if later calls
  // add other options.
  std::unique_ptr<COHOption>& slot = values_[descriptor];
  if (slot) return slot.get();
  slot.reset(descriptor->CreateOption(options_.which));
  // The IDE fills the directory options from their defaults itself.
  const ReceivedOption* received = registry_.Find(descriptor);
  if (received != nullptr && received->how == Received::Directory) {
    if (auto* text = dynamic_cast<COHEditDescriptorA*>(descriptor)) text->SetTextFromDefault(options_.which, "", *slot);
  }
  return slot.get();
}

void Configuration::StoreOption(COHOption* option) {
  ++stores;
  COHOption* own = GetOption(option->GetDescriptor());
  if (own != option) option->AssignTo(*own);
}

CString Configuration::GetOutputFileName() {
  auto* output = dynamic_cast<COHEditDescriptorA*>(registry_.OutputFileOption());
  if (output == nullptr) return CString(options_.name);
  CString file;
  output->GetText(*GetOption(registry_.OutputFileOption()), file);
  return PathFileName(file);
}

COHOption* Configuration::GetInheritedOption(COHOptionDescriptor* descriptor) {
  return parent_ ? parent_->GetOption(descriptor) : GetOption(descriptor);
}

void Configuration::NormalizeAll() {
  for (int pass = 0; pass < 2; ++pass)
    for (const ReceivedOption& received : registry_.Options()) GetOption(received.descriptor)->Normalize(*this);
}

void Configuration::Adopt(Configuration& other) {
  // An option held here under the same descriptor is destroyed, so pointers to it from GetOption
  // end here; options the other never made stay.
  for (auto& [descriptor, option] : other.values_) values_[descriptor] = std::move(option);
  other.values_.clear();
}

std::int16_t Numbering::NumberOf(const COHOptionDescriptor* descriptor) {
  const ReceivedOption* received = registry_.Find(descriptor);
  return static_cast<std::int16_t>(received != nullptr ? received->number : 0);
}

}  // namespace kedhost
