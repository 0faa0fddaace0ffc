// The object-format record of a module's line sequence (t_source_line_sequence,
// tag 0xD6): a directory table, a file table and the builder calls that
// rebuild the sequence.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "linker/debuginfo/line_sequence.h"
#include "linker/elf/output_buffer.h"

namespace linker {

inline constexpr std::uint8_t kSourceLineSequenceTag = 0xD6;

// Decodes one payload (the bytes after the record's length) into the
// builder. The files made for the payload go to `files` when given.
void read_vorda_line_sequence(std::span<const std::uint8_t> payload,
                              std::vector<RcPtr<DiFile>>* files,
                              DiSourceLineSequence::Builder& builder);

// Appends one complete record for the sequence: tag, length, payload.
void encode_line_sequence_start(const DiSourceLineSequence& sequence,
                                object_format_output_buffer& buffer);

namespace OgVordaSourceLineSequenceA {

// Collects the files a sequence names, in creation order.
class FileCollector : public DiSourceLineSequence::Builder {
 public:
  void Enter(std::uint32_t, std::uint32_t, DiFile* f) override { Add(f); }
  void Leave() override {}
  void Switch(std::uint32_t, DiFile* f, std::uint32_t) override { Add(f); }
  const std::set<DiFile*, DiFileCreationLess>& Files() const { return files_; }

 private:
  void Add(DiFile* f) {
    if (f != nullptr) files_.insert(f);
  }
  std::set<DiFile*, DiFileCreationLess> files_;
};

// Writes the builder calls as the record's instructions.
class SeqInstr : public DiSourceLineSequence::Builder {
 public:
  SeqInstr(object_format_output_buffer& buffer,
           const std::unordered_map<const DiFile*, std::uint32_t>& numbers)
      : buffer_(buffer), numbers_(numbers) {}
  void Enter(std::uint32_t a, std::uint32_t b, DiFile* f) override;
  void Leave() override;
  void Switch(std::uint32_t a, DiFile* f, std::uint32_t c) override;

 private:
  void PutFile(const DiFile* f);
  object_format_output_buffer& buffer_;
  const std::unordered_map<const DiFile*, std::uint32_t>& numbers_;
};

}  // namespace OgVordaSourceLineSequenceA

}  // namespace linker
