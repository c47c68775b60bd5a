// Constant folding: operators whose operands are both literals are
// computed here at compile time.  Every result is a new int literal,
// unsigned when either operand is; the operands are released.
#include <climits>
#include <cstdint>
#include <cstdio>

#include "driver/diag.h"
#include "front/tokens.h"
#include "symt/symt.h"
#include "val/val.h"

namespace vantor {

namespace {

bool isUnsigned(const value* v)
{
    const link* spec = specOf(v);
    return spec != nullptr && (spec->sflags & isunsigned) != 0;
}

// The operands' integers, the signedness of the operation, and the
// result literal, which is filled by `done`.
struct Folding {
    value* a;
    value* b;
    std::int32_t x;
    std::int32_t y;
    bool isUnsignedResult;

    Folding(value* left, value* right)
        : a(left), b(right), x(constValue(left)), y(constValue(right)),
          isUnsignedResult(isUnsigned(left) || isUnsigned(right))
    {
    }

    std::uint32_t ux() const { return static_cast<std::uint32_t>(x); }
    std::uint32_t uy() const { return static_cast<std::uint32_t>(y); }

    value* done(std::uint32_t result)
    {
        value* v = newValue();
        v->flags = isliteral;
        v->type = v->etype = newIntSpec();
        v->etype->sclass = SC_LITERAL;
        if (isUnsignedResult)
            v->etype->sflags |= isunsigned;
        v->etype->v.v_int = static_cast<std::int32_t>(result);
        freeValueList(a);
        freeValueList(b);
        return v;
    }

    // Division or remainder by 0 has no value: the result is 0 and the
    // expression is reported as a constant out of range.
    value* byZero(char op)
    {
        char text[32];
        if (isUnsignedResult)
            std::snprintf(text, sizeof text, "%u%c0", ux(), op);
        else
            std::snprintf(text, sizeof text, "%d%c0", x, op);
        report(Msg::ConstantOutOfRange, text);
        return done(0);
    }
};


} // namespace

value* negConst(value* v)
{
    if (link* spec = specOf(v))
        spec->v.v_int = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(spec->v.v_int));
    return v;
}

value* complConst(value* v)
{
    if (link* spec = specOf(v))
        spec->v.v_int = ~spec->v.v_int;
    return v;
}

value* notConst(value* v)
{
    if (link* spec = specOf(v))
        spec->v.v_int = spec->v.v_int == 0 ? 1 : 0;
    return v;
}

value* foldMul(value* a, value* b)
{
    Folding f(a, b);
    return f.done(f.ux() * f.uy());
}

value* foldDiv(value* a, value* b)
{
    Folding f(a, b);
    if (f.y == 0)
        return f.byZero('/');
    if (f.isUnsignedResult)
        return f.done(f.ux() / f.uy());
    if (f.x == INT32_MIN && f.y == -1)
        return f.done(f.ux());   // the quotient wraps to itself
    return f.done(static_cast<std::uint32_t>(f.x / f.y));
}

value* foldMod(value* a, value* b)
{
    Folding f(a, b);
    if (f.y == 0)
        return f.byZero('%');
    if (f.isUnsignedResult)
        return f.done(f.ux() % f.uy());
    if (f.y == -1)
        return f.done(0);
    return f.done(static_cast<std::uint32_t>(f.x % f.y));
}

value* foldAdd(value* a, value* b)
{
    Folding f(a, b);
    return f.done(f.ux() + f.uy());
}

value* foldSub(value* a, value* b)
{
    Folding f(a, b);
    return f.done(f.ux() - f.uy());
}

// The shifted number is a 16-bit int: a right shift of a signed one keeps
// its sign, of an unsigned one shifts zeros into its 16 bits; a count of
// 16 or more leaves 0 (or the sign).
value* foldShift(value* a, value* b, Shift direction)
{
    const bool unsignedLeft = isUnsigned(a);
    Folding f(a, b);
    const std::uint32_t count = f.uy() > 16 ? 16 : f.uy();
    if (direction == Shift::Left)
        return f.done(count >= 16 ? 0 : (f.ux() << count) & 0xFFFF);
    if (unsignedLeft)
        return f.done((f.ux() & 0xFFFF) >> count);
    const std::int32_t x = static_cast<std::int16_t>(f.x & 0xFFFF);
    return f.done(static_cast<std::uint32_t>(x >> count));
}

value* foldCompare(value* a, value* b, int op)
{
    Folding f(a, b);
    const bool isSigned = !f.isUnsignedResult;
    bool result = false;
    switch (op) {
    case '<': result = isSigned ? f.x < f.y : f.ux() < f.uy(); break;
    case '>': result = isSigned ? f.x > f.y : f.ux() > f.uy(); break;
    case LE_OP: result = isSigned ? f.x <= f.y : f.ux() <= f.uy(); break;
    case GE_OP: result = isSigned ? f.x >= f.y : f.ux() >= f.uy(); break;
    case EQ_OP: result = f.x == f.y; break;
    case NE_OP: result = f.x != f.y; break;
    default: break;
    }
    return f.done(result ? 1 : 0);
}

value* foldBitwise(value* a, value* b, int op)
{
    Folding f(a, b);
    std::uint32_t result = 0;
    if (op == '&')
        result = f.ux() & f.uy();
    else if (op == '^')
        result = f.ux() ^ f.uy();
    else if (op == '|')
        result = f.ux() | f.uy();
    return f.done(result);
}

value* foldLogical(value* a, value* b, int op)
{
    Folding f(a, b);
    std::uint32_t result = 0;
    if (op == AND_OP)
        result = f.x != 0 && f.y != 0 ? 1 : 0;
    else if (op == OR_OP)
        result = f.x != 0 || f.y != 0 ? 1 : 0;
    return f.done(result);
}

} // namespace vantor
