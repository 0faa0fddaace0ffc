/*
 * Turns one parsed query into one call on the driver and prints the answer as tab-separated text.
 * run_query picks the call by kind; output and record start zeroed, are filled by the driver and
 * then printed. Locals differ from the rest: print_locals makes a series of calls and prints one
 * line per variable, without a status.
 */
#include "hosts/rimz80-run/queries.h"

#include <cstdio>

namespace rimz80run {

namespace {

void print_info(uint16_t status, const symbol_info_M32& r) {
  std::printf("%u\t%u\t%s\t%s\n", status, r.children, r.name, r.text);
}

void print_locals(const Driver& d, int frame) {
  // No count is asked for first: the index rises from 0 until local_info answers false, so a frame
  // without locals prints nothing.
  for (int index = 0;; ++index) {
    rimz80_local_info local{};
    if (!d.local_info(index, frame, &local)) break;
    std::printf("%s\t%s\n", local.name, local.expression);
  }
}

}  // namespace

void run_query(const Driver& d, const Query& q) {
  char output[RIMZ80_TEXT_SIZE] = {};
  symbol_info_M32 record{};
  switch (q.kind) {
    case Query::eval: {
      // has_format keeps an empty format text apart from none at all: the first goes on as an
      // empty string, the second as null.
      const uint16_t status = d.symbol_value(q.text.c_str(), q.has_format ? q.format.c_str() : nullptr, output);
      std::printf("%u\t%s\n", status, output);
      return;
    }
    case Query::set: {
      const uint16_t status = d.set_symbol_value(q.text.c_str(), q.second.c_str(), nullptr, output);
      std::printf("%u\t%s\n", status, output);
      return;
    }
    case Query::info: print_info(d.symbol_info(q.text.c_str(), &record), record); return;
    case Query::child: print_info(d.child_info(q.text.c_str(), q.number, &record), record); return;
    case Query::type: {
      const uint16_t status = d.symbol_type(q.text.c_str(), output);
      std::printf("%u\t%s\n", status, output);
      return;
    }
    case Query::locals: print_locals(d, static_cast<int>(q.number)); return;
    case Query::where: {
      rimz80_address_info info{};
      d.address_info(q.text.c_str(), &info);
      std::printf("%u\t%s\t%u\t%u\t%04X\n", info.valid, info.path ? info.path : "", info.line,
                  info.column, info.address);
      return;
    }
  }
}

}  // namespace rimz80run
