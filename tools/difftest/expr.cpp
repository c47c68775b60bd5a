// Expressions: each operation returns the same expression in the dialect's
// text and in the host's, of the type the caller asked for.  The host text
// converts every intermediate result to the dialect's type of it, so 16-bit
// arithmetic wraps and char arithmetic stays char there too; unsigned
// products and quotients are taken in 32-bit unsigned arithmetic so that
// the host never overflows a signed int.
#include <functional>

#include "builder.h"

namespace vantor::difftest {

namespace {

std::string paren(const std::string& s) { return "(" + s + ")"; }

std::string hostCast(Base t, const std::string& s) { return "((" + hostType(t) + ")" + paren(s) + ")"; }

bool isPow2(int n) { return n > 0 && (n & (n - 1)) == 0; }

// A literal of type t (int or unsigned int) with the number v.
std::string literal(Base t, long v)
{
    if (t == Base::UI)
        return std::to_string(v) + "u";
    return v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v);
}

} // namespace

Ex Builder::constant(Base t)
{
    long v = 0;
    switch (rnd_.below(4)) {
    case 0: v = rnd_.range(0, 9); break;
    case 1: v = rnd_.range(static_cast<int>(std::max(minOf(t), -20L)), static_cast<int>(std::min(maxOf(t), 20L))); break;
    case 2: v = rnd_.range(static_cast<int>(minOf(t)) + (t == Base::SI ? 1 : 0), static_cast<int>(maxOf(t))); break;
    default: v = rnd_.chance(50) ? maxOf(t) : minOf(t) + (t == Base::SI ? 1 : 0); break;
    }
    Ex e;
    e.t = t;
    e.isConst = true;
    e.value = v;
    if (isChar(t)) {
        // A cast constant keeps its number and takes the char type.
        e.d = "((" + vantorType(t) + ")" + literal(Base::SI, v) + ")";
        e.h = "((" + hostType(t) + ")" + literal(Base::SI, v) + ")";
    } else {
        e.d = literal(t, v);
        e.h = literal(t, v);
    }
    return e;
}

Ex Builder::leaf(Base t)
{
    Place p;
    if (!rnd_.chance(25) && place(t, false, 1, p)) {
        Ex e;
        e.d = p.d;
        e.h = p.h;
        e.t = t;
        return e;
    }
    return constant(t);
}

Ex Builder::operand(Base t, int depth)
{
    for (int tries = 0; tries < 4; ++tries) {
        Ex e = expr(t, depth);
        if (!e.isConst)
            return e;
    }
    Place p;
    if (place(t, false, 1, p)) {
        Ex e;
        e.d = p.d;
        e.h = p.h;
        e.t = t;
        return e;
    }
    return constant(t);   // cannot happen: every type has a global scalar
}

Ex Builder::expr(Base t, int depth)
{
    if (depth <= 0 || rnd_.chance(20))
        return leaf(t);
    std::vector<std::function<Ex()>> ways;
    auto add = [&](Feature feature, int weight, std::function<Ex()> way) {
        if (f_.has(feature))
            for (int i = 0; i < weight; ++i)
                ways.push_back(way);
    };
    add(Feature::AddSub, 4, [&] { return binary(t, depth); });
    add(Feature::Mul, 1, [&] { return binary(t, depth); });
    add(Feature::DivMod, 1, [&] { return binary(t, depth); });
    add(Feature::Bitwise, 2, [&] { return binary(t, depth); });
    add(Feature::Shift, 2, [&] { return shift(t, depth); });
    add(Feature::Unary, 1, [&] { return unary(t, depth); });
    add(Feature::Compare, 2, [&] { return convert(compare(t, depth), t); });
    add(Feature::Logic, 1, [&] { return convert(logic(t, depth), t); });
    add(Feature::Cond, 1, [&] { return conditional(t, depth); });
    add(Feature::Cast, 1, [&] { return cast(t, depth); });
    add(Feature::Calls, 1, [&] { return call(t, depth, true); });
    if (ways.empty())
        return leaf(t);
    Ex e = rnd_.pick(ways)();
    if (e.d.empty())
        return leaf(t);
    return e;
}

Ex Builder::convert(const Ex& e, Base to)
{
    if (e.d.empty() || e.t == to)
        return e;
    if (!f_.has(Feature::Cast))
        return Ex{};
    Ex r;
    r.d = "((" + vantorType(to) + ")" + e.d + ")";
    r.h = "((" + hostType(to) + ")" + e.h + ")";
    r.t = to;
    r.isConst = e.isConst;
    return r;
}

