// The linker's option section "TOVIK": 38 options in declaration order, the
// behaviours of the output file, formats, command file, list file,
// diagnostics, fill and checksum, and the section build with its groups.
// Options named in a group (AddGroupOption) are the older forms of later
// ones; the later ones take their values from them when they are reset.
#include <cinttypes>
#include <cstdio>
#include <cstdint>

#include "ide/gui/path_helpers.h"
#include "ide/plugin/compiler_options.h"
#include "ide/plugin/general_options.h"
#include "ide/plugin/linker_formats.h"
#include "ide/plugin/page_builders.h"
#include "ide/plugin/target_hooks.h"

using COHConf::Check;
using COHConf::Edit;
using COHConf::EditB;
using COHConf::List;
using COHConf::Radio;
using util::ifPred;
using RadioState = COHConf::MultiState<unsigned char>;
using ListState = COHConf::MultiState<unsigned int>;

namespace {

using CheckBehavior = COHConf::Check::defaultBehavior;
using EditBehavior = COHConf::Edit::defaultBehavior;
using RadioBehavior = COHConf::Radio::defaultBehavior;
using ListBehavior = COHConf::List::defaultBehavior;

}  // namespace

namespace OHXCom {
namespace {

// The check box and the file name work as a pair: the box decides whether the name can be edited,
// and its Emit writes the name, so OutputFile itself needs no switch word.
class OXOutputFile {
 public:
  // "-o" and the output path: executables directory, then the file.
  class obehavior : public CheckBehavior {
   public:
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
  // The default output name while the default is not overridden.
  class xbehavior : public EditBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    bool Validate(const CString& value, ConfigurationContext&, CString& message) override {
      return AcceptAnyValue(value, message);
    }
    bool Adjust(CString& value, ConfigurationContext& context) override;
  };
};

class OXSecondaryOutput {
 public:
  // There is no IsEnabled here, and Adjust overwrites the value each time it differs, so the field
  // just shows a derived name.
  class xbehavior : public EditBehavior {
   public:
    bool Adjust(CString& value, ConfigurationContext& context) override;
  };
};

// The format and its variant count only for "Other" output.
class OXOutputFormat {
 public:
  class xbehavior : public ListBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
  };
};

class OXFormatVariant {
 public:
  // Inherits the enabling rule of the format list and adds a rule for the single items, which
  // depends on the format selected.
  class xbehavior : public OXOutputFormat::xbehavior {
   public:
    bool Adjust(ListState& value, ConfigurationContext& context) override;
  };
};

class OXXclFile {
 public:
  // The target's command file while the default is not overridden.
  class xbehavior : public EditBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    bool Validate(const CString& value, ConfigurationContext&, CString& message) override {
      return AcceptAnyValue(value, message);
    }
    bool Adjust(CString& value, ConfigurationContext& context) override;
    bool AdjustOnReset(CString& value, ConfigurationContext& context) override { return NoResetValue(value, context); }
  };
  // "-f" and the command file.
  class xfbehavior : public EditBehavior {
   public:
    // Belongs to XclFileSlave, an option without controls, and writes the value of XclFile rather
    // than its own.
    void Emit(const CString* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

class OXXclOverride {
 public:
  class behavior : public CheckBehavior {
   public:
    bool AdjustOnReset(unsigned char& value, ConfigurationContext& context) override {
      return NoResetValue(value, context);
    }
  };
};

// The module status words, then the input file they apply to.
class OXModuleStatus {
 public:
  class xbehavior : public RadioBehavior {
   public:
    void Emit(const RadioState* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

// "-l" and the map file, then "-x" with the list letters.
class OXList {
 public:
  class xbehavior : public CheckBehavior {
   public:
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

// The newer form of NoWarnings, from which it takes its value on reset.
class OXWarningAlternatives {
 public:
  class behavior : public RadioBehavior {
   public:
    bool AdjustOnReset(RadioState& value, ConfigurationContext& context) override;
  };
};

// "-w" and each number of the text.
class OXDisableSomeWarnings {
 public:
  class xbehavior : public EditBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    void Emit(const CString* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
    bool AdjustOnReset(CString& value, ConfigurationContext& context) override { return NoResetValue(value, context); }
  };
};

class OXDiagnosticsCommon {
 public:
  // "-w", each diagnostic id of the text, and the suffix.
  class editBehavior : public EditBehavior {
   public:
    // Only the pointer is kept, so the suffix must outlive the behaviour. The callers pass string
    // literals.
    explicit editBehavior(const char* suffix) : suffix_(suffix) {}
    void Emit(const CString* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;

   private:
    const char* suffix_;
  };
};

// Emits like the other diagnostic lists, but on reset takes over the numbers of the older
// WarningData field.
class OXSuppressDiagnostics {
 public:
  class behavior : public OXDiagnosticsCommon::editBehavior {
   public:
    behavior() : editBehavior("=i") {}
    bool AdjustOnReset(CString& value, ConfigurationContext& context) override;
  };
};

class OXRangeCheckAlternatives {
 public:
  class behavior : public RadioBehavior {
   public:
    bool AdjustOnReset(RadioState& value, ConfigurationContext& context) override;
  };
};

// Takes its reset value from the last button of WarningAlternatives, which stands for the same
// "-w" word.
class OXSuppressAllWarn {
 public:
  class behavior : public CheckBehavior {
   public:
    bool AdjustOnReset(unsigned char& value, ConfigurationContext& context) override;
  };
};

// "-H" and the filler in hexadecimal.
class OXFill {
 public:
  class obehavior : public CheckBehavior {
   public:
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

class OXFillerByte {
 public:
  class xbehavior : public EditBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    bool Validate(const CString& value, ConfigurationContext& context, CString& message) override;
  };
};

// "-J", the checksum size, algorithm and flags.
class OXCrc {
 public:
  // The checksum can be chosen only together with filling, hence the check of DoFill in IsEnabled.
  class obehavior : public CheckBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

// Declared ahead because the options below take these predicates as arguments, while their bodies
// read those same options and so must follow them.
bool listing(ConfigurationContext& context);
bool paged_listing(ConfigurationContext& context);
bool checksum(ConfigurationContext& context);
bool polynomial(ConfigurationContext& context);

const ListItem kModuleLocalSymItems[] = {
    {"Include All", SwitchEntry(), 0},
    {"Suppress Compiler Generated", "-nc", 1},
    {"Suppress All", "-n", 2},
};
// The checksum lists carry no words of their own. OXCrc reads the selected ids and joins all the
// choices into one argument, so the ids must match the tests and the size table there.
const ListItem kCrcSizeItems[] = {
    {"1 byte", SwitchEntry(), 0}, {"2 bytes", SwitchEntry(), 1}, {"4 bytes", SwitchEntry(), 2}};
const ListItem kCrcComplItems[] = {
    {"As is", SwitchEntry(), 0}, {"1's complement", SwitchEntry(), 1}, {"2's complement", SwitchEntry(), 2}};
const ListItem kCrcBitOrderItems[] = {{"MSB first", SwitchEntry(), 0}, {"LSB first", SwitchEntry(), 1}};

// Used for both states of XOutOverride, so the output file is named on the command line whether or
// not the default is overridden.
const SwitchEntry kOutputEntry("-o", "", 2);
// Indexed by button. The third has no word because the output format list supplies it;
// other_output tests for this index.
const SwitchEntry kDebugInfoEntries[] = {"-r", "-rt", SwitchEntry()};
const SwitchEntry kModuleStatusEntries[] = {SwitchEntry(), "-E", "-A", "-C"};
// The middle button has no word because WarningData writes one "-w" for each number. The last
// index, 2, is what the reset code sets and tests.
const SwitchEntry kWarningAlternativesEntries[] = {SwitchEntry(), SwitchEntry(), "-w"};
// Index 2 carries the same "-R" as the older NoRangeCheck, so a reset that carries the old setting
// over keeps the same word.
const SwitchEntry kRangeCheckEntries[] = {SwitchEntry(), "-Rw", "-R"};

// These arrays list the dialog control ids of each option. Their lengths are passed along with
// them, so an added id needs the count in the constructor call to follow.
constexpr int kXOutOverride[] = {30256, 30260};
constexpr int kOutputFile[] = {30257};
constexpr int kDebugInfo[] = {30253, 30254, 30252, 30261};
constexpr int kOutputFormat[] = {30251, 30248};
constexpr int kFormatVariant[] = {30255, 30250};
constexpr int kSecondaryOutput[] = {30259, 30258};
constexpr int kModuleLocalSym[] = {30311, 30316};
constexpr int kXclOverride[] = {30279, 30282};
// The browse button is the third control; the field has no label.
constexpr int kXclFile[] = {30281, 0, 30280};
constexpr int kModuleStatus[] = {30274, 30277, 30275, 30276, 30273};
constexpr int kXDefines[] = {30306, 30305};
constexpr int kListSymbols[] = {30268, 30269, 30270, 30267};
constexpr int kPageLength[] = {30272};
constexpr int kXIncludes[] = {30284, 30283};
constexpr int kWarningAlternatives[] = {30288, 30289, 30287, 30286};
constexpr int kWarningData[] = {30285};
constexpr int kFillerByte[] = {30292, 30291};
constexpr int kCrcSize[] = {30296, 30297};
constexpr int kCrcAlgo[] = {30298, 30299, 30300, 30301};
constexpr int kCrcPoly[] = {30302};
constexpr int kCrcCompl[] = {30304, 30321};
constexpr int kRangeCheck[] = {30310, 30309, 30308, 30307};
// Id 30286 also appears in kWarningAlternatives, the option that this one replaces.
constexpr int kSuppressAllWarn[] = {30312, 30286};
constexpr int kSuppressDiags[] = {30313, 30317};
constexpr int kTreatAsWarn[] = {30314, 30318};
constexpr int kTreatAsErr[] = {30315, 30319};
constexpr int kCrcBitOrder[] = {30320, 30322};

// Built before the XIncludes declaration, which keeps its address.
const CString kUnsetMarker(kUnsetMarkerText);

// ---------------------------------------------------------------- output
Check XOutOverride("XOutOverride", 0, 2, kXOutOverride, kOutputEntry, kOutputEntry, 0, 0, new OXOutputFile::obehavior);
Edit OutputFile("OutputFile", 0, 1, kOutputFile, SwitchEntry(), "", "", new OXOutputFile::xbehavior);
Radio DebugInfo("DebugInfo", 0, 3, 4, kDebugInfo, kDebugInfoEntries, 2, DebugInfoSecondDefault(), nullptr);
// Size and data come from separate calls, but both see the same static vector, so they belong
// together.
List OutputFormat("OutputFormat", 0, 2, kOutputFormat, static_cast<int>(LinkerOutputFormats().size()),
                  LinkerOutputFormats().data(), static_cast<std::int32_t>(OutputFormatDefault()),
                  static_cast<std::int32_t>(OutputFormatDefault()), new OXOutputFormat::xbehavior);
List FormatVariant("FormatVariant", 0, 2, kFormatVariant, static_cast<int>(LinkerFormatVariants().size()),
                   LinkerFormatVariants().data(), 0, 0, new OXFormatVariant::xbehavior);
Edit SecondaryOutputFile("SecondaryOutputFile", 0, 2, kSecondaryOutput, SwitchEntry(), "", "",
                         new OXSecondaryOutput::xbehavior);
List ModuleLocalSym("ModuleLocalSym", 0, 2, kModuleLocalSym, 3, kModuleLocalSymItems, 0, 0, nullptr);
Check XclOverride("XclOverride", 0, 2, kXclOverride, SwitchEntry(), SwitchEntry(), 0, 0, new OXXclOverride::behavior);
EditB XclFile("XclFile", 0, 3, kXclFile, SwitchEntry(), "lnk0t.xcl", "lnk0t.xcl", 1, "xcl", 4,
              "Xcl Files (*.xcl) | *.xcl||", new OXXclFile::xbehavior);
// No control shows this option: it has zero ids and a null array. It exists to put "-f" and the
// file on the command line.
Edit XclFileSlave("XclFileSlave", 0, 0, nullptr, SwitchEntry("-f", "", 2), "", "", new OXXclFile::xfbehavior);

// ---------------------------------------------------------------- input, defines, diagnostics, list
Radio ModuleStatus("ModuleStatus", 1, 4, 5, kModuleStatus, kModuleStatusEntries, 0, 0, new OXModuleStatus::xbehavior);
Edit XDefines("XDefines", 0, 2, kXDefines, "-D", "", "", new util::prefixedLinesBehavior);
Check AlwaysOutput("AlwaysOutput", 0, 30262, "-B", 0, nullptr);
Check NoRangeCheck("NoRangeCheck", 0, 30263, "-R", 0, nullptr);
Check NoWarnings("NoWarnings", 0, 30249, "-w", 0, nullptr);
Check OverlapWarnings("OverlapWarnings", 0, 30264, "-z", 0, nullptr);
Check NoGlobalCheck("NoGlobalCheck", 0, 30265, "-G", 0, nullptr);
Check XList("XList", 0, 30266, SwitchEntry("-l", "", 2), 0, new OXList::xbehavior);
// No word of its own: OXList turns this box and ListSymbols into the letters after "-x". Both can
// be set only while the list file is on.
Check SegmentMap("SegmentMap", 0, 30271, SwitchEntry(), 1, new ifPred<Check>(listing));
Radio ListSymbols("ListSymbols", 0, 3, 4, kListSymbols, nullptr, 2, 2, new ifPred<Radio>(listing));
Check PageLengthCheck("PageLengthCheck", 0, 30278, SwitchEntry(), 0, new ifPred<Check>(listing));
// Needs both the list file and the page length box, through paged_listing. Lengths from 10 to 150
// lines are accepted.
Edit PageLength("PageLength", 0, 1, kPageLength, "-p", "80", "80",
                new util::integerRangeBehavior(paged_listing, 10, 150));
Edit XIncludes("XIncludes", 0, 2, kXIncludes, "-I", kUnsetMarkerText, kUnsetMarkerText,
               new OIIncludes::behavior(&kUnsetMarker, "$TOOLKIT_DIR$\\LIB\\"));

// ---------------------------------------------------------------- groups and processing
Radio WarningAlternatives("WarningAlternatives", 0, 3, 4, kWarningAlternatives, kWarningAlternativesEntries, 0, 0,
                          new OXWarningAlternatives::behavior);
// The entry is empty because the behaviour builds its "-w" words itself.
Edit WarningData("WarningData", 0, 1, kWarningData, SwitchEntry(), "", "", new OXDisableSomeWarnings::xbehavior);
Check DoFill("DoFill", 0, 30290, "-H", 0, new OXFill::obehavior);
Edit FillerByte("FillerByte", 0, 2, kFillerByte, SwitchEntry(), FillerByteDefault().GetString(),
                FillerByteDefault().GetString(), new OXFillerByte::xbehavior);
Check DoCrc("DoCrc", 0, 30293, "-J", 0, new OXCrc::obehavior);
List CrcSize("CrcSize", 0, 2, kCrcSize, 3, kCrcSizeItems, 1, 1, new ifPred<List>(checksum));
Radio CrcAlgo("CrcAlgo", 0, 4, 4, kCrcAlgo, nullptr, 1, 1, new ifPred<Radio>(checksum));
// Can be set only for the fourth algorithm button. The text may be written in hexadecimal, as the
// default is, and OXCrc passes it on without the "0x".
Edit CrcPoly("CrcPoly", 0, 1, kCrcPoly, SwitchEntry(), "0x11021", "0x11021",
             new util::integerRangeBehavior(polynomial, INT32_MIN, INT32_MAX));
List CrcCompl("CrcCompl", 0, 2, kCrcCompl, 3, kCrcComplItems, 0, 0, new ifPred<List>(checksum));
Radio RangeCheckAlternatives("RangeCheckAlternatives", 0, 3, 4, kRangeCheck, kRangeCheckEntries, 0, 0,
                             new OXRangeCheckAlternatives::behavior);
// Two entries, one for each state: nothing when the box is clear, "-w" when it is checked.
Check SuppressAllWarn("SuppressAllWarn", 0, 2, kSuppressAllWarn, SwitchEntry(), "-w", 0, 0,
                      new OXSuppressAllWarn::behavior);
Edit SuppressDiags("SuppressDiags", 0, 2, kSuppressDiags, SwitchEntry(), "", "", new OXSuppressDiagnostics::behavior);
// This option and TreatAsErr differ only in the suffix: id 12 becomes "-w12=w" here and "-w12=e"
// there.
Edit TreatAsWarn("TreatAsWarn", 0, 2, kTreatAsWarn, SwitchEntry(), "", "", new OXDiagnosticsCommon::editBehavior("=w"));
Edit TreatAsErr("TreatAsErr", 0, 2, kTreatAsErr, SwitchEntry(), "", "", new OXDiagnosticsCommon::editBehavior("=e"));
List CrcBitOrder("CrcBitOrder", 0, 2, kCrcBitOrder, 2, kCrcBitOrderItems, 0, 0, new ifPred<List>(checksum));

// ---------------------------------------------------------------- behaviours

bool checked(const Check& check, ConfigurationContext& context) { return check.ValueIn(context) != 0; }
// The zero-based index of the pressed button, which the callers compare with fixed numbers.
// Reordering a radio's buttons means changing those comparisons too.
unsigned button(const Radio& radio, ConfigurationContext& context) { return radio.ValueIn(context).value; }
// Output other than the two debug forms, where the format, the variant and the secondary file have
// a meaning.
bool other_output(ConfigurationContext& context) { return button(DebugInfo, context) == 2; }

bool listing(ConfigurationContext& context) { return checked(XList, context); }
bool paged_listing(ConfigurationContext& context) { return listing(context) && checked(PageLengthCheck, context); }
// DoCrc alone is not enough. Testing DoFill as well keeps the checksum controls in step with
// OXCrc::obehavior::IsEnabled.
bool checksum(ConfigurationContext& context) { return checked(DoFill, context) && checked(DoCrc, context); }
bool polynomial(ConfigurationContext& context) { return checksum(context) && button(CrcAlgo, context) == 3; }

// Lower-case hexadecimal of the 32-bit number the text holds.
CString hex_number(const CString& text) {
  // A 32-bit number has at most eight hexadecimal digits, so the buffer has room to spare.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%" PRIx32, ParseOptionNumber(text));
  return buffer;
}

// Runs of decimal digits.
std::vector<CString> numbers_in(const CString& text) {
  // The digits stay text, so leading zeros are kept and long runs cannot overflow. "12, w034"
  // gives "12" and "034".
  std::vector<CString> numbers;
  CString number;
  // The added blank ends a number that stands at the very end of the text; without it that number
  // would be lost.
  for (char c : text.str() + ' ') {
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (!number.IsEmpty()) {
      numbers.push_back(number);
      number = CString();
    }
  }
  return numbers;
}

void OXOutputFile::obehavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                                   ConfigurationContext& context) {
  // The value indexes the two entries, so anything but 0 or 1 is refused before it is used.
  if (entries == nullptr || *value > 1) return;
  const CString directory = CombinePaths(context.GetBaseDirectory(), OGExePath.ValueIn(context));
  AppendSwitchArguments(entries[*value], words, CombinePaths(directory, OutputFile.ValueIn(context)));
}

bool OXOutputFile::xbehavior::IsEnabled(ConfigurationContext& context) { return checked(XOutOverride, context); }

// Returns true only when the value was really changed. While the override is on, the user's own
// name is left alone.
bool OXOutputFile::xbehavior::Adjust(CString& value, ConfigurationContext& context) {
  if (IsEnabled(context)) return false;
  CString name = context.GetOutputBaseName();
  // With a base name of "prog" and "Other" output in format 49, the name becomes "prog.elf". For
  // debug output the format list is ignored and the target hook names the extension.
  name += other_output(context) ? FormatOutputExtension(OutputFormat.SelectedId(context)) : DebugOutputExtension();
  if (name == value) return false;
  value = name;
  return true;
}

// Follows the current value of OutputFile, so OutputFile has to be adjusted first for the name to
// be up to date. For format 22, "prog.x" gives "prog.l".
bool OXSecondaryOutput::xbehavior::Adjust(CString& value, ConfigurationContext& context) {
  CString name;
  const CString extension = other_output(context) ? FormatSecondaryExtension(OutputFormat.SelectedId(context)) : "";
  // Without a secondary extension the name stays empty, which clears a name left over from another
  // format. The directory of the output file is dropped too.
  if (!extension.IsEmpty()) name = PathWithoutExtension(PathFileName(OutputFile.ValueIn(context))) + extension;
  if (name == value) return false;
  value = name;
  return true;
}

bool OXOutputFormat::xbehavior::IsEnabled(ConfigurationContext& context) { return other_output(context); }

// Updates the enabled flag of each item and leaves the selected item as it is. For format 49 this
// enables "None" and the variants 12 to 14; for format 43 only variant 11.
bool OXFormatVariant::xbehavior::Adjust(ListState& value, ConfigurationContext& context) {
  const std::int32_t format = OutputFormat.SelectedId(context);
  const auto& items = FormatVariant.Typed().Items();
  bool changed = false;
  // Items and flags are separate arrays, matched by position, so the loop stops at the end of the
  // shorter one.
  for (std::size_t i = 0; i < items.size() && i < value.enabled.size(); ++i) {
    const unsigned char available = FormatVariantAvailable(items[i].id, format) ? 1 : 0;
    if (value.enabled[i] != available) {
      value.enabled[i] = available;
      changed = true;
    }
  }
  return changed;
}

bool OXXclFile::xbehavior::IsEnabled(ConfigurationContext& context) { return checked(XclOverride, context); }

// Same scheme as the output file name: the target's command file replaces the value until the user
// overrides it.
bool OXXclFile::xbehavior::Adjust(CString& value, ConfigurationContext& context) {
  if (IsEnabled(context)) return false;
  const CString file = DefaultLinkerCommandFile(context);
  if (file == value) return false;
  value = file;
  return true;
}

// The option's own value is unnamed because it is not used. Since XclFile holds the default while
// not overridden, "-f" gets the right file in both cases.
void OXXclFile::xfbehavior::Emit(const CString*, const SwitchEntry* entries, CStringList& words,
                                 ConfigurationContext& context) {
  if (entries != nullptr) AppendSwitchArguments(entries[0], words, XclFile.ValueIn(context));
}

// An index beyond the enabled flags skips the status word, but the input file is still added.
void OXModuleStatus::xbehavior::Emit(const RadioState* value, const SwitchEntry* entries, CStringList& words,
                                     ConfigurationContext& context) {
  if (entries != nullptr && value->value < value->enabled.size())
    AppendSwitchArguments(entries[value->value], words, EmptySwitchValue());
  // Must come after the status word, which applies to the file that follows it.
  words.AddTail(context.GetFilePath());
}

// With the defaults of ListSymbols (2) and SegmentMap (1) the letters are "ms", so the last word
// is "-xms".
void OXList::xbehavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                             ConfigurationContext& context) {
  if (entries == nullptr || *value != 1) return;
  // The map takes the name of the output file and swaps the extension: "prog.elf" gives
  // "prog.map", placed in the list directory.
  const CString name = PathWithoutExtension(PathFileName(context.GetOutputFileName())) + ".map";
  const CString directory = CombinePaths(context.GetBaseDirectory(), OGListPath.ValueIn(context));
  AppendSwitchArguments(entries[1], words, CombinePaths(directory, name));
  CString letters;
  const unsigned symbols = button(ListSymbols, context);
  // The first button, index 0, adds no letter. If the segment map is off as well, no "-x" is
  // written at all.
  if (symbols == 1) letters += 'e';
  if (symbols == 2) letters += 'm';
  if (checked(SegmentMap, context)) letters += 's';
  if (!letters.IsEmpty()) words.AddTail("-x" + letters);
}

bool OXWarningAlternatives::behavior::AdjustOnReset(RadioState& value, ConfigurationContext& context) {
  // When NoResetValue reports true, the older option is not consulted.
  if (NoResetValue(value, context)) return true;
  // The middle button is never chosen here, since NoWarnings knows only on and off.
  value.value = checked(NoWarnings, context) ? 2 : 0;
  return true;
}

// The numbers matter only with the middle button, "disable some".
bool OXDisableSomeWarnings::xbehavior::IsEnabled(ConfigurationContext& context) {
  return button(WarningAlternatives, context) == 1;
}

void OXDisableSomeWarnings::xbehavior::Emit(const CString* value, const SwitchEntry*, CStringList& words,
                                            ConfigurationContext&) {
  for (const CString& number : numbers_in(*value)) words.AddTail("-w" + number);
}

// Splits the text into ids made of digits, "w" and "e"; any other character ends an id. With the
// suffix "=i", the text "12, e7" gives "-w12=i" and "-we7=i".
void OXDiagnosticsCommon::editBehavior::Emit(const CString* value, const SwitchEntry*, CStringList& words,
                                             ConfigurationContext&) {
  // A lone "w" or "e" is a prefix still waiting for its digits.
  auto pending = [](const CString& id) { return id.IsEmpty() || id == "w" || id == "e"; };
  CString id;
  for (char c : value->str()) {
    if ((c >= '0' && c <= '9') || c == 'w' || c == 'e') {
      // A pending prefix is not cleared by a separator, so "w 12" is read as the single id "w12".
      id += c;
    } else if (!pending(id)) {
      words.AddTail("-w" + id + suffix_);
      id = CString();
    }
  }
  // Writes the last id, which no separator follows. A prefix left without digits is dropped.
  if (!pending(id)) words.AddTail("-w" + id + suffix_);
}

// Converts the old numbers to the newer notation: "12 34" becomes "w12, w34", which
// editBehavior::Emit can split again. An empty WarningData leaves an empty list.
bool OXSuppressDiagnostics::behavior::AdjustOnReset(CString& value, ConfigurationContext& context) {
  CString joined;
  for (const CString& number : numbers_in(WarningData.ValueIn(context))) {
    if (!joined.IsEmpty()) joined += ", ";
    joined += "w" + number;
  }
  value = joined;
  return true;
}

bool OXRangeCheckAlternatives::behavior::AdjustOnReset(RadioState& value, ConfigurationContext& context) {
  // Index 2 is the "-R" button. The middle "-Rw" button has no counterpart in the old check box,
  // so a reset does not select it.
  value.value = checked(NoRangeCheck, context) ? 2 : 0;
  return true;
}

bool OXSuppressAllWarn::behavior::AdjustOnReset(unsigned char& value, ConfigurationContext& context) {
  // Second step of a chain: NoWarnings sets WarningAlternatives, and that sets this box. The old
  // setting arrives here only if WarningAlternatives was reset before.
  value = button(WarningAlternatives, context) == 2 ? 1 : 0;
  return true;
}

void OXFill::obehavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                             ConfigurationContext& context) {
  if (entries == nullptr || *value != 1) return;
  // The field may hold decimal or hexadecimal text; the linker gets plain hexadecimal, so 255 is
  // passed on as "ff".
  AppendSwitchArguments(entries[1], words, hex_number(FillerByte.ValueIn(context)));
}

bool OXFillerByte::xbehavior::IsEnabled(ConfigurationContext& context) { return checked(DoFill, context); }

// The message is set only when the text is refused.
bool OXFillerByte::xbehavior::Validate(const CString& value, ConfigurationContext&, CString& message) {
  if (IsOptionNumber(value)) return true;
  message = "The value in this field must be an integer of 32 bits or less.";
  return false;
}

bool OXCrc::obehavior::IsEnabled(ConfigurationContext& context) { return checked(DoFill, context); }

// Builds one argument from five options: size, algorithm, then optional flags. The defaults give
// "2,crc16"; 2's complement with LSB first makes it "2,crc16,2m".
void OXCrc::obehavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                            ConfigurationContext& context) {
  if (entries == nullptr || *value != 1) return;
  // Indexed by the item ids of kCrcSizeItems and by the buttons of CrcAlgo, so the order here must
  // match theirs.
  static constexpr const char* kSizes[] = {"1", "2", "4"};
  static constexpr const char* kAlgorithms[] = {",sum", ",crc16", ",crc32", ",crc="};
  CString text;
  const std::int32_t size = CrcSize.SelectedId(context);
  // An id outside the table adds nothing instead of reading past its end.
  if (size >= 0 && size <= 2) text += kSizes[size];
  const unsigned algorithm = button(CrcAlgo, context);
  if (algorithm <= 3) text += kAlgorithms[algorithm];
  // The polynomial follows the "=" directly: the default 0x11021 gives ",crc=11021".
  if (algorithm == 3) text += hex_number(CrcPoly.ValueIn(context));
  const std::int32_t complement = CrcCompl.SelectedId(context);
  const std::int32_t order = CrcBitOrder.SelectedId(context);
  // Complement and bit order share one field, so a single comma is written, and only if at least
  // one of them differs from its first item.
  if (complement > 0 || order > 0) {
    text += ',';
    if (complement == 1) text += '1';
    if (complement == 2) text += '2';
    if (order == 1) text += 'm';
  }
  AppendSwitchArguments(entries[1], words, text);
}

}  // namespace
}  // namespace OHXCom

// ---------------------------------------------------------------- section build

void BuildLinkerPages(PageRegistry& registry) {
  using namespace OHXCom;
  // The same object is used under two names: the linker type is needed for SetOutputFileOption,
  // and the rest works on the plain section.
  LinkerPageSection* linker = registry.LinkerSection("TOVIK", 0);
  PageSection& section = *linker;
  // Options enter the section in the order listed, so the order of these calls is the order of the
  // section.
  auto add = [&](std::initializer_list<const COHConf::DHolderBase*> options) {
    for (const COHConf::DHolderBase* option : options) section.AddOption(option->Descriptor());
  };
  // Opens a new group and names the older options in it; the options that replace them are added
  // by the caller right afterwards.
  auto group = [&](std::initializer_list<const COHConf::DHolderBase*> options) {
    section.BeginGroup();
    for (const COHConf::DHolderBase* option : options) section.AddGroupOption(option->Descriptor());
  };
  // First the base layout. The options find their controls by id, so the
  // pages are begun after them.
  add({&XOutOverride});
  // OutputFile is handed over here and is in none of the add lists. The call stands right after
  // XOutOverride, as in the declaration order.
  linker->SetOutputFileOption(&OutputFile.Typed());
  add({&DebugInfo, &OutputFormat, &FormatVariant, &SecondaryOutputFile, &XDefines, &AlwaysOutput, &NoRangeCheck,
       &NoWarnings, &OverlapWarnings, &NoGlobalCheck, &XList, &SegmentMap, &ListSymbols, &PageLengthCheck,
       &PageLength, &XIncludes, &ModuleStatus});
  for (const char* page : {"TOVIK-OUTPUT", "TOVIK-DEFINE", "TOVIK-ERROR", "TOVIK-LIST", "TOVIK-INCLUDE", "TOVIK-INPUT"})
    section.BeginPage(page);
  add({&XclOverride, &XclFile, &XclFileSlave});
  // Then the groups, each naming the options the next ones replace.
  group({&NoWarnings});
  add({&WarningAlternatives, &WarningData});
  section.BeginPage("TOVIK-PROCESSING");
  add({&DoFill, &FillerByte, &DoCrc, &CrcSize, &CrcAlgo, &CrcPoly, &CrcCompl});
  // The target can add its own options at four fixed places. The number tells the hook which place
  // it is, so it must stay with its group.
  AddTargetLinkerOptions(section, 1);
  group({&NoRangeCheck});
  add({&RangeCheckAlternatives});
  AddTargetLinkerOptions(section, 2);
  // WarningAlternatives, itself the successor of NoWarnings, is replaced here in turn. Keeping the
  // groups in this order lets an old setting pass from one form to the next.
  group({&WarningAlternatives, &WarningData});
  add({&SuppressAllWarn, &SuppressDiags, &TreatAsWarn, &TreatAsErr, &ModuleLocalSym});
  AddTargetLinkerOptions(section, 3);
  // CrcBitOrder replaces nothing, so its group is opened without naming any older option.
  section.BeginGroup();
  add({&CrcBitOrder});
  AddTargetLinkerOptions(section, 4);
}
