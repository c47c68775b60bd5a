// The load sequences: every byte is read into A and moved on to a fresh
// temporary.  Literals and direct data are named directly, indirect data
// through R0, 16-bit spaces through DPTR, stacked automatics through R0
// set from the frame register R1, bits through the carry, objects behind
// a generic pointer through the run-time routine _GenericPtrRval.
#include "code/code.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/operand.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// The value is read from where it is: from now on it is a value, not an
// object, and so is the load's result.
void markRead(value* v)
{
    if ((v->flags & islval) != 0)
        markComputed(v);
}

// The first register of a load's result, typed like v (v is released).
value* firstResult(value* v, int flagsFrom)
{
    link* type = copyChain(v->type);
    freeValueList(v);
    value* t0 = newTemp();
    t0->type = type;
    t0->etype = getSpec(type);
    markPlainValue(t0);
    t0->flags |= (flagsFrom & isliteral) != 0 ? isliteral : islval;
    return t0;
}

// A signed field of `bits` bits (below 8), masked into A, becomes the
// signed byte it stands for: (x xor s) - s with s its sign bit.
void signExtendField(const link* spec, int bits)
{
    if (spec == nullptr || (spec->sflags & isunsigned) != 0 || bits <= 0 || bits >= 8)
        return;
    const int sign = 1 << (bits - 1);
    emit(OP_XRL, regA, byteText(sign));
    emit(OP_ADD, regA, byteText(0x100 - sign));
}

// A bit-field of width w at bit o read through `at`: the field shifted
// down and masked; a field of 9 to 16 bits (always at bit 0) in exactly
// its bytes, the last one masked.
value* loadBitfieldIndirect(Address at, value* v)
{
    const link* spec = specOf(v);
    const int offset = spec != nullptr ? spec->bitoff : 0;
    const int width = spec != nullptr ? spec->bitwidth : 8;
    value* t = firstResult(v, isliteral);
    value* first = t;
    at.readCleared();
    if (offset != 0 || width <= 8) {
        for (int k = 0; k < offset; ++k)
            emit(OP_RR, regA);
        emit(OP_ANL, regA, byteText(0xFF >> (8 - width)));
        signExtendField(spec, width);
        emit(OP_MOV, t, regA);
        return first;
    }
    int remaining = width;
    while (remaining > 8) {
        emit(OP_MOV, t, regA);
        t->next = newTemp();
        t = t->next;
        at.step();
        at.readCleared();
        remaining -= 8;
    }
    if (remaining < 8)
        emit(OP_ANL, regA, byteText(0xFF >> (8 - remaining)));
    signExtendField(spec, remaining);
    emit(OP_MOV, t, regA);
    return first;
}

} // namespace

value* loadIndirect(Address at, value* v)
{
    const link* spec = specOf(v);
    if (spec != nullptr && spec->lclass == SPECIFIER && spec->noun == NOUN_BIT)
        return loadBitfieldIndirect(at, v);
    const int size = valueSize(v);
    value* t = firstResult(v, v->flags);
    value* first = t;
    for (int k = 0; k < size; ++k) {
        at.read();
        emit(OP_MOV, t, regA);
        if (k + 1 < size) {
            at.step();
            t->next = newTemp();
            t = t->next;
        }
    }
    return first;
}

value* loadLiteral(value* v)
{
    const int size = valueSize(v) > 0 ? valueSize(v) : 1;
    const int number = constValue(v);
    value* first = takeTemps(size, v->type);
    value* t = first;
    for (int k = 0; k < size && t != nullptr; ++k, t = t->next)
        emit(OP_MOV, t, byteText(number >> (8 * k)));
    if (first->etype != nullptr)
        first->etype->sclass = SC_CONST;
    markComputed(first);
    freeValueList(v);
    return first;
}

namespace {

// A bit-field member of a structure in direct data or behind a generic
// pointer, its byte or bytes already in the chain `t`: the field shifted
// down and masked (a field of 9 to 16 bits lies at bit 0).
void extractField(value* t, const link* spec)
{
    const int offset = spec->bitoff;
    const int width = spec->bitwidth;
    value* last = t;
    if (width > 8 && t->next != nullptr)
        last = t->next;
    const int rest = width > 8 ? width - 8 : width;
    if (last == t && offset == 0 && rest >= 8)
        return;
    if (last != t && rest >= 8)
        return;
    emit(OP_MOV, regA, last);
    for (int k = 0; last == t && k < offset; ++k)
        emit(OP_RR, regA);
    emit(OP_ANL, regA, byteText(0xFF >> (8 - rest)));
    signExtendField(spec, rest);
    emit(OP_MOV, last, regA);
}

bool isFieldMember(const link* spec)
{
    return spec != nullptr && spec->lclass == SPECIFIER && spec->noun == NOUN_BIT && spec->bitwidth > 0
           && (spec->map == nullptr || (spec->map->flags & bitsp) == 0);
}

} // namespace

