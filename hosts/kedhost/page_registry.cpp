/*
 * Gives the plug-in section objects that write down what it declares while it builds its pages. A
 * call on a section becomes a log line in the registry and, when it carries a descriptor, goes on
 * to Receive, which files it in the numbered table that the commands later walk. The registry owns
 * the sections and they hold a reference back to it, so both the sections and the pointers handed
 * out are good only while the registry lives.
 */
#include "hosts/kedhost/page_registry.h"

#include <strings.h>

namespace kedhost {
namespace {

std::string key_of(COHOptionDescriptor* descriptor) {
  return descriptor != nullptr ? descriptor->GetKey().str() : std::string("(null)");
}

std::string key_of(COHEditDescriptorA* descriptor) {
  return descriptor != nullptr ? descriptor->GetKey().str() : std::string("(null)");
}

// The PageSection calls every section shares.
template <class Base>
class RecordingSection : public Base {
 public:
  RecordingSection(Registry& registry, std::string section) : registry_(registry), section_(std::move(section)) {}

  void BeginPage(const char* name) override {
    // A null name is logged as "(null)" but filed as an empty page name, so the log still tells
    // the two apart.
    registry_.Record(std::string("BeginPage ") + (name != nullptr ? name : "(null)"));
    registry_.BeginPage(section_, name != nullptr ? name : "");
  }
  void AddOption(COHOptionDescriptor* descriptor) override {
    registry_.Record("AddOption " + key_of(descriptor));
    registry_.Receive(descriptor, section_, Received::AddOption);
  }
  // Leaves only a log line. An option counts as grouped because it came through AddGroupOption,
  // not because it followed this call.
  void BeginGroup() override { registry_.Record("BeginGroup"); }
  void AddGroupOption(COHOptionDescriptor* descriptor) override {
    registry_.Record("AddGroupOption " + key_of(descriptor));
    registry_.Receive(descriptor, section_, Received::AddGroupOption);
  }

 protected:
  // Common path of the setters that take an edit descriptor. The call text is only for the log;
  // how is what later code tests, for example when run picks the directories to create.
  void Directory(const char* call, COHEditDescriptorA* descriptor, Received how) {
    registry_.Record(std::string(call) + " " + key_of(descriptor));
    registry_.Receive(descriptor, section_, how);
  }

  Registry& registry_;
  std::string section_;
};

class GeneralSectionRecorder : public RecordingSection<GeneralPageSection> {
 public:
  using RecordingSection::RecordingSection;
  void SetExecutablesDirectory(COHEditDescriptorA* d) override { Directory("SetExecutablesDirectory", d, Received::Directory); }
  void SetObjectDirectory(COHEditDescriptorA* d) override { Directory("SetObjectDirectory", d, Received::Directory); }
  void SetListDirectory(COHEditDescriptorA* d) override { Directory("SetListDirectory", d, Received::Directory); }
};

class LinkerSectionRecorder : public RecordingSection<LinkerPageSection> {
 public:
  using RecordingSection::RecordingSection;
  void SetOutputFileOption(COHEditDescriptorA* d) override { Directory("SetOutputFileOption", d, Received::OutputFile); }
};

class ToolSectionRecorder : public RecordingSection<PageSection> {
 public:
  using RecordingSection::RecordingSection;
};

}  // namespace

Registry::Registry() = default;
Registry::~Registry() = default;

GeneralPageSection* Registry::GeneralSection(int reserved) {
  Record("GeneralSection " + std::to_string(reserved));
  // Held as a bare pointer because the caller needs the derived type, which sections_ does not
  // keep. Ownership passes to sections_ below; when that vector grows it moves its smart pointers
  // and not the sections, so pointers returned earlier stay valid.
  auto* section = new GeneralSectionRecorder(*this, "GENERAL");
  AddSection("GENERAL", SectionKind::General);
  sections_.emplace_back(static_cast<PageSection*>(section));
  return section;
}

LinkerPageSection* Registry::LinkerSection(const CString& name, int reserved) {
  Record("LinkerSection " + name.str() + " " + std::to_string(reserved));
  auto* section = new LinkerSectionRecorder(*this, name.str());
  AddSection(name.str(), SectionKind::Linker);
  sections_.emplace_back(static_cast<PageSection*>(section));
  return section;
}

PageSection* Registry::TranslatorSection(const CString& name, int reserved) {
  Record("TranslatorSection " + name.str() + " " + std::to_string(reserved));
  AddSection(name.str(), SectionKind::Translator);
  sections_.push_back(std::make_unique<ToolSectionRecorder>(*this, name.str()));
  return sections_.back().get();
}

PageSection* Registry::DebuggerSection(const CString& name, int reserved) {
  Record("DebuggerSection " + name.str() + " " + std::to_string(reserved));
  AddSection(name.str(), SectionKind::Debugger);
  sections_.push_back(std::make_unique<ToolSectionRecorder>(*this, name.str()));
  return sections_.back().get();
}

// The result points into options_, so it must not be kept across a later Receive, which may move
// the entries.
const ReceivedOption* Registry::Find(const COHOptionDescriptor* descriptor) const {
  auto found = index_.find(descriptor);
  return found == index_.end() ? nullptr : &options_[found->second];
}

// The first section added under the name decides when several share it. On false, kind is left as
// the caller set it.
bool Registry::KindOf(const std::string& section, SectionKind& kind) const {
  for (const auto& [name, k] : kinds_) {
    if (strcasecmp(name.c_str(), section.c_str()) != 0) continue;
    kind = k;
    return true;
  }
  return false;
}

// Files a descriptor once, under its first section, way of arrival and number. If A and then B
// come through AddOption they get 1 and 2; if A comes again through AddGroupOption it stays number
// 1 with how AddOption, and only its grouped flag changes. A null descriptor gets no number,
// though its call has been logged.
void Registry::Receive(COHOptionDescriptor* descriptor, const std::string& section, Received how) {
  if (descriptor == nullptr) return;
  // Done before the duplicate check, so an option already added in another way can still be named
  // the output file. A later call replaces an earlier one.
  if (how == Received::OutputFile) output_file_ = descriptor;
  auto found = index_.find(descriptor);
  if (found == index_.end()) {
    // The index stores a position, not a pointer, because push_back may move the entries. The
    // position is taken before the push and so equals number - 1.
    found = index_.emplace(descriptor, options_.size()).first;
    options_.push_back({descriptor, section, how, static_cast<int>(options_.size()) + 1});
  }
  if (how == Received::AddGroupOption) options_[found->second].grouped = true;
}

}  // namespace kedhost
