// A reference to a type as the object model holds it: a record pointer and
// a code (below 99 a basic type code, 99 a type record, 100 and more a
// module type index not yet resolved). The type model gives it meaning.
#pragma once

#include <cstdint>

namespace linker {

struct type_record;
struct scoped_name;

struct type_ref {
  type_record* record = nullptr;
  std::int32_t code = 0;  // 0: no type
};

}  // namespace linker
