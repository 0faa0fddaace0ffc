// The IDE's page registry and sections as kedhost keeps them: every call is
// recorded as a line, and every descriptor received is numbered in the
// order it first arrived.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ide/plugin/ked_host_interface.h"

namespace kedhost {

// How a descriptor reached the host.
enum class Received { AddOption, AddGroupOption, Directory, OutputFile };

struct ReceivedOption {
  COHOptionDescriptor* descriptor;
  std::string section;  // GENERAL, or the tool name of the section
  Received how;
  int number;           // 1-based, in order of first arrival
  // Named with AddGroupOption: an older option whose value only seeds the
  // resets of the options that replaced it. It adds no words and has no
  // controls on the current pages.
  bool grouped = false;
};

// What kind of section a name belongs to.
enum class SectionKind { General, Linker, Translator, Debugger };

class Registry : public PageRegistry {
 public:
  Registry();
  ~Registry() override;

  GeneralPageSection* GeneralSection(int reserved) override;
  LinkerPageSection* LinkerSection(const CString& name, int reserved) override;
  PageSection* TranslatorSection(const CString& name, int reserved) override;
  PageSection* DebuggerSection(const CString& name, int reserved) override;

  // One line per call, in call order.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Every descriptor received, in numbering order.
  const std::vector<ReceivedOption>& Options() const { return options_; }
  // The pages begun, per section, in order.
  const std::vector<std::pair<std::string, std::string>>& Pages() const { return pages_; }
  // The entry of a descriptor, or null when it never arrived.
  const ReceivedOption* Find(const COHOptionDescriptor* descriptor) const;
  // The option the linker section named with SetOutputFileOption, or null.
  COHOptionDescriptor* OutputFileOption() const { return output_file_; }
  // The kind of the section of that name (compared without case), or
  // false when there is none.
  bool KindOf(const std::string& section, SectionKind& kind) const;

  void Record(std::string line) { lines_.push_back(std::move(line)); }
  void Receive(COHOptionDescriptor* descriptor, const std::string& section, Received how);
  void AddSection(const std::string& name, SectionKind kind) { kinds_.emplace_back(name, kind); }
  void BeginPage(const std::string& section, const char* name) { pages_.emplace_back(section, name); }

 private:
  std::vector<std::unique_ptr<PageSection>> sections_;
  std::vector<std::string> lines_;
  std::vector<ReceivedOption> options_;
  std::vector<std::pair<std::string, std::string>> pages_;
  std::unordered_map<const COHOptionDescriptor*, std::size_t> index_;
  std::vector<std::pair<std::string, SectionKind>> kinds_;
  COHOptionDescriptor* output_file_ = nullptr;
};

}  // namespace kedhost
