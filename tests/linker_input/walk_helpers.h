// Walks fixture-made record bodies over memory.
#pragma once

#include <cstdint>

#include "linker/input/format/record_walker.h"
#include "linker/input/format/record_index.h"
#include "tests/support/fixture_writer.h"

namespace linker_input_test {

struct Walked {
  vorda::WalkOutcome outcome;
  std::size_t consumed;
};

// The bytes after the tag, walked with the widths of the writer's version.
inline Walked walk_body(std::uint8_t tag, const vorda_fixture::FixtureWriter& body) {
  const vorda::RecordIndex& index = vorda::standard_record_index();
  const auto& bytes = body.bytes();
  vorda::MemorySource source(bytes.data(), bytes.size());
  const vorda::WalkOutcome outcome =
      vorda::walk_record(source, index, index.Row(tag)->syntax.data(),
                         vorda::FieldWidths::ForVersion(body.version()), tag);
  return {outcome, static_cast<std::size_t>(source.Position() - bytes.data())};
}

}  // namespace linker_input_test
