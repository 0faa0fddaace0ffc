// The commands on a configuration: the pages are built, --load and --set
// applied, every option normalised twice, the command run, --save written.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "hosts/kedhost/commands.h"
#include "hosts/kedhost/configuration.h"
#include "hosts/kedhost/settings_file.h"
#include "ide/plugin/descriptors.h"

namespace kedhost {

// run_tool is defined in run_command.cpp. A change to the parameters of a function declared here
// has to be made in both places.
int run_dialog(Plugin& plugin, const Registry& registry, Configuration& configuration, const Options& options);
int run_tool(keddll& ked, const Registry& registry, Configuration& configuration, const Options& options);
bool apply_setting(const std::string& setting, const Registry& registry, Configuration& configuration,
                   std::string& error);

namespace {

bool same_section(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Every page a template; every control of an option on a page of its section.
bool check_pages(Plugin& plugin, const Registry& registry, std::string& error) {
  // Keyed by section and control id together, because the same id on another section's page does
  // not count: control 40 on a GENERAL page does not serve a linker option that names 40. Names
  // compare exactly here, which works because both sides come from the section object's own
  // string.
  std::set<std::pair<std::string, int>> section_controls;
  for (const auto& [section, page] : registry.Pages()) {
    const KedDialogTemplate* dialog = plugin.find_template(page.c_str());
    if (dialog == nullptr) return error = "page " + page + " of " + section + " has no dialog template", false;
    for (int i = 0; i < dialog->control_count; ++i) section_controls.emplace(section, dialog->controls[i].id);
  }
  for (const ReceivedOption& received : registry.Options()) {
    auto* base = dynamic_cast<COHOptionDescriptorBase*>(received.descriptor);
    // Descriptors that are not built on this base offer no control ids to check, and grouped ones
    // have no controls on the pages.
    if (base == nullptr || received.grouped) continue;
    for (int id : base->ControlIds()) {
      // An id of 0 is passed over and needs no control.
      if (id != 0 && section_controls.count({received.section, id}) == 0) {
        return error = "control " + std::to_string(id) + " of option " + received.descriptor->GetKey().str() +
                       " is on no page of " + received.section,
               false;
      }
    }
  }
  return true;
}

// An unknown section is not a linker: KindOf then answers false and the starting value of kind is
// never looked at.
bool is_linker(const Registry& registry, const std::string& section) {
  SectionKind kind = SectionKind::General;
  return registry.KindOf(section, kind) && kind == SectionKind::Linker;
}

int run_words(const Registry& registry, Configuration& configuration, const Options& options) {
  if (options.words.size() != 1) return usage_error("words SECTION");
  const std::string& section = options.words[0];
  // The linker's words are one command line for all input files; a
  // translator's are asked once per file (once without --file).
  std::vector<std::string> files = options.files;
  const bool per_file = !files.empty() && !is_linker(registry, section);
  // One empty entry makes the loop body run once. It is never passed to SetFile, since per_file is
  // false, and no "file" line is printed.
  if (!per_file) files.assign(1, std::string());
  for (const std::string& file : files) {
    if (per_file) {
      configuration.SetFile(file);
      std::printf("file %s\n", file.c_str());
    }
    for (const std::string& word : section_words(registry, configuration, options, section))
      std::printf("%s\n", word.c_str());
  }
  return 0;
}

}  // namespace

// Collects words in the order the options first arrived at the registry. Only options whose first
// arrival was AddOption take part, so directories and the output file add nothing here unless they
// were also added that way earlier. A section name that matches nothing gives an empty list, not
// an error.
std::vector<std::string> section_words(const Registry& registry, Configuration& configuration,
                                       const Options& options, const std::string& section) {
  std::vector<std::string> words;
  auto append = [&](COHOption& option) {
    CStringList list;
    option.AppendCommandLine(list, configuration);
    for (const CString& word : list) words.push_back(expanded(word, options));
  };
  const bool linker = is_linker(registry, section);
  for (const ReceivedOption& received : registry.Options()) {
    if (received.how != Received::AddOption || received.grouped || !same_section(received.section, section)) continue;
    COHOption& option = *configuration.GetOption(received.descriptor);
    // A linker option that may be set on a file is asked for each input
    // file, in order, where it stands.
    if (linker && received.descriptor->IsOverridable() != 0) {
      // With files a and b the option's words for a come first and then those for b, before the
      // next option is asked. Without --file the loop does not run and such an option adds no
      // words.
      for (const std::string& file : options.files) {
        configuration.SetFile(file);
        append(option);
      }
      continue;
    }
    append(option);
  }
  return words;
}

std::string expanded(const CString& word, const Options& options) {
  std::string text = word.str();
  // Without --toolkit the variable stays in the word as it is.
  if (!options.expand_toolkit) return text;
  static constexpr std::string_view kVariable = "$TOOLKIT_DIR$";
  // The search resumes behind the inserted text, so a DIR that itself contains the variable cannot
  // loop for ever. With DIR "/opt/k", "-I$TOOLKIT_DIR$/inc" matches at 2, becomes "-I/opt/k/inc",
  // and the search goes on at 2 + 6 = 8.
  for (std::size_t at = 0; (at = text.find(kVariable, at)) != std::string::npos; at += options.toolkit.size())
    text.replace(at, kVariable.size(), options.toolkit);
  return text;
}

// Runs one command from page building to the final save. The status is the command's own if that
// is not 0, then kExceptionStatus if --load failed, and otherwise 0.
int run_session(Plugin& plugin, const Options& options) {
  keddll* ked = plugin.Create();
  if (ked == nullptr) return usage_error("CreateKedDLL made no descriptor");
  Registry registry;
  // Has to come before the Configuration is made, which is constructed from the filled registry.
  ked->BuildOptionPages(registry);
  const std::string& command = options.command;
  // Answered before a configuration exists, so --load, --set and --save have no effect on this
  // command.
  if (command == "pages") {
    if (!options.words.empty()) return usage_error("pages takes no arguments");
    for (const std::string& text : registry.Lines()) std::printf("%s\n", text.c_str());
    std::printf("options %zu\n", registry.Options().size());
    std::string error;
    return check_pages(plugin, registry, error) ? 0 : usage_error(error);
  }

  Configuration configuration(registry, options);
  bool loaded = true;
  // A failed load does not stop the session. The message is printed, the command still runs on the
  // configuration that was not loaded, and the failure shows only in the status at the end.
  if (!options.load.empty()) loaded = load_settings_file(options.load, registry, options, configuration);
  for (const std::string& setting : options.sets) {
    std::string error;
    // Settings go on top of what --load read. The first one refused ends the session before the
    // command runs, so nothing is written.
    if (!apply_setting(setting, registry, configuration, error)) return usage_error(error);
  }
  configuration.NormalizeAll();

  int status = 0;
  if (command == "save") {
    if (options.words.size() != 1) return usage_error("save FILE");
    save_settings_file(options.words[0], registry, configuration);
  } else if (command == "dump") {
    if (options.words.size() != 1) return usage_error("dump FILE");
    dump_settings(options.words[0], registry);
  } else if (command == "words") {
    status = run_words(registry, configuration, options);
  } else if (command == "run") {
    status = run_tool(*ked, registry, configuration, options);
  } else {
    // Any name not matched above ends up here, so a new command needs its own branch before this
    // one.
    status = run_dialog(plugin, registry, configuration, options);
  }
  // For run this is the tool's exit status, so a tool that fails also keeps --save from being
  // written.
  if (status != 0) return status;
  // Tested before --save, so a configuration whose load failed does not replace the file named
  // there.
  if (!loaded) return kExceptionStatus;
  if (!options.save.empty()) save_settings_file(options.save, registry, configuration);
  return 0;
}

}  // namespace kedhost
