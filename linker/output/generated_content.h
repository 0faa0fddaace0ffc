// The content of an output that no object record writes: image input
// files, filler bytes ("-H") and "-K" copies, and the check that every
// piece of content keeps to one physical range when the output translates.
#pragma once

namespace linker {

class OutputImage;
struct module_record;

// A module made for "--image_input": its file's bytes are the content of
// its one part.
bool is_image_input_module(const module_record& module);
void dump_image_input_module(const module_record& module, OutputImage& image, bool translating);

// The filler parts on the master segment list: each byte from the "-H"
// string at its address.
void dump_filler_parts(OutputImage& image, bool translating);

// The "-K" copies on the master segment list: the bytes the image holds
// for each copy's source, at the copy's addresses. With only_checksums,
// just the copies of checksum parts, written over what they held: the
// checksums are stored after the copies were made.
void dump_duplicate_parts(OutputImage& image, bool translating, bool only_checksums);

// Error 121 (fatal) for a segment part or absolute content of the program
// that would land in more than one physical range; fillers are exempt.
void check_content_translation();

}  // namespace linker
