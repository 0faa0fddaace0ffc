// Decoding of statement-info COMMON and data blocks.
#include <limits>

#include "linker/debuginfo/byte_reader.h"
#include "linker/debuginfo/statement_info_codes.h"
#include "linker/debuginfo/statement_info_record.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

// COMMON ids size the registry, so one id cannot ask for a huge table.
constexpr std::uint64_t kMaxCommonId = 65535;

std::uint16_t read_u16_field(ByteReader& in) {
  const std::size_t at = in.Offset();
  const std::uint64_t value = in.Uleb();
  if (value > 0xFFFF) report_malformed(in.Kind(), at);
  return static_cast<std::uint16_t>(value);
}

std::int16_t read_s16_field(ByteReader& in) {
  const std::size_t at = in.Offset();
  const std::int64_t value = in.Sleb();
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    report_malformed(in.Kind(), at);
  }
  return static_cast<std::int16_t>(value);
}

// A range is a divisor of the special opcodes.
std::uint16_t read_range(ByteReader& in) {
  const std::size_t at = in.Offset();
  const std::uint16_t range = read_u16_field(in);
  if (range == 0) report_malformed(in.Kind(), at);
  return range;
}

// The fields come in a fixed order: id, version, address unit, three base and range pairs, opcode
// base, then one count byte for each opcode number below that base. The block enters the registry
// only after it has been read in full.
void read_common_block(ByteReader& in, StatementInfoRegistry& registry) {
  const std::size_t id_at = in.Offset();
  const std::uint64_t id = in.Uleb();
  if (id > kMaxCommonId) report_malformed(in.Kind(), id_at);
  auto block = make_rc<OgVordaStatementInfoCommon>();
  block->version = in.Byte();
  if (block->version != 1) {
    internal_error_diag("Cannot read statement info in format version other than 1");
  }
  const std::size_t unit_at = in.Offset();
  block->address_unit = read_u16_field(in);
  // Code offsets are multiples of the unit; a unit of 0 is no unit.
  if (block->address_unit == 0) report_malformed(in.Kind(), unit_at);
  block->base1 = read_s16_field(in);
  block->range1 = read_range(in);
  block->base2 = read_s16_field(in);
  block->range2 = read_range(in);
  block->base3 = read_s16_field(in);
  block->range3 = read_range(in);
  block->opcode_base = in.Byte();
  block->operand_counts.reserve(block->opcode_base);
  for (unsigned i = 0; i < block->opcode_base; ++i) block->operand_counts.push_back(in.Byte());

  // Ids are indexes: id 5 in an empty registry makes six slots, and slots 0 to 4 stay empty until
  // their own blocks arrive. read_data_block takes an empty slot as an undefined id.
  if (registry.blocks.size() <= id) registry.blocks.resize(id + 1);
  if (registry.blocks[id]) {
    internal_error_f("Multiple statement info COMMON blocks with id %lu",
                     static_cast<unsigned long>(id));
  }
  registry.blocks[id] = std::move(block);
}

// The state of the line program.
struct ProgramRegisters {
  std::uint32_t address = 0;
  std::uint32_t start_line = 0;
  std::uint32_t start_column = 0;
  std::uint32_t end_column = 0;
  std::uint32_t end_line_delta = 0;
  std::int32_t kind = 1;  // SI_SK numbering
  std::int64_t symbol = -1;
  std::int64_t type = -1;
  // Targets of the row being built, by default the step after it; for row 0 that is step 1.
  std::vector<std::int64_t> successors{1};
  std::vector<StepSourceRange> extra_ranges;
  StepPairValue pair;
  std::uint32_t row = 0;
};

// Runs the line program of a data block. Opcodes change the registers in r_, and a row opcode or a
// special opcode turns them into one step of info_ through EmitRow, which then prepares the
// registers for the next row.
class DataBlockReader {
 public:
  DataBlockReader(ByteReader& in, const OgVordaStatementInfoCommon& common,
                  VoFromIndex& translator, const DiSourceLineSequence* sequence,
                  OgStatementInfo& info)
      : in_(in), common_(common), translator_(translator), sequence_(sequence), info_(info) {}

