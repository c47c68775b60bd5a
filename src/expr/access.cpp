// Choosing how an operand is brought into reach (prepareOperand,
// loadOperand), extending chars and bit-fields to ints, and computing
// addresses into temporaries.
#include "expr/access.h"

#include <cstdio>

#include "code/code.h"
#include "driver/diag.h"
#include "driver/driver.h"
#include "expr/operand.h"
#include "mem/mem.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

bool isStackMap(const memmap* map)
{
    return map != nullptr && (map == xstackMap || map == istackMap);
}

// The loads chosen by where a variable lives (bit space, a stack, a
// 16-bit space, anything else).
value* loadBySpace(value* v)
{
    const int flags = mapFlags(v);
    if ((flags & bitsp) != 0)
        return loadBit(v);
    if (isStackMap(mapOf(v)))
        return loadStacked(v);
    if ((flags & fmap) != 0)
        return loadFar(v);
    return loadNear(v);
}

// A byte register of a chain, made fresh: the second byte of an int made
// from a byte.
value* appendByte(value* v)
{
    value* last = v;
    while (last->next != nullptr)
        last = last->next;
    value* high = newTemp();
    last->next = high;
    return high;
}

void setNoun(value* v, int noun)
{
    link* spec = specOf(v);
    if (spec != nullptr)
        spec->noun = noun;
}

} // namespace

value* prepareOperand(value* v)
{
    if (v == nullptr)
        return nullptr;
    if ((v->flags & isspilled) != 0)
        v = unspill(v);
    if (typeStartsWith(v, DCL_ARRAY) || typeIsStruct(v))
        return makePointer(v, InRegisters::IfNeeded);
    if (typeStartsWith(v, DCL_FUNCTION))
        return functionAddress(v);
    if (typeIsPointer(v))
        return loadOperand(v, InRegisters::IfNeeded);
    if ((v->flags & isliteral) != 0)
        return v;
    if (v->sym != nullptr && v->sym->level > 0 && (v->sym->flags & isinit) == 0)
        report(Msg::UsedBeforeInitialization, v->sym->name);
    const int size = valueSize(v);
    if (size > 3) {
        // No register chain holds it: a counted error, and the operand
        // stands for nothing from here on.
        report(Msg::UnknownOperandSize);
        return v;
    }
    if ((v->flags & isgenderef) != 0)
        return loadGeneric(v);
    if ((v->flags & iskept) != 0) {
        if ((v->flags & isderef) == 0) {
            markComputed(v);
            return v;
        }
        v->flags &= ~isderef;
        // The register variable holds a pointer: read what it points to.
        return loadThroughPointer(v);
    }
    if ((v->flags & istmp) != 0)
        return loadThroughPointer(v);
    return loadBySpace(v);
}

value* loadOperand(value* v, InRegisters into)
{
    if (v == nullptr)
        return nullptr;
    if (isConstant(v)) {
        link* spec = specOf(v);
        if (spec != nullptr && v->type != nullptr && v->type->lclass == DECLARATOR) {
            switch (v->type->dcltype) {
            case DCL_POINTER: spec->map = idataMap; break;
            case DCL_FPOINTER:
            case DCL_GPOINTER: spec->map = xdataMap; break;
            case DCL_CPOINTER: spec->map = codeMap; break;
            default: break;
            }
        }
        return loadLiteral(v);
    }
    if ((v->flags & iskept) != 0)
        return v;
    if (isDirect(v) && into == InRegisters::IfNeeded)
        return v;
    if ((v->flags & istmp) != 0) {
        // A pointer stored where a generic pointer points: fetch it
        // through the generic routine (such a value is marked both ways).
        if ((v->flags & isgenderef) != 0)
            return loadGeneric(v);
        if ((v->flags & isderef) != 0)
            return loadThroughPointer(v);
        return v;
    }
    return loadBySpace(v);
}

