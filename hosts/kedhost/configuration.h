// One project configuration as kedhost keeps it: an option object per
// descriptor, made on first use, and the answers of ConfigurationContext.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "hosts/kedhost/options.h"
#include "hosts/kedhost/page_registry.h"

namespace kedhost {

class Configuration : public ConfigurationContext, public OptionHost {
 public:
  // A configuration of the release (which 0) or debug (1) defaults; the
  // parent it inherits from has the same defaults and nothing else.
  Configuration(const Registry& registry, const Options& options, bool with_parent = true);
  ~Configuration() override;

  COHOption* GetOption(COHOptionDescriptor* descriptor) override;
  void StoreOption(COHOption* option) override;
  CString GetOutputBaseName() override { return CString(options_.name); }
  CString GetBaseDirectory() override { return CString(options_.base); }
  OptionHost* GetOptionHost() override { return this; }
  CString GetFilePath() override { return CString(file_); }
  // The file-name part of the linker's output file.
  CString GetOutputFileName() override;
  COHOption* GetInheritedOption(COHOptionDescriptor* descriptor) override;

  // Two passes of Normalize over every option, in numbering order.
  void NormalizeAll();
  // Takes over every option of another configuration (a completed load).
  void Adopt(Configuration& other);
  void SetFile(std::string file) { file_ = std::move(file); }
  int Which() const { return options_.which; }

  // StoreOption calls since the last reset.
  int stores = 0;

 private:
  const Registry& registry_;
  const Options& options_;
  std::string file_;
  std::unique_ptr<Configuration> parent_;
  std::unordered_map<const COHOptionDescriptor*, std::unique_ptr<COHOption>> values_;
};

// The IDE's numbers for descriptors: their place in the registry.
class Numbering : public OptionNumbering {
 public:
  explicit Numbering(const Registry& registry) : registry_(registry) {}
  std::int16_t NumberOf(const COHOptionDescriptor* descriptor) override;

 private:
  const Registry& registry_;
};

}  // namespace kedhost
