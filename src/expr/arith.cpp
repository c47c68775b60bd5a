// The binary operators +, -, *, / and %.  Two constants are folded at
// compile time; every other pair of operands waits for the arithmetic
// code.
#include "driver/diag.h"
#include "expr/expr.h"
#include "expr/operand.h"

namespace vantor {

namespace {

bool isPointerOrArray(const value* v)
{
    return typeIsPointer(v) || typeStartsWith(v, DCL_ARRAY);
}

bool isArithmeticConstant(const value* v)
{
    return isArithmetic(v) && isConstant(v);
}

// Message 38: the result is the left operand if it is arithmetic, else
// the right one; the other is released.
value* badOperand(value* left, value* right)
{
    report(38);
    if (isArithmetic(left)) {
        freeValueList(right);
        return left;
    }
    freeValueList(left);
    return right;
}

value* unused(const char* text, value* left, value* right)
{
    report(81, text);
    freeValueList(right);
    return left;
}

} // namespace

value* genMultiply(value* left, value* right)
{
    if (valueWanted == 0)
        return unused("*", left, right);
    if (!isArithmetic(left) || !isArithmetic(right))
        return badOperand(left, right);
    if (isConstant(left) && isConstant(right))
        return foldMul(left, right);
    return handlerNotBuilt("genMultiply", left, right);
}

value* genDivide(value* left, value* right)
{
    if (!isArithmetic(left) || !isArithmetic(right))
        return badOperand(left, right);
    if (isConstant(left) && isConstant(right))
        return foldDiv(left, right);
    return handlerNotBuilt("genDivide", left, right);
}

value* genModulo(value* left, value* right)
{
    if (valueWanted == 0)
        return unused("%", left, right);
    if (!isArithmetic(left) || !isArithmetic(right))
        return badOperand(left, right);
    if (isConstant(left) && isConstant(right))
        return foldMod(left, right);
    return handlerNotBuilt("genModulo", left, right);
}

value* genAdd(value* left, value* right)
{
    if (!isArithmetic(left) && !isPointerOrArray(left)) {
        report(42);
        freeValueList(right);
        return left;
    }
    if (isArithmeticConstant(left) && isArithmeticConstant(right))
        return foldAdd(left, right);
    if (isPointerOrArray(left) && isPointerOrArray(right)) {
        report(43);
        freeValueList(right);
        return left;
    }
    return handlerNotBuilt("genAdd", left, right);
}

value* genSubtract(value* left, value* right)
{
    if (!isArithmetic(left) && !isPointerOrArray(left)) {
        report(42);
        freeValueList(right);
        return left;
    }
    if (isArithmeticConstant(left) && isArithmeticConstant(right))
        return foldSub(left, right);
    return handlerNotBuilt("genSubtract", left, right);
}

} // namespace vantor
