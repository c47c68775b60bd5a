// The shifts << and >>, done in place on the registers of the shifted
// value through the accumulator.  A constant count is unrolled (one bit,
// a whole byte, everything) or counted down on B; a variable count is a
// loop that tests the count before every step, so a count of 0 shifts
// nothing.  A right shift of a signed value copies the sign bit into the
// vacated bits; an unsigned one shifts zeros in.  There is no promotion:
// a char is shifted as one byte and stays a char.
//
// The shifted registers are marked `nocopy`: some sequences read a
// register again after writing it in the same straight run, which the
// optimiser's forwarding must not undo.
#include "code/code.h"
#include "driver/diag.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "expr/operand.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

// The sign bit of the accumulator (ACC.7) as a bit address.
constexpr const char* kAccSignBit = "0E7H";

enum class Fill { Zero, Sign };

// The byte registers of v, byte 0 first (at most 3).
struct Bytes {
    value* r[3] = {};
    int n = 0;

    explicit Bytes(value* v)
    {
        for (; v != nullptr && n < 3; v = v->next)
            r[n++] = v;
    }
    value* low() const { return r[0]; }
    value* high() const { return r[n - 1]; }
};

void protect(value* v)
{
    for (; v != nullptr; v = v->next)
        markNoCopy(v);
}

// The carry before a step: 0, or the sign of the byte in A.
void setCarry(Fill fill)
{
    if (fill == Fill::Sign)
        emit(OP_MOVBIT, regC, textValue(kAccSignBit));
    else
        emit(OP_CLR, regC);
}

// One step of one bit over all bytes, through the carry: from byte 0 up
// to the left, from the top byte down to the right.
void shiftOneBit(const Bytes& b, Shift direction, Fill fill)
{
    if (fill == Fill::Zero)
        emit(OP_CLR, regC);
    for (int k = 0; k < b.n; ++k) {
        value* r = direction == Shift::Left ? b.r[k] : b.r[b.n - 1 - k];
        emit(OP_MOV, regA, r);
        if (k == 0 && fill == Fill::Sign)
            setCarry(fill);
        emit(direction == Shift::Left ? OP_RLC : OP_RRC, regA);
        emit(OP_MOV, r, regA);
    }
}

// Every byte 0, or every byte the sign of the top byte.
void clearBytes(const Bytes& b, Fill fill)
{
    if (fill == Fill::Zero) {
        for (int k = 0; k < b.n; ++k)
            emit(OP_MOV, b.r[k], textValue("#0"));
        return;
    }
    emit(OP_MOV, regA, b.high());
    emit(OP_RLC, regA);
    emit(OP_SUBB, regA, regA);
    for (int k = 0; k < b.n; ++k)
        emit(OP_MOV, b.r[k], regA);
}

// A shift by exactly one byte: each register takes its neighbour's byte,
// the vacated one 0 (or the sign of the old top byte).
void shiftOneByte(const Bytes& b, Shift direction, Fill fill)
{
    if (direction == Shift::Left) {
        for (int k = b.n - 1; k > 0; --k)
            emit(OP_MOV, b.r[k], b.r[k - 1]);
        emit(OP_MOV, b.low(), textValue("#0"));
        return;
    }
    if (fill == Fill::Sign) {
        // The sign is taken before the top byte moves down.
        emit(OP_MOV, regA, b.high());
        emit(OP_RLC, regA);
        emit(OP_SUBB, regA, regA);
        emit(OP_XCH, regA, b.high());
        emit(OP_MOV, b.r[b.n - 2], regA);
        for (int k = 0; k + 2 < b.n; ++k)
            emit(OP_MOV, b.r[k], b.r[k + 1]);
        return;
    }
    for (int k = 0; k + 1 < b.n; ++k)
        emit(OP_MOV, b.r[k], b.r[k + 1]);
    emit(OP_MOV, b.high(), textValue("#0"));
}

// The counted loop on B: x (the first register of the walk) stays in A,
// y (the second) is shifted through xch.
void shiftByLoop(const Bytes& b, Shift direction, int count, Fill fill)
{
    value* x = direction == Shift::Left ? b.low() : b.high();
    value* y = b.n > 1 ? (direction == Shift::Left ? b.r[1] : b.low()) : nullptr;
    char label[kValueNameSize];
    newExprLabel(label, sizeof label);
    emit(OP_MOV, regB, byteText(count));
    emit(OP_MOV, regA, x);
    emit(OP_LABEL, textValue(label));
    setCarry(fill);
    emit(direction == Shift::Left ? OP_RLC : OP_RRC, regA);
    if (y != nullptr) {
        emit(OP_XCH, regA, y);
        emit(direction == Shift::Left ? OP_RLC : OP_RRC, regA);
        emit(OP_XCH, regA, y);
    }
    emit(OP_DJNZ, regB, textValue(label));
    emit(OP_MOV, x, regA);
}

