#include "linker/debuginfo/rc_object.h"

#include "linker/driver/internal_error.h"

namespace linker {

void GeRcObjectShare::release() const {
  // A release without a reference would free an object somebody else holds.
  if (count_ == 0) internal_error("GeRcObjectShare::release", "Release without reference", 0, 0);
  if (--count_ == 0) delete this;
}

}  // namespace linker
