#include "assembler/code_writer.h"

#include "assembler/expression.h"

namespace assembler {
namespace {

CollectedCode collected;

void put_long(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 24; shift >= 0; shift -= 8)
    collected.object.push_back(static_cast<std::uint8_t>(u >> shift));
}

void collect_code_byte(int byte) {
  collected.object.push_back(kTagAbs8);
  collected.object.push_back(static_cast<std::uint8_t>(byte));
  collected.code.push_back(static_cast<std::uint8_t>(byte));
  ++collected.counted;
}

void collect_code_word(int word) {
  const auto lo = static_cast<std::uint8_t>(word);
  const auto hi = static_cast<std::uint8_t>(word >> 8);
  collected.object.insert(collected.object.end(), {kTagAbs16, lo, hi});
  collected.code.insert(collected.code.end(), {lo, hi});
  collected.counted += 2;
}

void collect_byte(int byte) { collected.object.push_back(static_cast<std::uint8_t>(byte)); }

void collect_word(std::int32_t v) {
  collected.object.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> 8));
  collected.object.push_back(static_cast<std::uint8_t>(v));
}

// A value for the linker: its tags as the object writer pushes them. The
// complex forms need the object writer's operator translation; the
// collector writes only what it can say exactly.
void collect_expression(ExpressionNode* e) {
  if (e->state == kAbsolute) {
    collected.object.push_back(kTagPushAbs);
    put_long(e->value);
    return;
  }
  if (e->state == kRelative) {
    collected.object.push_back(kTagPushRel);
    collect_word(e->segment - 2);
    put_long(e->value);
    return;
  }
  for (PostfixItem* item = e->postfix ? e->postfix->first : nullptr;
       item != nullptr && item->kind != kEndItem; item = item->next) {
    if (item->kind == kConstantItem) {
      collected.object.push_back(item->relocation ? kTagPushRel : kTagPushAbs);
      if (item->relocation) collect_word(item->segment - 2);
      put_long(item->value);
    } else if (item->kind == kExternItem) {
      collected.object.push_back(kTagPushExt);
      collect_word(item->value);
      put_long(0);
    }
  }
}

void collect_pop(int tag, int bytes) {
  collected.object.push_back(static_cast<std::uint8_t>(tag));
  // The linker fills these bytes; the plain view keeps their place.
  for (int i = 0; i < bytes; ++i) collected.code.push_back(0);
  collected.counted += bytes;
}

void collect_pop_8() { collect_pop(kTagPop8, 1); }
void collect_pop_16() { collect_pop(kTagPop16, 2); }
void nothing() {}
std::int32_t collected_count() { return collected.counted; }

CodeWriter bound = byte_collector();

}  // namespace

CodeWriter byte_collector() {
  return CodeWriter{collect_code_byte, collect_code_word, collect_byte,   collect_word,
                    put_long,          collect_expression, collect_pop_8, collect_pop_16,
                    nothing,           nothing,           collected_count};
}

CollectedCode& collected_code() { return collected; }
void clear_collected_code() { collected = CollectedCode{}; }

void bind_code_writer(const CodeWriter& writer) { bound = writer; }
const CodeWriter& code_writer() { return bound; }

void put_code_byte_A23(int byte) { bound.put_code_byte(byte); }
void put_code_word_A23(int word) { bound.put_code_word(word); }
void dump_byte_A23(int byte) { bound.dump_byte(byte); }
void put_object_word_A23(std::int32_t value) { bound.put_object_word(value); }
void put_object_long_A23(std::int32_t value) { bound.put_object_long(value); }
void dump_expression_A23(ExpressionNode* expression) { bound.dump_expression(expression); }
void dump_pop_8_A23() { bound.dump_pop_8(); }
void dump_pop_16_A23() { bound.dump_pop_16(); }
void continue_machine_rec_A23() { bound.continue_machine_rec(); }
void end_machine_rec_A23() { bound.end_machine_rec(); }
std::int32_t code_byte_count_A23() { return bound.code_byte_count(); }

}  // namespace assembler
