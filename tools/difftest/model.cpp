// The scalar types and the rules that keep an expression's value the same
// under the dialect and under C.
#include "model.h"

namespace vantor::difftest {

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
    if (!isArith(op) && !isBitwise(op))
        return false;
    if (isChar(l) && isChar(r)) {
        // A product of two chars is an int.  Two unsigned chars divide as
        // chars (div AB); a signed char is divided as an int, as in C.
        if (op == "*") {
            result = Base::SI;
            return true;
        }
        if (op == "/" || op == "%") {
            result = l == Base::UC && r == Base::UC ? Base::UC : Base::SI;
            return true;
        }
        // + - & | ^ stay char.  A sum or difference of a mixed pair takes
        // the first operand's signedness; & | ^ of a mixed pair are
        // unsigned.
        result = isSigned(l) != isSigned(r) && isBitwise(op) ? Base::UC : l;
        return true;
    }
    // A char meeting an int is widened with its own signedness, and the
    // pair follows C's usual conversions with a 16-bit int.
    result = l == Base::UI || r == Base::UI ? Base::UI : Base::SI;
    return true;
}

std::string hostOperation(const std::string& op, Base result, const std::string& l, const std::string& r)
{
    // Every other operation is taken in the host's int, which holds any
    // product or quotient of 16-bit values; the conversion to the result
    // type wraps it as the 8051 does.
    const std::string widen = result == Base::UI ? "(uint32_t)(uint16_t)" : "";
    return "((" + hostType(result) + ")(" + widen + l + " " + op + " " + widen + r + "))";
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

} // namespace vantor::difftest
