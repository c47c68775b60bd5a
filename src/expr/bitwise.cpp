// The bitwise operators &, ^ and |, byte by byte through the accumulator:
// mov A,first; anl/xrl/orl A,second; mov result,A.  The result has the
// size of the wider operand, the narrower one is widened as a char is
// widened to an int (sign or zero extension); a char with an int
// constant it holds is combined in one byte and the result then widened.  Directly addressable
// operands are named in place; bits and everything else are loaded.
#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

int instructionFor(int op)
{
    switch (op) {
    case '&': return OP_ANL;
    case '^': return OP_XRL;
    default: return OP_ORL;
    }
}

bool isBitNoun(const value* v)
{
    const link* spec = specOf(v);
    return spec != nullptr && (spec->noun == NOUN_BIT || spec->noun == NOUN_SBIT);
}

bool isUnsignedValue(const value* v)
{
    const link* spec = specOf(v);
    return spec != nullptr && (spec->sflags & isunsigned) != 0;
}

// An expression temporary whose registers may take the result.
bool isOwnTemp(const value* v)
{
    return !isConstant(v) && (v->flags & istmp) != 0 && (v->flags & iskept) == 0;
}

// An operand named where it is: a literal, a variable of direct data (not
// of the bit space, whose bits are no bytes), a register variable or an
// operand already loaded.
value* reachable(value* v)
{
    if (isConstant(v))
        return v;
    if (isDirect(v) && (mapFlags(v) & bitsp) == 0)
        return v;
    return prepareOperand(v);
}

// The operand widened to `size` bytes; a register variable is copied
// first, so that its own chain gets no byte appended.
value* widened(value* v, int size)
{
    if (valueSize(v) >= size)
        return v;
    if (!isConstant(v) && !isOwnTemp(v))
        v = ownRegisters(v);
    return promoteOperand(v);
}

// The type of the result: the wider operand's; of two of one size the
// first's, unsigned when either is, and a byte rather than a bit when
// only one of them is a bit.
link* resultType(const value* first, const value* second, int firstSize, int secondSize)
{
    const value* from = first;
    if (secondSize > firstSize || (secondSize == firstSize && isBitNoun(first) && !isBitNoun(second)))
        from = second;
    link* type = copyChain(from->type);
    link* spec = getSpec(type);
    if (spec != nullptr && firstSize == secondSize && (isUnsignedValue(first) || isUnsignedValue(second)))
        spec->sflags |= isunsigned;
    if (spec != nullptr && spec->sclass == SC_LITERAL)
        spec->sclass = SC_DEFAULT;
    return type;
}

// A constant that the narrower operand's type holds (0 to 255 beside an
// unsigned char, -128 to 127 beside a signed one) leaves the work one
// byte wide: the result's high byte is the widening of its low byte.
bool fitsIn(const value* constant, const value* other)
{
    if (!isConstant(constant) || isConstant(other) || valueSize(other) != 1 || isBitNoun(other))
        return false;
    const int n = constValue(constant);
    return isUnsignedValue(other) ? (n >= 0 && n <= 255) : (n >= -128 && n <= 127);
}

} // namespace

value* genBitwise(value* left, value* right, int op)
{
    if (!isArithmetic(left) || !isArithmetic(right)) {
        report(Msg::InvalidBitwiseOperand);
        freeValueList(right);
        return left;
    }
    if (isConstant(left) && isConstant(right))
        return foldBitwise(left, right, op);
    value* first = left;
    value* second = right;
    if (isConstant(first)) {
        first = right;
        second = left;
    }
    first = reachable(first);
    second = reachable(second);
    const int firstSize = valueSize(first);
    const bool narrowConstant = fitsIn(second, first);
    // A char meets an int constant: one byte holds the result, but the
    // result is an int (unsigned with an unsigned constant), as C gives
    // it, so that a shift or a char operand that follows works on an int:
    // (c | 5) << 8 is 1280.
    const bool widenAfter = narrowConstant && specOf(second)->noun == NOUN_INT;
    const bool unsignedAfter = widenAfter && isUnsignedValue(second);
    const int secondSize = narrowConstant ? firstSize : valueSize(second);
    const int size = firstSize > secondSize ? firstSize : secondSize;
    // Two chars give an unsigned char when either is one, a char constant
    // too: s ^ (unsigned char)0 is 255 for s = -1, as s ^ u is.  Beside an
    // int constant the byte keeps the char's type, so that its widening
    // takes the char's sign.
    link* type = widenAfter ? copyChain(first->type) : resultType(first, second, firstSize, secondSize);
    first = widened(first, size);
    second = widened(second, size);

    value* result = isOwnTemp(first) ? first : (isOwnTemp(second) ? second : nullptr);
    if (result == nullptr)
        result = newTemp();
    const int code = instructionFor(op);
    value* t = result;
    for (int i = 0; i < size; ++i) {
        emit(OP_MOV, regA, operandByte(first, i));
        emit(code, regA, operandByte(second, i));
        emit(OP_MOV, t, regA);
        if (i + 1 < size) {
            if (t->next == nullptr)
                t->next = newTemp();
            t = t->next;
        }
    }
    if (result != first)
        freeValueList(first);
    if (result != second)
        freeValueList(second);
    freeLinkChain(result->type);
    result->type = type;
    result->etype = getSpec(type);
    markComputed(result);
    if (widenAfter) {
        result = promoteOperand(result);
        freeLinkChain(result->type);
        result->type = result->etype = newIntSpec();
        if (unsignedAfter)
            result->etype->sflags |= isunsigned;
    }
    return result;
}

} // namespace vantor
