// The macro language's records and the state it keeps between calls: the
// macro registry, macro variables with their value table, call frames and
// the reader of macro texts. Everything here is rebuilt at kernel start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "simulator/debugger/expr/expr_operand.h"
#include "simulator/debugger/expr/scanner.h"
#include "simulator/debugger/program_db/program_db.h"

namespace rimz80::macros {

// --- kinds and masks ---------------------------------------------------------------
enum FormalKind : uint8_t {
  kFormalVariable = 1,
  kFormalFileHandle = 2,
  kFormalString = 3,
  kFormalPredef = 4,
  kFormalExpr = 5,
};

enum VariableState : uint8_t { kPlainValue = 1, kFileHandle = 2, kStringValue = 3 };

enum SymbolKinds : uint8_t { kGlobalVariable = 19, kMacroName = 20, kLocalVariable = 21 };

constexpr uint16_t kAnyState = 255;
constexpr uint16_t kRunLevels = 24;     // assembler and source level
constexpr uint16_t kAfterStart = 94;    // first load .. exit, without the start
constexpr uint16_t kStartOnly = 1;

constexpr int kValueSlots = 1024;
constexpr int kMaxActiveCalls = 128;

// Statement modes and results.
enum StatementResult : int { kBreak = 1, kContinue = 2, kExecuted = 3, kSkipped = 4, kReturn = 5 };
constexpr int kExecute = 3;
constexpr int kParseOnly = 4;

// --- records --------------------------------------------------------------------------
struct MacroRecord;

// A macro variable: a symbol record of kind 19, 20 or 21 whose value is the
// index of its slot in the value table; the symbol's owner field points back
// at this record.
struct MacroVariable {
  symbol_rec_M01 symbol{};
  uint8_t state = kPlainValue;
  std::string text;               // a string parameter's text
  bool in_use = false;
};

struct Formal {
  std::string name;
  uint8_t kind = kFormalExpr;
};

struct BoundArgument {
  uint8_t kind = 0;
  MacroVariable* variable = nullptr;  // kinds 1 and 2
  std::string text;                   // kinds 3 and 4
  uint32_t value = 0;                 // kind 5
};

using SystemHandler = void (*)(const std::vector<BoundArgument>& arguments);

struct MacroRecord {
  std::string name;
  const std::string* file = nullptr;  // an entry of the macro-file list; null for system macros
  uint16_t mask = kAnyState;
  std::vector<Formal> formals;
  std::string signature;
  std::string text;                   // from the name to the body's closing brace
  std::size_t body_offset = 0;        // of the body's opening brace in text
  int row = 0, column = 0;            // of the definition's first character
  int body_row = 0, body_column = 0;  // of the body's opening brace
  SystemHandler handler = nullptr;
  MacroVariable* result = nullptr;    // kind 20
};

// One active macro call.
struct CallFrame {
  CallFrame* previous = nullptr;
  MacroRecord* macro = nullptr;
  MacroVariable* result = nullptr;
  std::vector<MacroVariable*> parameters;          // in parameter order
  std::vector<symbol_rec_M01*> argument_symbols;   // one per parameter
  std::vector<MacroVariable*> locals;              // `var`s of the running body
  SavedParseState saved_scan;
  bool holds_scan = false;
  bool body_running = false;
};

// A place in the text being read.
struct ReadPosition {
  std::size_t pos = 0;
  int row = 1, column = 1;
};

struct ReaderState {
  const char* text = nullptr;
  ReadPosition at;
  ReadPosition mark;
  int token = 0;
  int keyword = -1;
  bool in_string = false;
  int loops = 0;
  const MacroRecord* macro = nullptr;  // the macro being executed
  const std::string* file = nullptr;   // the file being read or executed
  bool defining = false;               // a definition's body is being parsed
  std::vector<std::string> declared;   // formals and `var`s of that definition
};

// --- state ------------------------------------------------------------------------------
using MacroIndex = std::unordered_map<std::string, std::size_t>;
using MacroIndexNode = MacroIndex::node_type;

struct MacroState {
  std::vector<std::unique_ptr<MacroRecord>> macros;  // registration order
  MacroIndex macro_index;
  std::vector<MacroVariable*> globals;
  std::unordered_map<std::string, MacroVariable*> global_index;
  std::vector<std::unique_ptr<MacroVariable>> variable_pool;
  std::vector<MacroVariable*> free_variables;
  struct Slot {
    uint32_t high = 0, low = 0;
  };
  Slot slots[kValueSlots];
  std::vector<uint32_t> free_slots;
  std::vector<std::unique_ptr<std::string>> files;  // sorted by name
  std::vector<std::unique_ptr<CallFrame>> frame_pool;
  std::vector<CallFrame*> free_frames;
  CallFrame* top = nullptr;       // innermost frame on the stack
  CallFrame* current = nullptr;   // the frame whose macro runs
  int depth = 0;
  bool strings_accepted = false;
  ReaderState reader;
  std::string hooks[7];
  std::string last_error_text;
  int last_error_number = 0;
  std::string position_scratch;
};

MacroState& state();
void reset_macro_state();
// A copy of a system macro's record, and a variable record for
// new_macro_variable to overwrite; both reuse the records of the state a
// reset dropped.
std::unique_ptr<MacroRecord> new_system_record(const MacroRecord& model);
std::unique_ptr<MacroVariable> new_variable_record();
// Enters a name that is not in the macro index yet.
void index_new_macro(const std::string& name, std::size_t place);

// --- registry (registry.cpp) -----------------------------------------------------------
MacroRecord* find_macro(const std::string& name);
std::string signature_of(const std::vector<Formal>& formals);
// Makes the result variable and enters the record; a user macro is announced.
MacroRecord* register_macro(std::unique_ptr<MacroRecord> record);
void delete_macro(MacroRecord* record, bool unlink);
// Deletes every user macro, every global variable and the macro-file list.
void drop_user_macros();
bool macro_active(const MacroRecord* record);

// --- variables (variables.cpp) ---------------------------------------------------------
// The name is interned, unless its index in the expression name table is
// given.
MacroVariable* new_macro_variable(const std::string& name, uint8_t kind, int64_t name_index = -1);
void free_macro_variable(MacroVariable* variable);
MacroVariable* variable_of(const symbol_rec_M01* symbol);
const char* variable_name(const MacroVariable* variable);
MacroState::Slot& slot_of(const MacroVariable* variable);
void set_variable_value(MacroVariable* variable, uint32_t low, uint32_t high);
MacroVariable* find_global(const std::string& name);
MacroVariable* find_local(const std::string& name);
// A global variable of that name: announced when new, else the redefinition
// is reported and the old one kept.
void declare_global(const std::string& name);
void declare_local(const std::string& name);
void read_macro_variable_M32(expr_operand_M32& op, int call);
void write_macro_variable_M32(expr_operand_M32& value, const expr_operand_M32& target);
// Stores an operand's value (word 0, high word 0) and type into the variable.
void store_frame_result_M32(MacroVariable* variable, expr_operand_M32& op);
// Evaluates the text into the innermost frame's result variable.
void evaluate_into_frame_M32(const char* text);

// --- reader (reader.cpp) -------------------------------------------------------------------
int next_char();
int peek_char();
// The next macro token (classes 1 to 9); words that are not keywords and
// other printable characters leave the read position at the mark.
int next_macro_token();
void return_to_mark();
// The word at the read position (error 121 with what when there is none).
std::string read_word(const char* what);
// An expression text from the read position; its end class is the current
// token.
std::string read_expression_text();
// A string literal whose opening quote has been read.
std::string read_string_literal();
void skip_blanks();
[[noreturn]] void error_with_text(int number, const std::string& text);
std::string position_text();
// Writes the format (one %s for the name) and the tail to the host output.
void host_line(const char* format, const std::string& name, const std::string& tail);

// --- statements (statements.cpp) ---------------------------------------------------------
int statement(int mode);
int block(int mode);
// Evaluates an expression text of a statement (an empty text is nothing).
void evaluate_statement_text(const std::string& text, expr_operand_M32& op);
bool condition_true(const std::string& text);

// --- calls (calls.cpp) ---------------------------------------------------------------------
void install_evaluator_hooks();
void run_macro_body();
void release_frames(int all);

// --- system macros (system_macros.cpp) --------------------------------------------------
void register_system_macros();
void set_result_text(const std::string& expression);

// --- files and hooks (macro_files.cpp) ---------------------------------------------------
void read_macro_file(const char* name);
void look_up_hooks();
// A test seam: where the text of a macro file comes from (null: the file).
using MacroTextSource = bool (*)(const char* name, std::string& text);
void set_macro_text_source(MacroTextSource source);

}  // namespace rimz80::macros
