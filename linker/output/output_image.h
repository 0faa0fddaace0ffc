// The image the record loop builds for the hex and binary writers: the
// output bytes as runs of contiguous addresses, kept in an ordered map keyed
// by (area, address, creation sequence). Bytes that follow on from the run
// written last are appended to it in place, so a map node stands for a run,
// never for a byte, and each new run costs one map insertion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "linker/placement/area.h"

namespace linker {

struct ImageRun {
  VoArea area;
  std::uint64_t address = 0;   // of the first byte
  std::uint32_t sequence = 0;  // creation order, from 0
  std::string segment;         // the segment of the first byte (warnings name it)
  std::vector<std::uint8_t> bytes;

  // One past the last byte.
  std::uint64_t end() const { return address + bytes.size(); }
};

class OutputImage {
 public:
  OutputImage() = default;
  OutputImage(const OutputImage&) = delete;
  OutputImage& operator=(const OutputImage&) = delete;

  // Adds bytes at (area, address). They extend the run written last when
  // they start where it ends in the same area; otherwise they start a new
  // run, even over bytes the image holds already (the writers decide what
  // overlapping content means for their format).
  void Put(VoArea area, std::uint64_t address, const std::uint8_t* bytes, std::size_t count,
           std::string_view segment = {});
  void Put(VoArea area, std::uint64_t address, std::uint8_t byte, std::string_view segment = {}) {
    Put(area, address, &byte, 1, segment);
  }

  // The run that holds the byte at (area, address), the one made last
  // where runs overlap; null when no run holds it.
  const ImageRun* RunAt(VoArea area, std::uint64_t address) const;
  // Replaces the byte where a run holds it (the one made last), else adds it.
  void Overwrite(VoArea area, std::uint64_t address, std::uint8_t byte,
                 std::string_view segment = {});

  bool empty() const { return runs_.empty(); }
  std::size_t run_count() const { return runs_.size(); }
  // Bytes held, overlapping ones counted each time.
  std::uint64_t byte_count() const { return byte_count_; }

  // The runs in address order (area, then address, then creation), or, with
  // sorted false, in the order they were made.
  template <class Visit>
  void ForEachRun(bool sorted, Visit visit) const {
    if (sorted) {
      for (const auto& entry : runs_) visit(entry.second);
      return;
    }
    for (const ImageRun* run : made_) visit(*run);
  }

  void Clear();

 private:
  struct Key {
    VoArea area;
    std::uint64_t address;
    std::uint32_t sequence;
    friend bool operator<(const Key& a, const Key& b) {
      if (!(a.area == b.area)) return a.area < b.area;
      if (a.address != b.address) return a.address < b.address;
      return a.sequence < b.sequence;
    }
  };

  std::map<Key, ImageRun> runs_;
  std::vector<const ImageRun*> made_;  // map nodes never move
  ImageRun* current_ = nullptr;        // the run written last
  std::uint64_t longest_run_ = 0;      // bounds the search of RunAt
  std::uint64_t byte_count_ = 0;
};

}  // namespace linker
