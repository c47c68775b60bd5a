// Conversions: the cast operator and every implicit conversion (the
// source of an assignment, an argument, a returned value, an initializer).
//
// Widening appends bytes after the value's last register: a signed char
// gets copies of its sign bit, everything else (unsigned chars, bits,
// bit-fields, pointers) zeros.  Narrowing keeps the first bytes and gives
// the other registers back.  A constant is given the value range of its
// new type at once (cut to the width, then sign- or zero-extended), so
// that (char)300 is 44 and (int)(unsigned char)-1 is 255.
#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/ops.h"
#include "expr/operand.h"
#include "expr/pointer.h"

namespace vantor {

namespace {

// The value takes a copy of the target type; the new specifier keeps the
// storage class, map and number of the old one.
void retype(value* v, const link* target)
{
    link* type = copyChain(target);
    link* spec = getSpec(type);
    const link* old = specOf(v);
    if (spec != nullptr && old != nullptr) {
        spec->sclass = old->sclass;
        spec->map = old->map;
        spec->v = old->v;
    }
    freeLinkChain(v->type);
    v->type = type;
    v->etype = spec;
}

// The number a constant keeps as a value of `target`.
std::int32_t inRange(std::int32_t n, const link* target)
{
    const auto u = static_cast<std::uint32_t>(n);
    if (target->lclass == DECLARATOR) {
        switch (target->dcltype) {
        case DCL_POINTER: return static_cast<std::int32_t>(u & 0xFFu);
        case DCL_FPOINTER:
        case DCL_CPOINTER: return static_cast<std::int32_t>(u & 0xFFFFu);
        case DCL_GPOINTER: return static_cast<std::int32_t>(u & 0xFFFFFFu);
        default: return n;
        }
    }
    const bool isUnsignedTarget = (target->sflags & isunsigned) != 0;
    switch (target->noun) {
    case NOUN_CHAR:
        return isUnsignedTarget ? static_cast<std::int32_t>(u & 0xFFu)
                                : static_cast<std::int32_t>(static_cast<std::int8_t>(u & 0xFFu));
    case NOUN_INT:
        if ((target->sflags & islong) != 0)
            return n;
        return isUnsignedTarget ? static_cast<std::int32_t>(u & 0xFFFFu)
                                : static_cast<std::int32_t>(static_cast<std::int16_t>(u & 0xFFFFu));
    case NOUN_SBIT: return n != 0 ? 1 : 0;
    case NOUN_BIT:
        if (target->bitwidth <= 1)
            return n != 0 ? 1 : 0;
        if (target->bitwidth >= 16)
            return static_cast<std::int32_t>(u & 0xFFFFu);
        return static_cast<std::int32_t>(u & ((1u << target->bitwidth) - 1u));
    default: return n;
    }
}

void setNumber(value* v, std::int32_t n)
{
    link* spec = specOf(v);
    if (spec != nullptr)
        spec->v.v_int = n;
}

// Gives back the registers after the first `bytes` of a chain.
void keepBytes(value* v, int bytes)
{
    if ((v->flags & isreg) == 0 || (v->flags & iskept) != 0)
        return;
    value* last = v;
    for (int k = 1; k < bytes && last->next != nullptr; ++k)
        last = last->next;
    value* rest = last->next;
    last->next = nullptr;
    freeValueList(rest);
}

// Appends `count` bytes holding the extension of the last byte: its sign
// when `sign` is set, else zeros.
void extendBy(value* v, int count, bool sign)
{
    value* last = v;
    while (last->next != nullptr)
        last = last->next;
    if (sign) {
        // The last byte is read again for every new byte.
        markNoCopy(last);
        emit(OP_MOV, regA, last);
        emit(OP_RLC, regA);
        emit(OP_SUBB, regA, regA);
    }
    for (int k = 0; k < count; ++k) {
        value* extra = newTemp();
        last->next = extra;
        emit(OP_MOV, extra, sign ? regA : textValue("#0"));
        last = extra;
    }
}

} // namespace

bool isSignedChar(const value* v)
{
    if (!typeIsSpecifier(v) || (v->type->sflags & isunsigned) != 0)
        return false;
    // A field declared "signed" is read as the signed byte it stands for.
    const bool signedField = v->type->noun == NOUN_BIT && v->type->bitwidth > 0 && v->type->bitwidth < 8
                             && (mapFlags(v) & bitsp) == 0;
    return v->type->noun == NOUN_CHAR || signedField;
}

bool isBitOrField(const value* v)
{
    const link* spec = specOf(v);
    if ((mapFlags(v) & bitsp) != 0)
        return true;
    return typeIsSpecifier(v) && spec != nullptr && (spec->noun == NOUN_BIT || spec->noun == NOUN_SBIT);
}

value* ownTemps(value* v)
{
    if (v == nullptr)
        return nullptr;
    if ((v->flags & iskept) != 0 && (v->flags & isderef) == 0) {
        const int size = valueSize(v) > 0 ? valueSize(v) : 1;
        value* t = takeTemps(size, v->type);
        value* to = t;
        for (int k = 0; k < size; ++k, to = to->next) {
            emit(OP_MOV, regA, operandByte(v, k));
            emit(OP_MOV, to, regA);
        }
        markComputed(t);
        freeValueList(v);
        return t;
    }
    if ((v->flags & istmp) != 0 && (v->flags & isliteral) != 0 && (v->flags & (isderef | isgenderef)) == 0)
        return v;
    v = prepareOperand(v);
    if ((v->flags & istmp) == 0) {
        // A value that prepareOperand leaves where it is (a direct
        // variable, a constant): copied into temporaries.
        if (isConstant(v))
            return loadLiteral(v);
        return loadDirect(v);
    }
    return v;
}

value* fitBytes(value* v, int bytes)
{
    const int from = valueSize(v) > 0 ? valueSize(v) : 1;
    if (from >= bytes)
        return v;
    const bool sign = isSignedChar(v);
    v = ownTemps(v);
    keepBytes(v, from);
    extendBy(v, bytes - from, sign);
    return v;
}

value* truthByte(value* v)
{
    if (isConstant(v)) {
        setNumber(v, constValue(v) != 0 ? 1 : 0);
        return v;
    }
    if (!isDirectValue(v))
        v = prepareOperand(v);
    const int size = valueSize(v) > 0 ? valueSize(v) : 1;
    if (size == 1 && isBitOrField(v) && (v->flags & isreg) != 0)
        return v;   // a bit read through the carry is 0 or 1 already
    emit(OP_MOV, regA, operandByte(v, 0));
    for (int k = 1; k < size; ++k)
        emit(OP_ORL, regA, operandByte(v, k));
    emit(OP_ADD, regA, byteText(0xFF));
    emit(OP_CLR, regA);
    emit(OP_RLC, regA);
    freeValueList(v);
    value* t = newTemp();
    t->type = t->etype = newCharSpec();
    emit(OP_MOV, t, regA);
    markComputed(t);
    return t;
}

bool pointerReaches(int kind, const memmap* map)
{
    if (kind == DCL_GPOINTER || map == nullptr)
        return true;
    // A one-byte pointer reaches a paged space through P2, a two-byte
    // one by its whole address: both can hold such an address.
    if ((map->flags & paged) != 0)
        return kind == DCL_POINTER || kind == DCL_FPOINTER;
    if ((map->flags & codesp) != 0)
        return kind == DCL_CPOINTER;
    if ((map->flags & fmap) != 0)
        return kind == DCL_FPOINTER;
    return kind == DCL_POINTER;
}

void checkPointerReach(const link* target, const value* v, const char* what, const char* name)
{
    if (target == nullptr || v == nullptr || v->type == nullptr || target->lclass != DECLARATOR
        || target->dcltype > DCL_GPOINTER || target->dcltype == DCL_GPOINTER)
        return;
    const link* from = v->type;
    if (from->lclass != DECLARATOR)
        return;   // an integer made a pointer: the assignment's own checks
    bool reached = true;
    if (from->dcltype == DCL_FUNCTION)
        reached = target->dcltype == DCL_CPOINTER;
    else if (from->dcltype == DCL_ARRAY)
        reached = pointerReaches(target->dcltype, mapOf(v));
    else if (from->dcltype <= DCL_GPOINTER)
        reached = from->dcltype == target->dcltype;
    if (!reached)
        report(Msg::DifferentIndirections, what, name);
}

value* genCastToGeneric(link* target, value* v)
{
    if (v->type == nullptr) {
        report(Msg::AggregateCast);
        return v;
    }
    if (isConstant(v)) {
        report(Msg::LiteralToGeneric);
        markComputed(v);
        retype(v, target);
        setNumber(v, inRange(constValue(v), target));
        return v;
    }
    if (!typeIsPointer(v)) {
        report(Msg::AggregateCast);
        return v;
    }
    if (typeStartsWith(v, DCL_GPOINTER)) {
        retype(v, target);
        return v;
    }
    // The map of a pointer variable's specifier is where the variable
    // lives (the paged external stack for a local of a reentrant function
    // in the large model), not where it points: the kind alone says that.
    const int kind = v->type->dcltype;
    const int memoryType = genericMemoryType(kind);
    v = loadOperand(v, InRegisters::Always);
    if ((v->flags & istmp) == 0)
        v = ownTemps(v);
    keepBytes(v, kind == DCL_POINTER ? 1 : 2);
    if (kind == DCL_POINTER)
        extendBy(v, 1, false);
    value* last = v;
    while (last->next != nullptr)
        last = last->next;
    value* typeByte = newTemp();
    last->next = typeByte;
    emit(OP_MOV, typeByte, byteText(memoryType));
    retype(v, target);
    markComputed(v);
    return v;
}

value* genCast(link* target, value* v)
{
    if (v == nullptr || target == nullptr)
        return v;
    if ((target->lclass == DECLARATOR && target->dcltype == DCL_ARRAY)
        || (target->lclass == SPECIFIER && target->noun == NOUN_STRUCT)) {
        report(Msg::AggregateCast);
        return v;
    }
    if (typeStartsWith(v, DCL_FUNCTION))
        v = functionAddress(v);
    if (target->lclass == SPECIFIER && (target->noun == NOUN_BIT || target->noun == NOUN_SBIT)) {
        if (isConstant(v))
            setNumber(v, inRange(constValue(v), target));
        return v;
    }
    const bool toPointer = target->lclass == DECLARATOR && target->dcltype <= DCL_GPOINTER;
    if (toPointer && typeStartsWith(v, DCL_ARRAY))
        v = pointerConstant(v);
    if (target->lclass == DECLARATOR && target->dcltype == DCL_GPOINTER)
        return genCastToGeneric(target, v);
    const int from = typeSize(v->type);
    const int to = typeSize(target);
    const bool constant = isConstant(v);
    // A bit or bit-field is read into a byte of 0 or 1 (or the field's
    // value) before it is used as anything else.
    if (from != to || (!constant && isBitOrField(v)))
        v = prepareOperand(v);
    if (constant) {
        retype(v, target);
        setNumber(v, inRange(constValue(v), target));
        return v;
    }
    const bool sign = isSignedChar(v);
    if (to > from && from > 0) {
        // The new bytes go after the value's own registers, never after
        // a register variable's.
        if ((v->flags & istmp) == 0 || (v->flags & iskept) != 0)
            v = ownTemps(v);
        keepBytes(v, from);
        retype(v, target);
        extendBy(v, to - from, sign);
        markComputed(v);
    } else {
        retype(v, target);
        if (to < from)
            keepBytes(v, to);
    }
    return v;
}

} // namespace vantor
