// Comparisons, && and ||.  Two
// constants are folded at compile time; every other pair of operands
// waits for the operator code.
#include "driver/diag.h"
#include "expr/expr.h"
#include "expr/operand.h"

namespace vantor {

namespace {

value* refuse(int message, value* left, value* right)
{
    report(message);
    freeValueList(right);
    return left;
}

} // namespace

value* genCompare(value* left, value* right, int kind)
{
    if (isConstant(left) && isConstant(right))
        return foldCompare(left, right, kind);
    if (typeIsStruct(left) || typeIsStruct(right))
        return refuse(45, left, right);
    return handlerNotBuilt("genCompare", left, right);
}

value* genLogicalAndOr(value* left, value* right, int kind)
{
    if (typeStartsWith(left, DCL_ARRAY) || typeIsStruct(left) || typeStartsWith(right, DCL_ARRAY)
        || typeIsStruct(right))
        return refuse(47, left, right);
    if (isConstant(left) && isConstant(right))
        return foldLogical(left, right, kind);
    return handlerNotBuilt("genLogicalAndOr", left, right);
}

} // namespace vantor
