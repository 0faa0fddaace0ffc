// The assembler's option section "QELZ80": 38 options, declared in the
// order of the section's table, their behaviours, and the page builder.
#include "ide/plugin/compiler_options.h"
#include "ide/plugin/general_options.h"
#include "ide/plugin/page_builders.h"
#include "ide/plugin/processor_behavior.h"

using COHConf::Check;
using COHConf::Edit;
using COHConf::List;
using COHConf::Radio;
using util::ifPred;

namespace {

using CheckBehavior = COHConf::Check::defaultBehavior;
using OAProcessor = OIProcessor;

class OAUndocInstr {
 public:
  using behavior = util::undocumentedZ80Behavior;
};

// "-w+" or "-w-", then the warnings chosen: none for all, one number, or a
// range "first-last". The texts are passed as typed.
class OAWarnings {
 public:
  class args : public COHConf::Radio::defaultBehavior {
   public:
    void Emit(const COHConf::MultiState<unsigned char>* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
  static bool ifOne(ConfigurationContext& context);
  static bool ifRange(ConfigurationContext& context);
};

// "-c" and the listing letters, "D" for no listing at all.
class OAListing {
 public:
  class behavior : public CheckBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

// "-x" and the cross-reference letters, while a list file is made.
class OAXRef {
 public:
  class behavior : public CheckBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

class OAIncludes {
 public:
  using behavior = OIIncludes::behavior;
};

class OAPageLength {
 public:
  class behavior : public util::integerRangeBehavior {
   public:
    behavior();
  };
};

class OATabSpacing {
 public:
  class behavior : public util::integerRangeBehavior {
   public:
    behavior();
  };
};

bool listing(ConfigurationContext& context);
bool listing_lines(ConfigurationContext& context);
bool cross_reference(ConfigurationContext& context);

const ListItem kMacroCharsItems[] = {
    {"< >", "-M<>", 0},
    {"( )", "-M()"},
    {"[ ]", "-M[]"},
    {"{ }", "-M{}"},
};

const SwitchEntry kWarnEnableEntries[] = {"-w+", "-w-"};

constexpr int kMacroChars[] = {1142, 1143};
constexpr int kWarnEnable[] = {1131, 1132, 1130};
constexpr int kWarnWhat[] = {1133, 1134, 1135};
constexpr int kWarnOne[] = {1136};
constexpr int kWarnRange1[] = {1137};
constexpr int kPageLength[] = {1103};
constexpr int kUndefAsm[] = {1144, 1125};

// Built before the AIncludes declaration, which keeps its address.
const CString kUnsetMarker(kUnsetMarkerText);

// ---------------------------------------------------------------- hidden
Check IProcessor("IProcessor", 1, 0, nullptr, SwitchEntry(), SwitchEntry(), 0, 0, new OAProcessor::behavior);
Check UndocInstr("UndocInstr", 1, 0, nullptr, SwitchEntry(), "-u", 1, 1, new OAUndocInstr::behavior);
Check AObjPrefix("AObjPrefix", 1, 0, nullptr, SwitchEntry(), "-O", 1, 1, new util::pathBehavior(&OGObjPath));

// ---------------------------------------------------------------- code generation
Check ACaseSensitivity("ACaseSensitivity", 1, 1127, "-s-", "-s+", 1, 1, nullptr);
Check ANoIfdefMatching("ANoIfdefMatching", 1, 1128, "-d", 0, nullptr);
List MacroChars("MacroChars", 1, 2, kMacroChars, 4, kMacroCharsItems, 0, 0, nullptr);
Radio AWarnEnable("AWarnEnable", 1, 2, 3, kWarnEnable, kWarnEnableEntries, 0, 0, new OAWarnings::args);
Radio AWarnWhat("AWarnWhat", 1, 3, 3, kWarnWhat, nullptr, 0, 0, nullptr);
Edit AWarnOne("AWarnOne", 1, 1, kWarnOne, SwitchEntry(), "", "", new ifPred<Edit>(OAWarnings::ifOne));
Edit AWarnRange1("AWarnRange1", 1, 1, kWarnRange1, SwitchEntry(), "", "", new ifPred<Edit>(OAWarnings::ifRange));
Edit AWarnRange2("AWarnRange2", 1, 1138, 1139, SwitchEntry(), "", "", new ifPred<Edit>(OAWarnings::ifRange));
Check ADebug("ADebug", 1, 1141, "-r", 0, 1, nullptr);
Check MakeLibrary("MakeLibrary", 1, 1167, "-b", 0, nullptr);

// ---------------------------------------------------------------- defines
Edit ADefines("ADefines", 1, 1059, 1037, "-D", "", "", new util::prefixedLinesBehavior);

// ---------------------------------------------------------------- list
Check AList("AList", 1, 1084, "-L", 0, new util::pathBehavior(&OGListPath));
Check AListHeader("AListHeader", 1, 1145, "-N", SwitchEntry(), 1, 1, new ifPred<Check>(listing));
Check AListing("AListing", 1, 1150, SwitchEntry(), 1, new OAListing::behavior);
Check Includes("Includes", 1, 1093, "-i", 0, new ifPred<Check>(listing_lines));
Check OnlyActive("OnlyActive", 1, 1094, "-T", 0, new ifPred<Check>(listing_lines));
Check MacDefs("MacDefs", 1, 1152, SwitchEntry(), 0, new ifPred<Check>(listing_lines));
Check MacExps("MacExps", 1, 1151, SwitchEntry(), 1, new ifPred<Check>(listing_lines));
Check MacExec("MacExec", 1, 1149, "-B", 0, new ifPred<Check>(listing_lines));
Check OnlyAssed("OnlyAssed", 1, 1153, SwitchEntry(), 0, new ifPred<Check>(listing_lines));
Check MultiLine("MultiLine", 1, 1154, SwitchEntry(), 0, new ifPred<Check>(listing_lines));
Check PageLengthCheck("PageLengthCheck", 1, 1171, SwitchEntry(), 0, new ifPred<Check>(listing));
Edit PageLength("PageLength", 1, 1, kPageLength, "-p", "80", "80", new OAPageLength::behavior);
Edit TabSpacing("TabSpacing", 1, 1163, 1164, "-t", "8", "8", new OATabSpacing::behavior);
Check AXRef("AXRef", 1, 1086, "-x", 0, new OAXRef::behavior);
Check AXRefDefines("AXRefDefines", 1, 1148, SwitchEntry(), 0, new ifPred<Check>(cross_reference));
Check AXRefInternal("AXRefInternal", 1, 1147, SwitchEntry(), 0, new ifPred<Check>(cross_reference));
Check AXRefDual("AXRefDual", 1, 1110, SwitchEntry(), 0, new ifPred<Check>(cross_reference));

// ---------------------------------------------------------------- #undef
Check UndefAsm("UndefAsm", 1, 2, kUndefAsm, "-U__VYR_SYSTEMS_ASM", SwitchEntry(), 1, 1, nullptr);
Check UndefFile("UndefFile", 1, 1117, "-U__FILE__", SwitchEntry(), 1, 1, nullptr);
Check UndefLine("UndefLine", 1, 1118, "-U__LINE__", SwitchEntry(), 1, 1, nullptr);
Check UndefTime("UndefTime", 1, 1119, "-U__TIME__", SwitchEntry(), 1, 1, nullptr);
Check UndefDate("UndefDate", 1, 1120, "-U__DATE__", SwitchEntry(), 1, 1, nullptr);
Check UndefTid("UndefTid", 1, 1121, "-U__TID__", SwitchEntry(), 1, 1, nullptr);

// ---------------------------------------------------------------- include
Edit AIncludes("AIncludes", 1, 1088, 1087, "-I", kUnsetMarkerText, kUnsetMarkerText,
               new OAIncludes::behavior(&kUnsetMarker));

// ---------------------------------------------------------------- behaviours

bool checked(const Check& check, ConfigurationContext& context) { return check.ValueIn(context) != 0; }

bool listing(ConfigurationContext& context) { return checked(AList, context); }
bool listing_lines(ConfigurationContext& context) { return listing(context) && checked(AListing, context); }
bool cross_reference(ConfigurationContext& context) { return listing(context) && checked(AXRef, context); }

bool OAWarnings::ifOne(ConfigurationContext& context) { return AWarnWhat.ValueIn(context).value == 1; }
bool OAWarnings::ifRange(ConfigurationContext& context) { return AWarnWhat.ValueIn(context).value == 2; }

void OAWarnings::args::Emit(const COHConf::MultiState<unsigned char>* value, const SwitchEntry* entries,
                            CStringList& words, ConfigurationContext& context) {
  if (entries == nullptr || value->value >= value->enabled.size()) return;
  CString selection;
  switch (AWarnWhat.ValueIn(context).value) {
    case 1:
      selection = AWarnOne.ValueIn(context);
      break;
    case 2:
      selection = AWarnRange1.ValueIn(context) + "-" + AWarnRange2.ValueIn(context);
      break;
    default:
      break;
  }
  AppendSwitchArguments(entries[value->value], words, selection);
}

bool OAListing::behavior::IsEnabled(ConfigurationContext& context) { return listing(context); }

void OAListing::behavior::Emit(const unsigned char* value, const SwitchEntry*, CStringList& words,
                               ConfigurationContext& context) {
  CString letters;
  if (*value == 0) {
    letters = "D";
  } else {
    if (!checked(MacExps, context)) letters += 'E';
    if (checked(OnlyAssed, context)) letters += 'A';
    if (checked(MultiLine, context)) letters += 'O';
    if (checked(MacDefs, context)) letters += 'M';
  }
  if (!letters.IsEmpty()) words.AddTail("-c" + letters);
}

bool OAXRef::behavior::IsEnabled(ConfigurationContext& context) { return listing(context); }

void OAXRef::behavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                            ConfigurationContext& context) {
  if (*value != 1 || entries == nullptr) return;
  CString letters;
  if (checked(AXRefDefines, context)) letters += 'D';
  if (checked(AXRefInternal, context)) letters += 'I';
  if (checked(AXRefDual, context)) letters += '2';
  AppendSwitchArguments(entries[1], words, letters);
}

bool paged_listing(ConfigurationContext& context) { return listing(context) && checked(PageLengthCheck, context); }

OAPageLength::behavior::behavior() : integerRangeBehavior(paged_listing, 10, 150) {}
OATabSpacing::behavior::behavior() : integerRangeBehavior(listing, 2, 9) {}

}  // namespace

// ---------------------------------------------------------------- pages

void BuildAssemblerPages(PageRegistry& registry) {
  PageSection& pages = *registry.TranslatorSection("QELZ80", 0);
  auto add = [&](std::initializer_list<const COHConf::DHolderBase*> options) {
    for (const COHConf::DHolderBase* option : options) pages.AddOption(option->Descriptor());
  };
  add({&IProcessor, &UndocInstr, &AObjPrefix});
  pages.BeginPage("ASM-CODE");
  add({&ACaseSensitivity, &ANoIfdefMatching, &MacroChars, &AWarnEnable, &AWarnWhat, &AWarnOne, &AWarnRange1,
       &AWarnRange2, &ADebug, &MakeLibrary});
  pages.BeginPage("COMMON-DEFINE");
  add({&ADefines});
  pages.BeginPage("ASM-LIST");
  add({&AList, &AListHeader, &AListing, &Includes, &OnlyActive, &MacDefs, &MacExps, &MacExec, &OnlyAssed,
       &MultiLine, &PageLengthCheck, &PageLength, &TabSpacing, &AXRef, &AXRefDefines, &AXRefInternal, &AXRefDual});
  pages.BeginPage("ASM-UNDEF");
  add({&UndefAsm, &UndefFile, &UndefLine, &UndefTime, &UndefDate, &UndefTid});
  pages.BeginPage("COMMON-INCLUDE");
  add({&AIncludes});
}
