// Hand-made statement trees in the tree form the optimizer receives, with
// fake front-end services: warnings are collected, internal errors throw,
// labels and records come from the fixture's own storage.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler/frontend/statements.h"
#include "compiler/optimizer/function_model.h"
#include "compiler/optimizer/services.h"
#include "compiler/optimizer/tree_links.h"
#include "runtime/soft_float.h"

namespace optimizer::testing {

// Carries "function: text" from the internal_error service, so a test can assert with EXPECT_THROW
// that a pass rejected its input.
struct InternalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Warning {
  int number;
  std::int32_t line;
  bool operator==(const Warning&) const = default;
};

class ModelTest : public ::testing::Test {
 public:
  // The service lambdas capture nothing and reach the running fixture through this static, which
  // is returned by reference so that SetUp can assign it.
  static ModelTest*& current() {
    static ModelTest* t = nullptr;
    return t;
  }

  // A test may call this again to begin a fresh function. Records already made stay allocated, and
  // sequence numbers go on rising.
  void SetUp() override {
    current() = this;
    reset_function_model();
    warnings.clear();
    volatiles.clear();
    Services s{};
    s.warning_at_line = [](int n, std::int32_t line) { current()->warnings.push_back({n, line}); };
    // The throw unwinds out of the pass at the point of the error, so the code after the call does
    // not run.
    s.internal_error = [](const char* f, const char* text, int, int) -> void {
      throw InternalError(std::string(f) + ": " + text);
    };
    s.is_volatile_object = [](const Am* am) { return current()->volatile_objects_contain(am); };
    s.set_current_line = [](const CvmRecord*) {};
    s.new_label_cvm = [](int kind) { return current()->label_record(current()->label(kind)); };
    s.new_cvm = [] { return current()->record(0); };
    // Each request gets its own zero-filled vector, so later requests leave earlier memory in
    // place.
    s.allocate = [](std::size_t bytes) -> void* { return current()->storage_.emplace_back(bytes).data(); };
    s.feature_bits = 0xffffffffu;
    bind_services(s);
    enter_ = record(kFunctionEnter);
    // The entry record is also the tail, so the first statement put is linked right behind it.
    last_ = enter_;
    descriptor_ = {};
    descriptor_.return_count = 0;
  }

  bool volatile_objects_contain(const Am* am) const {
    for (const Am* v : volatiles) if (v == am) return true;
    return false;
  }

  CvmRecord* record(std::int32_t op) {
    CvmRecord* r = &records_.emplace_back();
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    r->op = op;
    return r;
  }

  // Labels share the same deque, so they use up sequence numbers and offsets too. The third Am
  // made gets sequence 3 and value 100000006. Offsets are two apart, enough for a word.
  Am* object(int parst = 3) {
    Am* am = &ams_.emplace_back();
    std::memset(static_cast<void*>(am), 0, sizeof *am);
    am->scope_level = 1;
    am->sequence = static_cast<std::uint32_t>(ams_.size());
    am->value = static_cast<int>(100000000 + 2 * ams_.size());
    (void)parst;
    return am;
  }
  Am* label(int kind) {
    Am* am = &ams_.emplace_back();
    std::memset(static_cast<void*>(am), 0, sizeof *am);
    am->scope_level = -2;
    am->type_word = kind;
    am->label_number = static_cast<int>(ams_.size());
    return am;
  }
  // Links label and record both ways. A second call for the same label would point it at a new
  // record; label_record_of avoids that.
  CvmRecord* label_record(Am* am) {
    CvmRecord* r = record(kLabel);
    r->left = am;
    am->label_cvm = r;
    return r;
  }

