// The option sets as the IDE receives them from the page builders: what a
// host sees of an option before it has normalised the configuration.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <map>
#include <memory>

#include "ide/plugin/options.h"
#include "ide/plugin/page_builders.h"
#include "tests/ide_plugin/fake_configuration.h"

namespace {

// Every option added to a section, with the section's name.
class Sections : public PageRegistry {
 public:
  template <class Base>
  class Section : public Base {
   public:
    Section(Sections& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    void BeginPage(const char*) override {}
    void AddOption(COHOptionDescriptor* d) override { owner_.options.emplace_back(name_, d); }
    void BeginGroup() override {}
    void AddGroupOption(COHOptionDescriptor*) override {}

   private:
    Sections& owner_;
    std::string name_;
  };
  class General : public Section<GeneralPageSection> {
   public:
    using Section::Section;
    void SetExecutablesDirectory(COHEditDescriptorA*) override {}
    void SetObjectDirectory(COHEditDescriptorA*) override {}
    void SetListDirectory(COHEditDescriptorA*) override {}
  };
  class Linker : public Section<LinkerPageSection> {
   public:
    using Section::Section;
    void SetOutputFileOption(COHEditDescriptorA*) override {}
  };

  Sections() {
    for (PageBuilder build : kPageBuilders) build(*this);
  }
  GeneralPageSection* GeneralSection(int) override { return &general_; }
  LinkerPageSection* LinkerSection(const CString& name, int) override { return keep<Linker>(name); }
  PageSection* TranslatorSection(const CString& name, int) override { return keep<Section<PageSection>>(name); }
  PageSection* DebuggerSection(const CString& name, int) override { return keep<Section<PageSection>>(name); }

  COHOptionDescriptor* Find(const std::string& section, const std::string& key) const {
    for (const auto& [name, d] : options)
      if (name == section && d->GetKey().str() == key) return d;
    return nullptr;
  }

  std::vector<std::pair<std::string, COHOptionDescriptor*>> options;

 private:
  template <class S>
  S* keep(const CString& name) {
    auto* section = new S(*this, name.str());
    kept_.emplace_back(static_cast<PageSection*>(section));
    return section;
  }
  General general_{*this, "GENERAL"};
  std::vector<std::unique_ptr<PageSection>> kept_;
};

// A host that asks for words before it normalises gets the tool kit's
// directory, never the unset marker; normalising stores that directory.
TEST(PluginOptionSets, UnsetIncludePathsNeverReachATool) {
  const Sections sections;
  const struct {
    const char* section;
    const char* key;
    const char* word;
  } cases[] = {
      {"UCXZ80", "IIncludes", "-I$TOOLKIT_DIR$\\inc\\"},
      {"QELZ80", "AIncludes", "-I$TOOLKIT_DIR$\\inc\\"},
      {"TOVIK", "XIncludes", "-I$TOOLKIT_DIR$\\LIB\\"},
  };
  for (const auto& c : cases) {
    COHOptionDescriptor* d = sections.Find(c.section, c.key);
    ASSERT_NE(d, nullptr) << c.key;
    FakeConfiguration config;
    EXPECT_EQ(config.Words(d), WordList{c.word}) << c.key;
    COHOption* option = config.GetOption(d);
    option->Normalize(config);
    CString text;
    dynamic_cast<COHEditDescriptorA&>(*d).GetText(*option, text);
    EXPECT_EQ(text.str(), std::string(c.word).substr(2)) << c.key;
    ASSERT_EQ(config.stored.size(), 1u) << c.key;
    // A path the user typed stays as typed.
    dynamic_cast<COHEditOption&>(*option).Value() = "own";
    config.stored.clear();
    option->Normalize(config);
    EXPECT_TRUE(config.stored.empty()) << c.key;
    EXPECT_EQ(config.Words(d), WordList{"-Iown\\"}) << c.key;
  }
}

// The option counts the IDE is told about: 6 general, 38 linker, 51
// compiler, 38 assembler and 13 debugger options, 146 in all.
TEST(PluginOptionSets, EachSectionHasItsOptions) {
  const Sections sections;
  std::map<std::string, int> counts;
  for (const auto& [name, d] : sections.options) ++counts[name];
  // The general section's three directories arrive through their own calls.
  EXPECT_EQ(counts, (std::map<std::string, int>{
                        {"GENERAL", 3}, {"TOVIK", 37}, {"UCXZ80", 51}, {"QELZ80", 38}, {"Lokar", 13}}));
}

}  // namespace