value* loadDirect(value* v)
{
    const int size = valueSize(v) > 0 ? valueSize(v) : 1;
    value* first = takeTemps(size, v->type);
    value* t = first;
    for (int k = 0; k < size && t != nullptr; ++k, t = t->next)
        emit(OP_MOV, t, operandByte(v, k));
    markComputed(first);
    if (isFieldMember(specOf(v)))
        extractField(first, specOf(v));
    freeValueList(v);
    return first;
}

value* loadNear(value* v)
{
    if ((mapFlags(v) & direct) != 0 && (v->flags & isreg) == 0)
        return loadDirect(v);
    markRead(v);
    emit(OP_MOV, regR0, textf("#%s", v->name));
    return loadIndirect(Address::throughR0(false), v);
}

value* loadFar(value* v)
{
    markRead(v);
    emit(OP_MOV, regDPTR, textf("#%s", v->name));
    return loadIndirect(Address::throughDPTR((mapFlags(v) & codesp) != 0), v);
}

value* loadStacked(value* v)
{
    markRead(v);
    stackAddress(v, regR0);
    return loadIndirect(Address::throughR0(optExternalStack != 0), v);
}

value* loadBit(value* v)
{
    value* t = takeTemps(1, v->type);
    emit(OP_CLR, regA);
    emit(OP_MOVBIT, regC, operandByte(v, 0));
    emit(OP_RLC, regA);
    emit(OP_MOV, t, regA);
    markNoCopy(t);
    markComputed(t);
    freeValueList(v);
    return t;
}

namespace {

// The pointer in v's registers set up for the reads: DPTR for a 16-bit
// space, R0 for internal data and the paged external stack.
Address pointTo(value* v)
{
    const int flags = mapFlags(v);
    if ((flags & fmap) != 0 && (flags & paged) == 0) {
        emit(OP_MOV, regDPL, operandByte(v, 0));
        emit(OP_MOV, regDPH, operandByte(v, 1));
    } else {
        emit(OP_MOV, regR0, operandByte(v, 0));
    }
    return Address::inSpace(flags);
}

// The generic pointer in v's registers in DPL, DPH and B.
void pointGeneric(value* v)
{
    emit(OP_MOV, regDPL, operandByte(v, 0));
    emit(OP_MOV, regDPH, operandByte(v, 1));
    emit(OP_MOV, regB, operandByte(v, 2));
}

// The bytes of v's type read through the run-time routine from the
// address in DPTR and the space in B; v is released first, so that its
// registers can take the result.
value* readGeneric(value* v)
{
    const int size = valueSize(v);
    link* type = copyChain(v->type);
    freeValueList(v);
    value* first = newTemp();
    first->type = type;
    first->etype = getSpec(type);
    markComputed(first);
    value* t = first;
    for (int k = 0; k < size; ++k) {
        emit(OP_LCALL, textValue("_GenericPtrRval"));
        emit(OP_MOV, t, regA);
        if (k + 1 < size) {
            emit(OP_INC, regDPTR);
            t->next = newTemp();
            t = t->next;
        }
    }
    if (isFieldMember(first->etype))
        extractField(first, first->etype);
    return first;
}

} // namespace

value* loadThroughPointer(value* v)
{
    markRead(v);
    return loadIndirect(pointTo(v), v);
}

value* loadGeneric(value* v)
{
    if (isConstant(v))
        return v;
    v->flags &= ~isgenderef;
    pointGeneric(v);
    v->flags &= ~isderef;
    return readGeneric(v);
}

value* readPointed(value* v)
{
    // The loads release the value they read: here it is a stand-in that
    // carries only the object's type.
    value* object = newValue();
    object->type = copyChain(v->type);
    object->etype = getSpec(object->type);
    object->flags = isliteral;
    if ((v->flags & isgenderef) != 0) {
        pointGeneric(v);
        return readGeneric(object);
    }
    return loadIndirect(pointTo(v), object);
}

} // namespace vantor
