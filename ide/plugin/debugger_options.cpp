// The debugger's option section "Lokar": 13 options on two pages, the words
// the debugger hands to its driver, the simulator rimz80.
#include <cctype>

#include "ide/gui/path_helpers.h"
#include "ide/plugin/behaviours.h"
#include "ide/plugin/general_options.h"
#include "ide/plugin/page_builders.h"
#include "ide/plugin/processor_behavior.h"

using COHConf::Check;
using COHConf::Edit;
using COHConf::EditB;
using COHConf::List;

namespace {

using CheckBehavior = COHConf::Check::defaultBehavior;
using EditBehavior = COHConf::Edit::defaultBehavior;

using OCProcessor = OIProcessor;

class OCUndocInstr {
 public:
  using behavior = util::undocumentedZ80Behavior;
};

// The program file: executables directory, then the output file name.
class OCInputFile {
 public:
  // Shares the default check behaviour but replaces Emit, because the word to pass is a path
  // worked out from the configuration rather than the fixed switch text of the option.
  class behavior : public CheckBehavior {
   public:
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

// Behaviour of the macro file field. MacOverride decides both whether the field is enabled and
// whether Adjust reports a change, so the two functions have to stay in step.
class OCSetupFile {
 public:
  class behavior : public EditBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    bool Validate(const CString& value, ConfigurationContext&, CString& message) override {
      return AcceptAnyValue(value, message);
    }
    // Reports a change while a setup file is used, so that the IDE stores
    // the text again; the text itself stays.
    bool Adjust(CString& value, ConfigurationContext& context) override;
  };
};

// The simulated 64180 MMU and I/O space, offered while the simulator is the
// driver.
class OCSimulator {
 public:
  // "Disable ": not while a new configuration is enabled.
  class Check1Behavior : public CheckBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
  };
  // "Enable new configuration": not while the MMU is disabled.
  class Check2Behavior : public CheckBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
  };
  // Depends on the driver alone, so the I/O space settings stay available whatever the two MMU
  // check boxes say.
  class Check3Behavior : public CheckBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
  };
  // CBAR and CBR: "0x" and two hexadecimal digits.
  class Edit12Behavior : public EditBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    bool Validate(const CString& value, ConfigurationContext& context, CString& message) override;
  };
  // The I/O space mask: "0x" and one to four hexadecimal digits.
  class Edit3Behavior : public EditBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    bool Validate(const CString& value, ConfigurationContext& context, CString& message) override;
  };
};

// The id 0 matters: both defaults of Driver name it and simulator() compares with it. Renumbering
// the item means changing all three together.
const ListItem kDriverItems[] = {{"Simulator", SwitchEntry("-d", "rimz80", 2), 0}};

// Each array is passed to a constructor with its length written out by hand, so adding or removing
// an id means changing the count there too.
constexpr int kDriver[] = {1174, 1173};
constexpr int kMacOverride[] = {1156, 1155};
// The 0 keeps the second place occupied, so that 1158 remains the third id, which is the browse
// button.
constexpr int kMacFile[] = {1157, 0, 1158};
constexpr int kCBAR[] = {1193, 1302};
constexpr int kCBR[] = {1194, 1303};
constexpr int kIOSpaceEnable[] = {1301, 1298};
constexpr int kIOSpaceValue[] = {1192, 1304};

// Copies kDriverItems during construction, so the array has to stay above it: objects in one
// source file are initialised in order of definition.
List Driver("Driver", 0, 2, kDriver, 1, kDriverItems, 0, 0, nullptr);
Check IProcessor("IProcessor", 1, 0, nullptr, SwitchEntry(), SwitchEntry(), 0, 0, new OCProcessor::behavior);
Check UndocInstr("UndocInstr", 1, 0, nullptr, SwitchEntry(), "-u", 1, 1, new OCUndocInstr::behavior);
Check MacOverride("MacOverride", 0, 2, kMacOverride, SwitchEntry(), SwitchEntry(), 0, 0, nullptr);
EditB MacFile("MacFile", 0, 3, kMacFile, SwitchEntry("-f", "", 2), "", "", 1, "mac", 4,
              "Macro Files (*.mac) | *.mac||", new OCSetupFile::behavior);
// Has no control ids, and both defaults are 1, so a new option starts out using its second entry,
// through which Emit passes the program's path.
Check CInput("CInput", 0, 0, nullptr, SwitchEntry(), "", 1, 1, new OCInputFile::behavior);
// Neither state has a switch, and no condition in the functions below reads this option.
Check DEFSFrame("DEFSFrame", 1, 1290, SwitchEntry(), 0, nullptr);
// DEFSDisable and DEFSEnable lock each other out: checking one makes the other's IsEnabled false.
// Both start at 0, so under the simulator either can be chosen first.
Check DEFSDisable("DEFSDisable", 1, 1299, "-nommu", 0, new OCSimulator::Check1Behavior);
Check DEFSEnable("DEFSEnable", 1, 1300, SwitchEntry(), 0, new OCSimulator::Check2Behavior);
// CBARValue carries the "-setmmu" switch, while CBRValue has no switch name of its own. They share
// one behaviour, so a change to Edit12Behavior affects both.
Edit CBARValue("CBARValue", 1, 2, kCBAR, SwitchEntry("-setmmu", "", 2), "0x84", "0x84",
               new OCSimulator::Edit12Behavior);
