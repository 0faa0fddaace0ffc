// The view of the loaded program that symbol lookup and run control need:
// modules, symbols by name and by address, statements and functions, as
// plain records. The driver's view reads the program database; tests
// install small fakes with set_program_view.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace rimz80 {

struct ProgramModule {
  const void* handle = nullptr;
  const char* name = "";
  uint8_t debug_level = 255;       // 255: no debug information
  bool high_optimisation = false;  // compiled with high optimisation
  bool promable = true;            // flag word bit 0
  bool assembler_level = true;     // no C-level debug information
};

struct ProgramSymbol {
  const void* handle = nullptr;
  const char* name = "";
  uint8_t kind = 0;
  uint32_t value = 0;
  uint8_t memory_class = 0;
  const void* owner_module = nullptr;  // the module the symbol belongs to
  bool register_constant = false;      // kinds 9 and 11
};

struct ProgramStatement {
  uint32_t address = 0;
  uint8_t kind = 0;  // 9 and 13: return statements
  const char* file_short_name = "";
  uint32_t line = 0;
  const char* module_name = "";
  const void* function = nullptr;  // ProgramFunction handle, or null
  const char* function_name = nullptr;
  bool assembler_statement = true;
};

struct ProgramFunction {
  const void* handle = nullptr;
  const void* module = nullptr;
  const char* module_name = "";
  const char* name = "";
  const char* declaration = "";  // the declaration text of a C function
  uint32_t entry = 0;            // address of the entry statement
  bool assembler_level = true;   // belongs to an assembler-level module
};

class ProgramView {
 public:
  virtual ~ProgramView() = default;
  virtual std::vector<ProgramModule> modules() const;
  // The symbols of a name, most recently made first.
  virtual std::vector<ProgramSymbol> symbols_named(std::string_view name) const;
  // The symbol entries at an address, in the order they were made.
  virtual std::vector<ProgramSymbol> symbols_at(uint32_t address, uint8_t memory_class) const;
  // A live statement exactly at the address (memory class 1).
  virtual bool statement_at(uint32_t address, ProgramStatement& statement) const;
  // The module of the statement at the current position.
  virtual const void* current_module() const { return nullptr; }
  virtual std::vector<ProgramFunction> functions() const;
  // One function by its handle; false when the handle names none.
  virtual bool function(const void* handle, ProgramFunction& function) const;
  virtual std::vector<ProgramStatement> function_statements(const void* function) const;
  // The function whose code holds the address.
  virtual const void* function_at(uint32_t address) const;
  // Whether the address lies in a code range of the program.
  virtual bool in_code(uint32_t) const { return true; }
};

ProgramView& program_view();
// Null goes back to the driver's view.
void set_program_view(ProgramView* view);

}  // namespace rimz80
