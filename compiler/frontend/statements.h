// Function bodies and statements: the state of the function being read,
// of the loops and switches around the current statement, the label and
// jump emitters every statement shares, and the switch strategy, which is
// a pure function of the sorted case values and the target's cost tables.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace compiler {

struct Am;
struct CvmRecord;
struct FunctionDescriptor;
struct SymbolNode;
struct Type;

// Label kinds (the kind word of a label am).
enum LabelKind : int {
  kUserLabel = 1, kExitLabel = 2, kThenLabel = 3, kElseLabel = 4, kEndIfLabel = 5, kCaseLabel = 6,
  kSwitchExitLabel = 7, kDefaultLabel = 8, kWhileExitLabel = 9, kWhileContinueLabel = 10, kDoExitLabel = 11,
  kDoContinueLabel = 12, kForExitLabel = 13, kForTopLabel = 14,
};

struct UserLabel {
  int defined = 0;  // 0 not yet; 1 where the code before was unreachable; 2 reachable
  Am* label = nullptr;
  int uses = 0;
  const char* name = nullptr;
  std::uint32_t order = 0;  // first mention, so the end-of-function checks run in source order
};

// One case label. The list by value ends with the default record, whose
// value word is 1 when "default" came before every case.
struct CaseRecord {
  CaseRecord* next;         // by value
  CaseRecord* next_source;  // in source order
  CvmRecord* label;         // the label CVM the case designates
  std::int32_t value;
  int fall_in;  // the statement before the label can complete
  int group;    // the case labels written together share one
};

// The case list of a table switch (-138, -139) once its tree is built, as
// the optimizer and the code generator read it: ascending values, the
// default last, each with the label am it goes to and a word pair the code
// generator may write.
struct SwitchCaseEntry {
  SwitchCaseEntry* next;
  Am* label;
  void* shared;
  std::int32_t value;
};

// Of a switch compiled as a test chain.
struct SwitchHeader {
  std::int32_t low, high;
  Am* default_label;
  std::int32_t tests;
  std::int32_t zero;
};

// The value of every case test.
struct CaseNode {
  CvmRecord* next_test;
  CvmRecord* previous_test;
  Am* target;
  SwitchHeader* header;
};

struct SwitchState {
  int nesting = 0;
  CaseRecord* cases = nullptr;  // by value, ending with the default record
  CaseRecord* default_record = nullptr;
  CaseRecord* first_source = nullptr;
  CaseRecord* last_source = nullptr;
  std::uint32_t mask = 0xffffffff;
  std::uint32_t sign_bit = 0;
  bool has_default = false;
  int case_count = 0;
  CvmRecord* last_case_label = nullptr;  // the label CVM of the previous case label
  int groups = 0;
  // The cases by their comparison key (signed or unsigned by the
  // selector), so entering one costs a logarithmic search.
  std::map<std::int64_t, CaseRecord*>* sorted = nullptr;
};

struct LoopState {
  Am* break_label = nullptr;
  bool break_used = false;
  Am* continue_label = nullptr;
  bool continue_used = false;
  Am* then_label = nullptr;
  Am* else_label = nullptr;
  CvmRecord* last_return = nullptr;
  int return_count = 0;
  int labelled = 0;
};

inline constexpr int kMaxStatementNesting = 256;

struct StatementState {
  Am* function = nullptr;
  FunctionDescriptor* descriptor = nullptr;
  int reachable = 1;
  int labelled = 0;
  int return_count = 0;
  CvmRecord* last_return = nullptr;
  CvmRecord* pending_info = nullptr;  // the statement-information record being filled
  bool first_function_done = false;
  LoopState loop;
  SwitchState sw;
  std::uint16_t loop_weight = 1;
  int nesting = 0;  // statements being read
  std::int32_t auto_offset = 0;
  std::int32_t auto_maximum = 0;
  Am* static_temp_area = nullptr;  // heads the TEMP area of -d autos, made once
  // User labels by name; the entries are dropped at each function end.
  std::unordered_map<const SymbolNode*, UserLabel> user_labels;
  std::uint32_t user_label_order = 0;
};

StatementState& statements();

// Gives a declared object (no function) its segment or frame offset and
// reads its initializer, the current token being '=' when one follows.
void alloc_and_init_M21(Am* am, unsigned storage, bool initialized);

// At the module's end: the TEMP area of -d autos, when it has a size.
void emit_static_temp_area();

// Reads a function body from its '{' (the current token) to its '}'.
void function_body(Am* function);

Am* new_label(int segment, int kind);
void emit_label(Am* label);
void emit_jump(Am* label);
void emit_return();
void statement_info(int flags);
void statement_info_end(int flags);
void next_statement_token(int kind);
void emit_step_mark();
void unreachable_warning();
void drop_cvms_after(CvmRecord* after);
// The label of the current identifier, defined here or used.
Am* user_label(bool define);
CvmRecord* list_tail();
bool no_errors();

void statement();
void compound_statement();
void if_statement();
void while_statement();
void do_statement();
void for_statement();
void goto_statement();
void break_statement();
void continue_statement();
void return_statement();
void keyword_statement();
void switch_statement_M15();
void case_label();
void default_label();

// The switch strategy.
enum class SwitchStrategy { kTestChain, kRangeTable, kValueTable };

struct SwitchCosts {
  std::int16_t table[3];  // T0, by the selector size / 2
  std::int16_t value[3];  // T1
  std::int16_t test[3];   // T2
  std::int16_t case_label_size;
  bool only_value_table, only_range_table, only_test_chain;
  bool speed;
};

struct CaseValue {
  std::int32_t value;
  int group;  // cases with the same group designate one label
};

struct SwitchChoice {
  SwitchStrategy strategy;
  std::uint32_t range_cost, value_cost, chain_cost;
  int tests;  // of a test chain
};

// The cases ascend by value, compared as the selector's sign says; the
// selector size is 1, 2 or 4 bytes.
SwitchChoice choose_switch_strategy(const std::vector<CaseValue>& cases, int selector_size, bool is_signed,
                                    const SwitchCosts& costs);

}  // namespace compiler
