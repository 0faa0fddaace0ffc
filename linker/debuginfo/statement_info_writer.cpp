// Encoding of statement information as a COMMON record (once per address
// unit of a written module) and a data record.
#include "linker/debuginfo/statement_info_codes.h"
#include "linker/debuginfo/statement_info_record.h"
#include "linker/driver/internal_error.h"

namespace linker {
namespace {

constexpr StatementInfoParameters kP = kEncoderParameters;

void put_record(object_format_output_buffer& buffer, const object_format_output_buffer& payload) {
  buffer.Put(kStatementInfoTag);
  put_varint(buffer, payload.size());
  buffer.Put(payload.bytes().data(), payload.size());
}

void write_common_record(std::uint32_t id, std::uint32_t unit,
                         object_format_output_buffer& buffer) {
  object_format_output_buffer payload;
  payload.Put(kStatementInfoCommonSubTag);
  put_varint(payload, id);
  payload.Put(1);  // version
  put_varint(payload, unit);
  vorda_out_varint(payload, kP.base1);
  put_varint(payload, kP.range1);
  vorda_out_varint(payload, kP.base2);
  put_varint(payload, kP.range2);
  vorda_out_varint(payload, kP.base3);
  put_varint(payload, kP.range3);
  put_varint(payload, kP.opcode_base);
  payload.Put(kEncoderOperandCounts, sizeof kEncoderOperandCounts);
  put_record(buffer, payload);
}

void put_range(object_format_output_buffer& out, const DiSourcePosition& start,
               const DiSourcePosition& end) {
  vorda_out_source_range(SourcePoint{start.line, start.column}, SourcePoint{end.line, end.column},
                         out);
}

// An extended instruction: opcode 0, the length of what follows, then it.
void put_extended(object_format_output_buffer& out, const object_format_output_buffer& body) {
  out.Put(kSiExtended);
  put_varint(out, body.size());
  out.Put(body.bytes().data(), body.size());
}

// The registers of the previous row.
struct PreviousRow {
  std::uint32_t address = 0;
  std::uint32_t start_line = 0;
  std::uint32_t start_column = 0;
  std::uint32_t end_column = 0;
  std::int64_t symbol = -1;
  std::int64_t type = -1;
};

class StepEncoder {
 public:
  StepEncoder(const OgStatementInfo& info, StatementInfoWriterContext& context,
              object_format_output_buffer& out)
      : info_(info), context_(context), out_(out) {}

  void Write(std::uint32_t i) {
    const OgStatementInfo::Step& step = info_.steps[i];
    WriteFlow(i);
    for (const StepSourceRange& extra : step.extra_ranges) {
      object_format_output_buffer body;
      body.Put(kSiExtendedRange);
      put_range(body, extra.Start(), extra.End());
      put_extended(out_, body);
    }
    DiSourcePosition start = step.range.Start();
    DiSourcePosition end = step.range.End();
    if (step.kind == 12) {
      // Decodes with the previous row's positions and no extra lines.
      start = {prev_.start_line, prev_.start_column, nullptr};
      end = {prev_.start_line, prev_.end_column, nullptr};
      object_format_output_buffer body;
      body.Put(kSiExtendedPair);
      vorda_out_packed_pair(PackedPair{step.pair.first, step.pair.second}, body);
      put_varint(body, step.pair.value);
      put_extended(out_, body);
    }
    WriteKind(step);
    if (end.line != start.line) {
      out_.Put(kSiSetEndLineDelta);
      put_varint(out_, end.line - start.line);
    }
    WriteSpecial(step.code_offset, start, end);
    prev_.address = step.code_offset;
    prev_.start_line = start.line;
    prev_.start_column = start.column;
    prev_.end_column = end.column;
  }

 private:
  void WriteFlow(std::uint32_t i) {
    if (!falls_through(info_, i)) out_.Put(kSiDropSuccessor);
    for (const std::uint32_t s : successors(info_, i)) {
      if (std::uint64_t{s} == std::uint64_t{i} + 1) continue;
      out_.Put(kSiAddSuccessor);
      vorda_out_varint(out_, std::int64_t{s} - std::int64_t{i});
    }
    if (info_.exits.contains(i)) {
      out_.Put(kSiAddSuccessor);
      vorda_out_varint(out_, -std::int64_t{i} - 1);
    }
  }

