// The binary operators + and -, with pointer arithmetic: pointer plus or
// minus an integer (scaled by the element size) and pointer minus
// pointer (a signed int count of elements).  Two constants are folded at
// compile time.
//
// The dialect's char rule: two byte-sized operands give a char (add, or
// subb with the carry cleared); anything wider is done on ints, a char
// operand promoted first (a signed char with its sign, wherever it
// lives).  An int result is unsigned when an int operand is.
#include <cstdio>

#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/arith.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "expr/ops.h"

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

value* refuse(MessageFormat<> message, value* left, value* right)
{
    report(message);
    freeValueList(right);
    return left;
}

// New registers for a result typed like `type` (a constant's type gives
// a plain value, not a literal).
value* freshTemps(int bytes, const link* type)
{
    value* t = takeTemps(bytes, type);
    if (t->etype != nullptr && t->etype->sclass == SC_LITERAL)
        t->etype->sclass = SC_DEFAULT;
    return t;
}

value* loaded(value* v)
{
    return isConstant(v) || isDirectValue(v) ? v : prepareOperand(v);
}

// A byte result of two byte-sized operands: the first's type, a char
// in place of a bit.
link* byteResultType(const value* first)
{
    if (isBitOrField(first)) {
        link* spec = newCharSpec();
        spec->sflags |= isunsigned;
        return spec;
    }
    link* type = copyChain(first->type);
    link* spec = getSpec(type);
    if (spec != nullptr && spec->sclass == SC_LITERAL)
        spec->sclass = SC_DEFAULT;
    return type;
}

// The two-byte operation of add (addc after clr C) or sub (subb after
// clr C) on promoted operands; the result goes into the first operand's
// registers or the second's when they are the expression's own.
value* wordOperation(int code, value* first, value* second, bool isUnsignedResult)
{
    first = promoteOperand(loaded(first));
    second = promoteOperand(loaded(second));
    value* t = nullptr;
    if (isOwnTemp(first))
        t = first;
    else if (isOwnTemp(second))
        t = second;
    else
        t = freshTemps(2, first->type);
    if (code == OP_ADDC)
        emit(OP_CLR, regC);
    for (int k = 0; k < 2; ++k) {
        value* target = operandByte(t, k);
        emit(OP_MOV, regA, operandByte(first, k));
        if (k == 0 && code == OP_SUBB)
            emit(OP_CLR, regC);
        emit(code, regA, operandByte(second, k));
        emit(OP_MOV, target, regA);
    }
    if (t != first)
        freeValueList(first);
    if (t != second)
        freeValueList(second);
    setIntResult(t, isUnsignedResult);
    if (t->next != nullptr && code == OP_ADDC)
        markNoCopy(t->next);
    markComputed(t);
    return t;
}

value* byteOperation(int code, value* first, value* second)
{
    first = loaded(first);
    second = loaded(second);
    value* t = newTemp();
    t->type = byteResultType(first);
    t->etype = getSpec(t->type);
    if (code == OP_SUBB)
        emit(OP_CLR, regC);
    emit(OP_MOV, regA, operandByte(first, 0));
    emit(code == OP_SUBB ? OP_SUBB : OP_ADD, regA, operandByte(second, 0));
    emit(OP_MOV, t, regA);
    freeValueList(first);
    freeValueList(second);
    markComputed(t);
    return t;
}

// The element size of what the pointer points to.
int elementSize(const value* p)
{
    return p->type != nullptr ? typeSize(p->type->next) : 0;
}

// The pointer in registers of its own (an array becomes the address of
// its element 0), or left where it is.
value* pointerOperand(value* p)
{
    if (typeStartsWith(p, DCL_ARRAY))
        return pointerConstant(p);
    return prepareOperand(p);
}

// The integer operand as an int, and its byte distance: J = I times the
// element size (none for a constant, whose bytes are written as
// literals).
value* scaledIndex(value* i, int size)
{
    i = promoteOperand(loaded(i));
    if (size > 1 && !isConstant(i)) {
        ++valueWanted;
        i = genMultiply(i, intConstantOf(size));
        --valueWanted;
    }
    return i;
}

value* indexByte(value* j, bool constant, int c, int k)
{
    if (constant)
        return textf(k == 0 ? "#LOW(0%04XH)" : "#HIGH(0%04XH)", static_cast<unsigned>(c) & 0xFFFFu);
    return operandByte(j, k);
}

// The address bytes of P plus or minus J into t; a generic pointer's
// memory-type byte is copied unchanged (a carry out of the address must
// not turn it into another space).
value* offsetPointer(int code, value* p, value* i)
{
    const int size = elementSize(p);
    if (size == 0) {
        report(Msg::UnknownOperandSize);
        freeValueList(i);
        return p;
    }
    const bool constant = isConstant(i);
    const int c = constant ? constValue(i) * size : 0;
    value* j = scaledIndex(i, size);
    const int bytes = valueSize(p);
    value* t = isOwnTemp(p) ? p : freshTemps(bytes, p->type);
    emit(OP_CLR, regC);
    for (int k = 0; k < bytes; ++k) {
        value* target = operandByte(t, k);
        emit(OP_MOV, regA, operandByte(p, k));
        if (k < 2)
            emit(code, regA, indexByte(j, constant, c, k));
        emit(OP_MOV, target, regA);
    }
    value* last = t;
    while (last->next != nullptr)
        last = last->next;
    markNoCopy(last);
    if (t != p)
        freeValueList(p);
    freeValueList(j);
    markComputed(t);
    return t;
}

} // namespace

