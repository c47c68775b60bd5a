// The value of an initializer: its first expression generated.
#include "expr/expr.h"
#include "val/val.h"

namespace vantor {

value* initExprValue(initList* l)
{
    return genExpr(initFirstExpr(l));
}

// The generated value stays with the initializer's tree: a literal leaf
// hands out its own value, and the data emitter computes some
// initializers more than once.
int initValue(initList* l)
{
    value* v = initExprValue(l);
    const int number = constValue(v);
    // A result in registers is no part of the tree: it is given back, or an
    // initializer that is no constant would keep its registers for good.
    for (const value* part = v; part != nullptr; part = part->next) {
        if ((part->flags & istmp) != 0) {
            freeValueList(v);
            break;
        }
    }
    return number;
}

} // namespace vantor
