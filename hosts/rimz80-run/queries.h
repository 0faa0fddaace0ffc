// The watch and source queries of rimz80-run: each prints one line (the
// export's status first, fields separated by a tab) on standard output.
#pragma once

#include "hosts/rimz80-run/driver.h"
#include "hosts/rimz80-run/options.h"

namespace rimz80run {

void run_query(const Driver& driver, const Query& query);

}  // namespace rimz80run
