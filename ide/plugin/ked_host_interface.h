// What the IDE and the plug-in share, declared once for both sides (the
// plug-in and the kedhost program that stands in for the IDE): the target
// descriptor, the page registry and its sections, the configuration
// context, the option, descriptor and value-holder interfaces, and the
// stream and exception classes their operations exchange. The order of the
// virtual operations is part of the interface.
#pragma once

#include <cstdint>
#include <list>

#include "ide/gui/byte_stream.h"
#include "ide/gui/message_exception.h"
#include "platform/mfc_lite.h"

#define KED_SHARED MFC_LITE_SHARED

class COHOption;
class COHOptionValueHolder;
class ConfigurationContext;

// ---------------------------------------------------------------- options

class KED_SHARED COHOptionDescriptor {
 public:
  virtual ~COHOptionDescriptor();
  virtual const CString& GetKey() const = 0;
  virtual int IsOverridable() const = 0;
  // A new option object with the first default (which 0) or the second.
  virtual COHOption* CreateOption(int which) const = 0;
  virtual bool OwnsControl(int control_id) const = 0;
  virtual void Write(CGuByteStream& stream) const = 0;
  virtual void Read(CGuByteStream& stream, int present) = 0;
  virtual COHOption* CreateSecondOption() const = 0;
};

// The text operations the IDE uses on edit options.
class KED_SHARED COHEditDescriptorA : public virtual COHOptionDescriptor {
 public:
  virtual void SetTextFromDefault(int which, const CString& prefix, COHOption& option) const = 0;
  virtual void GetText(COHOption& option, CString& out) const = 0;
};

class KED_SHARED OptionNumbering {
 public:
  virtual ~OptionNumbering();
  virtual std::int16_t NumberOf(const COHOptionDescriptor* descriptor) = 0;
};

class KED_SHARED COHOption {
 public:
  virtual ~COHOption();
  virtual COHOptionValueHolder* CreateValueHolder(ConfigurationContext& context) = 0;
  virtual COHOptionDescriptor* GetDescriptor() const = 0;
  virtual COHOption* Clone() const = 0;
  // Copies this value into other (an option of the same class); false when
  // the values were equal already.
  virtual bool AssignTo(COHOption& other) const = 0;
  virtual void SetToDefault(int which) = 0;
  virtual void Normalize(ConfigurationContext& context) = 0;
  virtual void ResetToDefault(ConfigurationContext& context, int which) = 0;
  virtual void AppendCommandLine(CStringList& words, ConfigurationContext& context) = 0;
  virtual void Write(CGuByteStream& stream, OptionNumbering& numbering) const = 0;
  virtual void ReadValue(CGuByteStream& stream, int unused) = 0;
};

class KED_SHARED COHOptionValueHolder {
 public:
  virtual ~COHOptionValueHolder();
  virtual COHOption* GetWorkingOption() = 0;
  virtual void UpdateControls(CWnd* dialog, ConfigurationContext& context) = 0;
  virtual void OnControlChanged(int control_id, CWnd* dialog, ConfigurationContext& context) = 0;
  virtual bool ValidateControls(CWnd* dialog, ConfigurationContext& context) = 0;
  virtual void SetInherited(int flag) = 0;
  virtual bool CanApply(int first, int second) = 0;
};

// ---------------------------------------------------------------- configuration

class KED_SHARED OptionHost {
 public:
  virtual ~OptionHost();
  // An entry of the IDE's that the plug-in never calls.
  virtual void Reserved() {}
  // The option whose value the configuration inherits for the descriptor.
  virtual COHOption* GetInheritedOption(COHOptionDescriptor* descriptor) = 0;
};

class KED_SHARED ConfigurationContext {
 public:
  virtual ~ConfigurationContext();
  // An entry of the IDE's that the plug-in never calls.
  virtual void Reserved() {}
  // The configuration's option for the descriptor, of its option class.
  virtual COHOption* GetOption(COHOptionDescriptor* descriptor) = 0;
  // An option's value changed.
  virtual void StoreOption(COHOption* option) = 0;
  virtual CString GetOutputBaseName() = 0;
  virtual CString GetBaseDirectory() = 0;
  virtual OptionHost* GetOptionHost() = 0;
  virtual CString GetFilePath() = 0;
  virtual CString GetOutputFileName() = 0;
};

// ---------------------------------------------------------------- pages

