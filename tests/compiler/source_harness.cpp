/*
 * Runs the compiler's front end inside the test process on a source string and returns what it
 * made as plain values and text. The entry points lead to run_pass, which writes the source as
 * x.c, repeats the start-up steps in their order and then hands control to a callback that pulls
 * tokens, declarations, records or trees. Callbacks turn the compiler's structures into text while
 * the run is still going, replacing pointers by names or numbers so that results can be compared.
 * Hooks and switches are kept in file-level variables, so passes must not overlap or run on
 * several threads.
 */
#include "source_harness.h"

#include <unordered_map>

#include "compiler/codegen/target_cfe_data.h"
#include "compiler/frontend/compiler_run.h"
#include "compiler/frontend/cvm.h"
#include "compiler/frontend/expressions.h"
#include "compiler/frontend/files.h"
#include "compiler/frontend/options.h"
#include "compiler/frontend/preprocessor.h"
#include "compiler/frontend/run_context.h"
#include "compiler/frontend/scanner.h"
#include "compiler/frontend/statements.h"
#include "compiler/frontend/target_record.h"
#include "compiler/frontend/types.h"
#include "compiler/frontend/backend_services.h"
#include "compiler/frontend/tree_builder.h"
#include "compiler/optimizer/optimizer_init.h"
#include "compiler/optimizer/temporaries.h"
#include "compiler_test_host.h"