Edit CBRValue("CBRValue", 1, 2, kCBR, "", "0x08", "0x08", new OCSimulator::Edit12Behavior);
Check IOSpaceEnable("IOSpaceEnable", 1, 2, kIOSpaceEnable, SwitchEntry(), SwitchEntry(), 0, 0,
                    new OCSimulator::Check3Behavior);
Edit IOSpaceValue("IOSpaceValue", 1, 2, kIOSpaceValue, SwitchEntry("-umask", "", 2), "0xFF", "0xFF",
                  new OCSimulator::Edit3Behavior);

// Reads the value held in the given configuration, not a state kept here. If the configuration has
// no check option for the descriptor, ValueIn answers the first default.
bool checked(const Check& check, ConfigurationContext& context) { return check.ValueIn(context) != 0; }
// Compares the item's id rather than its index, so the test still holds if items are inserted
// before the simulator in the list.
bool simulator(ConfigurationContext& context) { return Driver.SelectedId(context) == 0; }

// "0x" or "0X" and hexadecimal digits, as many as allowed.
bool hex_text(const CString& value, std::size_t fewest, std::size_t most) {
  const std::string& text = value.str();
  // The length test has to come first, because it guarantees that text[0] and text[1] exist. With
  // limits 2 and 2 the length must be exactly 4: "0x84" passes, "0x8" has 3 characters and fails.
  // With 1 and 4, lengths 3 to 6 pass.
  if (text.size() < 2 + fewest || text.size() > 2 + most || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
    return false;
  // The cast is needed because std::isxdigit is undefined for negative arguments, which a plain
  // char outside ASCII can yield.
  for (std::size_t i = 2; i < text.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

void OCInputFile::behavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                                 ConfigurationContext& context) {
  // There is one entry for each of the states 0 and 1, so a larger value would index past them and
  // emits nothing instead.
  if (entries == nullptr || *value > 1) return;
  // The path is built from the configuration on each call, so a changed base directory,
  // executables directory or output name takes effect without touching this option.
  const CString directory = CombinePaths(context.GetBaseDirectory(), OGExePath.ValueIn(context));
  AppendSwitchArguments(entries[*value], words, CombinePaths(directory, context.GetOutputFileName()));
}

bool OCSetupFile::behavior::IsEnabled(ConfigurationContext& context) { return checked(MacOverride, context); }
bool OCSetupFile::behavior::Adjust(CString&, ConfigurationContext& context) { return checked(MacOverride, context); }

bool OCSimulator::Check1Behavior::IsEnabled(ConfigurationContext& context) {
  return simulator(context) && !checked(DEFSEnable, context);
}

bool OCSimulator::Check2Behavior::IsEnabled(ConfigurationContext& context) {
  return simulator(context) && !checked(DEFSDisable, context);
}

bool OCSimulator::Check3Behavior::IsEnabled(ConfigurationContext& context) { return simulator(context); }

bool OCSimulator::Edit12Behavior::IsEnabled(ConfigurationContext& context) {
  // Asks for both conditions, so a configuration that somehow has both boxes checked still keeps
  // the two register fields disabled.
  return simulator(context) && !checked(DEFSDisable, context) && checked(DEFSEnable, context);
}

bool OCSimulator::Edit12Behavior::Validate(const CString& value, ConfigurationContext& context, CString& message) {
  // Text is checked only while the new configuration is enabled, so a leftover bad value cannot
  // block a user who has switched it off. Otherwise exactly two digits are required: "0x08"
  // passes, while "0x8" and "0x100" are refused.
  if (!checked(DEFSEnable, context) || hex_text(value, 2, 2)) return true;
  message = "Legal CBAR / CBR values are 0x00 - 0xFF";
  return false;
}

bool OCSimulator::Edit3Behavior::IsEnabled(ConfigurationContext& context) {
  return simulator(context) && checked(IOSpaceEnable, context);
}

bool OCSimulator::Edit3Behavior::Validate(const CString& value, ConfigurationContext& context, CString& message) {
  // The digit count sets the limit, not the numeric value: "0xFF" and "0xFFFF" pass, but "0x00001"
  // is refused for its five digits. An unchecked IOSpaceEnable accepts any text.
  if (!checked(IOSpaceEnable, context) || hex_text(value, 1, 4)) return true;
  message = "Legal I/O space mask values are 0x0 - 0xFFFF";
  return false;
}

}  // namespace

void BuildDebuggerPages(PageRegistry& registry) {
  PageSection& pages = *registry.DebuggerSection("Lokar", 0);
  // Works through the common base class, so one list can mix checks, edits and lists. The static
  // option objects still own the descriptors and delete them when they are destroyed.
  auto add = [&](std::initializer_list<const COHConf::DHolderBase*> options) {
    for (const COHConf::DHolderBase* option : options) pages.AddOption(option->Descriptor());
  };
  pages.BeginPage("LOKAR-SETUP");
  add({&Driver, &IProcessor, &UndocInstr, &MacOverride, &MacFile, &CInput});
  pages.BeginPage("LOKAR-Simulator");
  add({&DEFSFrame, &DEFSDisable, &DEFSEnable, &CBARValue, &CBRValue, &IOSpaceEnable, &IOSpaceValue});
}
