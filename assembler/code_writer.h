// Where instruction bytes go. The object writer binds writers that stage
// tagged object records; the simulator's line assembler binds writers that
// put raw bytes into target memory. Until one is bound, a byte collector
// keeps what was written (the tests and the one-statement entry read it).
#pragma once

#include <cstdint>
#include <vector>

namespace assembler {

struct ExpressionNode;

struct CodeWriter {
  void (*put_code_byte)(int byte);         // one counted code byte
  void (*put_code_word)(int word);         // two counted bytes, target order
  void (*dump_byte)(int byte);             // one raw object byte
  void (*put_object_word)(std::int32_t v); // 16 bits, high byte first
  void (*put_object_long)(std::int32_t v); // 32 bits, high byte first
  void (*dump_expression)(ExpressionNode* e);
  void (*dump_pop_8)();
  void (*dump_pop_16)();
  void (*continue_machine_rec)();
  void (*end_machine_rec)();
  std::int32_t (*code_byte_count)();       // the module's code-byte counter
};

void bind_code_writer(const CodeWriter& writer);
const CodeWriter& code_writer();

void put_code_byte_A23(int byte);
void put_code_word_A23(int word);
void dump_byte_A23(int byte);
void put_object_word_A23(std::int32_t value);
void put_object_long_A23(std::int32_t value);
void dump_expression_A23(ExpressionNode* expression);
void dump_pop_8_A23();
void dump_pop_16_A23();
void continue_machine_rec_A23();
void end_machine_rec_A23();
std::int32_t code_byte_count_A23();

// Object tags that instruction encoders write.
enum ObjectTag : int {
  kTagAbs8 = 54,
  kTagAbs16 = 55,
  kTagError = 60,
  kTagPop8 = 90,
  kTagPop16 = 91,
  kTagPushExt = 93,
  kTagPushRel = 94,
  kTagPushAbs = 97,
  kTagPlus = 99,
  kTagMinus = 100,
  kTagIor = 105,
  kTagLsl = 109,
  kTagLsr = 110,
  kTagCheck = 115,
};

// The collector: the object stream as the object writer would stage it
// (t_abs_8/t_abs_16 for code bytes) and, beside it, the plain code bytes of
// the values that were known.
struct CollectedCode {
  std::vector<std::uint8_t> object;
  std::vector<std::uint8_t> code;
  std::int32_t counted = 0;  // code bytes the object stream stands for
};

CodeWriter byte_collector();
CollectedCode& collected_code();
void clear_collected_code();

}  // namespace assembler
