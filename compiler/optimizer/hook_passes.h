// Passes for a code generator that wants some operations spelled out
// before it sees them. Each runs only when the code generator installs the
// hook that asks for it (`accepts_cvm` of regvar_X00); the Z80 code
// generator installs none, so with it these passes never run.
#pragma once

#include "compiler/frontend/cvm.h"

namespace optimizer {

using compiler::CvmRecord;

// Read-modify-write operators that `accepts_cvm` accepts become a load,
// the plain operation and a store: compound assignments, in-place
// complement and negation, increments and decrements; a negation becomes
// 0 - x; an unsigned or pointer x > 0 or x <= 0 under a conditional jump
// or a condition as value becomes x (the condition inverted for <=). An
// address that can be evaluated twice (a constant, a frame or static
// address, through pointer-plus-constant steps) is copied; any other is
// computed once as a held value (in a temporary with `target_options`
// 0x0001).
void expand_read_modify_write_X30(CvmRecord* first);

// Bit-field loads and stores that `accepts_cvm` accepts work on their
// storage word: a load becomes (word >> offset) & mask(width), a signed
// field extended from its top bit (-238, aux = width - 1); a store becomes
// the store into the word of (word & ~field) | ((value & mask(width)) <<
// offset), its address copied or held as above. A store whose value is
// used becomes a sequence: that store with the value held, then the
// field's new value. A compound assignment or increment of a field
// becomes the field's store of (its load op value), both spelled out so;
// a post form whose value is used gives the new value stepped back in the
// field. Before: a sequence that its statement always evaluates gives its
// statements to the list before the statement, and a field assignment
// whose value holds another takes that value from a temporary stored by a
// statement of its own before.
void expand_bit_fields_X30(CvmRecord* first);

// For a code generator that sets `target_options` 0x0004: every ?: that
// its statement evaluates each time it runs becomes statements before
// that statement: a jump on the condition to the ?:'s own label, the
// first label, the store of the first value, a jump to the third label,
// the second label, the store of the second value, the third label. The
// values go straight into the variable when the ?: is the value a
// statement stores into a simple address, else into a temporary that the
// ?:'s place then reads. A sequence above a ?: first gives its
// statements to the list before the statement, and its value takes its
// place. A ?: that runs only on some paths of its statement (in an arm of
// another ?:, in an expression with control flow of its own) stays until
// the ?: around it is rebuilt. A ?: under no statement, or a statement of
// a chain that belongs to neither an expression with control flow nor a
// sequence, is an internal error.
void rebuild_qmark_X30(CvmRecord* first);

// For a code generator that installs `profit_hook` (letter e): within each
// block, an expression computed several times with one value, for which
// the hook answers a profit, is computed once into a temporary and read
// from it afterwards; by descending profit, an expression inside a more
// profitable one left out. An expression that runs on some paths of its
// statement only stays. At level 8 the hook's count is shifted left by
// the block's loop depth with letter S. Outside level 8, of two records of
// equal profit with ranges of one expression in one block, the first
// found is kept.
void expression_temporaries_X30(CvmRecord* first);

// For a code generator that sets `target_options` 0x0001: a remainder-,
// divide-, multiply-, subtract- or add-assign whose value type is wider
// than its target computes in (a short or long quotient or remainder
// beside a narrower target, unless the operand is a constant the target
// holds; a float beside an integer or a narrower float) becomes the store
// of the conversion of the operation done in the value type:
// c /= i is c = (char)((int)c / i); the address is copied or held.
void widen_compound_assignment_X30(CvmRecord* assignment);

// A bit-field's divide- or remainder-assign whose value is in a type of
// its own (the front end leaves it so where the field's address cannot be
// computed twice): the address is stored in a temporary first, and the
// assignment becomes the field's store of its own value read through the
// temporary, converted to the value's type, divided and converted back.
void divide_field_in_value_type_X30(CvmRecord* assignment);

}  // namespace optimizer
