// Assignment: the checks on the destination, the conversion of the
// source to the destination's type, and the five ways of storing it
// (a direct variable or bit by name, an automatic on a stack through R1,
// a register variable, a generic pointer through _GenericPtrStore, any
// other place through R0 or DPTR).  The value of an assignment is the
// value stored: the converted source, 0 or 1 for a bit, the field's bits
// for a bit-field.
#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "expr/ops.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

bool isStackMap(const memmap* map)
{
    return map != nullptr && (map == xstackMap || map == istackMap);
}

bool isBitField(const value* d)
{
    const link* spec = specOf(d);
    return spec != nullptr && spec->lclass == SPECIFIER && spec->noun == NOUN_BIT && (mapFlags(d) & bitsp) == 0;
}

// The source as an operand: loaded unless it can be named where it is.
value* ready(value* s)
{
    if (isConstant(s) || isDirectValue(s))
        return s;
    return prepareOperand(s);
}

// A value read again after it was stored keeps its loads.
void keepLoads(value* s)
{
    if ((s->flags & isreg) == 0)
        return;
    for (value* r = s; r != nullptr; r = r->next)
        markNoCopy(r);
}

// The bit's new value into the carry, and the bit from it.
value* storeBit(value* d, value* s)
{
    if (isConstant(s)) {
        const bool set = constValue(s) != 0;
        emit(set ? OP_SETB : OP_CLR, operandByte(d, 0));
        link* spec = specOf(s);
        if (spec != nullptr)
            spec->v.v_int = set ? 1 : 0;
        return s;
    }
    if ((mapFlags(s) & bitsp) != 0 && (s->flags & isreg) == 0) {
        emit(OP_MOVBIT, regC, operandByte(s, 0));
        emit(OP_MOVBIT, operandByte(d, 0), regC);
        return s;
    }
    s = ready(s);
    const int size = valueSize(s) > 0 ? valueSize(s) : 1;
    emit(OP_MOV, regA, operandByte(s, 0));
    for (int k = 1; k < size; ++k)
        emit(OP_ORL, regA, operandByte(s, k));
    emit(OP_ADD, regA, byteText(0xFF));
    emit(OP_MOVBIT, operandByte(d, 0), regC);
    freeValueList(s);
    if (valueWanted == 0)
        return nullptr;
    // The carry still holds what was stored.
    value* t = takeTemps(1, d->type);
    emit(OP_CLR, regA);
    emit(OP_RLC, regA);
    emit(OP_MOV, t, regA);
    markNoCopy(t);
    markComputed(t);
    return t;
}

value* storeDirect(value* d, value* s)
{
    if ((mapFlags(d) & bitsp) != 0)
        return storeBit(d, s);
    s = ready(s);
    if (isBitField(d)) {
        writeBitField(d, s, Address::named(d->name));
        return s;
    }
    const int size = valueSize(d);
    for (int k = 0; k < size; ++k)
        emit(OP_MOV, operandByte(d, k), operandByte(s, k));
    return s;
}

value* storeRegisterVariable(value* d, value* s)
{
    s = ready(s);
    const int size = valueSize(d);
    for (int k = 0; k < size; ++k)
        emit(OP_MOV, operandByte(d, k), operandByte(s, k));
    return s;
}

// The address registers of a destination reached through a pointer.
value* addressByte(value* d, int k)
{
    value* r = d;
    for (int i = 0; i < k && r->next != nullptr; ++i)
        r = r->next;
    return r;
}

// A byte of a field of `width` bits at bit `offset` (below 8 bits) merged
// into the byte DPTR names in the space B names: the routines keep DPTR
// and B, so the old byte is read, its other bits kept, and written back.
void mergeGeneric(value* source, int offset, int width)
{
    value* bits = newTemp();
    emit(OP_MOV, regA, source);
    emit(OP_ANL, regA, byteText(0xFF >> (8 - width)));
    for (int k = 0; k < offset; ++k)
        emit(OP_RL, regA);
    emit(OP_MOV, bits, regA);
    emit(OP_LCALL, textValue("_GenericPtrRval"));
    emit(OP_ANL, regA, byteText(((0xFF << (offset + width)) & 0xFF) | (0xFF >> (8 - offset))));
    emit(OP_ORL, regA, bits);
    emit(OP_LCALL, textValue("_GenericPtrStore"));
    freeValueList(bits);
}

void storeGenericField(const link* field, value* s)
{
    const int offset = field->bitoff;
    const int width = field->bitwidth;
    if (width < 8) {
        mergeGeneric(operandByte(s, 0), offset, width);
        return;
    }
    emit(OP_MOV, regA, operandByte(s, 0));
    emit(OP_LCALL, textValue("_GenericPtrStore"));
    if (width == 8)
        return;
    emit(OP_INC, regDPTR);
    if (width == 16) {
        emit(OP_MOV, regA, operandByte(s, 1));
        emit(OP_LCALL, textValue("_GenericPtrStore"));
        return;
    }
    mergeGeneric(operandByte(s, 1), 0, width - 8);
}

value* storeGeneric(value* d, value* s)
{
    s = ready(s);
    d->flags &= ~isgenderef;
    emit(OP_MOV, regDPL, addressByte(d, 0));
    emit(OP_MOV, regDPH, addressByte(d, 1));
    emit(OP_MOV, regB, addressByte(d, 2));
    d->flags &= ~isderef;
    if (isBitField(d)) {
        storeGenericField(specOf(d), s);
        return s;
    }
    const int size = valueSize(s) > 0 ? valueSize(s) : 1;
    for (int k = 0; k < size; ++k) {
        if (k > 0)
            emit(OP_INC, regDPTR);
        emit(OP_MOV, regA, operandByte(s, k));
        emit(OP_LCALL, textValue("_GenericPtrStore"));
    }
    return s;
}