Ex Builder::binary(Base t, int depth)
{
    std::vector<std::string> ops;
    if (f_.has(Feature::AddSub))
        ops.insert(ops.end(), {"+", "-"});
    if (f_.has(Feature::Mul))
        ops.push_back("*");
    if (f_.has(Feature::DivMod))
        ops.insert(ops.end(), {"/", "%"});
    if (f_.has(Feature::Bitwise))
        ops.insert(ops.end(), {"&", "|", "^"});
    if (ops.empty())
        return Ex{};
    const std::string op = rnd_.pick(ops);
    const bool division = op == "/" || op == "%";
    std::vector<std::pair<Base, Base>> pairs;
    for (Base l : {Base::SC, Base::UC, Base::SI, Base::UI})
        for (Base r : {Base::SC, Base::UC, Base::SI, Base::UI}) {
            Base result;
            if (!binaryResult(op, l, r, result) || result != t)
                continue;
            pairs.push_back({l, r});
        }
    if (pairs.empty())
        return Ex{};
    const auto [lt, rt] = rnd_.pick(pairs);
    Ex r = division ? divisor(rt, depth - 1) : expr(rt, depth - 1);
    Ex l = expr(lt, depth - 1);
    // A char constant before + is added second, so the sum would take
    // the other operand's signedness, not the first's.
    if ((l.isConst && r.isConst) || (op == "+" && l.isConst && isChar(lt) && isChar(rt) && isSigned(lt) != isSigned(rt)))
        l = operand(lt, depth - 1);
    if (l.d.empty() || r.d.empty())
        return Ex{};
    if (division && isChar(lt) && isChar(rt)) {
        // A char constant that is not negative is an unsigned byte to the
        // dialect: with an unsigned char beside it the quotient is taken
        // by div AB and stays an unsigned char.
        const auto unsignedByte = [](const Ex& x, Base xt) { return xt == Base::UC || (x.isConst && x.value >= 0); };
        const Base dialect = unsignedByte(l, lt) && unsignedByte(r, rt) ? Base::UC : Base::SI;
        if (dialect != t)
            return Ex{};
    }
    Ex e;
    e.t = t;
    e.d = paren(l.d + " " + op + " " + r.d);
    e.h = hostOperation(op, t, l.h, r.h);
    return e;
}

Ex Builder::divisor(Base t, int depth)
{
    Ex e;
    e.t = t;
    if (f_.has(Feature::Bitwise) && rnd_.chance(60)) {
        // A variable divisor that is never 0, and never -1 when signed.
        Ex x = operand(t, depth);
        switch (t) {
        case Base::SI:
            e.d = "((" + x.d + " & 31) + 1)";
            e.h = hostCast(t, hostCast(t, x.h + " & 31") + " + 1");
            return e;
        case Base::UI:
            e.d = "(" + x.d + " | 1u)";
            e.h = hostCast(t, x.h + " | 1u");
            return e;
        case Base::UC:
            e.d = "(" + x.d + " | (unsigned char)1)";
            e.h = hostCast(t, x.h + " | (uint8_t)1");
            return e;
        case Base::SC:
            e.d = "((" + x.d + " & (signed char)31) + (signed char)1)";
            e.h = hostCast(t, hostCast(t, x.h + " & (int8_t)31") + " + (int8_t)1");
            return e;
        }
    }
    long v = 0;
    do {
        v = rnd_.chance(70) ? rnd_.range(1, 20) : rnd_.range(static_cast<int>(std::max(minOf(t), -300L)), static_cast<int>(std::min(maxOf(t), 3000L)));
    } while (v == 0 || v == -1);
    e.isConst = true;
    e.value = v;
    if (isChar(t)) {
        e.d = "((" + vantorType(t) + ")" + literal(Base::SI, v) + ")";
        e.h = "((" + hostType(t) + ")" + literal(Base::SI, v) + ")";
    } else {
        e.d = literal(t, v);
        e.h = literal(t, v);
    }
    return e;
}

