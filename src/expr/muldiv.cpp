// The binary operators *, / and %.  Two constants are folded at compile
// time.  Two unsigned byte operands (unsigned chars, bits, non-negative
// char constants) use mul AB and div AB, which are unsigned; anything
// else is done on ints by the run-time routines: imul, and idiv / imod,
// or udiv / umod when an int operand is unsigned.  A signed char thus
// takes the signed int path: (-2) * 3 is -6 and -6 / 2 is -3.
#include <utility>

#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/arith.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "expr/ops.h"
#include "symt/hasht.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// Message 38: the result is the left operand if it is arithmetic, else
// the right one; the other is released.
value* badOperand(value* left, value* right)
{
    report(Msg::BadIndirection);
    if (isArithmetic(left)) {
        freeValueList(right);
        return left;
    }
    freeValueList(left);
    return right;
}

value* unused(const char* text, value* left, value* right)
{
    report(Msg::NoSideEffects, text);
    freeValueList(right);
    return left;
}

value* loaded(value* v)
{
    return isConstant(v) || isDirectValue(v) ? v : prepareOperand(v);
}

// A byte operand that mul AB and div AB take as it is.
bool isUnsignedByte(const value* v)
{
    if (valueSize(v) > 1)
        return false;
    if (isConstant(v))
        return constValue(v) >= 0 && constValue(v) <= 255;
    return !isSignedChar(v);
}

// mul AB or div AB on the two bytes; A and B are left with the results.
void byteRoutine(int code, value* l, value* r)
{
    emit(OP_MOV, regA, operandByte(l, 0));
    emit(OP_MOV, regB, operandByte(r, 0));
    emit(code, regA, regB);
}

// The register for a byte result of div AB: an operand's own temporary
// (the left one first), else a new one.  It is typed like the left
// operand, or as an unsigned char when that is a bit or a char constant
// (div AB divides unsigned bytes: (signed char)100 / u + u adds two
// unsigned chars).
value* byteResult(value* l, value* r)
{
    link* type = nullptr;
    if (isBitOrField(l) || isConstant(l)) {
        type = newCharSpec();
        type->sflags |= isunsigned;
    } else {
        type = copyChain(l->type);
    }
    value* t = isOwnTemp(l) ? l : (isOwnTemp(r) ? r : newTemp());
    if (t != l)
        freeValueList(l);
    if (t != r)
        freeValueList(r);
    freeValueList(t->next);
    t->next = nullptr;
    freeLinkChain(t->type);
    t->type = type;
    t->etype = getSpec(type);
    return t;
}

value* asInt(value* v)
{
    return promoteOperand(loaded(v));
}

// The int path: both promoted, the routine called; a constant right
// operand of 1 leaves the left one's value as it is (no routine).  The
// result is still the operation's int: an unsigned char in direct data
// keeps its one byte through the promotion (its byte 1 is read as 0), and
// x * 1u is unsigned for an int x.
value* wordRoutine(const char* name, value* l, value* r, bool isUnsignedResult, bool shortcut)
{
    l = asInt(l);
    r = asInt(r);
    if (shortcut && isConstant(r) && constValue(r) == 1) {
        freeValueList(r);
        if (valueSize(l) == 2 && isUnsignedInt(l) == isUnsignedResult)
            return l;
        l = fitBytes(ownTemps(l), 2);
        setIntResult(l, isUnsignedResult);
        return l;
    }
    if (isConstant(r)) {
        const int n = constValue(r);
        freeValueList(r);
        r = intConstantOf(n);
    }
    value* result = callArithRoutine(name, l, r);
    if (result != nullptr && (result->flags & istmp) != 0)
        setIntResult(result, isUnsignedResult);
    return result;
}

bool isUnsignedOperation(const value* l, const value* r)
{
    return isUnsignedInt(l) || isUnsignedInt(r);
}

} // namespace

value* callArithRoutine(const char* name, value* l, value* r)
{
    auto* routine = static_cast<symbol*>(hashFind(symbolTable, nullptr, name));
    if (routine == nullptr) {
        report(Msg::IncludeFileMissing);
        freeValueList(r);
        return l;
    }
    // The operands are consumed by the call: their registers need not be
    // saved across it.
    for (value* v : {l, r}) {
        for (value* reg = v; reg != nullptr && (reg->flags & isreg) != 0; reg = reg->next) {
            if ((reg->flags & iskept) == 0)
                reg->flags &= ~isfresh;
        }
    }
    // The right operand is the first argument: it is pushed first.  Both
    // are generated already (a member's value names the member, not a
    // variable), so they are passed as they are.
    expr* args = newNode(ARG_LIST, newExpr(EX_READY, r), newExpr(EX_READY, l));
    ++valueWanted;
    value* result = genCall(symbolValue(routine), args);
    --valueWanted;
    freeExpr(args);
    return result;
}

value* genMultiply(value* left, value* right)
{
    if (valueWanted == 0)
        return unused("*", left, right);
    if (!isArithmetic(left) || !isArithmetic(right))
        return badOperand(left, right);
    if (isConstant(left) && isConstant(right))
        return foldMul(left, right);
    if (isConstant(left))
        std::swap(left, right);
    if (isUnsignedByte(left) && isUnsignedByte(right)) {
        left = loaded(left);
        right = loaded(right);
        byteRoutine(OP_MUL, left, right);
        link* type = copyChain(isBitOrField(left) ? right->type : left->type);
        freeValueList(left);
        freeValueList(right);
        value* t = newTemp();
        t->next = newTemp();
        t->type = type;
        t->etype = getSpec(type);
        if (t->etype != nullptr) {
            // The 16-bit product is an int, as C makes it: 200 * 100 is
            // 20000, greater than -1.
            t->etype->noun = NOUN_INT;
            t->etype->sflags &= ~isunsigned;
            if (t->etype->sclass == SC_LITERAL)
                t->etype->sclass = SC_DEFAULT;
        }
        emit(OP_MOV, t, regA);
        emit(OP_MOV, t->next, regB);
        markComputed(t);
        return t;
    }
    return wordRoutine("imul", left, right, isUnsignedOperation(left, right), true);
}

value* genDivide(value* left, value* right)
{
    if (!isArithmetic(left) || !isArithmetic(right))
        return badOperand(left, right);
    if (isConstant(left) && isConstant(right))
        return foldDiv(left, right);
    left = loaded(left);
    right = loaded(right);
    if (isUnsignedByte(left) && isUnsignedByte(right)) {
        byteRoutine(OP_DIV, left, right);
        value* t = byteResult(left, right);
        emit(OP_MOV, t, regA);
        markComputed(t);
        return t;
    }
    const bool isUnsignedResult = isUnsignedOperation(left, right);
    return wordRoutine(isUnsignedResult ? "udiv" : "idiv", left, right, isUnsignedResult, true);
}

value* genModulo(value* left, value* right)
{
    if (valueWanted == 0)
        return unused("%", left, right);
    if (!isArithmetic(left) || !isArithmetic(right))
        return badOperand(left, right);
    if (isConstant(left) && isConstant(right))
        return foldMod(left, right);
    left = loaded(left);
    right = loaded(right);
    if (isUnsignedByte(left) && isUnsignedByte(right)) {
        byteRoutine(OP_DIV, left, right);
        value* t = byteResult(left, right);
        emit(OP_MOV, t, regB);
        markComputed(t);
        return t;
    }
    const bool isUnsignedResult = isUnsignedOperation(left, right);
    return wordRoutine(isUnsignedResult ? "umod" : "imod", left, right, isUnsignedResult, false);
}

} // namespace vantor
