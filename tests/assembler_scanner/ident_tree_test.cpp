// The identifier tree, keyword registration and labels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assembler/ident_tree.h"
#include "assembler/labels.h"
#include "assembler/registration.h"
#include "assembler/scanner.h"
#include "assembler/token_codes.h"
#include "assembler/token_helpers.h"
#include "scanner_harness.h"
#include "test_host.h"

namespace {

using scanner_test::Harness;

// The length handed over counts the terminating zero, so "loop" goes in with 5, just as the direct
// call for "ld" below passes 3.
int enter_user(const char* name) {
  return assembler::enter_ident_A07(name, static_cast<int>(std::strlen(name)) + 1, true, false);
}

// Gives -1 both when there is no current node and when the node carries no definition yet, so a
// comparison with a kind fails cleanly instead of following a null pointer.
int current_kind() {
  assembler::IdentNode* node = assembler::current_ident();
  return node != nullptr && node->am != nullptr ? node->am->kind : -1;
}

class IdentTree : public ::testing::Test {
 protected:
  // Registers NOP for each test of the fixture, so the tree is never empty at the start: a test
  // that lists all names has to expect NOP among its own.
  void SetUp() override {
    h.open("\n");
    assembler::init_mnemonic_A07("NOP", nullptr, 0, 0);
  }
  Harness h;
};

// Entering "loop" folds it to "LOOP" before it is stored. A later look-up of "Loop" matches
// through its upper-case form, while "LOOP" matches directly, and the two return codes keep these
// cases apart.
TEST_F(IdentTree, CaseInsensitiveSymbolsAreStoredUpperCase) {
  assembler::set_case_sensitivity(false);
  EXPECT_EQ(enter_user("loop"), assembler::kNotFound);
  EXPECT_STREQ(assembler::current_ident()->name, "LOOP");
  EXPECT_EQ(assembler::find_ident_A07("Loop", 4), assembler::kFoundUpperCase);
  EXPECT_EQ(assembler::find_ident_A07("LOOP", 4), assembler::kFoundAsWritten);
}

// The spellings "LD" and "ld" live in two separate nodes. Search kind 1 prefers the mnemonic and
// kind 4 the label, so the same text "ld" leads to either node.
TEST_F(IdentTree, SearchKindDecidesBetweenMnemonicAndLabel) {
  assembler::init_mnemonic_A07("LD", nullptr, 1, 0);
  // The scanner enters a case-sensitive label beside a keyword as written.
  assembler::enter_ident_A07("ld", 3, false, false);
  // Works on the current node, so it has to follow the enter call directly: a look-up in between
  // could make another node current and give that one the label.
  assembler::create_label_definition_A05(assembler::current_ident(), false);
  EXPECT_EQ(assembler::check_ident("ld", 1, nullptr), assembler::kFoundUpperCase);
  EXPECT_EQ(current_kind(), assembler::kMnemonicKind);
  EXPECT_EQ(assembler::check_ident("ld", 4, nullptr), assembler::kFoundAsWritten);
  EXPECT_EQ(current_kind(), assembler::kLabelKind);
}

// Both definitions share the spelling "AND" as two nodes linked through next. The second argument
// of find_ident_A07 is the search kind, not a length: 4 picks the operator and 1 the mnemonic.
TEST_F(IdentTree, OneSpellingCarriesTwoDefinitions) {
  assembler::init_mnemonic_A07("AND", nullptr, 2, 0);
  assembler::init_operator_A07("AND", 16, 100, 0);
  assembler::IdentNode* head = assembler::search_ident_tree_A07("AND");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->next, nullptr);
  EXPECT_EQ(head->next->next, nullptr);
  assembler::find_ident_A07("AND", 4);
  EXPECT_EQ(current_kind(), assembler::kOperatorKind);
  assembler::find_ident_A07("AND", 1);
  EXPECT_EQ(current_kind(), assembler::kMnemonicKind);
  // Removing the chain head keeps the other definition findable.
  assembler::delete_node_A05(head);
  // Kind 1 now settles for the operator, since the removed head was the mnemonic. The search kind
  // is therefore a preference among the definitions of a spelling and does not hide the one that
  // is left.
  EXPECT_EQ(assembler::find_ident_A07("AND", 1), assembler::kFoundAsWritten);
  EXPECT_EQ(current_kind(), assembler::kOperatorKind);
  EXPECT_EQ(h.take_notes(), "");
}

