// What the optimizer needs of the front end besides the record layouts:
// its diagnostics and the few object queries. The back-end pass binds the
// compiler's own routines; unit tests bind fakes, so the model can be
// exercised on hand-made trees.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/optimizer/cvm_view.h"

namespace optimizer {

struct Services {
  // A numbered warning at a source line; the compiler's routine honours
  // letter W and the warnings switch.
  void (*warning_at_line)(int number, std::int32_t line);
  // Ends the compile with the internal-error status; never returns.
  void (*internal_error)(const char* function, const char* text, int p0, int p1);
  // The object named by an address record is volatile.
  bool (*is_volatile_object)(const Am* am);
  // A line marker becomes the diagnostic position.
  void (*set_current_line)(const CvmRecord* marker);
  // The side-effect class of an intrinsic call (bits 1 and 2); null: bit 2.
  int (*intrinsic_effects)(const CvmRecord* call);
  // A new label CVM (word 0, no references) with a new label am of the kind.
  CvmRecord* (*new_label_cvm)(int kind);
  // A record and its operand subtrees go back to the back end's free lists
  // (null: they are dropped).
  void (*return_tree)(CvmRecord* record);
  // A new full CVM record for the optimizer's rewrites.
  CvmRecord* (*new_cvm)();
  // Memory that lives as long as the compile (float values, address records).
  void* (*allocate)(std::size_t bytes);
  // A ?: record made by the optimizer joins the function's qmark list.
  void (*add_qmark)(CvmRecord* qmark);
  // The target description record's feature bits.
  std::uint32_t feature_bits;
  // The back end's own label references (null: the optimizer's links).
  void (*setup_label)(CvmRecord* record, Am* label);
  void (*delete_connection)(CvmRecord* record, Am* label);
  // The code generator compiles records of the op (null: every op).
  bool (*generates_op)(std::int32_t op);
  // The object named by an address record is a pointer, or an array of
  // pointers, to a volatile object (null: never).
  bool (*points_to_volatile)(const Am* am);
};

// Binds the compiler's own routines; at the start of every module.
void bind_compiler_services();

void bind_services(const Services& services);
const Services& services();

[[noreturn]] void internal_error(const char* function, const char* text, int p0 = 0, int p1 = 0);
void warning_at(int number, std::int32_t line);

// The line of a line marker record.
inline std::int32_t marker_line(const CvmRecord* marker) { return marker->parst; }

}  // namespace optimizer
