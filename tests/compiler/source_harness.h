// Runs the compiler's source pass over a text and gives its token streams:
// the preprocessor's tokens and the scanner's C tokens.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace compiler {
struct CvmRecord;
}

namespace compiler_test {

// The lines, each ended with a new line.
inline std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

struct CToken {
  int code;
  std::string text;  // name, literal bytes; empty for others
  std::uint32_t value;
  bool operator==(const CToken&) const = default;
};

struct SourceRun {
  int status = -1;  // the exit status when the pass ended the run, else -1
  std::string console;
  std::vector<CToken> tokens;
  std::vector<std::string> pp;  // "kind text"
};

// A file-scope name after a declaration pass: storage class, the kinds of
// its type chain from the outside in (qualifiers skipped), size, segment
// and value (frame offset for parameters).
struct Declared {
  std::string name;
  unsigned storage;
  std::vector<int> kinds;
  std::uint32_t size;
  int segment;
  int value;
  std::uint32_t attribute = 0;       // the qualifier word in front, if any
  std::uint32_t function_flags = 0;  // of a function type
  int vector = 0, bank = 0;
  std::uint32_t code_memory = 0;
};

struct DeclarationRun {
  int status = -1;
  std::string console;
  std::vector<Declared> symbols;  // file scope, in declaration order
  std::vector<Declared> parameters;  // of every function definition
  int parameter_size = -1;           // of the last function definition
};

// The CVM records of one expression statement, one line per record:
// "op parst aux value"; the value of a record that names an object is its
// name (labels "L"), of a function-information record "f", of a line
// marker and of a floating constant "-".
struct ExpressionRun {
  int status = -1;
  std::string console;
  std::vector<std::string> cvm;
  std::size_t records = 0;
};

using Files = std::vector<std::pair<std::string, std::string>>;  // name, text

// The source is x.c in a fresh scratch directory, with the other files
// given; the options come before the source.
SourceRun scan_source(const std::string& source, const std::vector<std::string>& options = {},
                      const Files& files = {});
// The optional step runs inside the pass after the declarations.
DeclarationRun declare_source(const std::string& source, const std::vector<std::string>& options = {},
                              void (*after)() = nullptr);
// The fixture ends with a function head; the expression is that
// function's one statement.
ExpressionRun compile_expression(const std::string& fixture, const std::string& expression,
                                 const std::vector<std::string>& options = {});
// Later runs reuse the scratch directory of the first one (for programs
// that run the harness many times on sources that name no other files).
void keep_one_scratch_directory();
// A source whose function bodies hold expression statements only; the
// CVM records are counted, not kept.
ExpressionRun compile_statements(const std::string& source);
// The whole source through the real statement parser; the CVM records of
// the code segment's list, one line per record as above, except that
// labels are named "L1", "L2", ... in order of first mention, the tests of
// a switch show their target label as value, and a switch table
// "value:label ..." ending with the default label; a statement-information
// record as "-4 kind line:column line:column" (start, end). The adjustment runs
// on the target record once the options are read.
ExpressionRun compile_functions(const std::string& source, const std::vector<std::string>& options = {},
                                void (*adjust_target)() = nullptr);
// The same for the list of any segment (data records name their label,
// string bytes show as text).
ExpressionRun compile_segment(const std::string& source, int segment, const std::vector<std::string>& options = {},
                              void (*adjust_target)() = nullptr);
// The statement trees of every function of the source, one node per line:
// two spaces of indent per level, "l " or "r " before an operand (the
// elements of an operand chain follow at the same indent), then "op parst
// aux value". Values: an address load names its object, a jump or ?: its
// label, a label record its label and kind ("L1:20"), a call "f", a line
// marker "-". A function's trees follow the line "function NAME". The run
// stops after the tree builder or after the optimizer's passes.
enum class TreeStop { kAfterBuild, kAfterPasses };
struct TreeRun {
  int status = -1;
  std::string console;
  std::vector<std::string> lines;
  std::vector<std::uint32_t> opt_flags;  // per function, after the passes
};
// The inspection, when given, sees each function's entry record once its
// trees are printed; the preparation, when set, sees it before the tree
// builder (to give the builder shapes the front end does not make).
TreeRun compile_trees(const std::string& source, TreeStop stop, const std::vector<std::string>& options = {},
                      void (*inspect)(compiler::CvmRecord* enter) = nullptr);
void set_tree_preparation(void (*prepare)(compiler::CvmRecord* enter));
// The change, when set, sees each function's entry record between the
// tree builder and the optimizer's passes (to give the passes shapes that
// no tree builder makes).
void set_tree_change(void (*change)(compiler::CvmRecord* enter));
SourceRun preprocess_source(const std::string& source, const std::vector<std::string>& options = {},
                            const Files& files = {});

}  // namespace compiler_test
