// Compound assignments generated as one node: `&=`, `^=`, `|=`, and the
// arithmetic ones whose destination has side effects (`a[i++] += 1`).
// The destination is generated once; its value is read through a second
// value for the same storage (for an object reached through a pointer,
// a copy of the address registers), so an increment, a call or an
// assignment inside it happens exactly once.
#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "expr/ops.h"
#include "front/tokens.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

int bitwiseCode(int kind)
{
    switch (kind) {
    case AND_ASSIGN: return OP_ANL;
    case XOR_ASSIGN: return OP_XRL;
    default: return OP_ORL;
    }
}

const char* operatorText(int kind)
{
    switch (kind) {
    case AND_ASSIGN: return "&=";
    case XOR_ASSIGN: return "^=";
    case OR_ASSIGN: return "|=";
    case MUL_ASSIGN: return "*=";
    case DIV_ASSIGN: return "/=";
    case MOD_ASSIGN: return "%=";
    case ADD_ASSIGN: return "+=";
    case SUB_ASSIGN: return "-=";
    case LEFT_ASSIGN: return "<<=";
    default: return ">>=";
    }
}

bool isBitwiseKind(int kind)
{
    return kind == AND_ASSIGN || kind == XOR_ASSIGN || kind == OR_ASSIGN;
}

// The destination's current value, read without generating it again.
value* readCopy(value* d)
{
    if ((d->flags & (istmp | iskept)) != 0) {
        if ((d->flags & (isderef | isgenderef)) == 0)
            return ownTemps(d);   // a register variable: copied, kept
        // Read through the address registers, which the store reads again.
        for (value* r = d; r != nullptr; r = r->next)
            markNoCopy(r);
        return readPointed(d);
    }
    value* copy = newValue();
    copyName(copy->name, kValueNameSize, d->name);
    copy->type = copyChain(d->type);
    copy->etype = getSpec(copy->type);
    copy->sym = d->sym;
    copy->flags = d->flags & (islval | isliteral);
    return ownTemps(copy);
}

// The right operand stays in its registers while the destination is read
// and combined with it: it no longer waits on the saved-register list, so
// no load on the way pushes it and hands its registers to the destination.
void holdOperand(value* r)
{
    if (r == nullptr || (r->flags & issaved) == 0)
        return;
    removeSaved(r);
    r->flags &= ~issaved;
}

// An object reached through address registers, not a bit-field and not
// in code space: its bytes can be read one by one and combined at once.
bool combinesThrough(const value* d)
{
    const link* spec = specOf(d);
    return (d->flags & (isderef | isgenderef)) != 0 && (d->flags & (istmp | iskept)) != 0
           && !(spec != nullptr && spec->lclass == SPECIFIER && spec->noun == NOUN_BIT)
           && (mapFlags(d) & codesp) == 0;
}

// Each byte of the object behind d's address registers read into A,
// combined with byte k of r, and kept in registers of r's own when r has
// them (else in new ones): no copy of the object is held beside r, so a
// generic pointer, its object and r fit in the six temporaries.  d keeps
// the address for the store that follows.
value* combineThrough(int code, value* d, value* r)
{
    const int size = valueSize(d) > 0 ? valueSize(d) : 1;
    int length = 0;
    for (const value* t = r; t != nullptr; t = t->next)
        ++length;
    const bool own = (r->flags & istmp) != 0 && (r->flags & (iskept | isderef | isgenderef)) == 0;
    value* result = own && length == size ? r : takeTemps(size, d->type);
    for (value* t = d; t != nullptr; t = t->next)
        markNoCopy(t);
    const int flags = mapFlags(d);
    const bool generic = (d->flags & isgenderef) != 0;
    const bool far = !generic && (flags & fmap) != 0 && (flags & paged) == 0;
    if (generic || far) {
        emit(OP_MOV, regDPL, operandByte(d, 0));
        emit(OP_MOV, regDPH, operandByte(d, 1));
        if (generic)
            emit(OP_MOV, regB, operandByte(d, 2));
    } else {
        emit(OP_MOV, regR0, operandByte(d, 0));
    }
    value* to = result;
    for (int k = 0; k < size; ++k, to = to->next) {
        if (k > 0)
            emit(OP_INC, generic || far ? regDPTR : regR0);
        if (generic)
            emit(OP_LCALL, textValue("_GenericPtrRval"));
        else if (far)
            emit(OP_MOVX, regA, textValue("@DPTR"));
        else
            emit((flags & paged) != 0 ? OP_MOVX : OP_MOV, regA, regAtR0);
        emit(code, regA, operandByte(r, k));
        emit(OP_MOV, to, regA);
    }
    if (result != r)
        freeValueList(r);
    markComputed(result);
    return result;
}

