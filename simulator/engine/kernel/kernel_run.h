// The kernel's frame: the command line, start-up, batch mode and shut-down.
#pragma once

#include <cstdint>
#include <string>

namespace rimz80 {

struct CommandLineResults {
  bool batch = false;
  std::string batch_log;
  bool batch_log_given = false;
  uint32_t max_cc = 0;
  bool max_cc_given = false;
  std::string setup_file;
  bool setup_given = false;
  int program_files = 0;
};

CommandLineResults& command_line_results_M00();

uint16_t processCommandLine_M00(const char* command, char* program_name);
uint16_t startKernel_M00(const char* program, uint8_t notify, uint32_t* flags);
// Shut-down; does nothing once the kernel has been shut down.
void exitKernel_M00();

// Every piece of run state back to its state when the driver is loaded.
void reset_kernel_M00();

}  // namespace rimz80
