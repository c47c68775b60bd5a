// An integer constant beside a variable, run for real: the operation is
// the one C's conversions give with a 16-bit int.  An int constant is an
// int (a hexadecimal one too, while an int holds it), one with a "u" an
// unsigned int, so a char beside it works as an int: 3u > c compares
// unsigned ints, (c | 5) << 8 shifts an int.  The expected values are
// computed here by those conversions, for every pair of a table of
// variables (signed and unsigned char and int, in several spaces) and
// constants, with the constant on either side.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "run_cases.h"

namespace vantor {
namespace {

struct Variable {
    const char* name;
    int bytes;
    bool isUnsigned;
    int number;
};

struct Constant {
    const char* text;
    int number;
    bool isUnsigned;   // its C type is unsigned int
};

const char* const kGlobals =
    "signed char sc; idata signed char nc; xdata unsigned char uc; data unsigned char zc;\n"
    "int si; xdata unsigned ui; idata int pi;\n";
const char* const kSetup = "    sc = -2; nc = -128; uc = 200; zc = 0; si = -2; ui = 40000u; pi = 300;\n";

const Variable kVariables[] = {
    {"sc", 1, false, -2}, {"nc", 1, false, -128}, {"uc", 1, true, 200}, {"zc", 1, true, 0},
    {"si", 2, false, -2}, {"ui", 2, true, 40000}, {"pi", 2, false, 300},
};

const Constant kConstants[] = {
    {"3", 3, false},         {"3u", 3, true},    {"0u", 0, true},      {"200u", 200, true},
    {"300u", 300, true},     {"0x10", 16, false}, {"0x80", 128, false}, {"(-1)", -1, false},
    {"0xFFFF", 65535, true},
};

// The number as an operand of the operation: 16 bits, signed unless the
// operation is unsigned.
std::int32_t asOperand(std::int32_t n, bool isUnsigned)
{
    return isUnsigned ? static_cast<std::uint16_t>(n) : static_cast<std::int16_t>(n);
}

std::int32_t variableNumber(const Variable& v)
{
    if (v.bytes == 1)
        return v.isUnsigned ? static_cast<std::uint8_t>(v.number) : static_cast<std::int8_t>(v.number);
    return v.number;
}

// C's value of a op b; `isUnsigned` says the operation is done on
// unsigned ints, and is then the result's signedness.
std::int32_t cValue(std::int32_t a, int op, std::int32_t b, bool isUnsigned)
{
    a = asOperand(a, isUnsigned);
    b = asOperand(b, isUnsigned);
    switch (op) {
    case '<': return a < b;
    case '>': return a > b;
    case 'l': return a <= b;
    case 'g': return a >= b;
    case '=': return a == b;
    case '!': return a != b;
    case '&': return asOperand(a & b, isUnsigned);
    case '|': return asOperand(a | b, isUnsigned);
    case '^': return asOperand(a ^ b, isUnsigned);
    case '*': return asOperand(static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b)), isUnsigned);
    case '/': return asOperand(a / b, isUnsigned);
    default: return asOperand(a % b, isUnsigned);
    }
}

std::string opText(int op)
{
    switch (op) {
    case 'l': return "<=";
    case 'g': return ">=";
    case '=': return "==";
    case '!': return "!=";
    default: return std::string(1, static_cast<char>(op));
    }
}

bool isComparison(int op)
{
    return op == '<' || op == '>' || op == 'l' || op == 'g' || op == '=' || op == '!';
}

// Every variable with every constant, on both sides, for the operators.
// A value result is also shifted left by 8 (a char result would lose its
// byte) and right by 15 (a signed one keeps its sign).
std::vector<Check> pairChecks(const std::vector<int>& ops)
{
    std::vector<Check> checks;
    for (const Variable& v : kVariables) {
        for (const Constant& k : kConstants) {
            const bool isUnsigned = k.isUnsigned || (v.bytes == 2 && v.isUnsigned);
            for (const int op : ops) {
                for (const bool constantLeft : {false, true}) {
                    const std::int32_t x = variableNumber(v);
                    std::int32_t a = constantLeft ? k.number : x;
                    std::int32_t b = constantLeft ? x : k.number;
                    if ((op == '/' || op == '%') && asOperand(b, isUnsigned) == 0)
                        continue;
                    const std::string e = constantLeft ? std::string(k.text) + " " + opText(op) + " " + v.name
                                                       : std::string(v.name) + " " + opText(op) + " " + k.text;
                    const std::int32_t r = cValue(a, op, b, isUnsigned);
                    checks.push_back({"unsigned", e, r & 0xFFFF});
                    if (isComparison(op))
                        continue;
                    checks.push_back({"unsigned", "(" + e + ") << 8", (r << 8) & 0xFFFF});
                    const std::int32_t shifted = isUnsigned ? (r & 0xFFFF) >> 15 : r >> 15;
                    checks.push_back({"unsigned", "(" + e + ") >> 15", shifted & 0xFFFF});
                }
            }
        }
    }
    return checks;
}

CheckProgram program(std::vector<Check> checks)
{
    CheckProgram p;
    p.globals = kGlobals;
    p.setup = kSetup;
    p.checks = std::move(checks);
    return p;
}

TEST(ConstantOperandRun, RelationsFollowTheConstantsType)
{
    runChecks(program(pairChecks({'<', 'g'})));
}

TEST(ConstantOperandRun, EqualityAndTheOtherRelations)
{
    runChecks(program(pairChecks({'>', 'l', '=', '!'})));
}

