// Indexing: a[i] names element i of an array, or the object i elements
// past the one a pointer points to.  A constant index moves the object's
// fixed address (in its name or its stack offset) or the address in
// registers; a variable index is scaled by the element size in registers
// of its own and added to the base address with the carry chain.
#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "expr/pointer.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

bool isIntegerSpecifier(const value* v)
{
    return isArithmetic(v);
}

// The index as an int in fresh temporaries: the variable it names is
// never changed by the scaling.  Each source byte is read once (the
// optimiser forwards a register's load into its first reader).
value* indexCopy(value* i)
{
    if (!isDirectValue(i) || isConstant(i))
        i = prepareOperand(i);
    const int size = valueSize(i) >= 2 ? 2 : 1;
    const link* spec = specOf(i);
    const bool isUnsigned = spec != nullptr && (spec->sflags & isunsigned) != 0;
    // Temporaries of the index's own are scaled where they are (registers
    // are scarce here: the base's address is held meanwhile).
    const bool own = (i->flags & istmp) != 0 && (i->flags & (iskept | isderef | isgenderef)) == 0;
    if (own && size == 2 && i->next != nullptr) {
        markComputed(i);
        return i;
    }
    if (own && size == 1 && i->next == nullptr) {
        value* high = newTemp();
        if (isUnsigned) {
            emit(OP_CLR, regA);
        } else {
            emit(OP_MOV, regA, i);
            emit(OP_RLC, regA);
            emit(OP_SUBB, regA, regA);
        }
        emit(OP_MOV, high, regA);
        i->next = high;
        markComputed(i);
        return i;
    }
    value* copy = takeTemps(2, i->type);
    emit(OP_MOV, regA, operandByte(i, 0));
    emit(OP_MOV, copy, regA);
    if (size == 2) {
        emit(OP_MOV, regA, operandByte(i, 1));
    } else if (isUnsigned) {
        emit(OP_CLR, regA);
    } else {
        emit(OP_RLC, regA);
        emit(OP_SUBB, regA, regA);
    }
    emit(OP_MOV, copy->next, regA);
    freeValueList(i);
    markComputed(copy);
    return copy;
}

// index *= size, in place, modulo 2^16.
void scaleIndex(value* i, int size)
{
    if (size <= 1)
        return;
    value* low = i;
    value* high = i->next;
    if (size == 2) {
        emit(OP_CLR, regC);
        emit(OP_MOV, regA, low);
        emit(OP_RLC, regA);
        emit(OP_MOV, low, regA);
        emit(OP_MOV, regA, high);
        emit(OP_RLC, regA);
        emit(OP_MOV, high, regA);
        return;
    }
    // (high:low) * size = low * size + ((high * size) << 8): the 8051's
    // multiplier gives the low product's two bytes in A and B.
    const int sizeLow = size & 0xFF;
    const int sizeHigh = (size >> 8) & 0xFF;
    emit(OP_MOV, regA, high);
    emit(OP_MOV, regB, byteText(sizeLow));
    emit(OP_MUL, textValue("AB"));
    emit(OP_MOV, high, regA);
    if (sizeHigh != 0) {
        emit(OP_MOV, regA, low);
        emit(OP_MOV, regB, byteText(sizeHigh));
        emit(OP_MUL, textValue("AB"));
        emit(OP_ADD, regA, high);
        emit(OP_MOV, high, regA);
    }
    emit(OP_MOV, regA, low);
    emit(OP_MOV, regB, byteText(sizeLow));
    emit(OP_MUL, textValue("AB"));
    emit(OP_MOV, low, regA);
    emit(OP_MOV, regA, regB);
    emit(OP_ADD, regA, high);
    emit(OP_MOV, high, regA);
}

void addIndex(value* r, value* i)
{
    emit(OP_CLR, regC);
    emit(OP_MOV, regA, r);
    emit(OP_ADDC, regA, i);
    emit(OP_MOV, r, regA);
    value* last = r;
    if (r->next != nullptr && (r->next->flags & istmp) != 0) {
        emit(OP_MOV, regA, r->next);
        emit(OP_ADDC, regA, i->next != nullptr ? i->next : textValue("#0"));
        emit(OP_MOV, r->next, regA);
        last = r->next;
    }
    markNoCopy(last);
}

// A one-byte index times the element size (below 256) added to the
// address, with no register of its own: the product's bytes come from
// mul AB in A and B.  A signed index below zero is 256 too big as a byte,
// so its product's high byte is then `size` too big.
void addByteIndex(value* r, value* i, int size, bool isUnsigned)
{
    const bool high = r->next != nullptr && (r->next->flags & istmp) != 0;
    if (size == 1 && high && !isUnsigned) {
        // The high byte added is the index's sign.
        emit(OP_MOV, regA, operandByte(i, 0));
        emit(OP_RLC, regA);
        emit(OP_SUBB, regA, regA);
        emit(OP_MOV, regB, regA);
    }
    emit(OP_MOV, regA, operandByte(i, 0));
    if (size > 1) {
        emit(OP_MOV, regB, byteText(size));
        emit(OP_MUL, textValue("AB"));
    }
    emit(OP_ADD, regA, r);
    emit(OP_MOV, r, regA);
    value* last = r;
    if (high) {
        if (size == 1 && isUnsigned)
            emit(OP_CLR, regA);
        else
            emit(OP_MOV, regA, regB);
        emit(OP_ADDC, regA, r->next);
        emit(OP_MOV, r->next, regA);
        if (size > 1 && !isUnsigned) {
            emit(OP_MOV, regA, operandByte(i, 0));
            emit(OP_RLC, regA);
            emit(OP_SUBB, regA, regA);
            emit(OP_ANL, regA, byteText(size));
            emit(OP_MOV, regB, regA);
            emit(OP_MOV, regA, r->next);
            emit(OP_CLR, regC);
            emit(OP_SUBB, regA, regB);
            emit(OP_MOV, r->next, regA);
        }
        last = r->next;
    }
    markNoCopy(last);
}