  void WriteKind(const OgStatementInfo::Step& step) {
    if (step.kind < 1 || step.kind > 12) {
      internal_error_diag("Unknown OgStatementInfo::Step (1)");
    }
    const std::int32_t w = kSiSkOfStepKind[step.kind];
    if (w < 1 || w > 12) internal_error_diag("Unknown SI_SK (1)");
    std::int64_t symbol = prev_.symbol;
    if (si_sk_uses_symbol(w)) {
      symbol = step.symbol == nullptr ? -1 : context_.symbols.SymbolIndex(step.symbol);
    }
    std::int64_t type = prev_.type;
    if (si_sk_uses_type(w)) {
      type = context_.types == nullptr ? step.type : context_.types->TypeIndex(step.type);
    }
    const bool symbol_changed = symbol != prev_.symbol;
    if (w == 4 && symbol_changed) {
      out_.Put(kSiSetKind4Symbol);
      put_varint(out_, static_cast<std::uint64_t>(symbol));
    } else {
      if (w != 1) {
        out_.Put(kSiSetKind);
        out_.Put(static_cast<std::uint8_t>(w));
      }
      if (symbol_changed) {
        out_.Put(kSiSetSymbol);
        put_varint(out_, static_cast<std::uint64_t>(symbol));
      }
    }
    if (type != prev_.type) {
      out_.Put(kSiSetType);
      put_varint(out_, static_cast<std::uint64_t>(type));
    }
    prev_.symbol = symbol;
    prev_.type = type;
  }

  // The digit of one advance in the special opcode; a change outside the
  // digit's reach goes before it as its own opcode.
  std::uint32_t Digit(std::uint8_t opcode, std::uint32_t now, std::uint32_t before,
                      std::int32_t base, std::uint32_t range) {
    const std::int64_t c =
        std::int64_t{static_cast<std::int32_t>(now - before)} - std::int64_t{base};
    if (c >= 0 && c < std::int64_t{range}) return static_cast<std::uint32_t>(c);
    const std::int64_t d = c < 0 ? c : c - std::int64_t{range} + 1;
    out_.Put(opcode);
    vorda_out_varint(out_, d);
    return static_cast<std::uint32_t>(c - d);
  }

  static bool Valid(std::uint32_t advance, std::uint64_t digits_part, std::uint64_t& special) {
    if (advance >= 0x10000) return false;
    special = std::uint64_t{kP.opcode_base} * 256 + digits_part +
              std::uint64_t{kP.range1} * kP.range2 * kP.range3 * advance;
    return special < 0x10000;
  }

  void WriteSpecial(std::uint32_t code_offset, const DiSourcePosition& start,
                    const DiSourcePosition& end) {
    const std::uint32_t unit = info_.address_unit;
    std::uint32_t advance = (code_offset - prev_.address) / unit;
    const std::uint32_t d1 = Digit(kSiAdvanceStartLine, start.line, prev_.start_line, kP.base1, kP.range1);
    const std::uint32_t d2 =
        Digit(kSiAdvanceStartColumn, start.column, prev_.start_column, kP.base2, kP.range2);
    const std::uint32_t d3 = Digit(kSiAdvanceEndColumn, end.column, prev_.end_column, kP.base3, kP.range3);
    const std::uint64_t digits = d1 + std::uint64_t{kP.range1} * (d2 + std::uint64_t{kP.range2} * d3);
    std::uint64_t special = 0;
    if (!Valid(advance, digits, special)) {
      if (Valid(advance - kConstAddAdvance, digits, special)) {
        out_.Put(kSiConstAddAddress);
      } else {
        std::uint32_t step = kConstAddAdvance;
        if (!Valid(step, digits, special)) {
          step = kConstAddAdvance - 1;
          Valid(step, digits, special);
        }
        out_.Put(kSiAdvanceAddress);
        put_varint(out_, advance - step);
      }
    }
    out_.Put(static_cast<std::uint8_t>(special >> 8));
    out_.Put(static_cast<std::uint8_t>(special));
  }

  const OgStatementInfo& info_;
  StatementInfoWriterContext& context_;
  object_format_output_buffer& out_;
  PreviousRow prev_;
};

}  // namespace

void write_statement_info_record(const OgStatementInfo& info, StatementInfoWriterContext& context,
                                 object_format_output_buffer& buffer) {
  // Code offsets are counted in units; there is no unit of 0 bytes.
  if (info.address_unit == 0) {
    internal_error("write_statement_info_record", "Address unit 0", 0, 0);
  }
  auto [entry, added] = context.common_ids.try_emplace(
      info.address_unit, static_cast<std::uint32_t>(context.common_ids.size()));
  const std::uint32_t id = entry->second;
  if (added) write_common_record(id, info.address_unit, buffer);

  object_format_output_buffer payload;
  payload.Put(kStatementInfoDataSubTag);
  put_varint(payload, id);
  put_varint(payload, info.code_size / info.address_unit);
  put_varint(payload, info.function == nullptr
                          ? 0
                          : std::uint64_t{context.symbols.SymbolIndex(info.function)} + 1);
  put_varint(payload, std::uint32_t{info.flag1 != 0} | (std::uint32_t{info.flag2 != 0} << 1));
  put_varint(payload, info.block_value);
  // A statement information without ranges covers nothing: the empty range.
  if (info.covering_start == kGreatestSourcePosition) {
    put_range(payload, kLeastSourcePosition, kLeastSourcePosition);
  } else {
    put_range(payload, info.covering_start, info.covering_end);
  }
  StepEncoder steps(info, context, payload);
  for (std::uint32_t i = 0; i < info.steps.size(); ++i) steps.Write(i);
  put_record(buffer, payload);
}

}  // namespace linker
