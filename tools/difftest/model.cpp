// The scalar types and the rules that keep an expression's value the same
// under the dialect and under C.
#include "model.h"

namespace difftest {

bool isChar(Base t) { return t == Base::SC || t == Base::UC; }
bool isSigned(Base t) { return t == Base::SC || t == Base::SI; }

Base withSign(Base t, bool sign)
{
    if (isChar(t))
        return sign ? Base::SC : Base::UC;
    return sign ? Base::SI : Base::UI;
}

std::string vantorType(Base t)
{
    switch (t) {
    case Base::SC: return "signed char";
    case Base::UC: return "unsigned char";
    case Base::SI: return "int";
    case Base::UI: return "unsigned int";
    }
    return "int";
}

std::string hostType(Base t)
{
    switch (t) {
    case Base::SC: return "int8_t";
    case Base::UC: return "uint8_t";
    case Base::SI: return "int16_t";
    case Base::UI: return "uint16_t";
    }
    return "int16_t";
}

long minOf(Base t)
{
    switch (t) {
    case Base::SC: return -128;
    case Base::SI: return -32768;
    default: return 0;
    }
}

long maxOf(Base t)
{
    switch (t) {
    case Base::SC: return 127;
    case Base::UC: return 255;
    case Base::SI: return 32767;
    case Base::UI: return 65535;
    }
    return 0;
}

namespace {

bool isArith(const std::string& op) { return op == "+" || op == "-" || op == "*" || op == "/" || op == "%"; }
bool isBitwise(const std::string& op) { return op == "&" || op == "|" || op == "^"; }

} // namespace

bool binaryResult(const std::string& op, Base l, Base r, Base& result)
{
    if (isSigned(l) != isSigned(r))
        return false;
    const bool sign = isSigned(l);
    if (isChar(l) && isChar(r)) {
        // Two chars: + - & | ^ stay char; * gives an unsigned product and /
        // % divide unsigned, so only unsigned chars agree with C there (and
        // the product only fits after a widening, so it is not made).
        if (op == "*")
            return false;
        if ((op == "/" || op == "%") && sign)
            return false;
        if (isArith(op) || isBitwise(op)) {
            result = l;
            return true;
        }
        return false;
    }
    if (isArith(op)) {
        // The char operand is promoted with its own signedness.
        result = withSign(Base::SI, sign);
        return true;
    }
    if (isBitwise(op)) {
        // A char first operand is not promoted (the result would be a char).
        if (isChar(l))
            return false;
        result = l;
        return true;
    }
    return false;
}

bool safeConversion(Base from, Base to, bool nonNegative)
{
    if (from == to || isChar(from) == isChar(to))
        return true;
    if (isChar(to))
        return true;   // narrowing keeps the low byte on both sides
    return from == Base::UC || nonNegative;
}

std::uint64_t Random::next()
{
    // splitmix64: the same sequence for a seed on every host and library.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Random::below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
int Random::range(int lo, int hi) { return lo + below(hi - lo + 1); }
bool Random::chance(int percent) { return below(100) < percent; }

} // namespace difftest
