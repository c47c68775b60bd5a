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
        // The address registers are read here and again by the store.
        value* copy = nullptr;
        value* last = nullptr;
        for (value* r = d; r != nullptr; r = r->next) {
            r->flags |= nocopy;
            value* t = newTemp();
            emit(OP_MOV, regA, r);
            emit(OP_MOV, t, regA);
            if (last == nullptr)
                copy = t;
            else
                last->next = t;
            last = t;
        }
        copy->type = copyChain(d->type);
        copy->etype = getSpec(copy->type);
        copy->flags = (copy->flags & ~isliteral) | (d->flags & (islval | isderef | isgenderef));
        return prepareOperand(copy);
    }
    value* copy = newValue();
    copyName(copy->name, kValueNameSize, d->name);
    copy->type = copyChain(d->type);
    copy->etype = getSpec(copy->type);
    copy->sym = d->sym;
    copy->flags = d->flags & (islval | isliteral);
    return ownTemps(copy);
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
    if (isDirectValue(d) && !bit) {
        r = likeDestination(d, r);
        return bitwiseInPlace(bitwiseCode(kind), d, r);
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
    value* current = readCopy(d);
    ++valueWanted;
    value* v = nullptr;
    switch (kind) {
    case MUL_ASSIGN: v = genMultiply(current, r); break;
    case DIV_ASSIGN: v = genDivide(current, r); break;
    case MOD_ASSIGN: v = genModulo(current, r); break;
    case ADD_ASSIGN: v = genAdd(current, r); break;
    case SUB_ASSIGN: v = genSubtract(current, r); break;
    case LEFT_ASSIGN: v = genShift(current, r, 1); break;
    default: v = genShift(current, r, 0); break;
    }
    --valueWanted;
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
