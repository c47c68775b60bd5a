// Helpers shared by the operator files (conversions, assignment,
// arithmetic): questions about operands, copies into temporaries, the
// byte stores, expression labels.
#pragma once

#include "expr/access.h"
#include "expr/expr.h"

namespace vantor {

struct value;
struct link;

// A char without `unsigned`.
bool isSignedChar(const value* v);
// A bit variable, an sbit, or a bit-field.
bool isBitOrField(const value* v);

// The value in temporaries of the expression's own, which an operator may
// overwrite: a register variable and a variable that stays where it is
// are copied (their storage is never written); loaded values are kept.
value* ownTemps(value* v);
// The value's first `bytes` bytes in its own temporaries: cut, or
// extended with its sign (a signed char) or zeros.
value* fitBytes(value* v, int bytes);

// A byte of 0 or 1: whether the value is nonzero (a constant folds).
value* truthByte(value* v);

value* genCastToGeneric(link* target, value* v);

// Byte stores through `at`: the bytes of d's type from s, or s merged
// into d's bit-field.
void writeBytes(value* d, value* s, Address at);
void writeBitField(value* d, value* s, Address at);

} // namespace vantor
