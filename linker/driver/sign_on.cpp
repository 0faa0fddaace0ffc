/*
 * Writes the lines one at a time, fetching the agent once before the loop so that they all go to
 * the same place, the agent or standard output.
 */
#include "linker/driver/sign_on.h"

#include <cstdio>
#include <string>

#include "linker/driver/ide_agent.h"
#include "linker/driver/product_text.h"

namespace linker {

void print_sign_on() {
  const std::string lines[] = {"", std::string("     ") + kProductLine,
                               std::string("     ") + kNoticeLine};
  runtime::KeConsoleAgent* agent = ide_agent();
  for (const std::string& line : lines) {
    if (agent != nullptr) {
      agent->Message(runtime::kKindText, line.c_str(), nullptr, nullptr, 0, 0, 0, 0);
    } else {
      std::printf("%s\n", line.c_str());
    }
  }
}

}  // namespace linker