// The bitwise operation on a direct variable in place: a constant is used
// as it is ("orl direct,#data"); any other operand goes through A.
value* bitwiseInPlace(int code, value* d, value* r)
{
    if (!isConstant(r) && !isDirectValue(r))
        r = prepareOperand(r);
    const int size = valueSize(d);
    for (int k = 0; k < size; ++k) {
        if (isConstant(r)) {
            emit(code, operandByte(d, k), operandByte(r, k));
        } else {
            emit(OP_MOV, regA, operandByte(d, k));
            emit(code, regA, operandByte(r, k));
            emit(OP_MOV, operandByte(d, k), regA);
        }
    }
    freeValueList(r);
    if (valueWanted == 0) {
        freeValueList(d);
        return nullptr;
    }
    return d;
}

// The right operand converted as `=` would convert it to the destination.
value* likeDestination(value* d, value* r)
{
    if (compareTypes(d->type, r->type) == -1)
        r = genCast(d->type, r);
    return r;
}

value* bitwiseAssign(int kind, value* d, value* r)
{
    const bool bit = isBitOrField(d) && (mapFlags(d) & bitsp) != 0;
    holdOperand(r);
    if (isDirectValue(d) && !bit) {
        r = likeDestination(d, r);
        return bitwiseInPlace(bitwiseCode(kind), d, r);
    }
    if (combinesThrough(d)) {
        r = likeDestination(d, r);
        if (!isConstant(r) && !isDirectValue(r))
            r = prepareOperand(r);
        return genAssign(d, combineThrough(bitwiseCode(kind), d, r));
    }
    value* current = readCopy(d);
    // A bit combines with whether the right operand is nonzero.
    r = bit ? truthByte(r) : likeDestination(d, r);
    if (!isConstant(r) && !isDirectValue(r))
        r = prepareOperand(r);
    const int size = valueSize(d) > 0 ? valueSize(d) : 1;
    for (int k = 0; k < size; ++k) {
        value* byte = operandByte(current, k);
        emit(OP_MOV, regA, byte);
        emit(bitwiseCode(kind), regA, operandByte(r, k));
        emit(OP_MOV, byte, regA);
    }
    freeValueList(r);
    return genAssign(d, current);
}

value* arithmeticAssign(int kind, value* d, value* r)
{
    holdOperand(r);
    value* current = readCopy(d);
    // Address registers wait on the saved-register list while the new
    // value is computed: a generic pointer, the object and a right operand
    // widened to int are seven registers, so the address may be pushed
    // meanwhile and comes back for the store.
    const bool address = (d->flags & istmp) != 0 && (d->flags & iskept) == 0;
    symbol* sym = d->sym;
    if (address)
        markSaved(d);
    const int lease = leaseOf(d);
    ++valueWanted;
    value* v = nullptr;
    switch (kind) {
    case MUL_ASSIGN: v = genMultiply(current, r); break;
    case DIV_ASSIGN: v = genDivide(current, r); break;
    case MOD_ASSIGN: v = genModulo(current, r); break;
    case ADD_ASSIGN: v = genAdd(current, r); break;
    case SUB_ASSIGN: v = genSubtract(current, r); break;
    case LEFT_ASSIGN: v = genShift(current, r, Shift::Left); break;
    default: v = genShift(current, r, Shift::Right); break;
    }
    --valueWanted;
    if (address) {
        d = reclaim(d, lease);
        holdOperand(d);
        d->sym = sym;
        for (value* t = d; t != nullptr; t = t->next)
            markNoCopy(t);
    }
    return genAssign(d, v);
}

} // namespace

value* genCompoundAssign(int kind, expr* left, expr* right)
{
    value* r = genExpr(right);
    if (r != nullptr && !isDirectValue(r))
        r = prepareOperand(r);
    markSaved(r);
    const int lease = leaseOf(r);
    value* d = genExpr(left);
    r = reclaim(r, lease);
    if (d == nullptr || r == nullptr) {
        freeValueList(r);
        return d;
    }
    if ((d->flags & islval) == 0) {
        report(Msg::LvalueRequired, operatorText(kind));
        freeValueList(r);
        return d;
    }
    if (isBitwiseKind(kind)) {
        if (!isArithmetic(d) || !isArithmetic(r)) {
            report(Msg::InvalidBitwiseOperand);
            freeValueList(r);
            return d;
        }
        return bitwiseAssign(kind, d, r);
    }
    return arithmeticAssign(kind, d, r);
}

} // namespace vantor