// "ld" collides with "LD" because the mnemonic is folded to upper case before it is compared, and
// the message shows the folded name. The fatal stop reaches the test as a TestExit exception.
TEST_F(IdentTree, DuplicateKeywordIsReported) {
  assembler::init_mnemonic_A07("LD", nullptr, 1, 0);
  EXPECT_THROW(assembler::init_mnemonic_A07("ld", nullptr, 1, 0), assembler_test::TestExit);
  EXPECT_EQ(h.take_notes(), "Diagnostic: ID 'LD' duplicated ");
  // Reads the whole console because take_notes() passes on just the diagnostic text and drops the
  // line with the function name.
  EXPECT_NE(assembler_test::test_host().console.find("In function: init_mnemonic_A07"), std::string::npos);
}

// Each block directive has room for eight names, counted from 0: index 7 holds "ENDM8" and index 8
// already gives null. The ninth name is a fatal stop, not a silent loss.
TEST_F(IdentTree, NinthBlockDirectiveNameIsNotStored) {
  for (int i = 1; i <= 8; ++i) {
    std::string name = "ENDM" + std::to_string(i);
    assembler::init_directive_A07(name.c_str(), nullptr, assembler::kEndmDirective, true);
  }
  // Also moves the reading mark past the eight good registrations, so the next take_notes() holds
  // the message of the ninth alone.
  EXPECT_EQ(h.take_notes(), "");
  EXPECT_THROW(assembler::init_directive_A07("ENDM9", nullptr, assembler::kEndmDirective, true),
               assembler_test::TestExit);
  EXPECT_EQ(h.take_notes(), "Diagnostic: Can't store ENDM");
  EXPECT_STREQ(assembler::block_directive_name(assembler::kEndmDirective, 7), "ENDM8");
  EXPECT_EQ(assembler::block_directive_name(assembler::kEndmDirective, 8), nullptr);
}

// The last argument decides about folding: false stores "equ" as written. search_ident_tree_A07
// compares exactly, so "EQU" does not find it.
TEST_F(IdentTree, DirectiveKeepsItsCaseWhenAsked) {
  assembler::init_directive_A07("equ", nullptr, 0, false);
  EXPECT_NE(assembler::search_ident_tree_A07("equ"), nullptr);
  EXPECT_EQ(assembler::search_ident_tree_A07("EQU"), nullptr);
}

// Checks both sides of the lower bound: 154 is accepted without a message and 153 stops the run.
TEST_F(IdentTree, TargetSymbolKindsStartAt154) {
  assembler::init_target_symbol_A07("NZ", 0, 154);
  EXPECT_EQ(h.take_notes(), "");
  EXPECT_THROW(assembler::init_target_symbol_A07("ZZ", 1, 153), assembler_test::TestExit);
  EXPECT_EQ(h.take_notes(), "Diagnostic: Illegal value");
}

// The names are numbered from 0 in order of creation, which relies on the fixture starting a new
// run. The flags differ in bit 0x80 alone, set when the first argument is false.
TEST_F(IdentTree, InternalLabelFlags) {
  assembler::IdentNode* aseg = assembler::new_internal_label_A08(false, 0);
  assembler::IdentNode* here = assembler::new_internal_label_A08(true, 0);
  EXPECT_STREQ(aseg->name, "__lab0");
  EXPECT_STREQ(here->name, "__lab1");
  EXPECT_EQ(assembler::label_of(aseg)->flags, 0x2081u);
  EXPECT_EQ(assembler::label_of(here)->flags, 0x2001u);
}