value* shiftByVariable(value* v, value* count, Shift direction, Fill fill)
{
    // The loop counts down registers of its own.
    value* k = ownRegisters(count);
    const Bytes counter(k);
    const Bytes b(v);
    char again[kValueNameSize];
    char step[kValueNameSize];
    char done[kValueNameSize];
    newExprLabel(again, sizeof again);
    newExprLabel(step, sizeof step);
    newExprLabel(done, sizeof done);
    emit(OP_LABEL, textValue(again));
    for (int i = 0; i < counter.n; ++i)
        emit(OP_CJNE, counter.r[i], textValue("#0"), textValue(step));
    emit(OP_SJMP, textValue(done));
    emit(OP_LABEL, textValue(step));
    shiftOneBit(b, direction, fill);
    emit(OP_CLR, regC);
    emit(OP_MOV, regA, counter.r[0]);
    emit(OP_SUBB, regA, textValue("#1"));
    emit(OP_MOV, counter.r[0], regA);
    if (counter.n > 1) {
        emit(OP_MOV, regA, counter.r[1]);
        emit(OP_SUBB, regA, textValue("#0"));
        emit(OP_MOV, counter.r[1], regA);
    }
    emit(OP_SJMP, textValue(again));
    emit(OP_LABEL, textValue(done));
    freeValueList(k);
    return v;
}

bool isSignedValue(const value* v)
{
    const link* spec = specOf(v);
    if (spec == nullptr || spec->lclass != SPECIFIER)
        return false;
    // A bit, and a bit-field, hold no sign.
    if (spec->noun == NOUN_BIT || spec->noun == NOUN_SBIT)
        return false;
    return (spec->sflags & isunsigned) == 0;
}

} // namespace

// A value the shift may change: the operand loaded, then copied into
// temporaries of its own unless it already is in some (a register
// variable must keep its value, a constant is loaded).
value* ownRegisters(value* v)
{
    v = isConstant(v) ? loadLiteral(v) : prepareOperand(v);
    if ((v->flags & istmp) != 0 && (v->flags & iskept) == 0)
        return v;
    const int size = valueSize(v) > 0 ? valueSize(v) : 1;
    value* copy = takeTemps(size, v->type);
    int k = 0;
    for (value* t = copy; t != nullptr; t = t->next, ++k) {
        emit(OP_MOV, regA, operandByte(v, k));
        emit(OP_MOV, t, regA);
    }
    freeValueList(v);
    markComputed(copy);
    return copy;
}

value* shiftByConstant(Shift direction, int count, int size, value* v, bool arithmetic)
{
    const Bytes b(v);
    const Fill fill = arithmetic ? Fill::Sign : Fill::Zero;
    const unsigned c = static_cast<unsigned>(count) & 0xFFFF;
    if (b.n == 0 || c == 0)
        return v;
    if (c >= 8u * static_cast<unsigned>(size))
        clearBytes(b, direction == Shift::Left ? Fill::Zero : fill);
    else if (c == 1)
        shiftOneBit(b, direction, fill);
    else if (c == 8)
        shiftOneByte(b, direction, fill);
    else
        shiftByLoop(b, direction, static_cast<int>(c), fill);
    return v;
}

value* genShift(value* left, value* right, Shift direction)
{
    if (!isArithmetic(left) || !isArithmetic(right)) {
        report(Msg::InvalidShiftOperand);
        freeValueList(right);
        return left;
    }
    if (isConstant(left) && isConstant(right))
        return foldShift(left, right, direction);
    const int size = valueSize(left);
    const bool arithmetic = direction == Shift::Right && isSignedValue(left);
    value* v = ownRegisters(left);
    markComputed(v);
    protect(v);
    if (isConstant(right)) {
        const int count = constValue(right);
        freeValueList(right);
        return shiftByConstant(direction, count, size, v, arithmetic);
    }
    return shiftByVariable(v, right, direction, arithmetic ? Fill::Sign : Fill::Zero);
}

} // namespace vantor
