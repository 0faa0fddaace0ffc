#include "assembler/diagnostic_seams.h"

namespace assembler {
namespace {

std::int32_t no_line() { return 0; }
bool no() { return false; }
SourcePosition no_position() { return SourcePosition{}; }
bool no_call(SourcePosition*) { return false; }
OpenBlock no_block(std::int32_t*) { return OpenBlock::none; }

StatementRecord* no_record() { return nullptr; }
StatementRecord* no_creation_record(void*) { return nullptr; }
SourcePosition no_record_position(StatementRecord*) { return SourcePosition{}; }
int no_column(StatementRecord*, int) { return 0; }
int no_severity(StatementRecord*) { return 0; }
void ignore_severity(StatementRecord*, int) {}
void drop_line(StatementRecord*, const char*) {}
bool no_record_call(StatementRecord*, SourcePosition*) { return false; }

PositionSeam positions = empty_position_seam();
RecordSeam records = empty_record_seam();

}  // namespace

PositionSeam empty_position_seam() {
  return PositionSeam{no_line, no, no_position, no_position, no_position, no_call, no_block};
}

RecordSeam empty_record_seam() {
  return RecordSeam{no_record,   no_record,       no_creation_record, no_record_position, no_column,
                    no_severity, ignore_severity, drop_line,          no_record_call};
}

const PositionSeam& position_seam() { return positions; }
const RecordSeam& record_seam() { return records; }
void set_position_seam(const PositionSeam& seam) { positions = seam; }
void set_record_seam(const RecordSeam& seam) { records = seam; }

}  // namespace assembler