Ex Builder::shift(Base t, int depth)
{
    const int width = isChar(t) ? 8 : 16;
    const bool left = rnd_.chance(50);
    Ex count;
    if (f_.has(Feature::Bitwise) && rnd_.chance(35)) {
        // A count of the shifted value's type, masked below its width.
        Ex x = operand(t, depth - 1);
        static const char* const maskD[] = {"(signed char)7", "(unsigned char)7", "15", "15u"};
        static const char* const maskH[] = {"(int8_t)7", "(uint8_t)7", "15", "15u"};
        count.d = "(" + x.d + " & " + maskD[static_cast<int>(t)] + ")";
        count.h = hostCast(t, x.h + " & " + maskH[static_cast<int>(t)]);
    } else {
        const int c = rnd_.chance(30) ? rnd_.pick(std::vector<int>{0, 1, width / 2, width - 1}) : rnd_.range(0, width - 1);
        count.d = count.h = std::to_string(c);
        count.isConst = true;
    }
    Ex l = count.isConst ? operand(t, depth - 1) : expr(t, depth - 1);
    Ex e;
    e.t = t;
    const std::string op = left ? " << " : " >> ";
    e.d = paren(l.d + op + count.d);
    // The host shifts left in unsigned arithmetic (a signed value shifted
    // into the sign bit is undefined there) and right in its own int,
    // where a negative value shifts arithmetically as on the 8051.
    if (left)
        e.h = hostCast(t, "(uint32_t)(" + std::string(isChar(t) ? "uint8_t" : "uint16_t") + ")" + l.h + op + count.h);
    else
        e.h = hostCast(t, l.h + op + count.h);
    return e;
}

Ex Builder::unary(Base t, int depth)
{
    std::vector<char> ops = {'!'};
    if (t == Base::SI)
        ops.insert(ops.end(), {'-', '~'});
    if (t == Base::UI)
        ops.push_back('~');
    const char op = rnd_.pick(ops);
    Ex e;
    if (op == '!') {
        const Ex x = truthy(depth - 1);
        e.d = "(!" + x.d + ")";
        e.h = hostCast(Base::SC, "!" + x.h);
        e.t = Base::SC;
        return convert(e, t);
    }
    // A char operand of - or ~ is widened to int first, as in C.
    const Base from = t == Base::SI && rnd_.chance(40) ? (rnd_.chance(50) ? Base::SC : Base::UC) : t;
    const Ex x = expr(from, depth - 1);
    e.t = t;
    e.isConst = x.isConst;
    e.d = std::string("(") + op + x.d + ")";
    e.h = hostCast(t, std::string(1, op) + x.h);
    return e;
}

Ex Builder::compare(Base, int depth)
{
    static const std::vector<std::string> ops = {"<", ">", "<=", ">=", "==", "!="};
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    const std::string op = rnd_.pick(ops);
    const Base lt = rnd_.pick(types), rt = rnd_.pick(types);
    Ex r = expr(rt, depth - 1);
    Ex l = expr(lt, depth - 1);
    if (l.isConst && r.isConst)
        l = operand(lt, depth - 1);
    // A signed value meeting an unsigned int, a constant too, is compared
    // unsigned, as in C.
    // A char compared with a constant it cannot hold is decided at compile
    // time, and the comparison becomes a constant: beside another constant
    // it is folded as an int, not by the char rules, so
    // (unsigned char)(sc < (unsigned char)255) - (unsigned char)3 is -2
    // where the char difference of a comparison that is not decided is
    // 254.  The constant stays inside the char's range.  (A signed char
    // against an unsigned int constant above 127 is compared as an int.)
    const auto decided = [](const Ex& k, Base other) {
        return k.isConst && isChar(other) && !(other == Base::SC && k.t == Base::UI) &&
               (k.value < minOf(other) || k.value > maxOf(other));
    };
    if (decided(l, rt))
        l = operand(lt, depth - 1);
    if (decided(r, lt))
        r = operand(rt, depth - 1);
    Ex e;
    e.t = Base::SC;
    e.d = paren(l.d + " " + op + " " + r.d);
    const std::string widen = lt == Base::UI || rt == Base::UI ? "(uint32_t)(uint16_t)" : "";
    e.h = hostCast(Base::SC, widen + l.h + " " + op + " " + widen + r.h);
    return e;
}

Ex Builder::truthy(int depth)
{
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    return operand(rnd_.pick(types), depth);
}

Ex Builder::logic(Base, int depth)
{
    const std::string op = rnd_.chance(50) ? " && " : " || ";
    const Ex l = truthy(depth - 1);
    const Ex r = truthy(depth - 1);
    Ex e;
    e.t = Base::SC;
    e.d = paren(l.d + op + r.d);
    e.h = hostCast(Base::SC, l.h + op + r.h);
    return e;
}

