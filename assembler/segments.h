// The segments of a module: the records that own the statement chains,
// the two default segments, switching the current segment, the chain join
// at the end of the module and the pending-record list of the offset
// passes.
#pragma once

#include <cstdint>

#include "assembler/statement_record.h"

namespace assembler {

enum SegmentKind : std::int16_t { kAbsoluteSegment = 0, kRsegKind = 1, kStackKind = 2, kCommonKind = 3 };

inline constexpr std::int32_t kExternsSegment = 0;
inline constexpr std::int32_t kAsegSegment = 1;

struct SegmentRecord {
  ChainRecord* first;          // begin marker
  ChainRecord* last;           // last record of the chain
  ChainRecord* saved_current;  // insertion point while not current
  const char* name;
  std::int16_t type;
  std::int16_t kind;
  ExpressionNode* alignment;
  std::int16_t alignment_count;
  ExpressionNode* origin;
  std::int32_t origin_open;
  std::int32_t size;
};

// A chain marker: the common header, which holds its segment number.
struct MarkerRecord : ChainRecord {};

int segment_count_A09();
std::int32_t current_segment_A09();
SegmentRecord* segment_A09(std::int32_t number);
SegmentRecord* current_segment_record_A09();

void create_default_segments_A09();
std::int32_t create_segment_A09(const char* name, int type, int kind, int alignment_exponent);
void switch_segment_A09(std::int32_t number);
std::int32_t find_segment_A09(const char* name);
int get_alignment_A09(int type);
void join_segment_chains_A09(ChainRecord* module_marker);
StatementRecord* pending_record_list_A09(int mode, StatementRecord* record);

// Links a record in behind the current record of the current segment and
// makes it current.
void append_record_A09(ChainRecord* record);
// Takes a record out of its chain, keeping the segment's ends right.
void unlink_record_A09(ChainRecord* record);
// Closes every chain with a -127 marker (after pass 1).
void close_segment_chains_A09();

// The segment-type keywords and attributes (start of the assembly).
void register_segment_types_A09();

// The segment directives: ASEG, RSEG/STACK/COMMON and ORG.
void aseg_directive_A10(IdentNode* label);
void rseg_directive_A10(IdentNode* label);
void stack_directive_A10(IdentNode* label);
void common_directive_A10(IdentNode* label);
void scan_segment(int kind, IdentNode* label);
void org_directive_A10(IdentNode* label);
void set_aseg_alignment_A10(ExpressionNode* expression);

// The module's segment list starts empty (the first module keeps the
// defaults the start-up made).
void reset_segments_A09();

}  // namespace assembler