  // No opcode ends the program, so it takes the input to its end and must come last in the
  // payload.
  void Run() {
    while (!in_.AtEnd()) Step(in_.Byte());
  }

 private:
  StepSourceRange Range(std::uint32_t start_line, std::uint32_t start_column,
                        std::uint32_t end_line, std::uint32_t end_column) const {
    const DiSourcePosition start = make_source_position(sequence_, start_line, start_column);
    const DiSourcePosition end = make_source_position(sequence_, end_line, end_column);
    // Line and column are taken back from the positions because make_source_position may have
    // raised the column. A start of 0, 0 loses its sequence, so the end's is used; when both are
    // 0, 0 the range is empty.
    return {start.line, start.column, end.line, end.column,
            start.sequence != nullptr ? start.sequence : end.sequence};
  }

  StepSourceRange ReadRange() {
    const std::uint32_t start_line = in_.Uleb32();
    const std::uint32_t start_column = in_.Uleb32();
    const std::uint32_t lines = in_.Uleb32();
    const std::uint32_t end_column = in_.Uleb32();
    return Range(start_line, start_column, start_line + lines, end_column);
  }

  void Extended() {
    in_.Uleb();  // the length, not needed to decode
    switch (in_.Byte()) {
      case kSiExtendedRange:
        r_.extra_ranges.push_back(ReadRange());
        return;
      case kSiExtendedPair: {
        const std::uint8_t low = in_.Byte();
        const std::uint64_t high = in_.Uleb();
        // The limit keeps high << 4 within 32 bits. Only the lower half of the low byte is used:
        // low 0x35 and high 2 give 0x25.
        if (high > (0xFFFFFFFFu >> 4)) report_malformed(in_.Kind(), in_.Offset());
        r_.pair.first = static_cast<std::uint32_t>(high << 4) | (low & 0x0F);
        r_.pair.second = in_.Uleb32();
        r_.pair.value = in_.Uleb32();
        return;
      }
      default:
        internal_error_diag("Unknown statement info extended instruction");
    }
  }

  // Unpacks three deltas and an address advance from two bytes, then emits a row. With the
  // encoder's parameters, bytes 36 and 35 give o = 36 * 256 + 35 - 14 * 256 = 5667. Its remainder
  // by 5 is 2, so the start line moves by 2; t = 1133 leaves 11 by 17, so the start column moves
  // by 11 - 8 = 3; u = 66 leaves 25 by 41, so the end column moves by 25 - 20 = 5; 66 / 41 = 1
  // address unit.
  void Special(std::uint8_t first) {
    const std::uint8_t second = in_.Byte();
    const auto o = static_cast<std::uint16_t>(first * 256 + second - common_.opcode_base * 256);
    r_.start_line += static_cast<std::uint32_t>(o % common_.range1 + common_.base1);
    const std::uint32_t t = o / common_.range1;
    // A negative delta wraps to a large unsigned value, and the unsigned addition then subtracts:
    // -8 is added as 0xFFFFFFF8.
    r_.start_column += static_cast<std::uint32_t>(t % common_.range2 + common_.base2);
    const std::uint32_t u = t / common_.range2;
    r_.end_column += static_cast<std::uint32_t>(u % common_.range3 + common_.base3);
    r_.address += (u / common_.range3) * common_.address_unit;
    EmitRow();
  }

