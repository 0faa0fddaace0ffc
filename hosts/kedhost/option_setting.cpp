// --set [SECTION:]KEY=VALUE: a value put straight into the configuration.
#include <strings.h>

#include <cstdlib>

#include "hosts/kedhost/configuration.h"
#include "ide/plugin/options.h"

namespace kedhost {
namespace {

bool decimal(const std::string& text, unsigned long& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::strtoul(text.c_str(), nullptr, 10);
  return true;
}

// Puts the value text into the option; false when it does not fit.
bool put_value(COHOption& option, const std::string& text) {
  unsigned long number = 0;
  if (auto* check = dynamic_cast<COHCheckOption*>(&option)) {
    if (!decimal(text, number) || number > 1) return false;
    check->Value() = static_cast<unsigned char>(number);
    return true;
  }
  if (auto* radio = dynamic_cast<COHRadioOption*>(&option)) {
    if (!decimal(text, number) || number >= static_cast<unsigned long>(radio->Descriptor().States())) return false;
    radio->Value().value = static_cast<unsigned char>(number);
    return true;
  }
  if (auto* list = dynamic_cast<COHListOption*>(&option)) {
    const COHListDescriptor& d = list->Descriptor();
    if (!text.empty() && text[0] == '#') {
      if (!decimal(text.substr(1), number) || number >= d.Items().size()) return false;
      list->Value().value = static_cast<unsigned>(number);
      return true;
    }
    if (!decimal(text, number) || d.IndexOfId(static_cast<std::int32_t>(number)) < 0) return false;
    list->Value().value = static_cast<unsigned>(d.IndexOfId(static_cast<std::int32_t>(number)));
    return true;
  }
  if (auto* edit = dynamic_cast<COHEditOption*>(&option)) {
    edit->Value() = CString(text);
    return true;
  }
  return false;
}

}  // namespace

bool apply_setting(const std::string& setting, const Registry& registry, Configuration& configuration,
                   std::string& error) {
  const std::size_t equals = setting.find('=');
  if (equals == std::string::npos) return error = "--set needs KEY=VALUE: " + setting, false;
  std::string key = setting.substr(0, equals);
  const std::string value = setting.substr(equals + 1);
  std::string section;
  // A prefix before ':' is a section only when a section has that name.
  if (std::size_t colon = key.find(':'); colon != std::string::npos) {
    const std::string prefix = key.substr(0, colon);
    for (const ReceivedOption& received : registry.Options()) {
      if (strcasecmp(received.section.c_str(), prefix.c_str()) == 0) {
        section = prefix;
        key = key.substr(colon + 1);
        break;
      }
    }
  }
  const ReceivedOption* match = nullptr;
  for (const ReceivedOption& received : registry.Options()) {
    if (received.descriptor->GetKey().str() != key) continue;
    if (!section.empty() && strcasecmp(received.section.c_str(), section.c_str()) != 0) continue;
    if (match != nullptr) return error = "option " + key + " is in more than one section; name the section", false;
    match = &received;
  }
  if (match == nullptr) return error = "no option " + setting.substr(0, equals), false;
  if (!put_value(*configuration.GetOption(match->descriptor), value)) {
    return error = "value " + value + " does not fit option " + key, false;
  }
  return true;
}

}  // namespace kedhost
