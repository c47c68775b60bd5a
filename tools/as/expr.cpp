// Evaluation of expression trees in one pass.  A symbol not yet defined
// makes the result unknown; the layout passes go on with it, and the final
// pass reports it.  Relational operators give 0FFFFH for true, as in ASM51.
#include "as.h"

#include <cctype>

namespace vantor::as {

namespace {

std::string undefinedText(const Program& p, const Symbol& s)
{
    std::string text = "undefined symbol '" + s.name + "'";
    std::string want = upper(s.name);
    for (const Symbol& other : p.symbols) {
        if (other.definedPass != 0 && &other != &s && upper(other.name) == want)
            return text + " (symbols are case-sensitive: there is '" + other.name + "')";
    }
    return text;
}

// byte.bit: bits of RAM bytes 20H to 2FH and of SFRs at multiples of 8.
Value bitSelect(int64_t byte, int64_t bit)
{
    Value r;
    if (bit < 0 || bit > 7) {
        r.error = "bit number " + std::to_string(bit) + " out of range (0 to 7)";
    } else if (byte >= 0x20 && byte <= 0x2F) {
        r.v = (byte - 0x20) * 8 + bit;
    } else if (byte >= 0x80 && byte <= 0xFF && byte % 8 == 0) {
        r.v = byte + bit;
    } else {
        r.error = "byte " + hexWord(byte) + "H is not bit-addressable";
    }
    return r;
}

} // namespace

Value evalExpr(Program& p, const PassState& ps, int32_t e)
{
    Value r;
    if (e < 0) {
        r.error = "missing value";
        return r;
    }
    const ExprNode n = p.nodes[e];
    switch (n.op) {
    case ExprOp::Number: r.v = n.value; return r;
    case ExprOp::Here: r.v = ps.here; return r;
    case ExprOp::Symbol: {
        Symbol& s = p.symbols[n.value];
        s.used = true;
        if (s.definedPass == 0) {
            r.known = false;
            r.error = undefinedText(p, s);
        }
        r.v = s.value;
        return r;
    }
    default: break;
    }
    Value a = evalExpr(p, ps, n.lhs);
    Value b;
    if (n.rhs >= 0)
        b = evalExpr(p, ps, n.rhs);
    if (!a.error.empty() || !b.error.empty()) {
        r.known = a.known && b.known;
        r.error = a.error.empty() ? b.error : a.error;
        return r;
    }
    const int64_t x = a.v;
    const int64_t y = b.v;
    auto truth = [](bool c) { return c ? 0xFFFF : 0; };
    // Operands lie within kMaxExprValue, so sums, differences, quotients and
    // negations cannot overflow; products and left shifts are checked.
    bool overflow = false;
    switch (n.op) {
    case ExprOp::Neg: r.v = -x; break;
    case ExprOp::Not: r.v = ~x & 0xFFFF; break;
    case ExprOp::Low: r.v = x & 0xFF; break;
    case ExprOp::High: r.v = (x >> 8) & 0xFF; break;
    case ExprOp::Mul: overflow = __builtin_mul_overflow(x, y, &r.v); break;
    case ExprOp::Div:
    case ExprOp::Mod:
        if (y == 0) {
            r.error = "division by zero";
            return r;
        }
        r.v = n.op == ExprOp::Div ? x / y : x % y;
        break;
    case ExprOp::Shl:
        if (y < 0 || y > 63 || x == 0)
            r.v = 0;
        else if (y > 32)
            overflow = true;
        else
            overflow = __builtin_mul_overflow(x, int64_t{1} << y, &r.v);
        break;
    case ExprOp::Shr: r.v = y < 0 || y > 63 ? 0 : x >> y; break;
    case ExprOp::Add: r.v = x + y; break;
    case ExprOp::Sub: r.v = x - y; break;
    case ExprOp::Eq: r.v = truth(x == y); break;
    case ExprOp::Ne: r.v = truth(x != y); break;
    case ExprOp::Lt: r.v = truth(x < y); break;
    case ExprOp::Le: r.v = truth(x <= y); break;
    case ExprOp::Gt: r.v = truth(x > y); break;
    case ExprOp::Ge: r.v = truth(x >= y); break;
    case ExprOp::And: r.v = x & y; break;
    case ExprOp::Or: r.v = x | y; break;
    case ExprOp::Xor: r.v = x ^ y; break;
    case ExprOp::Bitsel: return bitSelect(x, y);
    default: break;
    }
    if (overflow || r.v > kMaxExprValue || r.v < -kMaxExprValue) {
        r.v = 0;
        r.error = "value out of range (more than 32 bits)";
    }
    return r;
}

} // namespace vantor::as
