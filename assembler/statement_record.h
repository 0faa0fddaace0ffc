// The records of a segment's chain: statement records, marker records and
// the machine records of the object writer share one header. Pass 1 makes
// one statement record per source statement; the offset passes, the object
// writer and the listing walk the chains.
#pragma once

#include <cstdint>

namespace assembler {

struct ExpressionNode;
struct OperandRecord;
struct IdentNode;
struct InstructionForm;  // the back end's description of an instruction
// The back end's own state in every statement record.
struct BackEndBlock {
  std::uint8_t jump_optimisation;  // the OPT switch when the statement was read
};

inline constexpr std::int32_t kStatementTag = -500;

enum MarkerCode : std::int32_t {
  kChainEnd = -127,
  kProgramModuleStart = -101,
  kLibraryModuleStart = -100,
  kSegmentDeclaration = -102,
  kSegmentCodeStart = -103,
};

enum StatementKind : std::uint16_t {
  kUnclassified = 0,
  kAsegOrigin = 1,
  kInstruction = 2,
  kBadInstruction = 3,
  kOrg = 4,
  kLabelAlone = 5,
  kGeneratedDeclaration = 6,
  kStorage = 7,
  kDirective = 8,
  kEmptyLine = 9,
  kAlignment = 10,
  kSegmentPart = 11,
  kModuleStart = 12,
  kNoCode = 17,
};

struct ChainRecord {
  ChainRecord* next;
  ChainRecord* previous;
  std::int32_t tag;  // kStatementTag, a marker code, or a machine record's byte count
  // Where alignment would leave a gap: the segment of a statement or a
  // marker; a machine record's bytes begin here.
  union {
    std::int32_t segment;
    std::uint8_t first_bytes[4];
  };
};

struct DiagnosticLine {
  const char* text;  // at most 128 characters
  DiagnosticLine* next;
};

enum Severity : std::int16_t { kNoDiagnostic = 0, kWarningSeverity = 1, kErrorSeverity = 2 };

// The statement's line. Its file, number and severity are held with the
// record's other numbers, what was reported on it with the statement's
// parts.
struct LineBlock {
  const char* text;  // the line with its line feed, or a generated line
};

struct LabelListCell;
struct StorageList;
struct MacroCallPosition;

// The parts only some statements have (labels, diagnostics, origin and
// segment statements, alignment and storage statements, cycle counters,
// generated lines): a block of their own, made when the first of them is
// set, keeps them out of the record of every other statement.
struct StatementParts {
  LabelListCell* labels;
  DiagnosticLine* diagnostics;
  ExpressionNode* origin;
  ExpressionNode* alignment;
  StorageList* storage;
  ExpressionNode* cycle_counter;
  const MacroCallPosition* macro_call;
};

// Fields are grouped by width, so that a record per statement carries no
// padding between them; the small numbers and switches take a byte each.
struct StatementRecord : ChainRecord {
  std::int32_t end_offset;  // offset just after the statement; the origin of an origin statement
  std::int32_t size;
  std::uint32_t listing_flags;
  std::int32_t line_number;  // of the statement's line
  std::uint32_t file_number;  // of the line's file: statement_file() gives its name
  std::uint16_t min_cycles;
  std::uint16_t max_cycles;
  std::uint16_t operand_count;
  std::uint16_t label_column;
  std::uint16_t operation_column;
  std::uint16_t operand_column;
  std::int8_t severity;  // the worst diagnostic of the line
  std::uint8_t kind;     // a StatementKind
  std::uint8_t offset_final;
  BackEndBlock back_end;  // held here, not in a block of its own per statement
  std::uint8_t cycle_mode;  // 1 maximum, 2 minimum, 3 mean
  std::uint8_t generated_flags;  // the generated-line flags (macro, repeat, structured)
  std::uint8_t label_flag;
  std::uint8_t size_state;  // 1 final; 2 to be settled by the form's hook
  IdentNode* operation;
  const InstructionForm* form;
  OperandRecord* operands;
  LineBlock line;  // held in the record: every statement has one
  StatementParts* parts;  // null while none is set

  LabelListCell* labels() const { return parts != nullptr ? parts->labels : nullptr; }
  DiagnosticLine* diagnostics() const { return parts != nullptr ? parts->diagnostics : nullptr; }
  ExpressionNode* origin() const { return parts != nullptr ? parts->origin : nullptr; }
  ExpressionNode* alignment() const { return parts != nullptr ? parts->alignment : nullptr; }
  StorageList* storage() const { return parts != nullptr ? parts->storage : nullptr; }
  ExpressionNode* cycle_counter() const { return parts != nullptr ? parts->cycle_counter : nullptr; }
  const MacroCallPosition* macro_call() const { return parts != nullptr ? parts->macro_call : nullptr; }
};
// One record per source statement: its size is most of a large run's memory.
static_assert(sizeof(StatementRecord) <= 104);

}  // namespace assembler