// The element's flags: an object unless it is an array itself.
void markElement(value* e)
{
    markPlainValue(e);
    e->flags |= typeStartsWith(e, DCL_ARRAY) ? isliteral : islval;
}

value* elementByConstant(value* a, bool isArray, int kind, int count, int k)
{
    const link* element = a->type->next;
    const int size = typeSize(element);
    if (isArray && count > 0 && (k >= count || k < 0)) {
        report(Msg::ArrayBoundExceeded);
        k = 0;
    }
    if (!isArray) {
        link* target = copyChain(element);
        value* v = pointerValue(a);
        designate(v, kind, target);
        freeLinkChain(target);
        markElement(v);
        addToAddress(v, k * size);
        return v;
    }
    const int arraySize = valueSize(a);
    const bool inRegisters = (a->flags & istmp) != 0;
    link* type = copyChain(element);
    link* spec = getSpec(type);
    const link* old = specOf(a);
    if (spec != nullptr && old != nullptr && spec->lclass == SPECIFIER) {
        spec->map = old->map;
        spec->sclass = old->sclass;
        spec->stkoff = old->stkoff;
    }
    freeLinkChain(a->type);
    a->type = type;
    a->etype = spec;
    markElement(a);
    if (inRegisters)
        addToAddress(a, k * size);
    else
        moveObject(a, k * size, arraySize, size);
    return a;
}

value* elementByVariable(value* a, value* i, bool isArray, int kind)
{
    const link* element = a->type->next;
    const int size = typeSize(element);
    link* elementType = copyChain(element);
    // The index is scaled first, in registers of its own, and no longer
    // waits to be pushed: the base's address is made next, and a pushed
    // index's register could be handed to it.
    removeSaved(i);
    // A one-byte index is scaled while it is added, in A and B.
    const bool byteIndex = valueSize(i) == 1 && size >= 1 && size < 256;
    const link* indexSpec = specOf(i);
    const bool isUnsigned = indexSpec != nullptr && (indexSpec->sflags & isunsigned) != 0;
    if (byteIndex && !isDirectValue(i))
        i = prepareOperand(i);
    beginExactCode();
    value* index = i;
    if (!byteIndex) {
        index = indexCopy(i);
        scaleIndex(index, size);
    }
    value* r = nullptr;
    if (isArray) {
        const bool generic = (a->flags & isgenderef) != 0;
        const link* old = specOf(a);
        memmap* map = old != nullptr ? old->map : nullptr;
        const int sclass = old != nullptr ? old->sclass : SC_DEFAULT;
        symbol* sym = a->sym;
        r = makePointer(a, InRegisters::Always);
        r->sym = sym;
        link* spec = getSpec(elementType);
        if (spec != nullptr && spec->lclass == SPECIFIER) {
            spec->map = map;
            spec->sclass = sclass;
        }
        freeLinkChain(r->type);
        r->type = elementType;
        r->etype = spec;
        r->flags |= isderef;
        if (generic)
            r->flags |= isgenderef;
    } else {
        r = pointerValue(a);
        designate(r, kind, elementType);
        freeLinkChain(elementType);
    }
    if (byteIndex) {
        addByteIndex(r, index, size, isUnsigned);
    } else {
        addIndex(r, index);
    }
    endExactCode();
    freeValueList(index);
    markElement(r);
    return r;
}

} // namespace

value* genIndex(value* a, value* i)
{
    if (a == nullptr || i == nullptr) {
        freeValueList(i);
        return a;
    }
    if ((typeIsPointer(i) || typeStartsWith(i, DCL_ARRAY)) && isIntegerSpecifier(a)) {
        value* t = a;
        a = i;
        i = t;
    }
    if (!typeIsPointer(a) && !typeStartsWith(a, DCL_ARRAY)) {
        report(Msg::ArrayOrPointerRequired, "[]");
        freeValueList(i);
        return a;
    }
    if (!isIntegerSpecifier(i)) {
        report(Msg::IndexNotInteger);
        freeValueList(i);
        return a;
    }
    const bool isArray = typeStartsWith(a, DCL_ARRAY);
    const int kind = a->type->dcltype;
    const int count = isArray ? a->type->nelem : 0;
    if (isConstant(i)) {
        const int k = constValue(i);
        freeValueList(i);
        return elementByConstant(a, isArray, kind, count, k);
    }
    return elementByVariable(a, i, isArray, kind);
}

} // namespace vantor
