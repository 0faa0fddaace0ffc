// The "-x" tables of a module's listing: #define names ("-xD"), the
// internal table ("-xI"), the segments and the labels. Names come in the
// identifier tree's order, segments in number order.
#pragma once

namespace assembler {

void print_tables_A03();

}  // namespace assembler
