// The printer behind the type and name texts: a text being built, the
// declarator that grows around a declared name, and the two printing
// operations, which call each other (template arguments are types,
// struct tags and typedef names are names).
#pragma once

#include <deque>
#include <string>
#include <unordered_set>

#include "linker/input/type_model.h"
#include "linker/input/type_text.h"

namespace linker::type_printer {

// Declarators and names nest one call per level. Real types stay far below
// this; a corrupt chain or a type that refers to itself without a tag in
// between is printed cut with "..." long before the stack runs out.
inline constexpr int kTextNestingLimit = 1000;

struct Piece {
  std::string text;
  bool space_after;
};

// The text built around a declared name, inside out.
class Declarator {
 public:
  Declarator() = default;
  // A declarator that holds the declared name.
  explicit Declarator(const std::string& name);

  bool empty() const { return pieces_.empty(); }
  void front_word(const std::string& text);
  void front_tight(const std::string& text);
  void append(const std::string& text);
  void parenthesize();
  void clear_needs_parentheses() { needs_parentheses_ = false; }
  void print(std::string& out, bool leading_space) const;

 private:
  std::deque<Piece> pieces_;
  bool needs_parentheses_ = false;
  bool glue_ = false;
};

// One text: what has been printed, the records printed in it (a struct body
// is printed only the first time), and the where list that collects the
// typedefs it prints by name (none: they are dropped).
struct Printer {
  explicit Printer(where_list* where_to) : where(where_to) {}
  std::string out;
  where_list* where;
  std::unordered_set<const type_record*> printed;

  // The column the next character goes to.
  int column() const;
  // A new line indented to the column.
  void new_line(int indent);
};

// Counts one nesting level while it lives. The count is shared by every
// text, so a text measured inside another (the typedef choice) counts on
// from the levels of the text around it.
class NestingGuard {
 public:
  NestingGuard() { ++depth_; }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool too_deep() const { return depth_ > kTextNestingLimit; }

 private:
  static inline int depth_ = 0;
};

void print_type(Printer& p, const type_ref& ref, Declarator& d, int indent, unsigned options);
// The parameter list of a function record: "(int, long)", "()" for K&R.
void print_parameter_list(Printer& p, const type_record& function, int indent, unsigned options);
void print_scoped_name(Printer& p, const scoped_name* name, const scoped_name* stop,
                       unsigned options, int template_depth);

// The name of a memory attribute index: the run's memory table, else the
// default name.
const char* memory_name(std::uint8_t index);

}  // namespace linker::type_printer