  void Step(std::uint8_t opcode) {
    switch (opcode) {
      case kSiExtended:
        return Extended();
      case kSiEmitRow:
        return EmitRow();
      case kSiAdvanceAddress:
        r_.address += in_.Uleb32() * common_.address_unit;
        return;
      case kSiAdvanceStartLine:
        r_.start_line += static_cast<std::uint32_t>(in_.Sleb());
        return;
      case kSiSetEndLineDelta:
        r_.end_line_delta = in_.Uleb32();
        return;
      case kSiAdvanceStartColumn:
        r_.start_column += static_cast<std::uint32_t>(in_.Sleb());
        return;
      case kSiAdvanceEndColumn:
        r_.end_column += static_cast<std::uint32_t>(in_.Sleb());
        return;
      case kSiConstAddAddress:
        // 17 units whatever ranges the block declares; only the unit is the block's own, so a unit
        // of 2 advances by 34.
        r_.address += kConstAddAdvance * common_.address_unit;
        return;
      case kSiSetKind:
        r_.kind = in_.Byte();
        return;
      case kSiDropSuccessor:
        if (r_.successors.empty()) report_malformed(in_.Kind(), in_.Offset() - 1);
        r_.successors.pop_back();
        return;
      case kSiAddSuccessor: {
        const std::size_t at = in_.Offset();
        // Counted from the row being built: in row 4, -2 names step 2 and -5 gives -1, an exit.
        // The default target stays unless kSiDropSuccessor removes it.
        const std::int64_t target = std::int64_t{r_.row} + in_.Sleb();
        // A step number, or -1 for an exit.
        if (target < -1 || target > std::int64_t{0xFFFFFFFF}) report_malformed(in_.Kind(), at);
        r_.successors.push_back(target);
        return;
      }
      case kSiSetType:
        r_.type = in_.Uleb32();
        return;
      case kSiSetSymbol:
        r_.symbol = in_.Uleb32();
        return;
      case kSiSetKind4Symbol:
        r_.kind = 4;
        r_.symbol = in_.Uleb32();
        return;
      default:
        return Special(opcode);
    }
  }

  void EmitRow() {
    OgStatementInfo::Step step;
    step.range = Range(r_.start_line, r_.start_column, r_.start_line + r_.end_line_delta,
                       r_.end_column);
    // Step takes the kind byte unchecked, so this test must come before the 13-entry table is
    // indexed.
    if (r_.kind < 1 || r_.kind > 12) internal_error_diag("Unknown step kind");
    step.kind = kStepKindOfSiSk[r_.kind];
    // Without a number the symbol stays null. The kind is tested too, since the number may be left
    // over from an earlier row.
    if (si_sk_uses_symbol(r_.kind) && r_.symbol >= 0) {
      step.symbol = translator_.SymbolIndex(static_cast<std::uint32_t>(r_.symbol));
    }
    if (si_sk_uses_type(r_.kind) && r_.type >= 0) {
      step.type = translator_.TypeIndex(static_cast<std::uint32_t>(r_.type));
    }
    if (r_.kind == kSiSkPair) step.pair = r_.pair;
    step.extra_ranges = std::move(r_.extra_ranges);
    const std::uint32_t row = add_statement_step(info_, step, r_.address);
    for (const std::int64_t target : r_.successors) {
      if (target == -1) {
        info_.exits.insert(row);
      } else {
        info_.successor_edges.insert({row, static_cast<std::uint32_t>(target)});
      }
    }
    // One row with a target is enough; the flag stays 0 only when no row has one.
    if (!r_.successors.empty()) info_.has_flow = 1;
    r_.row = row + 1;
    r_.end_line_delta = 0;
    // After row 3 the next row is 4, with default target 5. The kind goes back to 1, so a row of
    // another kind needs its kind set each time, while address, start line, columns, symbol, type
    // and pair carry over.
    r_.successors.assign(1, std::int64_t{r_.row} + 1);
    r_.kind = 1;
    r_.extra_ranges.clear();
  }

  ByteReader& in_;
  const OgVordaStatementInfoCommon& common_;
  VoFromIndex& translator_;
  const DiSourceLineSequence* sequence_;
  OgStatementInfo& info_;
  ProgramRegisters r_;
};