// The context pointer arrives untyped, so the caller must pass the address of a vector of strings.
void collect_name(assembler::IdentNode* node, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(node->name);
}

// As a signed byte 0xC0 is -64 and sorts before 'A' (65), whereas an unsigned comparison would put
// it last. "NOP" comes from SetUp, and "a" (97) follows all the upper-case names.
TEST_F(IdentTree, NameOrderTakesTheFirstByteSigned) {
  for (const char* name : {"a", "B", "\xC0X", "A", "A\xC0"}) enter_user(name);
  std::vector<std::string> names;
  assembler::for_each_ident_A07(collect_name, &names);
  std::vector<std::string> expected = {"\xC0X", "A", "A\xC0", "B", "NOP", "a"};
  EXPECT_EQ(names, expected);
}

// The vocabulary's fixed layer answers like the map: look-ups, name order
// merged with entered names, and a removed chain makes room for a new
// node of the same spelling.
TEST(IdentTreeFixedLayer, AnswersLikeTheMap) {
  // Runs without the IdentTree fixture, so no mnemonic is registered here and NOP comes from the
  // fixed layer alone.
  Harness h;
  h.open("\n");
  assembler::reset_ident_tree_A07();
  static char add[] = "ADD", ld[] = "LD", nop[] = "NOP";
  static assembler::IdentNode nodes[3];
  static const char* names[3] = {add, ld, nop};
  static assembler::IdentNode* heads[3];
  // The arrays are static and the test removes nodes from them, so each run rebuilds nodes and
  // heads before use. Casting const away is valid because the spellings are writable arrays, not
  // string literals.
  for (int i = 0; i < 3; ++i) {
    nodes[i] = assembler::IdentNode{};
    nodes[i].name = const_cast<char*>(names[i]);
    heads[i] = &nodes[i];
  }
  static const assembler::FixedLayerIndex index(names, 3);
  assembler::set_fixed_ident_layer_A07(names, heads, 3, index);
  EXPECT_EQ(assembler::search_ident_tree_A07("LD"), &nodes[1]);
  EXPECT_EQ(assembler::search_ident_tree_A07("LDX"), nullptr);
  // Entering a name that the fixed layer holds creates nothing: the fixed node itself becomes the
  // current one.
  EXPECT_EQ(enter_user("NOP"), assembler::kFoundAsWritten);
  EXPECT_EQ(assembler::current_ident(), &nodes[2]);
  // KEY is not in the fixed layer and is entered as a new node. The walk must still place it
  // between ADD and LD.
  enter_user("KEY");
  std::vector<std::string> order;
  assembler::for_each_ident_A07(collect_name, &order);
  EXPECT_EQ(order, (std::vector<std::string>{"ADD", "KEY", "LD", "NOP"}));

  assembler::delete_node_A05(&nodes[1]);
  EXPECT_EQ(assembler::search_ident_tree_A07("LD"), nullptr);
  EXPECT_EQ(enter_user("LD"), assembler::kNotFound);
  assembler::IdentNode* again = assembler::current_ident();
  // The new LD must be a node of its own, not the removed fixed one brought back, and the search
  // has to return this new node from now on.
  EXPECT_NE(again, &nodes[1]);
  EXPECT_EQ(assembler::search_ident_tree_A07("LD"), again);
  order.clear();
  assembler::for_each_ident_A07(collect_name, &order);
  EXPECT_EQ(order, (std::vector<std::string>{"ADD", "KEY", "LD", "NOP"}));

  // Removes names of both origins, ADD and NOP from the fixed layer and KEY and the second LD from
  // the entered ones. The tree counts as empty only when neither has a name left.
  for (const char* name : {"ADD", "KEY", "LD", "NOP"})
    assembler::delete_node_A05(assembler::search_ident_tree_A07(name));
  EXPECT_TRUE(assembler::ident_tree_empty());
  assembler::reset_ident_tree_A07();
}

