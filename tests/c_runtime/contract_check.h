// Checks a routine's result against its contract: the expected values of
// its results, and every register and flag outside its change mask as it
// was loaded. Only the carry, sign and zero flags are part of a contract.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "routines.h"
#include "target_run.h"

namespace c_runtime {

const RoutineContract& contract_of(const std::string& name);

// Expected results: register or flag names ("A", "BC", "HL", "CY", "SP",
// "HL'" ...) with their values, "LABEL" for the number of the switch label
// reached, "SP_BELOW" and "IX_BELOW" for SP or IX that many bytes below
// the SP of the driver, and the memory dumps' bytes.
struct Expect {
  std::vector<std::pair<std::string, unsigned>> values;
  std::vector<std::vector<std::uint8_t>> memory;
};

// "" when the result keeps the contract, else what differs.
std::string check_result(const RoutineContract& contract, const Case& c, const Result& r, const Expect& e,
                         std::uint16_t base_sp);

// Marker values for the registers of case k: different for every case, with
// the carry, sign and zero flags all set in one case and all clear in the
// next.
Regs markers(int k);

// A later dump of the same case (after a function's return, say), checked
// against the registers loaded for the case with its own change mask.
struct LaterDump {
  int dump;
  const char* changes;
  Expect e;
};

// A table of cases with their expectations, run per variant.
struct Checked {
  Case c;
  std::string contract;  // the routine whose masks apply
  Expect e;
  std::vector<LaterDump> later;
  bool check_first = true;  // false: only the later dumps are checked
  std::string changes;      // when not empty, the change mask instead of the table's
};

// Runs the cases and reports every broken contract through GoogleTest.
void run_and_check(const std::vector<Checked>& cases, const Variant& v);

}  // namespace c_runtime
