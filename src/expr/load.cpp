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

// "@R0" is the shared register value (the optimiser tracks it through R0's
// partner); the other indirect operands are texts.
value* indirectOperand(const char* reg)
{
    if (reg[0] == 'R' && reg[1] == '0' && reg[2] == '\0')
        return regAtR0;
    return textf("@%s", reg);
}

// The register stepped between two bytes: "A+DPTR" steps DPTR.
value* stepRegister(const char* reg)
{
    return reg[0] == 'A' ? regDPTR : (reg[0] == 'D' ? regDPTR : regR0);
}

void readByte(char space, const char* reg)
{
    if (reg[0] == 'A')
        emit(OP_CLR, regA);
    const int code = space == 'X' ? OP_MOVX : (space == 'C' ? OP_MOVC : OP_MOV);
    emit(code, regA, indirectOperand(reg));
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

// A bit-field of width w at bit o read through `reg`: the field shifted
// down and masked; a field of 9 to 16 bits (always at bit 0) in exactly
// its bytes, the last one masked.
value* loadBitfieldIndirect(char space, value* v, const char* reg)
{
    const link* spec = specOf(v);
    const int offset = spec != nullptr ? spec->bitoff : 0;
    const int width = spec != nullptr ? spec->bitwidth : 8;
    value* t = firstResult(v, isliteral);
    value* first = t;
    const char readSpace = space == 'X' ? 'X' : (space == 'C' ? 'C' : ' ');
    emit(OP_CLR, regA);
    emit(readSpace == 'X' ? OP_MOVX : (readSpace == 'C' ? OP_MOVC : OP_MOV), regA, indirectOperand(reg));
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
        emit(OP_INC, stepRegister(reg));
        emit(OP_CLR, regA);
        emit(readSpace == 'X' ? OP_MOVX : (readSpace == 'C' ? OP_MOVC : OP_MOV), regA, indirectOperand(reg));
        remaining -= 8;
    }
    if (remaining < 8)
        emit(OP_ANL, regA, byteText(0xFF >> (8 - remaining)));
    signExtendField(spec, remaining);
    emit(OP_MOV, t, regA);
    return first;
}

} // namespace

value* loadIndirect(char space, value* v, const char* reg)
{
    const link* spec = specOf(v);
    if (spec != nullptr && spec->lclass == SPECIFIER && spec->noun == NOUN_BIT)
        return loadBitfieldIndirect(space, v, reg);
    const int size = valueSize(v);
    value* t = firstResult(v, v->flags);
    value* first = t;
    for (int k = 0; k < size; ++k) {
        readByte(space, reg);
        emit(OP_MOV, t, regA);
        if (k + 1 < size) {
            emit(OP_INC, stepRegister(reg));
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
    return loadIndirect(' ', v, "R0");
}

value* loadFar(value* v)
{
    markRead(v);
    emit(OP_MOV, regDPTR, textf("#%s", v->name));
    if ((mapFlags(v) & codesp) != 0)
        return loadIndirect('C', v, "A+DPTR");
    return loadIndirect('X', v, "DPTR");
}

value* loadStacked(value* v)
{
    const link* spec = specOf(v);
    const int offset = (spec != nullptr ? spec->stkoff : 0) - valueSize(v);
    markRead(v);
    emit(OP_MOV, regA, byteText(offset));
    emit(OP_ADD, regA, regR1);
    emit(OP_MOV, regR0, regA);
    return loadIndirect(optExternalStack ? 'X' : ' ', v, "R0");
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
// space, R0 for internal data and the paged external stack.  Gives the
// space and the register of loadIndirect.
const char* pointTo(value* v, char& space)
{
    const int flags = mapFlags(v);
    if ((flags & fmap) != 0 && (flags & paged) == 0) {
        emit(OP_MOV, regDPL, operandByte(v, 0));
        emit(OP_MOV, regDPH, operandByte(v, 1));
        space = (flags & codesp) != 0 ? 'C' : 'X';
        return (flags & codesp) != 0 ? "A+DPTR" : "DPTR";
    }
    emit(OP_MOV, regR0, operandByte(v, 0));
    space = (flags & paged) != 0 ? 'X' : ' ';
    return "R0";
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
    char space = ' ';
    const char* reg = pointTo(v, space);
    return loadIndirect(space, v, reg);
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
    char space = ' ';
    const char* reg = pointTo(v, space);
    return loadIndirect(space, object, reg);
}

} // namespace vantor