StatementInfoHolder read_data_block(ByteReader& in, const StatementInfoRegistry& registry,
                                    VoFromIndex& translator,
                                    const DiSourceLineSequence* sequence) {
  const std::size_t id_at = in.Offset();
  const std::uint64_t id = in.Uleb();
  if (id > 0xFFFFFFFFu) report_malformed(in.Kind(), id_at);
  if (id >= registry.blocks.size() || !registry.blocks[id]) {
    internal_error_f("No Common block defined for id %lu", static_cast<unsigned long>(id));
  }
  const OgVordaStatementInfoCommon& common = *registry.blocks[id];

  const std::size_t size_at = in.Offset();
  // Sizes are sent in address units: 50 with a unit of 2 is a code size of 100.
  const std::uint64_t code_size = in.Uleb() * std::uint64_t{common.address_unit};
  if (code_size > 0xFFFFFFFFu) report_malformed(in.Kind(), size_at);
  const std::uint32_t function_number = in.Uleb32();
  // Numbers are one higher than the symbol index, as 0 stands for no function: 1 asks for symbol
  // 0.
  const scoped_name* function =
      function_number == 0 ? nullptr : translator.SymbolIndex(function_number - 1);
  // Bit 0 becomes flag1 and bit 1 flag2, so 2 gives flag1 = 0 and flag2 = 1; other bits are
  // ignored.
  const std::uint32_t flags = in.Uleb32();
  const std::uint32_t block_value = in.Uleb32();

  auto info = std::make_unique<OgStatementInfo>(statement_info_init(
      static_cast<std::uint32_t>(code_size), common.address_unit, function,
      static_cast<std::uint8_t>(flags & 1), static_cast<std::uint8_t>((flags >> 1) & 1),
      block_value));
  const std::uint32_t start_line = in.Uleb32();
  const std::uint32_t start_column = in.Uleb32();
  const std::uint32_t lines = in.Uleb32();
  const std::uint32_t end_column = in.Uleb32();
  // The block's own range is entered before the program runs, so rows can only widen it.
  widen_covering_range(*info, {make_source_position(sequence, start_line, start_column),
                               make_source_position(sequence, start_line + lines, end_column)});

  DataBlockReader(in, common, translator, sequence, *info).Run();
  return info;
}

// The sequence the object reader checks data blocks against: one made-up
// file entered at line 0 and left.
const OgSourceLineSequence& dummy_line_sequence() {
  // Built on the first call and never deleted, so the returned reference stays valid for the rest
  // of the run.
  static const OgSourceLineSequence* sequence = [] {
    auto* made = new OgSourceLineSequence();
    OgSourceLineSequence::Builder builder(*made);
    RcPtr<DiFile> file = make_rc<DiFile>("dummy.c", 0, DiFile::kMadeUpLineCount);
    builder.Enter(0, 0, file.get());
    builder.Leave();
    return made;
  }();
  return *sequence;
}

}  // namespace

StatementInfoHolder read_statement_info(std::span<const std::uint8_t> data,
                                        const StatementInfoRegistry& registry,
                                        VoFromIndex& translator,
                                        const DiSourceLineSequence* sequence) {
  ByteReader in(data, MalformedRecord::kStatementInfo);
  return read_data_block(in, registry, translator, sequence);
}

// A COMMON block fills the registry and leaves the holder as it was; a data block replaces what
// the holder owns. A COMMON block must be read before the data blocks that name its id.
void read_statement_info_record(std::span<const std::uint8_t> payload,
                                StatementInfoRegistry& registry, VoFromIndex& translator,
                                const DiSourceLineSequence* sequence, StatementInfoHolder& holder) {
  ByteReader in(payload, MalformedRecord::kStatementInfo);
  switch (in.Byte()) {
    case kStatementInfoCommonSubTag:
      read_common_block(in, registry);
      return;
    case kStatementInfoDataSubTag:
      holder = read_data_block(in, registry, translator, sequence);
      return;
    default:
      internal_error_diag("Unknown statement info sub tag");
  }
}

void check_statement_info_record(std::span<const std::uint8_t> payload,
                                 StatementInfoRegistry& registry, VoFromIndex& translator) {
  // Only the decoded steps are thrown away: a COMMON block still enters the registry, and the
  // translator is still asked for symbols and types.
  StatementInfoHolder dropped;
  read_statement_info_record(payload, registry, translator, &dummy_line_sequence(), dropped);
}

}  // namespace linker
