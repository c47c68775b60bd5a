// ++ and --, prefix and postfix: the operand is read, the step (the
// element size for a pointer) is added with the carry chain, and the new
// value is stored back through the same address; a postfix expression
// whose value is used keeps the old value on the stack meanwhile.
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

bool isBitfield(const value* v)
{
    const link* spec = specOf(v);
    return typeIsSpecifier(v) && spec->noun == NOUN_BIT && spec->bitwidth > 0 && (mapFlags(v) & bitsp) == 0;
}

// The number of chain registers a loaded value has.
int chainLength(const value* v)
{
    int n = 0;
    for (; v != nullptr && (v->flags & istmp) != 0; v = v->next)
        ++n;
    return n;
}

// After a load of n bytes through DPTR or R0 the register points at the
// last byte: back to the first.
void rewind(bool far, int n)
{
    if (n <= 1)
        return;
    if (far) {
        emit(OP_CLR, regC);
        emit(OP_MOV, regA, regDPL);
        emit(OP_SUBB, regA, byteText(n - 1));
        emit(OP_MOV, regDPL, regA);
        emit(OP_MOV, regA, regDPH);
        emit(OP_SUBB, regA, byteText((n - 1) >> 8));
        emit(OP_MOV, regDPH, regA);
        return;
    }
    for (int k = 1; k < n; ++k)
        emit(OP_DEC, regR0);
}

void addStep(value* w, int amount, int bytes)
{
    emit(OP_CLR, regC);
    value* last = nullptr;
    for (int k = 0; k < bytes; ++k) {
        value* byte = operandByte(w, k);
        emit(OP_MOV, regA, byte);
        emit(OP_ADDC, regA, byteText(amount >> (8 * k)));
        emit(OP_MOV, operandByte(w, k), regA);
        last = byte;
    }
    if (last != nullptr && (last->flags & istmp) != 0)
        markNoCopy(last);
}

// The new value through the generic pointer that DPTR and B hold again.
void storeGenericBytes(value* w, int bytes)
{
    for (int k = 0; k < bytes; ++k) {
        if (k > 0)
            emit(OP_INC, regDPTR);
        emit(OP_MOV, regA, operandByte(w, k));
        emit(OP_LCALL, textValue("_GenericPtrStore"));
    }
}

// A bit-field of a generic pointer's object: the new value merged into
// its byte, which is read again through the routine (the new bits wait
// on the stack meanwhile).
void storeGenericField(value* w)
{
    const link* spec = specOf(w);
    const int offset = spec->bitoff;
    const int width = spec->bitwidth;
    if (width >= 8) {
        storeGenericBytes(w, width > 8 ? 2 : 1);
        return;
    }
    const int field = 0xFF >> (8 - width);
    emit(OP_MOV, regA, operandByte(w, 0));
    emit(OP_ANL, regA, byteText(field));
    for (int k = 0; k < offset; ++k)
        emit(OP_RL, regA);
    emit(OP_PUSH, regA);
    emit(OP_LCALL, textValue("_GenericPtrRval"));
    emit(OP_ANL, regA, byteText(~(field << offset)));
    emit(OP_MOV, regR0, textValue("_SP"));
    emit(OP_ORL, regA, regAtR0);
    emit(OP_DEC, textValue("_SP"));
    emit(OP_LCALL, textValue("_GenericPtrStore"));
}

// ++ sets a bit, -- turns it over (the value is 0 or 1 either way); the
// old value is read first.
value* incDecBit(int postfix, value* v, int step)
{
    const bool wantOld = postfix != 0 && valueWanted != 0;
    value* old = nullptr;
    if (wantOld) {
        old = takeTemps(1, v->type);
        emit(OP_CLR, regA);
        emit(OP_MOVBIT, regC, operandByte(v, 0));
        emit(OP_RLC, regA);
        emit(OP_MOV, old, regA);
        markNoCopy(old);
        markComputed(old);
    }
    emit(step > 0 ? OP_SETB : OP_CPL, operandByte(v, 0));
    if (wantOld) {
        freeValueList(v);
        return old;
    }
    return prepareOperand(v);
}

// The value of ++ or -- on a bit-field is the field's number: a char
// (an int for a field wider than 8 bits) with the field's sign, as the
// load left it.
void asFieldValue(value* r)
{
    link* spec = specOf(r);
    if (spec == nullptr || spec->lclass != SPECIFIER || spec->noun != NOUN_BIT || spec->bitwidth == 0)
        return;
    spec->noun = spec->bitwidth > 8 ? NOUN_INT : NOUN_CHAR;
    spec->bitwidth = 0;
    spec->bitoff = 0;
}

} // namespace

value* genIncDec(int postfix, value* v, int step)
{
    if (v == nullptr)
        return nullptr;
    if ((v->flags & islval) == 0) {
        report(Msg::LvalueRequired, step > 0 ? "++" : "--");
        return v;
    }
    int amount = step;
    int addBytes = 0;   // all of them
    if (typeIsPointer(v)) {
        amount = step * typeSize(v->type->next);
        if (amount == 0) {
            report(Msg::UnknownOperandSize);
            return v;
        }
        // A generic pointer's memory type is not part of the address.
        if (v->type->dcltype == DCL_GPOINTER)
            addBytes = 2;
    }
    if ((mapFlags(v) & bitsp) != 0 && (v->flags & (istmp | iskept)) == 0)
        return incDecBit(postfix, v, step);
    const bool wantOld = postfix != 0 && valueWanted != 0;
    const bool field = isBitfield(v);
    const bool stays = isDirect(v) && !field;
    const bool directField = isDirect(v) && field;
    const bool generic = (v->flags & isgenderef) != 0;
    const bool kept = (v->flags & iskept) != 0 && (v->flags & isderef) == 0;
    const int size = valueSize(v) > 0 ? valueSize(v) : 1;
    char name[kValueNameSize];
    copyName(name, kValueNameSize, v->name);
    value* w = v;
    beginExactCode();
    if (!stays) {
        const int flags = mapFlags(v);
        const bool far = generic || ((flags & fmap) != 0 && (flags & paged) == 0);
        w = prepareOperand(v);
        if (!kept && !directField)
            rewind(far, size);
    }
    const int bytes = stays ? size : (chainLength(w) > 0 ? chainLength(w) : size);
    if (wantOld) {
        for (int k = 0; k < bytes; ++k)
            emit(OP_PUSH, operandByte(w, k));
    }
    addStep(w, amount, addBytes > 0 && addBytes < bytes ? addBytes : bytes);
    if (directField) {
        storeDirect(w, name);
    } else if (!stays && !kept) {
        if (!generic)
            storeIndirect(w);
        else if (isBitfield(w))
            storeGenericField(w);
        else
            storeGenericBytes(w, bytes);
    }
    if (!wantOld) {
        endExactCode();
        markComputed(w);
        if (!stays)
            asFieldValue(w);
        return w;
    }
    link* type = copyChain(w->type);
    freeValueList(w);
    value* old = nullptr;
    for (int k = 0; k < bytes; ++k) {
        value* t = newTemp();
        emit(OP_POP, t);
        t->next = old;
        old = t;
    }
    endExactCode();
    old->type = type;
    old->etype = getSpec(type);
    markComputed(old);
    asFieldValue(old);
    return old;
}

} // namespace vantor
