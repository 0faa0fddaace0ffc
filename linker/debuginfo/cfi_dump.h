// Call-frame records in the output phase's record loop: each module's
// records are read by a reader of its own (the modules of an input file
// with option bit 1 share one), with the run's block store, and each frame
// goes to the output filter when it wants call-frame information.
#pragma once

#include "linker/debuginfo/cfi_frame_info.h"

namespace linker {

class CfiBlockStore;
class OutputFilterM08;
class VoFromSymbolIndex;
class VoLabelTransformer;
struct module_record;
struct stream_M02;

// The labels of a frame, as the record loop hands them on: a label names a
// code place of its module by the module's own numbers, and every output of
// this linker writes a module's places under those numbers, so each label
// stands for itself. This is the one place where an output that numbers
// them apart would map them.
class ChangeLabelM08 : public VoLabelTransformer {
 public:
  VoLabel Transform(const VoLabel& label) override { return label; }
};

// Brackets one Dumper run; every reader ends with the run.
void begin_cfi_dump(CfiBlockStore* blocks);
void end_cfi_dump();

// The t_call_frame_info record whose tag was just read. Labels go through
// the transformer when there is one.
void dump_call_frame_info(stream_M02& stream, const module_record& module,
                          OutputFilterM08& filter, VoFromSymbolIndex& symbols,
                          VoLabelTransformer* labels = nullptr);

}  // namespace linker
