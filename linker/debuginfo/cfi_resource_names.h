// The register names of resource tuples: at the end of the link phase each
// program module that has both kept NAMES sub-records and resource-tuple
// records reads its NAMES blocks again and decodes its tuples against them.
#pragma once

namespace linker {

class CfiBlockStore;

void read_module_resource_names(CfiBlockStore& blocks);

}  // namespace linker
