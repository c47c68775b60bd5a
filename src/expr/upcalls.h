// The operations of code generation that val, a module below it, calls:
// an initializer holds the tree of its expression, so copying one copies
// the tree, and a temporary that cannot be had makes operand access push
// a live one, or ends the compilation.  This header is all of expr that
// val's sources can see.
#pragma once

namespace vantor {

struct expr;

// A deep copy: values, chains and statement fields copied by kind.
expr* copyExpr(const expr* n);

// Pushes the oldest live temporary of the saved-register list: 1 when
// something was pushed.
int spillTemps();

// Message 10 (out of temporaries), printed even inside a silent
// evaluation; what has been compiled so far is written out and the
// compilation ends with status -1.
[[noreturn]] void outOfTemps();

} // namespace vantor
