// Fuzz target: option texts as a user types them. The input sets values of
// every option set's options (the plug-in's page builders supply them):
// each record is a selector byte and, for an edit option, its text up to a
// zero byte. Then every option is validated, normalised twice and asked for
// its words. Nothing may crash or hang, and the unset marker (the byte 0x01
// of an option not yet adjusted) must never reach a word unless the input
// typed it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ide/plugin/options.h"
#include "ide/plugin/page_builders.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

std::vector<COHOptionDescriptor*> received;
// A descriptor's place among the received ones, made once.
std::unordered_map<const COHOptionDescriptor*, std::size_t> places;

template <class Base>
class Collector : public Base {
 public:
  void BeginPage(const char*) override {}
  void AddOption(COHOptionDescriptor* d) override { received.push_back(d); }
  void BeginGroup() override {}
  void AddGroupOption(COHOptionDescriptor*) override {}
};

class GeneralCollector : public Collector<GeneralPageSection> {
 public:
  void SetExecutablesDirectory(COHEditDescriptorA* d) override { received.push_back(d); }
  void SetObjectDirectory(COHEditDescriptorA* d) override { received.push_back(d); }
  void SetListDirectory(COHEditDescriptorA* d) override { received.push_back(d); }
};

class LinkerCollector : public Collector<LinkerPageSection> {
 public:
  void SetOutputFileOption(COHEditDescriptorA* d) override { received.push_back(d); }
};

class Registry : public PageRegistry {
 public:
  GeneralPageSection* GeneralSection(int) override { return &general_; }
  LinkerPageSection* LinkerSection(const CString&, int) override { return &linker_; }
  PageSection* TranslatorSection(const CString&, int) override { return &tool_; }
  PageSection* DebuggerSection(const CString&, int) override { return &tool_; }

 private:
  GeneralCollector general_;
  LinkerCollector linker_;
  Collector<PageSection> tool_;
};

class Configuration : public ConfigurationContext, public OptionHost {
 public:
  Configuration() : values_(received.size()) {}
  COHOption* GetOption(COHOptionDescriptor* d) override {
    auto& slot = values_[places.at(d)];
    if (!slot) slot.reset(d->CreateOption(0));
    return slot.get();
  }
  void StoreOption(COHOption* option) override {
    COHOption* own = GetOption(option->GetDescriptor());
    if (own != option) option->AssignTo(*own);
  }
  CString GetOutputBaseName() override { return "proj"; }
  CString GetBaseDirectory() override { return "D:\\proj"; }
  OptionHost* GetOptionHost() override { return this; }
  CString GetFilePath() override { return "D:\\proj\\a.r01"; }
  CString GetOutputFileName() override { return "proj.dbg"; }
  COHOption* GetInheritedOption(COHOptionDescriptor* d) override { return GetOption(d); }

 private:
  std::vector<std::unique_ptr<COHOption>> values_;
};

bool validate(COHEditOption& option, Configuration& configuration, const CString& text) {
  CString message;
  return option.Descriptor().Behavior().Validate(text, configuration, message);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Registry registry;
  for (PageBuilder build : kPageBuilders) build(registry);
  for (std::size_t i = 0; i < received.size(); ++i) places.emplace(received[i], i);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (received.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
  Configuration configuration;
  bool typed_marker = false;
  std::size_t at = 0;
  for (int records = 0; records < 64 && at + 2 <= size; ++records) {
    const std::size_t which = (static_cast<std::size_t>(data[at]) << 8 | data[at + 1]) % received.size();
    at += 2;
    COHOption& option = *configuration.GetOption(received[which]);
    if (auto* edit = dynamic_cast<COHEditOption*>(&option)) {
      std::string text;
      while (at < size && data[at] != 0) text += static_cast<char>(data[at++]);
      ++at;
      typed_marker = typed_marker || text.find('\x01') != std::string::npos;
      // A page takes a text only when its option accepts it.
      if (validate(*edit, configuration, CString(text))) edit->Value() = CString(text);
    } else if (at < size) {
      const unsigned char value = data[at++];
      if (auto* check = dynamic_cast<COHCheckOption*>(&option)) check->Value() = value & 1;
      if (auto* radio = dynamic_cast<COHRadioOption*>(&option))
        radio->Value().value = static_cast<unsigned char>(value % radio->Descriptor().States());
      if (auto* list = dynamic_cast<COHListOption*>(&option))
        list->Value().value = value % static_cast<unsigned>(list->Descriptor().Items().size());
    }
  }
  for (int pass = 0; pass < 2; ++pass)
    for (COHOptionDescriptor* d : received) configuration.GetOption(d)->Normalize(configuration);
  for (COHOptionDescriptor* d : received) {
    CStringList words;
    configuration.GetOption(d)->AppendCommandLine(words, configuration);
    for (const CString& word : words) {
      if (!typed_marker && word.str().find('\x01') != std::string::npos) {
        std::fprintf(stderr, "option texts: the unset marker reached a word of '%s'\n", d->GetKey().GetString());
        std::abort();
      }
    }
  }
  return 0;
}
