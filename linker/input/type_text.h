// Types and scoped names as C-like text: for messages, conflict reports,
// the "where:" clause of a message, and the names that the map file and
// the debug outputs write.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "linker/driver/text_sink.h"
#include "linker/input/type_model.h"

namespace linker {

// The reasons of a failed compare_types go here while it is set.
extern TextSink* type_reason_sink;

// Print options.
enum : unsigned {
  kPrintExpanded = 0x01,           // struct bodies, function comments, one parameter a line
  kPrintKeyword = 0x02,            // "struct", "union" or "class" before a named tag
  kPrintVoidList = 0x04,           // an empty prototyped list prints "void"
  kPrintNoTypedefNames = 0x08,     // typedefs always expanded
  kPrintDefaultMemories = 0x10,    // memory names also for the default memories
  kPrintInternalScopes = 0x20,     // qualify names inside internal namespaces too
  kPrintOverloadParameters = 0x40, // an overload by its parameter list, not its type number
  kPrintInSpecialization = 0x100,  // inside an explicit specialization: no "[with "
};
inline constexpr unsigned kNameTextOptions = 0x46;

// The typedefs that texts printed by name, oldest first, each once; the
// "where:" clause explains them.
class where_list {
 public:
  void add(type_record* record);
  bool empty() const { return records_.empty(); }
  std::size_t size() const { return records_.size(); }
  type_record* at(std::size_t i) const { return records_[i]; }
  void clear() { records_.clear(); }

 private:
  std::vector<type_record*> records_;
};

// The list that the slot texts of the current message fill and the message
// takes as its "where:" clause.
where_list& message_where_list();

// The full text of a name, interned ("" for none). A plain name without
// parent (or under an anonymous one) is its own text. Overloads print their
// parameter lists unless overload_numbers is set. Typedefs the text names
// go to the where list when one is given.
const char* scoped_name_text(const scoped_name* name, const scoped_name* stop = nullptr,
                             bool overload_numbers = false, where_list* where = nullptr);
// A name printed with the given options, up to (not including) the stop
// scope.
std::string print_name_text(const scoped_name* name, unsigned options,
                            const scoped_name* stop = nullptr);
// The own text of the kind-1 name a name stands for, without qualification.
const char* scoped_name_leaf_text(const scoped_name* name);

// The declaration of a name with a type ("int * x"); typedefs printed by
// name are not explained.
std::string declaration_text(const type_ref& type, const std::string& name, unsigned options);

// "  <declaration of name with the type>;\n" followed by the explanations
// of the typedefs it printed by name.
void print_type_in_module(TextSink* sink, const type_ref& type, const scoped_name* name,
                          unsigned options = 0);
void print_type_conflict(TextSink* sink, type_record* record, const scoped_name* name,
                         unsigned options = 0);
// "  where:\n" and one explanation per typedef of the list (nothing for an
// empty list); the list is emptied.
void print_where_clause(TextSink* sink, where_list& list);

// Run start: the message list is emptied and the diagnostics take their
// where clause from it.
void reset_type_texts();

}  // namespace linker