// First argument 1 saves a token and 2 takes one back, with 0 as the answer when nothing is left.
// Four saves fit; the refused fifth leaves them intact, so the loop counts exactly 4.
TEST_F(IdentTree, FifthTokenSaveIsRefused) {
  for (int i = 0; i < 4; ++i) assembler::save_or_get_token_A07(1, 1);
  EXPECT_EQ(h.take_notes(), "");
  EXPECT_THROW(assembler::save_or_get_token_A07(1, 1), assembler_test::TestExit);
  EXPECT_EQ(h.take_notes(), "Diagnostic: Backup overflow");
  int gets = 0;
  while (assembler::save_or_get_token_A07(2, 0) != 0) ++gets;
  EXPECT_EQ(gets, 4);
}

// Action 1 queues a node and returns it, or returns null if it is already queued; action 2 takes
// the oldest. P is marked twice but queued once, so after P and Q the third take gives null.
TEST_F(IdentTree, RemovalQueueGivesNodesInOrder) {
  enter_user("P");
  assembler::IdentNode* p = assembler::current_ident();
  enter_user("Q");
  assembler::IdentNode* q = assembler::current_ident();
  EXPECT_EQ(assembler::mark_unmark_node_A05(1, p), p);
  EXPECT_EQ(assembler::mark_unmark_node_A05(1, p), nullptr);
  assembler::mark_unmark_node_A05(1, q);
  EXPECT_EQ(assembler::mark_unmark_node_A05(2, nullptr), p);
  EXPECT_EQ(assembler::mark_unmark_node_A05(2, nullptr), q);
  EXPECT_EQ(assembler::mark_unmark_node_A05(2, nullptr), nullptr);
}

// The first X is met as an operand and creates the label record with one reference. Meeting X in
// the label field must find the same record and raise its count to 2, as pointers to it may
// already be held.
TEST(Labels, OperandReferenceThenDefinitionKeepsOneRecord) {
  Harness h;
  h.open("X\nX\n");
  assembler::init_mnemonic_A07("NOP", nullptr, 0, 0);
  ASSERT_EQ(assembler::lex_token(), assembler::kIdentToken);
  assembler::LabelRecord* label = assembler::label_of(assembler::current_ident());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->flags, 0x101u);
  EXPECT_EQ(label->references, 1);
  // Takes the end of the first line, so that the next token read is the second X.
  assembler::lex_token();
  assembler::scanner_flags().label_field = true;
  ASSERT_EQ(assembler::lex_token(), assembler::kIdentToken);
  EXPECT_EQ(assembler::label_of(assembler::current_ident()), label);
  EXPECT_EQ(label->references, 2);
}

// In the label field with search kind 4, "ld" gets a node of its own as written, although LD is a
// mnemonic. In the operation field with kind 1, "LD" still gives the mnemonic.
TEST(Labels, CaseSensitiveLabelBesideAMnemonic) {
  Harness h;
  h.open("ld\nLD\n");
  assembler::init_mnemonic_A07("LD", nullptr, 1, 0);
  assembler::scanner_flags().label_field = true;
  assembler::set_search_kind(4);
  ASSERT_EQ(assembler::lex_token(), assembler::kIdentToken);
  EXPECT_STREQ(assembler::current_ident()->name, "ld");
  EXPECT_EQ(current_kind(), assembler::kLabelKind);
  // Takes the end of line before the field flags change, so the new flags apply from the first
  // token of the second line.
  assembler::lex_token();
  assembler::scanner_flags().label_field = false;
  assembler::scanner_flags().operation_field = true;
  assembler::set_search_kind(1);
  assembler::lex_token();
  EXPECT_EQ(current_kind(), assembler::kMnemonicKind);
}

}  // namespace
