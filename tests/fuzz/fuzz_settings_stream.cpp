// Fuzz target: the plug-in's stored records, read as a project file holds
// them. The input is a stream of records, each after a selector byte that
// names the option and whether its descriptor record or its value record
// follows. A read may only end in the plug-in's own exceptions (a message
// or the end of the data); a value it accepts must fit its option and
// must come back unchanged through a write and a second read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ide/gui/memory_stream.h"
#include "ide/plugin/general_options.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

const int kIds[] = {1, 2, 3};
// A list of three list versions: B withdrawn in version 2, N new in 1.
const ListItem kVersioned[] = {
    {"A", "-a", 0},
    ListItem::AddedIn(1, "N", "-n", 1),
    [] {
      ListItem b("B", "-b", 2);
      b.existedIn = {1, 1};
      b.present = 0;
      return b;
    }(),
    {"C", "-c", 3},
};
const SwitchEntry kStates[] = {"-r0", "-r1", "-r2"};

COHConf::List versioned("Versioned", 0, 1, kIds, 4, kVersioned, 3, 0, nullptr);
COHConf::Radio radio("Radio", 0, 3, 3, kIds, kStates, 2, 0, nullptr);
COHConf::EditB browse("Browse", 0, 3, kIds, "-f", "x.mac", "x.mac", 1, "mac", 4, "Macro Files (*.mac) | *.mac||",
                      nullptr);

// The declarations of another file are complete only once every static
// initialiser has run: the table is made at the first input.
constexpr std::size_t kCount = 7;
COHOptionDescriptor* const* descriptors() {
  static COHOptionDescriptor* const table[kCount] = {
      OGVariantProcessor.Descriptor(), OGVariantMemory.Descriptor(), OGUndocInstrOption.Descriptor(),
      OGExePath.Descriptor(),          versioned.Descriptor(),       radio.Descriptor(),
      browse.Descriptor(),
  };
  return table;
}

[[noreturn]] void wrong(const char* what, COHOptionDescriptor* descriptor) {
  std::fprintf(stderr, "settings stream: %s for '%s'\n", what, descriptor->GetKey().GetString());
  std::abort();
}

void check_fits(COHOption& option) {
  COHOptionDescriptor* d = option.GetDescriptor();
  if (auto* check = dynamic_cast<COHCheckOption*>(&option)) {
    if (check->Value() > 1) wrong("check value above 1", d);
  } else if (auto* r = dynamic_cast<COHRadioOption*>(&option)) {
    if (r->Value().value >= r->Descriptor().States()) wrong("radio index past the buttons", d);
  } else if (auto* list = dynamic_cast<COHListOption*>(&option)) {
    unsigned index = list->Value().value;
    if (index != COHListDescriptor::kNoIndex && index >= list->Descriptor().Items().size())
      wrong("list index past the items", d);
  }
}

// Written and read back under the current list version, the value stays.
void check_round_trip(COHOption& option) {
  CGuMemoryStream out;
  if (auto* check = dynamic_cast<COHCheckOption*>(&option)) check->WriteValue(out);
  else if (auto* r = dynamic_cast<COHRadioOption*>(&option)) r->WriteValue(out);
  else if (auto* l = dynamic_cast<COHListOption*>(&option)) l->WriteValue(out);
  else static_cast<COHEditOption&>(option).WriteValue(out);
  std::unique_ptr<COHOption> back(option.GetDescriptor()->CreateOption(1));
  auto* list = dynamic_cast<COHListDescriptor*>(option.GetDescriptor());
  const std::uint32_t file_version = list != nullptr ? list->FileListVersion() : 0;
  if (list != nullptr) {
    CGuMemoryStream current;
    current.WriteUChar(1);
    current.WriteUInt(list->CurrentListVersion());
    CGuMemoryStream in(current.Bytes());
    list->Read(in, 1);
  }
  CGuMemoryStream in(out.Bytes());
  back->ReadValue(in, 0);
  if (!in.AtEnd()) wrong("a written value record read back short", option.GetDescriptor());
  std::unique_ptr<COHOption> copy(option.Clone());
  if (back->AssignTo(*copy)) wrong("a value changed through a write and a read", option.GetDescriptor());
  if (list != nullptr) {
    // Back to the version the input set, which may be newer than the list's.
    CGuMemoryStream restore;
    restore.WriteUChar(1);
    restore.WriteUInt(file_version);
    CGuMemoryStream again(restore.Bytes());
    try {
      list->Read(again, 1);
    } catch (const CGiMessageException&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGuMemoryStream stream(data, size);
  COHOptionDescriptor* const* kDescriptors = descriptors();
  // Each run starts from lists that have read no stored version.
  for (std::size_t i = 0; i < kCount; ++i) {
    COHOptionDescriptor* d = kDescriptors[i];
    if (auto* list = dynamic_cast<COHListDescriptor*>(d)) {
      CGuMemoryStream current;
      current.WriteUChar(1);
      current.WriteUInt(list->CurrentListVersion());
      CGuMemoryStream in(current.Bytes());
      list->Read(in, 1);
    }
  }
  for (int records = 0; records < 64 && !stream.AtEnd(); ++records) {
    const unsigned char selector = stream.GetByte();
    COHOptionDescriptor* descriptor = kDescriptors[(selector & 0x7F) % kCount];
    try {
      if (selector & 0x80) {
        descriptor->Read(stream, 1);
        continue;
      }
      std::unique_ptr<COHOption> option(descriptor->CreateOption(selector & 1));
      option->ReadValue(stream, 0);
      check_fits(*option);
      check_round_trip(*option);
    } catch (const CGiMessageException&) {
    } catch (const CArchiveException&) {
      break;
    }
  }
  return 0;
}