  // ---- operands ----
  CvmRecord* constant(std::intptr_t v, int parst = 3) {
    CvmRecord* r = record(kConstant);
    r->parst = parst;
    r->value = v;
    return r;
  }
  // Only the whole part survives: 2.75 becomes 2. The sign is set separately, so -0.5 becomes a
  // negative zero. The magnitude must fit in 32 signed bits.
  CvmRecord* float_constant(double v) {
    float_record* f = &floats_.emplace_back();
    const bool negative = std::signbit(v);
    long_to_float_G03(static_cast<std::int32_t>(v < 0 ? -v : v), f);
    if (negative) f->sign = 1;
    CvmRecord* r = record(kConstant);
    r->parst = 9;
    r->value = reinterpret_cast<std::intptr_t>(f);
    return r;
  }
  CvmRecord* address(Am* am, std::int32_t op = kFrameAddress, std::uint32_t kind = 0) {
    AddressRecord* a = &addresses_.emplace_back();
    std::memset(static_cast<void*>(a), 0, sizeof *a);
    a->am = am;
    a->kind = kind;
    CvmRecord* r = record(op);
    r->parst = 16;
    r->value = reinterpret_cast<std::intptr_t>(a);
    return r;
  }
  // An operand's prev is its parent, so a record can stand in only one tree; using it twice would
  // overwrite the first link.
  CvmRecord* unary(std::int32_t op, CvmRecord* a, int parst = 3) {
    CvmRecord* r = record(op);
    r->parst = parst;
    r->left = a;
    a->prev = r;
    return r;
  }
  CvmRecord* binary(std::int32_t op, CvmRecord* a, CvmRecord* b, int parst = 3) {
    CvmRecord* r = unary(op, a, parst);
    r->right = b;
    b->prev = r;
    return r;
  }
  // A ?: in its tree form: condition, the two values, then its labels of
  // kinds 20, 21 and 22; it names the kind-21 label.
  CvmRecord* qmark(CvmRecord* condition, CvmRecord* first, CvmRecord* second, int parst = 3) {
    CvmRecord* q = binary(kQmark, condition, first, parst);
    CvmRecord* chain[] = {first, second, label_record(label(20)), label_record(label(21)), label_record(label(22))};
    // binary pointed the prev of both condition and first at q. The chain starts at 1 to keep
    // that: second is reached only through first->next, and walking prev from any label leads
    // through second and first to q.
    for (int i = 1; i < 5; ++i) {
      chain[i - 1]->next = chain[i];
      chain[i]->prev = chain[i - 1];
    }
    q->value = reinterpret_cast<std::intptr_t>(label_of(chain[3]));
    setup_label_X00(q, label_of(chain[3]));
    return q;
  }
  CvmRecord* load(Am* am, std::int32_t op = kFrameAddress) { return unary(kLoad, address(am, op)); }
  CvmRecord* add(CvmRecord* a, CvmRecord* b) { return binary(kAdd, a, b); }
  CvmRecord* store(Am* am, CvmRecord* v) { return binary(kStore, address(am), v); }
  CvmRecord* call(CvmRecord* callee) { return unary(kCall, callee); }

  // ---- statements, appended to the function ----
  CvmRecord* put(CvmRecord* r) {
    // For a statement prev is the preceding statement, not a parent as for operands.
    r->prev = last_;
    last_->next = r;
    last_ = r;
    return r;
  }
  CvmRecord* line(std::int32_t n) {
    CvmRecord* r = record(kLineMarker);
    r->parst = n;
    return put(r);
  }
  CvmRecord* discard(CvmRecord* e) { return put(unary(kDiscard, e)); }
  CvmRecord* place(Am* label) { return put(label_record_of(label)); }
  // A forward jump makes the record before the label is placed, and place then appends that same
  // record. Place a label only once, or the list would link the record twice.
  CvmRecord* label_record_of(Am* am) { return am->label_cvm != nullptr ? am->label_cvm : label_record(am); }
  CvmRecord* jump(Am* target, std::int32_t op = kJump, CvmRecord* condition = nullptr) {
    CvmRecord* r = record(op);
    r->value = reinterpret_cast<std::intptr_t>(target);
    if (condition != nullptr) {
      r->left = condition;
      condition->prev = r;
    }
    // The target must have its record before setup_label_X00 sees it, even when the label is
    // placed later.
    label_record_of(target);
    setup_label_X00(r, target);
    return put(r);
  }
  CvmRecord* jump_false(CvmRecord* condition, Am* target) { return jump(target, kJumpFalse, condition); }
  // All returns share the one descriptor, whose count must match the returns put.
  CvmRecord* ret() {
    ++descriptor_.return_count;
    CvmRecord* r = record(kReturn);
    r->value = reinterpret_cast<std::intptr_t>(&descriptor_);
    return put(r);
  }
  CvmRecord* end() { return put(record(kFunctionEnd)); }

  // The letters a run of the block passes sees: "cEJS" and the like.
  void letters(const char* text) {
    // A letter's bit is its distance from A or a: "cEJS" gives lower 0x4 and upper 0x40210. Pass
    // letters only, since any other character would shift by a wrong amount.
    std::uint32_t upper = 0, lower = 0;
    for (const char* c = text; *c != 0; ++c) {
      if (*c >= 'A' && *c <= 'Z') upper |= 1u << (*c - 'A');
      else lower |= 1u << (*c - 'a');
    }
    set_function_flags(upper, lower);
  }

  CvmRecord* enter() { return enter_; }
  const compiler::FunctionDescriptor& descriptor() const { return descriptor_; }

  // The ops of the statements after the function entry, for a compact
  // comparison of what a pass left.
  std::vector<std::int32_t> statement_ops() const {
    // Line markers, placed labels and the function end count as statements; operands inside the
    // trees do not appear.
    std::vector<std::int32_t> ops;
    for (const CvmRecord* r = enter_->next; r != nullptr; r = r->next) ops.push_back(r->op);
    return ops;
  }

  std::vector<Warning> warnings;
  std::vector<const Am*> volatiles;

 private:
  // Deques, because the trees hold raw pointers to the elements and growth at the end of a deque
  // does not move them.
  std::deque<CvmRecord> records_;
  std::deque<Am> ams_;
  std::deque<AddressRecord> addresses_;
  std::deque<float_record> floats_;
  std::deque<std::vector<unsigned char>> storage_;
  compiler::FunctionDescriptor descriptor_{};
  CvmRecord* enter_ = nullptr;
  CvmRecord* last_ = nullptr;
};

}  // namespace optimizer::testing