class KED_SHARED PageSection {
 public:
  virtual ~PageSection();
  // A page whose dialog template bears the name.
  virtual void BeginPage(const char* template_name) = 0;
  virtual void AddOption(COHOptionDescriptor* descriptor) = 0;
  virtual void BeginGroup() = 0;
  virtual void AddGroupOption(COHOptionDescriptor* descriptor) = 0;
};

// The general section's own operations, besides PageSection.
class KED_SHARED GeneralSectionInterface {
 public:
  virtual ~GeneralSectionInterface();
  // An entry of the IDE's that the plug-in never calls.
  virtual void Reserved() {}
  virtual void SetExecutablesDirectory(COHEditDescriptorA* descriptor) = 0;
  virtual void SetObjectDirectory(COHEditDescriptorA* descriptor) = 0;
  virtual void SetListDirectory(COHEditDescriptorA* descriptor) = 0;
};

// The linker section's own operations, besides PageSection.
class KED_SHARED LinkerSectionInterface {
 public:
  virtual ~LinkerSectionInterface();
  // An entry of the IDE's that the plug-in never calls.
  virtual void Reserved() {}
  virtual void SetOutputFileOption(COHEditDescriptorA* descriptor) = 0;
};

// What GeneralSection and LinkerSection hand out: the own interface first.
class KED_SHARED GeneralPageSection : public GeneralSectionInterface, public PageSection {};
class KED_SHARED LinkerPageSection : public LinkerSectionInterface, public PageSection {};

class KED_SHARED PageRegistry {
 public:
  virtual ~PageRegistry();
  virtual GeneralPageSection* GeneralSection(int reserved) = 0;
  virtual LinkerPageSection* LinkerSection(const CString& name, int reserved) = 0;
  virtual PageSection* TranslatorSection(const CString& name, int reserved) = 0;
  virtual PageSection* DebuggerSection(const CString& name, int reserved) = 0;
};

// ---------------------------------------------------------------- target descriptor

struct FileTypeRow {
  CString source_extension;
  CString output_extension;
  CString tool;
};

struct ToolRow {
  CString name;
  CString library;
  int number;
  int flag;
};

using FileTypeList = std::list<FileTypeRow>;
using ToolList = std::list<ToolRow>;

class KED_SHARED KedBase {
 public:
  virtual ~KedBase();
  virtual void GetInterfaceVersion(CString& out) = 0;
  virtual CString GetTargetName() = 0;
  virtual CString GetLinkerName() = 0;
  virtual CString GetDebuggerName() = 0;
  virtual CString GetHelpFile() = 0;
  virtual void RegisterFileTypes(FileTypeList& rows) = 0;
  virtual void RegisterTools(ToolList& rows) = 0;
  virtual CString GetTargetSelector() = 0;
  virtual int IsSupported(int what) = 0;
  virtual void BuildOptionPages(PageRegistry& registry) = 0;
  virtual int GetExtensionA() = 0;
  virtual int GetExtensionB() = 0;
};

class KED_SHARED keddll : public KedBase {
 public:
  void GetInterfaceVersion(CString& out) override;
  void BuildOptionPages(PageRegistry& registry) override;
  int GetExtensionA() override;
  int GetExtensionB() override;
  virtual std::int16_t GetTargetNumber() = 0;
  virtual bool SupportsContextHelp();
  virtual int GetHelpId(int id);
};

// ---------------------------------------------------------------- exports

// The version of this interface that KedInterfaceVersion answers.
inline constexpr int kKedInterfaceVersion = 5;

// The plug-in's dialog templates, as plain C records: a name, a caption and
// the controls (id, kind, text) in template order; positions and fonts are
// the IDE's affair.
enum KedControlKind {
  KED_CONTROL_LABEL = 0,
  KED_CONTROL_GROUP = 1,
  KED_CONTROL_CHECK = 2,
  KED_CONTROL_RADIO = 3,
  KED_CONTROL_EDIT = 4,
  KED_CONTROL_COMBO = 5,
  KED_CONTROL_BUTTON = 6,
};

extern "C" {
struct KedDialogControl {
  int id;
  int kind;  // a KedControlKind
  const char* text;
};

struct KedDialogTemplate {
  const char* name;
  const char* caption;
  int control_count;
  const KedDialogControl* controls;
};

using KedInterfaceVersion_fn = int (*)();
using CreateKedDLL_fn = keddll* (*)();
using SupportsContextHelp_fn = bool (*)();
using GetHelpId_fn = int (*)(int);
// The template of that name (compared without case), or null.
using KedFindDialogTemplate_fn = const KedDialogTemplate* (*)(const char* name);
}
