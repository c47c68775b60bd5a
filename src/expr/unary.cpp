// Unary +, -, ~ and !.  Constants are computed at compile time; any other
// operand is brought into temporaries of the expression's own (the
// storage of a variable is never written) and, for - and ~, promoted to
// int first.
#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/arith.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "expr/ops.h"

namespace vantor {

namespace {

bool nounIn(const value* v, std::initializer_list<int> nouns)
{
    if (!typeIsSpecifier(v))
        return false;
    for (int noun : nouns) {
        if (v->type->noun == noun)
            return true;
    }
    return false;
}

// The operand as an int in temporaries that the operator may overwrite.
// A char or bit becomes a signed int, as C promotes it: -c of an
// unsigned char c = 1 is -1, not 65535.
value* ownInt(value* v)
{
    v = ownTemps(v);
    if (valueSize(v) < 2) {
        v = promoteOperand(v);
        setIntResult(v, false);
    }
    return v;
}

// A char constant as the operand of unary -, + or ~ is promoted as C
// promotes it, to a signed int: ~(unsigned char)6 is -7, not the byte
// 0F9H, and -(unsigned char)6 + c adds ints.
value* promotedConstant(value* v)
{
    if (nounIn(v, {NOUN_CHAR})) {
        v->type->noun = NOUN_INT;
        v->type->sflags &= ~isunsigned;
    }
    return v;
}

} // namespace

value* genUnaryMinus(int op, value* v)
{
    if (valueWanted == 0) {
        report(Msg::NoSideEffects, "unary +/-");
        return v;
    }
    if (!nounIn(v, {NOUN_INT, NOUN_CHAR, NOUN_BIT, NOUN_SBIT})) {
        report(Msg::IllegalUnaryOperand, op);
        return v;
    }
    if (!isDirectValue(v))
        v = prepareOperand(v);
    if (isConstant(v)) {
        v = promotedConstant(v);
        return op == '-' ? negConst(v) : v;
    }
    if (op == '+')
        return v->type->noun == NOUN_INT ? v : ownInt(v);
    value* t = ownInt(v);
    char label[kValueNameSize];
    newExprLabel(label, sizeof label);
    value* high = operandByte(t, 1);
    value* low = operandByte(t, 0);
    emit(OP_MOV, regA, high);
    emit(OP_CPL, regA);
    emit(OP_MOV, high, regA);
    emit(OP_MOV, regA, low);
    emit(OP_CPL, regA);
    emit(OP_INC, regA);
    emit(OP_MOV, low, regA);
    emit(OP_JNZ, textValue(label));
    emit(OP_INC, high);
    emit(OP_LABEL, textValue(label));
    markComputed(t);
    return t;
}

value* genComplement(value* v)
{
    if (valueWanted == 0) {
        report(Msg::NoSideEffects, "~");
        return v;
    }
    if (!nounIn(v, {NOUN_INT, NOUN_CHAR})) {
        report(Msg::IllegalUnaryOperand, '~');
        return v;
    }
    if (isConstant(v))
        return complConst(promotedConstant(v));
    value* t = ownInt(v);
    for (int k = 0; k < 2; ++k) {
        value* byte = operandByte(t, k);
        emit(OP_MOV, regA, byte);
        emit(OP_CPL, regA);
        emit(OP_MOV, byte, regA);
    }
    markComputed(t);
    return t;
}

value* genLogicalNot(value* v)
{
    // A bit is the number 0 or 1.
    if (isBitValue(v))
        v = bitAsByte(v);
    if (!nounIn(v, {NOUN_INT, NOUN_CHAR}) && !typeIsPointer(v)) {
        report(Msg::IllegalUnaryOperand, '!');
        return v;
    }
    if (isConstant(v))
        return notConst(v);
    if (!isDirectValue(v))
        v = prepareOperand(v);
    char label[kValueNameSize];
    newExprLabel(label, sizeof label);
    // A generic pointer is null when its address bytes are.
    const int size = testedBytes(v) > 0 ? testedBytes(v) : 1;
    emit(OP_MOV, regA, operandByte(v, 0));
    for (int k = 1; k < size; ++k)
        emit(OP_ORL, regA, operandByte(v, k));
    freeValueList(v);
    value* r = newTemp();
    r->type = r->etype = newCharSpec();
    markComputed(r);
    emit(OP_MOV, r, textValue("#1"));
    emit(OP_JZ, textValue(label));
    emit(OP_MOV, r, textValue("#0"));
    emit(OP_LABEL, textValue(label));
    return r;
}

} // namespace vantor
