// The relay search: functions defined several times (MULTWEAK copies, each
// in its own part) are reached through conditional references that take
// whichever copy they can reach. Which copies are needed depends on the
// placement, and the placement on the copies kept, so the search places
// the program for a test, decides each reference, suppresses the copies no
// reference needs and repeats until nothing changes (at most 64 rounds).
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "linker/placement/relay_handlers.h"

namespace linker {

struct entry_record;
struct module_record;
struct segment_record;
struct scoped_name;

struct relay_candidate {
  entry_record* entry = nullptr;
  segment_record* part = nullptr;
};

struct relay_function;

struct relay_reference {
  module_record* module = nullptr;
  std::uint32_t expression_start = 0;  // in the module's expression buffer
  std::uint32_t expression_length = 0;
  std::int32_t offset = 0;             // within the from part
  segment_record* from = nullptr;
  segment_record* to = nullptr;
  const relay_candidate* chosen = nullptr;
  std::uint32_t sequence = 0;
};

struct relay_function {
  const scoped_name* name = nullptr;
  std::vector<relay_candidate> candidates;
  std::vector<relay_reference*> references;
  bool decided = false;
  // Some conditional reference names one of its copies. The copies of a
  // function that only plain references use are all kept: dropping them
  // would leave those references without a target.
  bool referenced = false;
};

struct relay_tables {
  std::deque<relay_function> functions;  // in order of first sight
  std::deque<relay_reference> references;
  std::unordered_map<const scoped_name*, relay_function*> function_of_name;
  std::unordered_map<const segment_record*, relay_function*> function_of_part;
  std::unordered_set<const segment_record*> candidate_parts;
  std::unordered_set<const void*> relay_segment_names;
  std::unordered_set<const void*> relay_required_names;  // no setter: stays empty
  std::unordered_set<const segment_record*> chosen_parts;
  ModuleExternalNames names;
  std::uint32_t relay_uses = 0;  // relay uses decided in the round
};

// One test placement of the whole program: every part gets an address,
// blocks that fit nowhere go to the overflow area (marked overflow_placed).
class RelayPlacement {
 public:
  virtual ~RelayPlacement() = default;
  virtual void TestPlace() = 0;
};

// What one round of the search decided.
struct RelayRound {
  std::size_t total = 0;
  std::size_t decided = 0;
  std::size_t undecided = 0;
  std::uint32_t relay_uses = 0;
  bool relay_required_met = false;
};

// The rounds of the search, so that the loop can be driven apart from the
// placement it works on.
class RelayRounds {
 public:
  virtual ~RelayRounds() = default;
  virtual RelayRound Round() = 0;
  // Forces choices over the references until at least count were handled.
  virtual void Force(std::size_t count) = 0;
  // The end of the search: every candidate unsuppressed, unneeded ones dropped.
  virtual void Finish() = 0;
};

inline constexpr int kRelayRoundLimit = 64;

// The loop of the search; the number of rounds run.
int run_relay_rounds(RelayRounds& rounds);

void build_relay_tables(relay_tables& tables);
void place_with_relays(relay_tables& tables, RelayPlacement& placement);
void set_relay_suppression(relay_tables& tables, bool suppress);
// 0 direct, 1 needs a relay, 3 undecidable.
int evaluate_reference(const relay_reference& reference, relay_tables& tables,
                       const PartAddressMap& map);
bool reference_reaches(relay_tables& tables, const relay_reference& reference,
                       const relay_candidate& candidate, const PartAddressMap& map);
void drop_unneeded_candidates(relay_tables& tables);

// Where the output takes an offset of a part that the search dropped
// because a reference uses another copy: the same place in the copy that
// serves it (the distance from the function's entry kept). False for a
// part the search kept.
bool relay_served_address(const segment_record& part, const CheckedInt64& offset,
                          AreaAddress& address);

// The link-phase step: nothing unless MULTWEAK definitions were read and
// "-q" is not given.
void run_relay_search(RelayPlacement& placement);
void run_relay_search();

// After the search: the MULTWEAK entries whose parts stay suppressed leave
// their module's entry list for its dropped entries, so that nothing after
// placement (entry values, lists, debug output) meets a copy that is not in
// the program. Nothing unless the search could run.
void drop_suppressed_relay_entries();

}  // namespace linker