Ex Builder::conditional(Base t, int depth)
{
    const Ex c = truthy(depth - 1);
    const Ex x = expr(t, depth - 1);
    const Ex y = expr(t, depth - 1);
    Ex e;
    e.t = t;
    e.d = "(" + c.d + " ? " + x.d + " : " + y.d + ")";
    e.h = hostCast(t, c.h + " ? " + x.h + " : " + y.h);
    return e;
}

Ex Builder::cast(Base t, int depth)
{
    static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
    const Base from = rnd_.pick(types);
    if (from == t)
        return Ex{};
    Ex x = expr(from, depth - 1);
    if (x.isConst)
        return Ex{};   // a cast constant keeps its number: only in-range ones are made, by constant()
    return convert(x, t);
}

Ex Builder::call(Base t, int depth, bool pureOnly)
{
    std::vector<Function*> candidates;
    for (Function& g : functions_) {
        if (g.result != t || (pureOnly && !g.pure) || g.recursive)
            continue;
        if (current_ != nullptr && g.level >= current_->level)
            continue;
        candidates.push_back(&g);
    }
    if (candidates.empty())
        return Ex{};
    Function* g = rnd_.pick(candidates);
    // The arguments call only functions below g, which cannot call g again
    // while its parameters are being set.
    Function* saved = current_;
    Function bound;
    bound.level = g->level;
    if (current_ == nullptr || current_->level > g->level)
        current_ = &bound;
    std::string d = g->name + "(", h = g->name + "(";
    for (std::size_t i = 0; i < g->params.size(); ++i) {
        const Ex a = expr(g->params[i], depth - 1);
        d += (i ? ", " : "") + a.d;
        h += (i ? ", " : "") + a.h;
    }
    current_ = saved;
    Ex e;
    e.t = t;
    e.d = d + ")";
    e.h = h + ")";
    return e;
}

Ex Builder::index(int len, int depth)
{
    std::vector<std::function<Ex()>> ways;
    ways.push_back([&] {
        Ex e;
        e.d = e.h = std::to_string(rnd_.below(len));
        e.isConst = true;
        return e;
    });
    for (Obj& o : locals_)
        if (o.counter && o.live && o.hi <= len) {
            const Obj* c = &o;
            ways.push_back([this, c, len] {
                // A live counter runs from 0 to hi-1: an offset that keeps
                // hi-1 plus it inside the array is safe.
                Ex e;
                e.t = c->t;
                const int room = len - c->hi;
                if (room > 0 && f_.has(Feature::AddSub) && rnd_.chance(40)) {
                    const int k = rnd_.range(1, room);
                    e.t = c->t == Base::UC ? Base::UI : Base::SI;
                    const std::string lit = c->t == Base::UC ? std::to_string(k) + "u" : std::to_string(k);
                    e.d = "(" + c->name + " + " + lit + ")";
                    e.h = hostCast(e.t, c->name + " + " + lit);
                } else {
                    e.d = e.h = c->name;
                }
                return e;
            });
        }
    if (f_.has(Feature::Bitwise) && isPow2(len) && depth > 0) {
        ways.push_back([&] {
            static const std::vector<Base> types = {Base::SC, Base::UC, Base::SI, Base::UI};
            const Base t = rnd_.pick(types);
            const Ex x = operand(t, depth - 1);
            Ex e;
            e.t = t;
            // A mask below 128 gives the same value whether or not the char
            // operand is promoted first.
            const std::string mask = t == Base::UI ? std::to_string(len - 1) + "u" : std::to_string(len - 1);
            e.d = "(" + x.d + " & " + mask + ")";
            e.h = hostCast(t, x.h + " & " + mask);
            return e;
        });
    }
    if (f_.has(Feature::DivMod) && depth > 0) {
        ways.push_back([&] {
            const Ex x = operand(Base::UI, depth - 1);
            Ex e;
            e.t = Base::UI;
            e.d = "(" + x.d + " % " + std::to_string(len) + "u)";
            e.h = hostCast(Base::UI, "(uint32_t)" + x.h + " % " + std::to_string(len) + "u");
            return e;
        });
    }
    return rnd_.pick(ways)();
}

} // namespace vantor::difftest
