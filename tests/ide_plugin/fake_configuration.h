// A configuration as the IDE keeps one: an option per descriptor, made on
// first use with the first default, and a count of StoreOption calls.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ide/plugin/ked_host_interface.h"

class FakeConfiguration : public ConfigurationContext, public OptionHost {
 public:
  COHOption* GetOption(COHOptionDescriptor* descriptor) override {
    auto& slot = options_[descriptor];
    if (!slot) slot.reset(descriptor->CreateOption(0));
    return slot.get();
  }
  void StoreOption(COHOption* option) override { stored.push_back(option); }
  CString GetOutputBaseName() override { return "proj"; }
  CString GetBaseDirectory() override { return base; }
  OptionHost* GetOptionHost() override { return this; }
  CString GetFilePath() override { return "D:\\proj\\main.c"; }
  CString GetOutputFileName() override { return "proj.d01"; }
  COHOption* GetInheritedOption(COHOptionDescriptor* descriptor) override {
    return parent != nullptr ? parent->GetOption(descriptor) : GetOption(descriptor);
  }

  // Words of one option in this configuration.
  std::vector<std::string> Words(COHOptionDescriptor* descriptor) {
    CStringList list;
    GetOption(descriptor)->AppendCommandLine(list, *this);
    std::vector<std::string> words;
    for (const CString& w : list) words.push_back(w.str());
    return words;
  }

  CString base = "D:\\proj";
  FakeConfiguration* parent = nullptr;
  std::vector<COHOption*> stored;

 private:
  // Keyed by descriptor only to find; nothing walks this map in order.
  std::map<COHOptionDescriptor*, std::unique_ptr<COHOption>> options_;
};

using WordList = std::vector<std::string>;
