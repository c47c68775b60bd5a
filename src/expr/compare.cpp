// The comparisons <, >, <=, >=, == and !=.  Each gives a char temporary
// holding 1 when the relation holds, else 0.
//
// The operands are compared as C compares them after the usual
// conversions: a char meets an int as an int of its own signedness (an
// unsigned char is never negative), two chars of one signedness compare in
// one byte, a constant that a char cannot hold decides the result at
// compile time, and pointers of different kinds meet as generic pointers.
// Bytes are compared from the most significant down with cjne, which
// leaves the carry set when the first unequal byte of the left operand is
// below that of the right; for a signed comparison the sign bits of the top
// byte pair are exchanged first (xrl #080H), so that the unsigned byte
// comparison orders them as signed numbers.
#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "front/tokens.h"
#include "val/val.h"

namespace vantor {

namespace {

bool isUnsignedSpec(const value* v)
{
    const link* spec = specOf(v);
    return spec != nullptr && (spec->sflags & isunsigned) != 0;
}

// The least and greatest number a char operand can hold.
int charMin(const value* v)
{
    return isUnsignedSpec(v) ? 0 : -128;
}

int charMax(const value* v)
{
    return isUnsignedSpec(v) ? 255 : 127;
}

// A literal 0 or 1 as the result of a comparison decided at compile
// time: a char, as the comparison made at run time gives, so that it
// meets a char beside it as a char.
value* truthConstant(bool holds)
{
    value* v = intConstant(holds ? "1" : "0");
    v->etype->noun = NOUN_CHAR;
    return v;
}

// The relation between two numbers.
bool relationHolds(long a, long b, int kind)
{
    switch (kind) {
    case '<': return a < b;
    case '>': return a > b;
    case LE_OP: return a <= b;
    case GE_OP: return a >= b;
    case EQ_OP: return a == b;
    default: return a != b;
    }
}

// A char compared with a constant it cannot hold: every value of the char
// lies on one side of the constant, so the relation is known.  The
// constant, whose number is `k`, stands on the side it was written on.
value* decideOutOfRange(value* charOperand, value* constant, long k, bool constantLeft, int kind)
{
    // Any number of the char's range stands for all of them.
    const long sample = k > charMax(charOperand) ? charMin(charOperand) : charMax(charOperand);
    const bool holds = constantLeft ? relationHolds(k, sample, kind) : relationHolds(sample, k, kind);
    freeValueList(charOperand);
    freeValueList(constant);
    return truthConstant(holds);
}

// The operand loaded into temporaries and extended to an int of its own
// signedness.
value* widen(value* v)
{
    // A variable, or a register variable's own register, is copied into
    // a temporary first: the high byte is added to the copy.
    if ((v->flags & istmp) == 0 || (v->flags & iskept) != 0) {
        value* t = takeTemps(1, v->type);
        emit(OP_MOV, t, operandByte(v, 0));
        freeValueList(v);
        markComputed(t);
        v = t;
    }
    // The low byte is read again after the extension.
    markNoCopy(v);
    return promoteOperand(v);
}

// A pointer of another kind as a generic pointer.
value* toGeneric(value* v)
{
    link* target = copyChain(v->type);
    target->dcltype = DCL_GPOINTER;
    value* r = genCast(target, v);
    freeLinkChain(target);
    return r;
}

// The constant's bytes under the other operand's type, its number kept.
value* constantAs(value* constant, const value* other)
{
    link* type = copyChain(other->type);
    link* spec = getSpec(type);
    const link* old = specOf(constant);
    if (spec != nullptr && old != nullptr) {
        spec->sclass = SC_LITERAL;
        spec->map = nullptr;
        spec->v = old->v;
    }
    freeLinkChain(constant->type);
    constant->type = type;
    constant->etype = spec;
    return constant;
}

// The char result of a comparison.
value* charResult()
{
    value* t = newTemp();
    t->type = t->etype = newCharSpec();
    markComputed(t);
    return t;
}

// The relations: cjne from the most significant byte down.  At `below`
// the carry is set when the left operand is below the right one, or when
// they are equal and the relation is <= or > (equal operands then count as
// the left one below).  The operands are released.
void relationChain(value* left, value* right, int kind, int n, bool isSigned, const value* below)
{
    for (int i = n - 1; i >= 0; --i) {
        emit(OP_MOV, regA, operandByte(left, i));
        emit(OP_MOV, regB, operandByte(right, i));
        if (isSigned && i == n - 1) {
            emit(OP_XRL, regA, textValue("#080H"));
            emit(OP_XRL, regB, textValue("#080H"));
        }
        emit(OP_CJNE, regA, regB, textValue(below->name));
    }
    if (kind == LE_OP || kind == '>')
        emit(OP_SETB, regC);
    freeValueList(left);
    freeValueList(right);
}

// The relation holds when the carry is set (< and <=) or clear (> and >=).
bool holdsOnCarry(int kind)
{
    return kind == '<' || kind == LE_OP;
}

// The carry turned into 0 or 1.
value* genRelation(value* left, value* right, int kind, int n, bool isSigned)
{
    value* below = expressionLabel();
    value* done = expressionLabel();
    relationChain(left, right, kind, n, isSigned, below);
    value* t = charResult();
    emit(OP_LABEL, below);
    emit(OP_CLR, regA);
    emit(holdsOnCarry(kind) ? OP_JNC : OP_JC, textValue(done->name));
    emit(OP_INC, regA);
    emit(OP_LABEL, done);
    emit(OP_MOV, t, regA);
    return t;
}

// The byte pairs of == and != compared low byte first: a difference
// jumps to `differ`; equal operands fall through, or jump to `same` when
// two generic pointers both have a zero address (both null, whatever
// their memory-type bytes say).  The operands are released.
void equalityChain(value* left, value* right, int n, const value* differ, const value* same)
{
    const bool generic = n == 3 && typeStartsWith(left, DCL_GPOINTER) && typeStartsWith(right, DCL_GPOINTER);
    if (generic) {
        // The address bytes are read twice.
        for (value* r = left; r != nullptr; r = r->next)
            if ((r->flags & isreg) != 0)
                markNoCopy(r);
    }
    for (int i = 0; i < n; ++i) {
        if (generic && i == 2) {
            emit(OP_MOV, regA, operandByte(left, 0));
            emit(OP_ORL, regA, operandByte(left, 1));
            emit(OP_JZ, textValue(same->name));
        }
        emit(OP_MOV, regA, operandByte(left, i));
        emit(OP_MOV, regB, operandByte(right, i));
        emit(OP_CJNE, regA, regB, textValue(differ->name));
    }
    freeValueList(left);
    freeValueList(right);
}

// == and !=: R0 holds the answer for unequal operands until every byte
// pair has matched.
value* genEquality(value* left, value* right, int kind, int n)
{
    value* differ = expressionLabel();
    value* same = expressionLabel();
    emit(OP_MOV, regR0, textValue(kind == NE_OP ? "#1" : "#0"));
    equalityChain(left, right, n, differ, same);
    emit(OP_LABEL, same);
    emit(OP_MOV, regR0, textValue(kind == NE_OP ? "#0" : "#1"));
    emit(OP_LABEL, differ);
    value* t = charResult();
    emit(OP_MOV, t, regR0);
    return t;
}

// The operands of a comparison brought to one size `n`, with the
// signedness of the relation; or, when the result is known without code
// (two constants, a constant a char cannot hold) or there is none (a
// struct, message 45), that result.
value* prepareComparison(value*& left, value*& right, int kind, int& n, bool& isSigned)
{
    if (isConstant(left) && isConstant(right))
        return foldCompare(left, right, kind);
    if (typeIsStruct(left) || typeIsStruct(right)) {
        report(Msg::AggregateCompare);
        freeValueList(right);
        return left;
    }
    left = readyOperand(left);
    right = readyOperand(right);

    const bool leftConst = isConstant(left);
    const bool rightConst = isConstant(right);
    const bool leftPtr = typeIsPointer(left);
    const bool rightPtr = typeIsPointer(right);
    n = 0;
    isSigned = false;
    if (leftPtr || rightPtr) {
        // Pointers of two kinds meet as generic pointers; a constant takes
        // the pointer's bytes, and against a generic pointer only its
        // address bytes count (a null pointer of any space is null).
        if (leftPtr && rightPtr && left->type->dcltype != right->type->dcltype) {
            if (!typeStartsWith(left, DCL_GPOINTER))
                left = toGeneric(left);
            if (!typeStartsWith(right, DCL_GPOINTER))
                right = toGeneric(right);
        }
        value* pointer = leftPtr ? left : right;
        n = valueSize(pointer);
        if (leftConst || rightConst) {
            if (typeStartsWith(pointer, DCL_GPOINTER))
                n = 2;
        } else {
            if (valueSize(left) < n)
                left = widen(left);
            if (valueSize(right) < n)
                right = widen(right);
        }
    } else if (leftConst || rightConst) {
        value*& operand = leftConst ? right : left;
        value*& constant = leftConst ? left : right;
        // An unsigned int constant (3u, 0xFFFF) makes the comparison
        // unsigned, whatever the other operand: -2 < 0u is false.
        const bool unsignedConstant = isUnsignedSpec(constant) && specOf(constant)->noun == NOUN_INT;
        const long k = unsignedConstant ? (constValue(constant) & 0xFFFF) : constValue(constant);
        if (valueSize(operand) == 1 && unsignedConstant && !isUnsignedSpec(operand) && k > 127) {
            // A negative signed char is an unsigned number above 0xFF7F:
            // it is compared as the int it widens to.
            operand = widen(operand);
            n = 2;
        } else if (valueSize(operand) == 1) {
            // One byte, compared as the char's own type; against an
            // unsigned constant up to 127 a signed char's bytes 080H to
            // 0FFH (its negative numbers) lie above the constant, as
            // their unsigned ints do.
            if (k < charMin(operand) || k > charMax(operand))
                return decideOutOfRange(operand, constant, k, leftConst, kind);
            n = 1;
            isSigned = !isUnsignedSpec(operand) && !unsignedConstant;
        } else {
            n = 2;
            isSigned = !isUnsignedSpec(operand) && !unsignedConstant;
        }
        constant = constantAs(constant, operand);
    } else {
        const int ls = valueSize(left);
        const int rs = valueSize(right);
        if (ls == 1 && rs == 1 && isUnsignedSpec(left) == isUnsignedSpec(right)) {
            n = 1;
            isSigned = !isUnsignedSpec(left);
        } else {
            // The int operands decide the signedness; a char widened to an
            // int is signed, whatever its own type.
            const bool anyUnsignedInt = (ls == 2 && isUnsignedSpec(left)) || (rs == 2 && isUnsignedSpec(right));
            if (ls == 1)
                left = widen(left);
            if (rs == 1)
                right = widen(right);
            n = 2;
            isSigned = !anyUnsignedInt;
        }
    }
    return nullptr;
}

} // namespace

value* genCompare(value* left, value* right, int kind)
{
    int n = 0;
    bool isSigned = false;
    if (value* known = prepareComparison(left, right, kind, n, isSigned))
        return known;
    if (kind == EQ_OP || kind == NE_OP)
        return genEquality(left, right, kind, n);
    return genRelation(left, right, kind, n, isSigned);
}

Jump compareAndJump(value* left, value* right, int kind, const char* target, bool when, value* near)
{
    int n = 0;
    bool isSigned = false;
    if (value* known = prepareComparison(left, right, kind, n, isSigned))
        return branchOnValue(known, target, when, near);
    value* skip = near != nullptr ? near : statementLabel();
    if (kind == EQ_OP || kind == NE_OP) {
        // Jump when the operands are equal, or when they differ.
        const bool onEqual = (kind == EQ_OP) == when;
        value* differ = expressionLabel();
        value* same = expressionLabel();
        equalityChain(left, right, n, differ, same);
        emit(OP_LABEL, same);
        if (onEqual) {
            emit(OP_LJMP, textValue(target));
            emit(OP_LABEL, differ);
            freeValueList(skip);
        } else {
            emit(OP_SJMP, textValue(skip->name));
            emit(OP_LABEL, differ);
            emit(OP_LJMP, textValue(target));
            emit(OP_LABEL, skip);
        }
        return Jump::Maybe;
    }
    value* below = expressionLabel();
    relationChain(left, right, kind, n, isSigned, below);
    emit(OP_LABEL, below);
    // Jump on a set carry when that is the answer wanted.
    const bool onCarry = holdsOnCarry(kind) == when;
    emit(onCarry ? OP_JNC : OP_JC, textValue(skip->name));
    emit(OP_LJMP, textValue(target));
    emit(OP_LABEL, skip);
    return Jump::Maybe;
}

} // namespace vantor