TEST(ConstantOperandRun, BitwiseResultsAreInts)
{
    runChecks(program(pairChecks({'&', '|', '^'})));
}

TEST(ConstantOperandRun, DivisionByHexadecimalAndUnsignedConstants)
{
    runChecks(program(pairChecks({'/', '%'})));
}

// x * 1 and x / 1 need no routine, x * 0, x / -1 and x % 1 call one: the
// result is an int all the same (unsigned with 1u or an unsigned int), so
// a char or bit operand is widened: (c / 1) << 8 keeps its high byte,
// (c / 1) < lo compares ints.  Each result is also shifted right by 15
// and compared with lo = -2, which a signed and an unsigned result give
// differently.
TEST(ConstantOperandRun, ProductsAndQuotientsWithoutARoutineAreInts)
{
    const Variable variables[] = {
        {"sc", 1, false, -2}, {"nc", 1, false, -128}, {"uc", 1, true, 200}, {"dc", 1, true, 200},
        {"b1", 1, true, 1},   {"si", 2, false, -2},  {"ui", 2, true, 40000},
    };
    const Constant constants[] = {{"1", 1, false}, {"1u", 1, true}, {"0", 0, false}, {"(-1)", -1, false}};
    std::vector<Check> checks;
    for (const Variable& v : variables) {
        for (const Constant& k : constants) {
            const bool isUnsigned = k.isUnsigned || (v.bytes == 2 && v.isUnsigned);
            for (const int op : {'*', '/', '%'}) {
                for (const bool constantLeft : {false, true}) {
                    if (constantLeft && op != '*')
                        continue;
                    if (op != '*' && asOperand(k.number, isUnsigned) == 0)
                        continue;
                    const std::string o = " " + opText(op) + " ";
                    const std::string e = constantLeft ? k.text + o + v.name : v.name + o + k.text;
                    const std::int32_t r = cValue(variableNumber(v), op, k.number, isUnsigned);
                    checks.push_back({"unsigned", "(" + e + ") << 8", (r << 8) & 0xFFFF});
                    const std::int32_t shifted = isUnsigned ? (r & 0xFFFF) >> 15 : r >> 15;
                    checks.push_back({"unsigned", "(" + e + ") >> 15", shifted & 0xFFFF});
                    checks.push_back({"unsigned", "(" + e + ") < lo", cValue(r, '<', -2, isUnsigned)});
                }
            }
        }
    }
    // The sums that show it, and the product of two unsigned chars (mul
    // AB), which is an int too.
    checks.push_back({"int", "(uc / 1) + w", 300});
    checks.push_back({"int", "(dc * 1) + w", 300});
    checks.push_back({"int", "(uc / 2) + w + w", 300});
    checks.push_back({"int", "(dc % 201) + w", 300});
    checks.push_back({"int", "(dc / (unsigned char)1) + w", 44});
    checks.push_back({"int", "(dc / (signed char)1) + w", 44});
    checks.push_back({"int", "((signed char)100 % dc) + w", 200});
    checks.push_back({"int", "('\\x64' / b1) + w", 200});
    checks.push_back({"unsigned", "(dc * w) < lo", 0});
    checks.push_back({"unsigned", "(uc * b1) > lo", 1});
    CheckProgram p;
    p.globals = "signed char sc; idata signed char nc; xdata unsigned char uc; data unsigned char dc, w;\n"
                "bit b1; int si, lo; xdata unsigned ui;\n";
    p.setup = "    sc = -2; nc = -128; uc = 200; dc = 200; w = 100; b1 = 1; si = -2; lo = -2; ui = 40000u;\n";
    p.checks = std::move(checks);
    runChecks(p);
}

// The conditional operator: an int constant in one branch and a char in
// the other give an int, a char constant a char (the dialect's char rule).
TEST(ConstantOperandRun, ConditionalWithAConstantBranch)
{
    CheckProgram p = program({
        {"unsigned", "(zc ? 3 : sc) << 8", 0xFE00},
        {"unsigned", "(zc ? 3u : sc) >> 15", 1},
        {"unsigned", "(!zc ? 3 : sc) << 8", 0x0300},
        {"unsigned", "(!zc ? sc : 3) << 8", 0xFE00},
        {"unsigned", "(zc ? sc : 3) << 8", 0x0300},
        {"unsigned", "(zc ? 200 : uc) << 8", 0xC800},
        {"unsigned", "(zc ? 3u : sc) < 5", 0},
        {"unsigned", "(zc ? 0x10 : si) < 0", 1},
        {"unsigned", "(!zc ? 'a' : sc) << 8", 0},
        {"int", "!zc ? 'a' : sc", 97},
    });
    runChecks(p);
}

// A char against a constant it cannot hold is decided at compile time;
// the 0 or 1 is still the char a comparison gives, so beside a char it
// works as a char, as the comparison made at run time does (uc != zc).
TEST(ConstantOperandRun, DecidedComparisonIsAChar)
{
    runChecks(program({
        {"int", "((uc != zc) - (sc - nc)) << 5", 96},
        {"int", "((uc != 32767) - (sc - nc)) << 5", 96},
        {"int", "((zc < 300) - (sc - nc)) << 5", 96},
        {"int", "(sc > -200) - (sc - nc)", -125},
        {"int", "(nc >= 128) + 300", 300},
    }));
}

} // namespace
} // namespace vantor