value* storeStacked(value* d, value* s)
{
    s = ready(s);
    stackAddress(d, regR0);
    const Address at = Address::throughR0(optExternalStack != 0);
    if (isBitField(d))
        writeBitField(d, s, at);
    else
        writeBytes(d, s, at);
    return s;
}

value* storePointed(value* d, value* s)
{
    s = ready(s);
    const int flags = mapFlags(d);
    const bool inRegisters = (d->flags & (istmp | iskept)) != 0;
    // Code space is never written: a 16-bit space is external data.
    Address at = Address::throughR0((flags & paged) != 0);
    if ((flags & fmap) != 0 && (flags & paged) == 0) {
        at = Address::throughDPTR(false);
        if (inRegisters) {
            emit(OP_MOV, regDPL, addressByte(d, 0));
            emit(OP_MOV, regDPH, addressByte(d, 1));
        } else {
            emit(OP_MOV, regDPTR, textf("#%s", d->name));
        }
    } else {
        emit(OP_MOV, regR0, inRegisters ? addressByte(d, 0) : textf("#%s", d->name));
    }
    if (isBitField(d))
        writeBitField(d, s, at);
    else
        writeBytes(d, s, at);
    return s;
}

// The field's bits of the stored value: what the field reads back.
value* fieldValue(value* d, value* s)
{
    const int width = specOf(d)->bitwidth;
    if (width >= 16 || valueWanted == 0)
        return s;
    if (isConstant(s)) {
        link* spec = specOf(s);
        spec->v.v_int = static_cast<int>(static_cast<unsigned>(spec->v.v_int) & ((1u << width) - 1u));
        return s;
    }
    value* t = ownTemps(s);
    keepLoads(t);
    emit(OP_MOV, regA, t);
    emit(OP_ANL, regA, byteText(width >= 8 ? 0xFF : 0xFF >> (8 - width)));
    emit(OP_MOV, t, regA);
    if (t->next != nullptr) {
        emit(OP_MOV, regA, t->next);
        emit(OP_ANL, regA, byteText(width > 8 ? 0xFF >> (16 - width) : 0));
        emit(OP_MOV, t->next, regA);
    }
    return t;
}

// Converts the source as the destination needs it.
value* convertSource(value* d, value* s)
{
    if (typeStartsWith(s, DCL_FUNCTION))
        s = functionAddress(s);
    if (typeIsPointer(d) && typeStartsWith(s, DCL_ARRAY))
        s = pointerConstant(s);
    const int same = compareTypes(d->type, s->type);
    // A pointer that cannot reach the object (a string in code space, an
    // array of external data for a pointer into internal data).
    if (same == -1 && typeIsPointer(d))
        checkPointerReach(d->type, s, " assignment ", d->sym != nullptr ? d->sym->name : " ");
    if (same == -1) {
        s = genCast(d->type, s);
    } else if (same == 0) {
        report(Msg::DifferentIndirections, " assignment ", d->sym != nullptr ? d->sym->name : " ");
        // Stored unconverted, but never with bytes that do not exist.
        if (!isConstant(s) && valueSize(s) != valueSize(d))
            s = fitBytes(s, valueSize(d));
    }
    // A field wider than a byte takes two source bytes.
    if (isBitField(d) && !isConstant(s) && valueSize(s) < valueSize(d))
        s = fitBytes(s, valueSize(d));
    return s;
}

value* refuse(value* d, value* s, MessageFormat<> message)
{
    report(message);
    freeValueList(s);
    return d;
}

} // namespace

value* genAssign(value* d, value* s)
{
    emit(OP_OPTIMISE);
    if (d == nullptr || s == nullptr) {
        freeValueList(s);
        return d;
    }
    if ((d->flags & islval) == 0) {
        report(Msg::LvalueRequired, "=");
        freeValueList(s);
        return d;
    }
    if (typeStartsWith(d, DCL_ARRAY) || typeIsStruct(d))
        return refuse(d, s, Msg::AggregateAssignment);
    if ((mapFlags(d) & codesp) != 0)
        return refuse(d, s, Msg::WriteToCode);
    const link* spec = specOf(d);
    if (spec != nullptr && spec->sclass == SC_CONST)
        return refuse(d, s, Msg::ConstantLvalue);
    if (d->sym != nullptr)
        markInitialized(d->sym);
    const bool kept = (d->flags & iskept) != 0 && (d->flags & isderef) == 0;
    if (kept) {
        for (value* r = d; r != nullptr; r = r->next)
            r->flags |= isassigned;
    }
    if ((s->flags & isspilled) != 0)
        s = prepareOperand(s);
    s = convertSource(d, s);
    if (valueWanted != 0)
        keepLoads(s);
    value* result = nullptr;
    if (kept)
        result = storeRegisterVariable(d, s);
    else if ((d->flags & isgenderef) != 0)
        result = storeGeneric(d, s);
    else if ((mapFlags(d) & direct) != 0 && (d->flags & isreg) == 0)
        result = storeDirect(d, s);
    else if (isStackMap(mapOf(d)) && (d->flags & istmp) == 0)
        result = storeStacked(d, s);
    else
        result = storePointed(d, s);
    if (result != nullptr && isBitField(d))
        result = fieldValue(d, result);
    freeValueList(d);
    if (valueWanted == 0 && result != nullptr) {
        freeValueList(result);
        return nullptr;
    }
    return result;
}

} // namespace vantor
