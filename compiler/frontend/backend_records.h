// The records the front end shares with the optimizer and the code
// generator: the object writer's records in the CVM list (machine,
// reference, label, alternative and variable-location records), the
// function-entry record and the hook record of the back-end pass. They are
// CVM records; the accessors below name their fields, so no stage reads
// a record by field position.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compiler/frontend/cvm.h"
#include "compiler/frontend/function_records.h"

namespace compiler {

struct Am;

// Ops of the object writer's records; a machine record's op is its byte
// count (0 to 1024).
enum ObjectRecordOp : std::int32_t {
  kCvmAlternative = -1,
  kCvmSourceLine = -2,
  kCvmLabel = -3,
  kCvmStatementPosition = -4,
  kCvmVariableLocation = -42,
  kCvmFunctionEnter = -144,
  kCvmFunctionEnd = -146,
};

// Relocation types of reference records and of dump_rel_obj_M23.
enum RelocationType : std::int32_t {
  kRel8 = -5,
  kRel16 = -6,
  kRelByte3Operator = -7,
  kRelLowWord = -8,
  kRel32 = -9,
  kDistance8 = -10,
  kDistance16 = -11,
  kDistance32 = -12,
  kRelLow = -13,
  kRelHighLow = -14,
  kRelByte3 = -15,
  kPosition8 = -16,
  kPosition16 = -17,
  kPosition32 = -18,
  kRel24 = -43,
  kDistance24 = -44,
  kPosition24 = -45,
};

inline constexpr int kMachineRecordSize = 1024;
inline constexpr int kListingTextSize = 256;

inline bool is_machine_record(const CvmRecord* r) { return r->op >= 0; }
inline bool is_reference_record(const CvmRecord* r) {
  return (r->op >= -18 && r->op <= -5) || (r->op >= -45 && r->op <= -43);
}

// Machine record: op = byte count, left = the bytes, right = the text line.
inline std::uint8_t* machine_bytes(const CvmRecord* r) { return static_cast<std::uint8_t*>(r->left); }
inline const char* machine_text(const CvmRecord* r) { return static_cast<const char*>(r->right); }

// Reference record: left = target (null for a position-relative value),
// right = offset of the value in the machine record, info = that record,
// word = the value known so far; aux = bytes the patch writes (0: by type).
inline Am* reference_target(const CvmRecord* r) { return static_cast<Am*>(r->left); }
inline std::int32_t reference_offset(const CvmRecord* r) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(r->right));
}
inline void set_reference_offset(CvmRecord* r, std::int32_t offset) {
  r->right = reinterpret_cast<void*>(static_cast<std::intptr_t>(offset));
}
inline CvmRecord* reference_machine(const CvmRecord* r) { return reinterpret_cast<CvmRecord*>(r->info); }

// Label record: left = the label am. A label of a function's statements
// whose definition the code generator placed itself at its place in the
// code keeps its record in the list, marked in parst, so that the layout
// and the writer take the definition once.
inline Am* label_am(const CvmRecord* r) { return static_cast<Am*>(r->left); }
inline constexpr std::int32_t kLabelPlacedInCode = 1;
inline bool label_placed_in_code(const CvmRecord* r) { return r->parst == kLabelPlacedInCode; }

// Alternative record: right = kind, info = nesting level, word = the
// machine record open at its begin, value = the record where the second
// sequence starts, left = the data given at its end.
inline CvmRecord* alternative_first(const CvmRecord* r) { return reinterpret_cast<CvmRecord*>(r->word); }
inline CvmRecord* alternative_second(const CvmRecord* r) { return reinterpret_cast<CvmRecord*>(r->value); }
inline int alternative_level(const CvmRecord* r) { return static_cast<int>(r->info); }

// Variable-location record: left = the am, info = the code offset, word =
// the location triple {kind, number, value}.
struct LocationTriple {
  std::uint8_t kind;
  std::uint16_t number;
  std::int32_t value;
};

}  // namespace compiler