value* promoteOperand(value* v)
{
    if (v == nullptr)
        return v;
    // A signed char that stays in direct data needs its sign byte made,
    // so it is read into a register first; an unsigned one's byte 1 is
    // "#0" as it is.
    if ((v->flags & isliteral) == 0 && isDirect(v) && valueSize(v) == 1 && typeIsSpecifier(v)
        && v->type->noun == NOUN_CHAR && (v->type->sflags & isunsigned) == 0)
        v = loadDirect(v);
    if ((v->flags & isliteral) == 0)
        return v;
    if (isConstant(v)) {
        setNoun(v, NOUN_INT);
        return v;
    }
    const link* spec = specOf(v);
    if (valueSize(v) == 1) {
        value* high = appendByte(v);
        if (spec != nullptr && (spec->sflags & isunsigned) != 0) {
            emit(OP_CLR, regA);
        } else {
            // Byte 0 is read again by the operator: its load stays.
            markNoCopy(v);
            emit(OP_MOV, regA, operandByte(v, 0));
            emit(OP_RLC, regA);
            emit(OP_SUBB, regA, regA);
        }
        emit(OP_MOV, high, regA);
        setNoun(v, NOUN_INT);
        return v;
    }
    if (spec != nullptr && (spec->noun == NOUN_BIT || spec->noun == NOUN_SBIT) && spec->bitwidth < 8) {
        value* high = appendByte(v);
        emit(OP_MOV, high, textValue("#0"));
    }
    return v;
}

value* functionAddress(value* v)
{
    if (v == nullptr)
        return nullptr;
    link* function = copyChain(v->type);
    // Code space whatever the function's specifier says: the two bytes of
    // its address.
    value* r = newTemp();
    r->next = newTemp();
    emit(OP_MOV, r, textf("#LOW(%s)", v->name));
    emit(OP_MOV, r->next, textf("#HIGH(%s)", v->name));
    freeValueList(v);
    link* pointer = newLink();
    pointer->lclass = DECLARATOR;
    pointer->dcltype = DCL_CPOINTER;
    pointer->next = function;
    r->type = pointer;
    r->etype = getSpec(pointer);
    markComputed(r);
    return r;
}

value* makePointer(value* v, InRegisters into)
{
    if (v == nullptr)
        return nullptr;
    if ((v->flags & istmp) != 0)
        return v;
    if (isDirect(v) && into == InRegisters::IfNeeded)
        return v;
    value* t0 = newTemp();
    t0->type = copyChain(v->type);
    t0->etype = getSpec(t0->type);
    markObject(t0);
    // A function's address is a code address, whether or not its symbol
    // was ever placed.
    const int flags = typeStartsWith(v, DCL_FUNCTION) ? (fmap | codesp) : mapFlags(v);
    if (isConstant(v)) {
        emit(OP_MOV, t0, textf("#LOW(0%04XH)", static_cast<unsigned>(constValue(v)) & 0xFFFF));
        if (valueSize(v) > 1) {
            t0->next = newTemp();
            emit(OP_MOV, t0->next, operandByte(v, 1));
        }
        if (t0->etype != nullptr)
            t0->etype->sclass = SC_AUTO;
    } else if (isStackMap(mapOf(v))) {
        stackAddress(v, t0);
    } else if ((flags & fmap) != 0) {
        t0->next = newTemp();
        if ((v->flags & iskept) != 0) {
            emit(OP_MOV, t0, operandByte(v, 0));
            emit(OP_MOV, t0->next, operandByte(v, 1));
        } else {
            // "(name + 4)" has its parentheses already: LOW((x)) is not
            // read by every assembler.
            const bool grouped = v->name[0] == '(';
            emit(OP_MOV, t0, textf(grouped ? "#LOW%s" : "#LOW(%s)", v->name));
            emit(OP_MOV, t0->next, textf(grouped ? "#HIGH%s" : "#HIGH(%s)", v->name));
        }
    } else if ((v->flags & isreg) != 0) {
        emit(OP_MOV, t0, operandByte(v, 0));
    } else {
        emit(OP_MOV, t0, textf("#%s", v->name));
    }
    freeValueList(v);
    return t0;
}

} // namespace vantor
