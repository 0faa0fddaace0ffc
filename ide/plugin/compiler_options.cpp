// The compiler's option section "UCXZ80": 51 options, declared in the order
// of the section's table, their behaviours, and the page builder.
#include <cstdlib>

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

class OIMemoryModel {
 public:
  class behavior : public util::selectedItemBehavior {
   public:
    behavior() : selectedItemBehavior(&OGVariantMemory) {}
  };
};

// "-u" and the Z80 extensions in use: u (undocumented instructions), a
// (alternate registers), r (RST functions).
class OIUndocInstr {
 public:
  class behavior : public CheckBehavior {
   public:
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

// "-g" and the type-check letters.
class OITypeCheck {
 public:
  class behavior : public CheckBehavior {
   public:
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

// "-z" (size) or "-s" (speed) and the level digit; nothing for the
// compiler's own choice.
class OIOptimizationLevel {
 public:
  class behavior : public COHConf::List::defaultBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    void Emit(const COHConf::MultiState<unsigned int>* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

// "-r", the digit of the code added to statements, and the debug letters.
class OIDebug {
 public:
  class behavior : public CheckBehavior {
   public:
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

// "-x" and the cross-reference letters, while a list file is made.
class OIXRef {
 public:
  class behavior : public CheckBehavior {
   public:
    bool IsEnabled(ConfigurationContext& context) override;
    void Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
              ConfigurationContext& context) override;
  };
};

bool listing(ConfigurationContext& context);
bool paged_listing(ConfigurationContext& context);
bool cross_reference(ConfigurationContext& context);
bool type_checking(ConfigurationContext& context);
bool debugging(ConfigurationContext& context);

const ListItem kOptLevelItems[] = {
    {"0", SwitchEntry(), 0}, {"1", SwitchEntry(), 1}, {"2", SwitchEntry(), 2}, {"3", SwitchEntry(), 3},
    {"4", SwitchEntry(), 4}, {"5", SwitchEntry(), 5}, {"6", SwitchEntry(), 6}, {"7", SwitchEntry(), 7},
    {"8", SwitchEntry(), 8}, {"9", SwitchEntry(), 9},
};

const ListItem kStmtExtraItems[] = {
    {"None (standard)", SwitchEntry(), 0},
    {"1 NOP", SwitchEntry(), 1},
    {"2 NOP's", SwitchEntry(), 2},
};

constexpr int kComments[] = {1022, 1307};
constexpr int kTypeCheck[] = {1025, 1072};
constexpr int kOptType[] = {1310, 1311, 1312, 1032};
constexpr int kOptLevel[] = {1033, 1315};
constexpr int kStmtExtra[] = {1062, 1061};
constexpr int kList[] = {1084, 1089};
constexpr int kXRef[] = {1086, 1085};
constexpr int kXRefDefines[] = {1113, 1112};
constexpr int kPageLength[] = {1103};
constexpr int kUndefUcx[] = {1115, 1125};

// Built before the IIncludes declaration, which keeps its address.
const CString kUnsetMarker(kUnsetMarkerText);

// ---------------------------------------------------------------- hidden
Check IProcessor("IProcessor", 1, 0, nullptr, SwitchEntry(), SwitchEntry(), 0, 0, new OIProcessor::behavior);
Check IMemory("IMemory", 1, 0, nullptr, SwitchEntry(), SwitchEntry(), 0, 0, new OIMemoryModel::behavior);
Check UndocInstr("UndocInstr", 1, 0, nullptr, SwitchEntry(), "-u", 1, 1, new OIUndocInstr::behavior);
Check IObjPrefix("IObjPrefix", 1, 0, nullptr, SwitchEntry(), "-O", 1, 1, new util::pathBehavior(&OGObjPath));

// ---------------------------------------------------------------- code generation
Check NestedComments("NestedComments", 1, 1023, "-C", 0, nullptr);
Check MakeLibrary("MakeLibrary", 1, 1167, "-b", 0, nullptr);
Check StaticLocals("StaticLocals", 1, 1180, "-d", 0, nullptr);
Check LangExtensions("LangExtensions", 1, 1019, "-e", 1, nullptr);
Check CharIsSigned("CharIsSigned", 1, 1057, "-c", 0, nullptr);
Check WritableStrings("WritableStrings", 1, 1021, "-y", 0, nullptr);
Check CppComments("//Comments", 1, 2, kComments, SwitchEntry(), "-K", 1, 1, nullptr);
Check AltReg("AltReg", 1, 1168, SwitchEntry(), 0, nullptr);
Check RSTFunc("RSTFunc", 1, 1169, SwitchEntry(), 0, nullptr);
Check Warnings("Warnings", 1, 1024, "-w", 0, nullptr);
Check GlobalStrictTypeCheck("GlobalStrictTypeCheck", 1, 2, kTypeCheck, SwitchEntry(), "-g", 1, 1,
                            new OITypeCheck::behavior);
Check FlagOld("FlagOld", 1, 1026, SwitchEntry(), 1, new ifPred<Check>(type_checking));
Check NoTypeInfo("NoTypeInfo", 1, 1027, SwitchEntry(), 0, new ifPred<Check>(type_checking));
Radio OptType("OptType", 1, 3, 4, kOptType, nullptr, 1, 0, nullptr);
List OptLevel("OptLevel", 1, 2, kOptLevel, 10, kOptLevelItems, 9, 3, new OIOptimizationLevel::behavior);
Edit CodeSegmentName("CodeSegmentName", 1, 1126, 1035, "-R", "CODE", "CODE", nullptr);

// ---------------------------------------------------------------- debug
Check IDebug("IDebug", 1, 1053, "-r", 0, 1, new OIDebug::behavior);
Check AddInclude("AddInclude", 1, 1056, SwitchEntry(), 0, new ifPred<Check>(debugging));
Check SuppressSource("SuppressSource", 1, 1060, SwitchEntry(), 0, new ifPred<Check>(debugging));
Check NoRegisterVars("NoRegisterVars", 1, 1063, SwitchEntry(), 0, new ifPred<Check>(debugging));
List StmtExtra("StmtExtra", 1, 2, kStmtExtra, 3, kStmtExtraItems, 0, 0, new ifPred<List>(debugging));

// ---------------------------------------------------------------- defines
Edit IDefines("IDefines", 1, 1059, 1037, "-D", "", "", new util::prefixedLinesBehavior);

// ---------------------------------------------------------------- list
Check IList("IList", 1, 2, kList, SwitchEntry(), "-L", 0, 0, new util::pathBehavior(&OGListPath));
Check Mnemonics("Mnemonics", 1, 1092, "-q", 0, new ifPred<Check>(listing));
Check Includes("Includes", 1, 1093, "-i", 0, new ifPred<Check>(listing));
Check OnlyActive("OnlyActive", 1, 1094, "-T", 0, new ifPred<Check>(listing));
Check FunFF("FunFF", 1, 1095, "-F", 0, new ifPred<Check>(paged_listing));
Check PageLengthCheck("PageLengthCheck", 1, 1171, SwitchEntry(), 0, new ifPred<Check>(listing));
Edit PageLength("PageLength", 1, 1, kPageLength, "-p", "80", "80",
                new util::integerRangeBehavior(paged_listing, 10, 150));
Edit TabSpacing("TabSpacing", 1, 1163, 1164, "-t", "8", "8", new util::integerRangeBehavior(listing, 2, 9));
Check IXRef("IXRef", 1, 2, kXRef, SwitchEntry(), "-x", 0, 0, new OIXRef::behavior);
Check IXrefDefines("IXrefDefines", 1, 2, kXRefDefines, SwitchEntry(), SwitchEntry(), 0, 0,
                   new ifPred<Check>(cross_reference));
Check IXRefTypedefs("IXRefTypedefs", 1, 1114, SwitchEntry(), 0, new ifPred<Check>(cross_reference));
Check IXRefFunctions("IXRefFunctions", 1, 1109, SwitchEntry(), 0, new ifPred<Check>(cross_reference));
Check IXRefDual("IXRefDual", 1, 1110, SwitchEntry(), 0, new ifPred<Check>(cross_reference));
Check AsmOutput("AsmOutput", 1, 1090, "-A", 0, new util::pathBehavior(&OGListPath));
Check PreOutput("PreOutput", 1, 1091, "-N", 0, new util::pathBehavior(&OGListPath));
Check Explain("Explain", 1, 1096, "-X", 0, nullptr);

// ---------------------------------------------------------------- #undef
Check UndefUcx("UndefUcx", 1, 2, kUndefUcx, "-U__VYR_SYSTEMS_UCX__", SwitchEntry(), 1, 1, nullptr);
Check UndefStdc("UndefStdc", 1, 1116, "-U__STDC__", SwitchEntry(), 1, 1, nullptr);
Check UndefFile("UndefFile", 1, 1117, "-U__FILE__", SwitchEntry(), 1, 1, nullptr);
Check UndefLine("UndefLine", 1, 1118, "-U__LINE__", SwitchEntry(), 1, 1, nullptr);
Check UndefTime("UndefTime", 1, 1119, "-U__TIME__", SwitchEntry(), 1, 1, nullptr);
Check UndefDate("UndefDate", 1, 1120, "-U__DATE__", SwitchEntry(), 1, 1, nullptr);
Check UndefTid("UndefTid", 1, 1121, "-U__TID__", SwitchEntry(), 1, 1, nullptr);
Check UndefVer("UndefVer", 1, 1122, "-U__VER__", SwitchEntry(), 1, 1, nullptr);

// ---------------------------------------------------------------- include
Edit IIncludes("IIncludes", 1, 1088, 1087, "-I", kUnsetMarkerText, kUnsetMarkerText,
               new OIIncludes::behavior(&kUnsetMarker));

// ---------------------------------------------------------------- behaviours

bool checked(const Check& check, ConfigurationContext& context) { return check.ValueIn(context) != 0; }

bool listing(ConfigurationContext& context) { return checked(IList, context); }
bool paged_listing(ConfigurationContext& context) { return listing(context) && checked(PageLengthCheck, context); }
bool cross_reference(ConfigurationContext& context) { return listing(context) && checked(IXRef, context); }
bool type_checking(ConfigurationContext& context) { return checked(GlobalStrictTypeCheck, context); }
bool debugging(ConfigurationContext& context) { return checked(IDebug, context); }

// The check box's entry for its value, with the letters appended; no word
// for no letters or for an entry that adds nothing.
void emit_letters(const unsigned char* value, const SwitchEntry* entries, const CString& letters,
                  CStringList& words) {
  if (entries != nullptr && *value <= 1 && !letters.IsEmpty()) AppendSwitchArguments(entries[*value], words, letters);
}

void OIUndocInstr::behavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                                  ConfigurationContext& context) {
  CString letters;
  if (OGVariantProcessor.SelectedId(context) == 0 && checked(OGUndocInstrOption, context)) letters += 'u';
  if (checked(AltReg, context)) letters += 'a';
  if (checked(RSTFunc, context)) letters += 'r';
  emit_letters(value, entries, letters, words);
}

void OITypeCheck::behavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                                 ConfigurationContext& context) {
  if (*value != 1 || entries == nullptr) return;
  CString letters;
  if (checked(FlagOld, context)) letters += 'A';
  if (checked(NoTypeInfo, context)) letters += 'O';
  // The compiler's checksum test mode.
  if (std::getenv("PORTATION_TEST_EXE_DLL") != nullptr) letters += "#0";
  AppendSwitchArguments(entries[1], words, letters);
}

bool OIOptimizationLevel::behavior::IsEnabled(ConfigurationContext& context) {
  return OptType.ValueIn(context).value != 0;
}

void OIOptimizationLevel::behavior::Emit(const COHConf::MultiState<unsigned int>* value, const SwitchEntry*,
                                         CStringList& words, ConfigurationContext& context) {
  const unsigned type = OptType.ValueIn(context).value;
  if (type != 1 && type != 2) return;
  const std::int32_t id = OptLevel.Typed().ItemId(value->value);
  const char digit = id >= 0 && id <= 8 ? static_cast<char>('0' + id) : '9';
  words.AddTail(CString(type == 1 ? "-z" : "-s") + digit);
}

void OIDebug::behavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                             ConfigurationContext& context) {
  if (*value != 1 || entries == nullptr) return;
  CString letters;
  const std::int32_t extra = StmtExtra.SelectedId(context);
  if (extra >= 0 && extra <= 9) letters += static_cast<char>('0' + extra);
  if (checked(AddInclude, context)) letters += 'i';
  if (checked(SuppressSource, context)) letters += 'n';
  if (checked(NoRegisterVars, context)) letters += 'r';
  AppendSwitchArguments(entries[1], words, letters);
}

bool OIXRef::behavior::IsEnabled(ConfigurationContext& context) { return listing(context); }

void OIXRef::behavior::Emit(const unsigned char* value, const SwitchEntry* entries, CStringList& words,
                            ConfigurationContext& context) {
  if (*value != 1 || entries == nullptr) return;
  CString letters;
  if (checked(IXrefDefines, context)) letters += 'D';
  if (checked(IXRefTypedefs, context)) letters += 'T';
  if (checked(IXRefFunctions, context)) letters += 'F';
  if (checked(IXRefDual, context)) letters += '2';
  AppendSwitchArguments(entries[1], words, letters);
}

}  // namespace

// ---------------------------------------------------------------- shared with the assembler

bool OIIncludes::behavior::Adjust(CString& value, ConfigurationContext&) {
  if (value != *unset_marker_) return false;
  value = toolkit_directory_;
  return true;
}

void OIIncludes::behavior::Emit(const CString* value, const SwitchEntry* entries, CStringList& words,
                                ConfigurationContext& context) {
  if (*value == *unset_marker_) {
    const CString adjusted(toolkit_directory_);
    pathLinesBehavior::Emit(&adjusted, entries, words, context);
    return;
  }
  pathLinesBehavior::Emit(value, entries, words, context);
}

// ---------------------------------------------------------------- pages

void BuildCompilerPages(PageRegistry& registry) {
  PageSection& pages = *registry.TranslatorSection("UCXZ80", 0);
  auto add = [&](std::initializer_list<const COHConf::DHolderBase*> options) {
    for (const COHConf::DHolderBase* option : options) pages.AddOption(option->Descriptor());
  };
  add({&IProcessor, &IMemory, &UndocInstr, &IObjPrefix});
  pages.BeginPage("UCX-CODEGEN-TARGET");
  add({&NestedComments, &MakeLibrary, &StaticLocals});
  pages.BeginPage("UCX-CODEGENERATION");
  add({&LangExtensions, &CharIsSigned, &WritableStrings, &CppComments, &AltReg, &RSTFunc, &Warnings,
       &GlobalStrictTypeCheck, &FlagOld, &NoTypeInfo, &OptType, &OptLevel, &CodeSegmentName});
  pages.BeginPage("UCX-DEBUG");
  add({&IDebug, &AddInclude, &SuppressSource, &NoRegisterVars, &StmtExtra});
  pages.BeginPage("COMMON-DEFINE");
  add({&IDefines});
  pages.BeginPage("UCX-LIST");
  add({&IList, &Mnemonics, &Includes, &OnlyActive, &FunFF, &PageLengthCheck, &PageLength, &TabSpacing, &IXRef,
       &IXrefDefines, &IXRefTypedefs, &IXRefFunctions, &IXRefDual, &AsmOutput, &PreOutput, &Explain});
  pages.BeginPage("UCX-UNDEF");
  add({&UndefUcx, &UndefStdc, &UndefFile, &UndefLine, &UndefTime, &UndefDate, &UndefTid, &UndefVer});
  pages.BeginPage("COMMON-INCLUDE");
  add({&IIncludes});
}