namespace compiler_test {
namespace {

using compiler::run;

// The run up to the first token, as main_M00 makes it.
bool g_one_directory = false;
void (*g_adjust_target)() = nullptr;
// Lets the first pass make a directory even when one directory is to be kept for all of them.
bool g_directory_made = false;

// Builds the run, calls pull, then prints the statistics and closes the files. A TestExit from any
// step, pull included, skips the rest and sets the status; what pull had stored in the result
// until then is kept, and the console text is copied either way.
template <typename Pull>
SourceRun run_pass(const std::string& source, const std::vector<std::string>& options, const Files& files,
                   Pull pull) {
  // When one directory is kept, x.c is written anew for each pass, but extra files from earlier
  // passes stay there and an #include could still find them.
  if (!g_one_directory || !g_directory_made) enter_scratch_directory();
  g_directory_made = true;
  write_file("x.c", source);
  for (const auto& [name, text] : files) write_file(name, text);
  TestHost& host = install_test_host();
  // Static, so the argument strings stay valid after this function returns, until the next pass
  // replaces them.
  static std::vector<std::string> words;
  words = {"ucxz80"};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back("x.c");
  static std::vector<char*> argv;
  argv.clear();
  // Pointers are taken once the list is complete. Adding a word later could move the strings and
  // leave argv dangling.
  for (std::string& w : words) argv.push_back(w.data());
  SourceRun result;
  try {
    compiler::start_new_run();
    compiler::install_scanner_positions();
    compiler::RunContext& r = run();
    // The order matters: general defaults first, then the target's data over them, then the check,
    // and the options last so that they can change what the earlier steps set.
    compiler::default_cfe_data_M00(&r.cfe, 0);
    compiler::target_cfe_data_P00(&r.cfe, &r.behaviour, 0);
    compiler::check_cfe_data(&r.cfe, 0);
    compiler::register_options_M00();
    compiler::make_argument_list_M00(static_cast<int>(argv.size()), argv.data());
    compiler::parse_options_M00();
    compiler::modify_cfe_data(&r.cfe);
    // Runs after the options and modify_cfe_data, so the hook sees their result, and before the
    // keywords, preprocessor and segments are set up.
    if (g_adjust_target != nullptr) g_adjust_target();
    compiler::init_keywords();
    compiler::init_preprocessor();
    compiler::apply_deferred_options_M00();
    compiler::start_source_pass();
    // The types are there before the first token: #if reads sizeof.
    compiler::init_segment_lists_M03();
    r.cfe.promable = 1;  // as the compile driver does for the Z80
    compiler::init_segment_names();
    compiler::start_declarations();
    pull(result);
    compiler::print_statistics_M00();
    compiler::close_files_M03();
  } catch (const TestExit& exit) {
    result.status = exit.status;
  }
  result.console = host.console;
  return result;
}

}  // namespace

SourceRun scan_source(const std::string& source, const std::vector<std::string>& options, const Files& files) {
  return run_pass(source, options, files, [](SourceRun& result) {
    // Set before the first scan because this loop runs into the end of input on purpose.
    run().scanner.end_allowed = true;
    for (int code; (code = compiler::scan_M07()) != compiler::kEndOfInputToken;) {
      // This refers to the scanner's single current token, which the next scan overwrites, so text
      // and value are copied out in each round.
      const compiler::TokenValue& t = run().scanner.token;
      std::string text;
      if (code == compiler::kIdentifier && t.node != nullptr) text = t.node->name;
      // The length counts the terminating zero: "abcd" has length 5 and gives four characters.
      // Assigning by length also keeps zero bytes inside a literal.
      if (code == compiler::kStringLiteral) text.assign(t.text, t.length - 1);
      result.tokens.push_back(CToken{code, text, t.value});
    }
  });
}

namespace {

// Flattens an am and its type into plain values. The function fields are filled in just for
// functions and otherwise keep their defaults.
Declared describe(const compiler::Am* am) {
  Declared d{am->name->name, am->storage_class, {}, compiler::type_size(am->type), am->segment, am->value};
  // Read from the type as declared, since unqualified_type below strips the qualifier that carries
  // this word.
  if (am->type->kind == compiler::kQualifier) d.attribute = am->type->word;
  if (const compiler::Type* t = compiler::unqualified_type(am->type); t->kind == compiler::kFunction) {
    d.function_flags = compiler::descriptor(t)->flags;
    d.vector = compiler::descriptor(t)->vector;
    d.bank = compiler::descriptor(t)->bank;
    d.code_memory = compiler::descriptor(t)->code_memory;
  }
  // Lists the type from the outside in, skipping qualifiers at each level. A function returning a
  // pointer to int gives the function kind, the pointer kind, then the int kind. Kinds 16 to 31
  // are followed like a default pointer; a kind with nothing inside ends the walk.
  for (const compiler::Type* t = am->type; t != nullptr;) {
    t = compiler::unqualified_type(t);
    d.kinds.push_back(t->kind);
    if (t->kind == compiler::kArray) t = compiler::dimension(t)->element;
    else if (t->kind == compiler::kFunction) t = compiler::descriptor(t)->return_type;
    else if (t->kind == compiler::kEnum || t->kind == compiler::kDefaultPointer || (t->kind >= 16 && t->kind <= 31))
      t = compiler::next_type(t);
    else break;
  }
  return d;
}

}  // namespace

DeclarationRun declare_source(const std::string& source, const std::vector<std::string>& options,
                              void (*after)()) {
  DeclarationRun out;
  SourceRun r = run_pass(source, options, {}, [&out, after](SourceRun&) {
    compiler::init_segment_names();
    run().scanner.end_allowed = true;
    compiler::scan_M07();
    compiler::read_external_declarations();
    for (const compiler::Am* am : run().declarations.file_scope) out.symbols.push_back(describe(am));
    for (const compiler::Am* am : run().declarations.last_parameters) out.parameters.push_back(describe(am));
    // With several functions whose flag 0x1 is set, the last one in file scope decides the size.
    for (const compiler::Am* am : run().declarations.file_scope) {
      const compiler::Type* t = compiler::unqualified_type(am->type);
      if (t->kind == compiler::kFunction && (compiler::descriptor(t)->flags & 0x1))
        out.parameter_size = compiler::descriptor(t)->parameter_size;
    }
    // Called inside the pass, after the declarations are read and before the files are closed, so
    // it can still look at the live run.
    if (after != nullptr) after();
  });
  g_adjust_target = nullptr;
  out.status = r.status;
  out.console = r.console;
  return out;
}

namespace {

// Where read_expression_body puts its lines. The body reader is a plain function without
// arguments, so it cannot capture the result; statement_pass sets this for one pass and clears it
// afterwards.
std::vector<std::string>* g_cvm_lines = nullptr;

// Tells for which records cvm_line prints a name instead of a number. Their operand is a pointer,
// which as a number would differ from run to run.
bool names_object(int op) {
  switch (op) {
    case -177: case -179: case -182: case -183: case -184: case -185: case -133: case -131: case -3: case -135:
    case -136: case -137: return true;
    default: return false;
  }
}

// Gives "op parst aux value". An am without a name, or a null one, prints as L; floating constants
// print as "-" and -132 and -134 as "f", so their value field is not shown.
std::string cvm_line(const compiler::CvmRecord* r) {
  std::string value;
  if (names_object(r->op)) {
    // A label record holds its am in the left field.
    const auto* am = r->op == -3 ? static_cast<const compiler::Am*>(r->left)
                                 : reinterpret_cast<const compiler::Am*>(r->value);
    value = am != nullptr && am->name != nullptr ? am->name->name : "L";
  } else if (r->op == -132 || r->op == -134) {
    value = "f";
  } else if (r->op == -126 || (r->op == -178 && (r->parst == compiler::kFloat || r->parst == compiler::kDouble))) {
    value = "-";
  } else {
    value = std::to_string(r->value);
  }
  return std::to_string(r->op) + " " + std::to_string(r->parst) + " " + std::to_string(r->aux) + " " + value;
}

// When false, records are counted but no text is built for them.
bool g_keep_cvm = true;
std::size_t g_cvm_count = 0;

// The body: '{', expression statements up to the matching '}'; a
// statement that is no expression ends the reading there.
void read_expression_body() {
  compiler::ScannerState& s = run().scanner;
  s.in_function_body = true;
  compiler::scan_M07();
  while (s.token.code != compiler::kCloseBrace && s.token.code != compiler::kEndOfInputToken) {
    // The tail before the expression marks the border: what follows it afterwards was added by
    // this statement.
    compiler::CvmRecord* before = run().module.list_tail;
    // Leaves before the listing, so records of a statement that failed or did not end in a
    // semicolon are neither counted nor kept.
    if (compiler::full_expression(0) != 0 || s.token.code != compiler::kSemicolon) break;
    for (const compiler::CvmRecord* r = before->next; r != nullptr; r = r->next) {
      ++g_cvm_count;
      if (g_keep_cvm) g_cvm_lines->push_back(cvm_line(r));
      // Tested after the record is handled, so the tail itself is included.
      if (r == run().module.list_tail) break;
    }
    compiler::scan_M07();
  }
  // Skips to the brace that closes the body, starting at depth 1 for the one already open. If
  // reading stopped at the if in "if (a) { b; } }", the depth goes to 2, back to 1 and to 0 at the
  // last brace. The current token is tested before scanning on, so that brace is still current on
  // return, and after a normal end the loop stops at once.
  for (int depth = 1; s.token.code != compiler::kEndOfInputToken; compiler::scan_M07()) {
    if (s.token.code == compiler::kOpenBrace) ++depth;
    if (s.token.code == compiler::kCloseBrace && --depth == 0) break;
  }
  s.in_function_body = false;
}

ExpressionRun statement_pass(const std::string& source, const std::vector<std::string>& options, bool keep) {
  ExpressionRun out;
  g_cvm_lines = &out.cvm;
  g_keep_cvm = keep;
  g_cvm_count = 0;
  SourceRun r = run_pass(source, options, {}, [](SourceRun&) {
    // Must be in place before read_external_declarations, which meets the function bodies.
    run().declarations.body_reader = read_expression_body;
    run().scanner.end_allowed = true;
    compiler::scan_M07();
    compiler::read_external_declarations();
  });
  // The pointer leads into a local result, so it may not outlive this call. run_pass catches
  // TestExit, so this line is also reached after an early end.
  g_cvm_lines = nullptr;
  out.status = r.status;
  out.console = r.console;
  out.records = g_cvm_count;
  return out;
}

}  // namespace

// The fixture has to end in a function header, because the body is put right after it: "int a; int
// f()" with "a + 1" becomes "int a; int f()", then a block holding "a + 1;".
ExpressionRun compile_expression(const std::string& fixture, const std::string& expression,
                                 const std::vector<std::string>& options) {
  return statement_pass(fixture + "\n{\n" + expression + ";\n}\n", options, true);
}

// Holds for the rest of the process; nothing here switches it back.
void keep_one_scratch_directory() { g_one_directory = true; }

// Fills in the record count and leaves the list of lines empty.
ExpressionRun compile_statements(const std::string& source) { return statement_pass(source, {}, false); }

namespace {

// Numbers unnamed labels in the order they are first met, so output does not depend on addresses.
// One object must serve a whole listing, or the same label would get different numbers on
// different lines.
struct LabelNames {
  std::unordered_map<const compiler::Am*, int> numbers;
  std::string operator()(const compiler::Am* am) {
    if (am == nullptr) return "?";
    if (am->name != nullptr) return am->name->name;
    // The size is taken before the insertion, so the first label becomes L1 and the next new one
    // L2. A label met before keeps its number.
    auto [it, fresh] = numbers.try_emplace(am, static_cast<int>(numbers.size()) + 1);
    return "L" + std::to_string(it->second);
  }
};

std::string function_cvm_line(const compiler::CvmRecord* r, LabelNames& names) {
  const std::string head = std::to_string(r->op) + " " + std::to_string(r->parst) + " " + std::to_string(r->aux) + " ";
  if (r->op == -3 || r->op == -135 || r->op == -136 || r->op == -137 || r->op == -107 || r->op == -179 ||
      r->op == -182)
    return head + names(reinterpret_cast<const compiler::Am*>(r->value));
  // The operand is a case node here, so the label printed is its target.
  if (r->op >= -143 && r->op <= -140)
    return head + names(reinterpret_cast<const compiler::CaseNode*>(r->value)->target);
  if (r->op == -138 || r->op == -139) {
    std::string text = head;
    // The last entry of the chain is the default and its value is not printed. Two cases 1 and 2
    // with new labels give "1:L1 2:L2 default:L3"; a chain of one entry is just the default.
    for (auto* c = reinterpret_cast<const compiler::CaseRecord*>(r->value); c != nullptr; c = c->next) {
      const auto* label = static_cast<const compiler::Am*>(c->label->left);
      text += c->next != nullptr ? std::to_string(c->value) + ":" + names(label) + " " : "default:" + names(label);
    }
    return text;
  }
  if (r->op == -144 || r->op == -145 || r->op == -146 || r->op == -114 || r->op == -115 || r->op == -116)
    return head + "-";
  // The common head does not fit here, since parst holds the end line and word the end column.
  if (r->op == -4)  // kind start-line:column end-line:column
    return "-4 " + std::to_string(reinterpret_cast<std::intptr_t>(r->left)) + " " + std::to_string(r->info) + ":" +
           std::to_string(reinterpret_cast<std::intptr_t>(r->right)) + " " + std::to_string(r->parst) + ":" +
           std::to_string(r->word);
  // parst is the byte count here. Building the string by length needs no terminator and keeps zero
  // bytes.
  if (r->op == -104) return head + std::string(reinterpret_cast<const char*>(r->value), static_cast<std::size_t>(r->parst));
  // Records that end up here go without label numbers: an unnamed am under -177 prints as plain L.
  return cvm_line(r);
}

}  // namespace

ExpressionRun compile_functions(const std::string& source, const std::vector<std::string>& options,
                                void (*adjust_target)()) {
  return compile_segment(source, 0, options, adjust_target);
}

ExpressionRun compile_segment(const std::string& source, int segment, const std::vector<std::string>& options,
                              void (*adjust_target)()) {
  ExpressionRun out;
  // Set on every call, so a null argument also removes a hook left from an earlier one.
  g_adjust_target = adjust_target;
  SourceRun r = run_pass(source, options, {}, [&out, segment](SourceRun&) {
    run().scanner.end_allowed = true;
    compiler::scan_M07();
    compiler::read_external_declarations();
    LabelNames names;
    // Starts behind the head, which is not itself listed. All declarations have been read by now,
    // so the segment is complete.
    for (const compiler::CvmRecord* c = run().module.segments[segment].head->next; c != nullptr; c = c->next) {
      ++out.records;
      out.cvm.push_back(function_cvm_line(c, names));
    }
  });
  out.status = r.status;
  out.console = r.console;
  return out;
}

namespace {

std::string hex(unsigned v) {
  // Enough for a 32-bit value: "0xffffffff" and its terminator take 11 characters.
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", v);
  return text;
}

// A function-information record: its flags and its parameter records
// "op parst aux" with the flag word of their address records.
std::string info_text(const compiler::FuncInfo* info) {
  using namespace compiler;
  std::string text = "flags " + hex(info->flags);
  for (const CvmRecord* p = info->params; p != nullptr; p = p->next)
    text += ", " + std::to_string(p->op) + " " + std::to_string(p->parst) + " " + std::to_string(p->aux) + " " +
            hex(address_record(p)->kind);
  return text;
}

bool g_mapped = false;  // calls carry function-information records
void (*g_prepare)(compiler::CvmRecord* enter) = nullptr;
void (*g_change)(compiler::CvmRecord* enter) = nullptr;

std::string tree_value(const compiler::CvmRecord* r, LabelNames& names) {
  using namespace compiler;
  // Once calls carry records, their flags and parameters are printed; before that a call falls to
  // the "-" case below.
  if (r->op == kOpCall && g_mapped) return "{" + info_text(function_info(r)) + "}";
  switch (r->op) {
    case kCvmLabel: return names(label_am(r)) + ":" + std::to_string(label_am(r)->type_word);
    case kOpStaticAddress: case kOpFrameAddress: {
      const AddressRecord* a = address_record(r);
      // A missing address record is passed on as null, which prints as "?".
      return names(a != nullptr ? a->am : nullptr);
    }
    case kOpJump: case kOpJumpIfZero: case kOpJumpIfNotZero: case kOpQmarkIfZero: case kOpQmarkIfNotZero:
      return names(label_of(r));
    case -233: case -237: {
      // A held value: its number and use count.
      const auto* held = reinterpret_cast<const optimizer::HeldValue*>(r->value);
      // A value numbered 2 with three uses prints as H2/3.
      return "H" + std::to_string(held->number) + "/" + std::to_string(held->use_count);
    }
    case kOpCall: case -132: case kOpReturn: case kOpLineMarker: case kOpFunctionEnter: case kOpArgument:
    case kOpStructArgument:
      return "-";
    default:
      if (r->op >= -143 && r->op <= -138) return "-";
      if (r->op == kOpConstant && is_floating_parst(r->parst)) return "-";
      return std::to_string(r->value);
  }
}

// Prints each record before its operands, indented by two blanks per level, left operands before
// right ones. It uses its own stack instead of recursion, so deep trees do not use up the call
// stack. The enter and end records are not printed.
void print_trees(const compiler::CvmRecord* enter, LabelNames& names, std::vector<std::string>& out) {
  using namespace compiler;
  struct Item {
    const CvmRecord* r;
    int depth;
    const char* slot;
  };
  std::vector<Item> work;
  // The statements in order: pushed last first.
  std::vector<const CvmRecord*> statements;
  for (const CvmRecord* s = enter->next; s != nullptr && s->op != kOpFunctionEnd; s = s->next) statements.push_back(s);
  for (auto it = statements.rbegin(); it != statements.rend(); ++it) work.push_back({*it, 0, ""});
  while (!work.empty()) {
    Item item = work.back();
    work.pop_back();
    const CvmRecord* r = item.r;
    out.push_back(std::string(2 * item.depth, ' ') + item.slot + std::to_string(r->op) + " " +
                  std::to_string(r->parst) + " " + std::to_string(r->aux) + " " + tree_value(r, names));
    // These records are leaves for the printer: their left and right fields are not followed as
    // subtrees.
    if (r->op >= -99 || r->op == kOpLineMarker) continue;
    std::vector<Item> children;
    for (const CvmRecord* c = left_of(r); c != nullptr; c = c->next) children.push_back({c, item.depth + 1, "l "});
    for (const CvmRecord* c = right_of(r); c != nullptr; c = c->next) children.push_back({c, item.depth + 1, "r "});
    // Pushed in reverse so that the first left operand is popped next, and its whole subtree is
    // printed before its sibling.
    for (auto it = children.rbegin(); it != children.rend(); ++it) work.push_back(*it);
  }
}

}  // namespace

// Both hooks stay in force for later compile_trees calls until set again; null turns one off.
void set_tree_preparation(void (*prepare)(compiler::CvmRecord* enter)) { g_prepare = prepare; }
void set_tree_change(void (*change)(compiler::CvmRecord* enter)) { g_change = change; }

TreeRun compile_trees(const std::string& source, TreeStop stop, const std::vector<std::string>& options,
                      void (*inspect)(compiler::CvmRecord* enter)) {
  TreeRun out;
  g_adjust_target = nullptr;
  SourceRun r = run_pass(source, options, {}, [&out, stop, inspect](SourceRun&) {
    using namespace compiler;
    run().scanner.end_allowed = true;
    scan_M07();
    read_external_declarations();
    // After a source error no trees are built and lines stays empty; the messages are found in the
    // console text.
    if (run().diagnostics.error_count != 0) return;
    optimizer::optimizer_init_X00();
    bind_register_hooks_P00();
    LabelNames names;
    g_mapped = true;
    for (CvmRecord* c = run().module.segments[0].head->next; c != nullptr; c = c->next) {
      if (c->op != kOpFunctionEnter) continue;
      Am* function = function_entry_am(c);
      out.lines.push_back(std::string("function ") + function->name->name);
      // Sees the flat record list, whereas the change hook further down gets the finished tree,
      // just before the optimizer.
      if (g_prepare != nullptr) g_prepare(c);
      // The options in force for the function come from the line record that build_tree returns.
      // Without one, both masks are cleared, so nothing is carried over from the function before.
      if (const CvmRecord* line = build_tree(c)) restore_function_options(line);
      else run().cfe.opt_upper_mask = run().cfe.opt_lower_mask = 0;
      if (stop == TreeStop::kAfterPasses) {
        if (g_change != nullptr) g_change(c);
        global_X00().optimize_function(c);
        out.opt_flags.push_back(optimizer::optimizer_flags().opt_flags);
        // Read after the passes, so flags, parameters and frame size show what the optimizer left.
        const FuncInfo* info = function_info(c);
        out.lines.push_back("info " + std::string(get_am_name_M30(info->function_am)) + " " + info_text(info) +
                            " frame " + std::to_string(info->frame_size));
      }
      print_trees(c, names, out.lines);
      if (inspect != nullptr) inspect(c);
      // Jumps to the end of this function, from where the loop step goes on. The records in
      // between now form a tree, and their next links no longer give the flat list.
      c = tree_state().end;
    }
  });
  out.status = r.status;
  out.console = r.console;
  return out;
}

SourceRun preprocess_source(const std::string& source, const std::vector<std::string>& options,
                            const Files& files) {
  return run_pass(source, options, files, [](SourceRun& result) {
    const compiler::PreprocessorState& pp = run().preprocessor;
    // The text lies in the preprocessor's state, so it is copied before the next call replaces it.
    for (int kind; (kind = compiler::pre_process_M02()) != compiler::kPpEndOfInput;) {
      std::string text;
      if (kind == compiler::kPpIdentifier || kind == compiler::kPpMarkedIdentifier) text = pp.identifier->name;
      if (kind == compiler::kPpNumber) text = pp.number;
      if (kind == compiler::kPpString || kind == compiler::kPpCharacter) text = pp.literal;
      // The kind doubles as an index: kFirstPunctuation + 2 picks the third character of
      // kPunctuation.
      if (kind >= compiler::kFirstPunctuation) text = std::string(1, compiler::kPunctuation[kind - compiler::kFirstPunctuation]);
      // A kind without text gives the number alone, with no blank behind it.
      result.pp.push_back(std::to_string(kind) + (text.empty() ? "" : " " + text));
    }
  });
}

}  // namespace compiler_test
