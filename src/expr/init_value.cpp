// The value of an initializer: its first expression generated.
#include "expr/expr.h"
#include "val/val.h"

namespace vantor {

// A copy of the expression is generated: the initializer's own tree keeps
// the values of its leaves (it may be worked out more than once, and it
// is given back whole with them), and the result is the caller's.
value* initExprValue(initList* l)
{
    expr* copy = copyExpr(initFirstExpr(l));
    value* v = genExpr(copy);
    freeExpr(copy);
    return v;
}

int initValue(initList* l)
{
    value* v = initExprValue(l);
    const int number = constValue(v);
    freeValueList(v);
    return number;
}

} // namespace vantor