bool isUnsignedInt(const value* v)
{
    return typeIsSpecifier(v) && v->type->noun == NOUN_INT && (v->type->sflags & isunsigned) != 0;
}

bool isOwnTemp(const value* v)
{
    return v != nullptr && (v->flags & istmp) != 0 && (v->flags & (iskept | isderef | isgenderef)) == 0
           && !isConstant(v);
}

value* intConstantOf(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return intConstant(text);
}

void setIntResult(value* t, bool isUnsignedResult)
{
    freeLinkChain(t->type);
    t->type = t->etype = newIntSpec();
    if (isUnsignedResult)
        t->etype->sflags |= isunsigned;
}

value* pointerPlusInt(value* p, value* i)
{
    p = pointerOperand(p);
    return offsetPointer(OP_ADDC, p, i);
}

value* pointerMinusInt(value* p, value* i)
{
    p = pointerOperand(p);
    return offsetPointer(OP_SUBB, p, i);
}

value* pointerMinusPointer(value* l, value* r)
{
    l = pointerOperand(l);
    r = typeStartsWith(r, DCL_ARRAY) ? pointerConstant(r) : loaded(r);
    if (compareTypes(l->type, r->type) != 1)
        report(Msg::DifferentIndirections, "pointer pointer subtraction", " ");
    const int size = elementSize(l);
    if (size == 0 || elementSize(r) == 0) {
        report(Msg::UnknownOperandSize);
        freeValueList(r);
        return l;
    }
    const bool wide = valueSize(l) > 1 || valueSize(r) > 1;
    value* t = isOwnTemp(l) ? l : freshTemps(valueSize(l), l->type);
    emit(OP_CLR, regC);
    emit(OP_MOV, regA, operandByte(l, 0));
    emit(OP_SUBB, regA, operandByte(r, 0));
    emit(OP_MOV, t, regA);
    if (t->next == nullptr)
        t->next = newTemp();
    if (wide) {
        // A one-byte pointer's high byte is 0.
        emit(OP_MOV, regA, valueSize(l) > 1 ? operandByte(l, 1) : textValue("#0"));
        emit(OP_SUBB, regA, valueSize(r) > 1 ? operandByte(r, 1) : textValue("#0"));
    } else {
        // The distance of two one-byte addresses: the borrow is its sign.
        emit(OP_CLR, regA);
        emit(OP_SUBB, regA, textValue("#0"));
    }
    emit(OP_MOV, t->next, regA);
    // A generic pointer's third register has no part in the distance.
    if (t->next->next != nullptr) {
        freeValueList(t->next->next);
        t->next->next = nullptr;
    }
    if (t != l)
        freeValueList(l);
    freeValueList(r);
    setIntResult(t, false);
    markComputed(t);
    ++valueWanted;
    value* count = genDivide(t, intConstantOf(size));
    --valueWanted;
    return count;
}

value* genAdd(value* left, value* right)
{
    if (!isArithmetic(left) && !isPointerOrArray(left))
        return refuse(Msg::InvalidPlusOperand, left, right);
    if (isArithmeticConstant(left) && isArithmeticConstant(right))
        return foldAdd(left, right);
    if (isPointerOrArray(left) && isPointerOrArray(right))
        return refuse(Msg::PointerPlusPointer, left, right);
    value* first = left;
    value* second = right;
    if (!isArithmetic(right) || isConstant(left)) {
        first = right;
        second = left;
    }
    if (isPointerOrArray(first))
        return pointerPlusInt(first, second);
    if (valueSize(first) == 1 && valueSize(second) == 1)
        return byteOperation(OP_ADD, first, second);
    const bool isUnsignedResult = isUnsignedInt(first) || isUnsignedInt(second);
    return wordOperation(OP_ADDC, first, second, isUnsignedResult);
}

value* genSubtract(value* left, value* right)
{
    if (!isArithmetic(left) && !isPointerOrArray(left))
        return refuse(Msg::InvalidPlusOperand, left, right);
    if (isArithmeticConstant(left) && isArithmeticConstant(right))
        return foldSub(left, right);
    if (isPointerOrArray(left) && isPointerOrArray(right))
        return pointerMinusPointer(left, right);
    value* first = left;
    value* second = right;
    if (!isArithmetic(right)) {
        first = right;
        second = left;
    }
    if (isPointerOrArray(first))
        return pointerMinusInt(first, second);
    if (valueSize(first) == 1 && valueSize(second) == 1)
        return byteOperation(OP_SUBB, first, second);
    const bool isUnsignedResult = isUnsignedInt(first) || isUnsignedInt(second);
    return wordOperation(OP_SUBB, first, second, isUnsignedResult);
}

} // namespace vantor
