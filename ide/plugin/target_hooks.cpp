#include "ide/plugin/target_hooks.h"

#include "ide/plugin/general_options.h"

namespace {

// By processor id (rows) and memory model id (columns).
constexpr const char* kCommandFiles[2][2] = {
    {"lnkz80.xcl", "lnkz80b.xcl"},
    {"lnk64.xcl", "lnk64b.xcl"},
};

bool is_model(std::int32_t id) { return id == 0 || id == 1; }

}  // namespace

CString DebugOutputExtension() { return ".d01"; }
CString TargetOutputExtension() { return ".a01"; }
unsigned char DebugInfoSecondDefault() { return 1; }
unsigned int OutputFormatDefault() { return 8; }
CString FillerByteDefault() { return "0x76"; }

CString DefaultLinkerCommandFile(ConfigurationContext& context) {
  const std::int32_t processor = OGVariantProcessor.SelectedId(context);
  const std::int32_t memory = OGVariantMemory.SelectedId(context);
  CString file = "$TOOLKIT_DIR$\\UCXZ80\\";
  if (is_model(processor) && is_model(memory)) file += kCommandFiles[processor][memory];
  return file;
}

void AddTargetLinkerOptions(PageSection&, int) {}
