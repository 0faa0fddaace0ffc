// The expression-tag interpreter. GetStackTag reads one tag of a relocation
// expression with its operands and applies it to a stack. The context an
// expression needs ("$", the addresses of segment parts and externals) comes
// through virtual operations, so the same interpreter serves the output
// phase (this class), trial evaluation (RangeChecker, StepTag) and
// placement, which answers from tentative addresses.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "linker/placement/area_address.h"
#include "linker/placement/vorda_read_state.h"
#include "linker/placement/vorda_stack_handler.h"

namespace linker {

class OutputFilterM08;
struct segment_record;
struct global_name_record;
struct stream_M02;

class StackHandler {
 public:
  explicit StackHandler(bool suppressed = false) : suppressed_(suppressed) {}
  virtual ~StackHandler() = default;

  // True, except for t_try and macro references, which give the result of
  // their evaluation. Without the report flag pops write no bytes and range
  // checks report nothing.
  virtual bool GetStackTag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                           VordaStackHandler& stack, OutputFilterM08* filter, bool report);
  virtual bool IsSuppressed() const { return suppressed_; }
  // One tag of a trial evaluation: pops write nothing and macro references
  // fail on a failing range check.
  virtual bool StepTag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                       VordaStackHandler& stack, OutputFilterM08* filter, bool report);
  // Runs a macro on the read state and puts stack and check counter back;
  // gives the validity the run reached.
  virtual bool TryMacro(std::uint32_t macro, vorda_read_state_M08& state, OutputFilterM08* filter);
  virtual AreaAddress PartAddress(std::int32_t part, std::int32_t offset);
  virtual AreaAddress CurrentAddress();
  virtual const segment_record* CurrentPart();
  virtual bool Try(stream_M02& stream, vorda_read_state_M08& state, VordaStackHandler& stack,
                   OutputFilterM08* filter, bool report);
  virtual std::int32_t CurrentPartIndex();
  virtual AreaAddress ExternalAddress(std::uint32_t index, bool check);
  virtual const global_name_record* ExternalName(std::uint32_t index);

  // The bounds of the module's tables, for the checks of corrupt data.
  virtual bool HasPart(std::int32_t part);
  virtual std::uint32_t ExternalCount();

 protected:
  bool RangeCheck(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                  VordaStackHandler& stack, OutputFilterM08* filter, bool report);
  bool MacroReference(std::uint32_t macro, vorda_read_state_M08& state, VordaStackHandler& stack,
                      OutputFilterM08* filter, bool report);

  bool suppressed_;
};

// Decides range checks instead of reporting them: a failing check fails
// the evaluation.
class RangeChecker : public StackHandler {
 public:
  explicit RangeChecker(bool suppressed) : StackHandler(suppressed) {}
  bool GetStackTag(stream_M02& stream, std::uint8_t tag, vorda_read_state_M08& state,
                   VordaStackHandler& stack, OutputFilterM08* filter, bool report) override;
};

inline constexpr std::uint32_t kNoCheckLimit = std::numeric_limits<std::uint32_t>::max();

// A macro reference chain (a macro that uses a macro ...) may be this deep.
inline constexpr int kVordaMacroNestingLimit = 16;
// Texts of error 113 for macro references; the record loop's expansion of
// record macros uses the same.
inline constexpr char kUndefinedMacroFormat[] = "Undefined VORDA macro %d";
inline constexpr char kMacroNestingText[] = "VORDA macro nesting too deep";
// A t_try inside an alternative of a t_try ... may be this deep; a deeper
// one is a corrupt record (error 8).
inline constexpr int kTryNestingLimit = 64;

// Runs an expression macro's program tag by tag until its 0xFF, until the
// stack becomes invalid, or until the read state's check counter reaches
// the limit. With the report flag an invalid end is error 138.
bool run_stack_program(std::uint32_t macro, VordaStackHandler& stack, vorda_read_state_M08& state,
                       OutputFilterM08* filter, std::uint32_t check_limit, bool report,
                       StackHandler& handler);

// "0x" and upper-case hexadecimal digits above 9, else the decimal digit.
std::string hex_literal_text(std::uint32_t n);
// "0x%lx-0x%lx" of the bounds read as unsigned 32-bit numbers.
std::string range_text(std::int32_t low, std::int32_t high);

// The text a t_stack_error record sets; range errors print it. Reset at the
// start of every run by start_expression_run.
const std::string& stack_error_text();
void set_stack_error_text(std::string text);

// Back to no macro running (start of a run).
void reset_macro_nesting();

// Start of a run: takes the link time from the clock, clears the stack-error
// text and the macro and t_try nesting depths.
void start_expression_run();

}  // namespace linker
