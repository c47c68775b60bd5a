// The arithmetic operators' shared pieces: pointer arithmetic, the call
// of the run-time routines, and questions about operands.
#pragma once

#include "expr/expr.h"

namespace vantor {

struct value;

// An int that is unsigned (before any promotion: an unsigned char is
// promoted to a signed int).
bool isUnsignedInt(const value* v);
// Registers the operator may build its result in: an expression
// temporary that is neither a register variable nor an address.
bool isOwnTemp(const value* v);
// An int literal of the number.
value* intConstantOf(int n);
// The registers' type becomes a plain int (unsigned when asked).
void setIntResult(value* t, bool isUnsignedResult);

value* pointerPlusInt(value* p, value* i);
value* pointerMinusInt(value* p, value* i);
value* pointerMinusPointer(value* l, value* r);

// Calls the run-time routine `name` ("imul", "idiv", "imod", "udiv",
// "umod") with R as its first argument and L as its second; the call's
// result.  An undeclared routine gives message 74 and L.
value* callArithRoutine(const char* name, value* l, value* r);

} // namespace vantor
