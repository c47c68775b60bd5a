// The arithmetic operators run for real: + and - (the dialect's char rule
// included), *, / and % through mul AB / div AB and the run-time routines
// (signed and unsigned), and pointer arithmetic on every pointer kind and
// element size.
#include <gtest/gtest.h>

#include <string>

#include "run_cases.h"

namespace vantor {
namespace {

// Signed and unsigned variables of both widths, spread over the default, idata, xdata and bit
// spaces. They have no initialisers, so a test that uses this string also needs kSetup to give
// them their values.
const char* const kGlobals =
    "int di; unsigned du; char dc; unsigned char duc; char m6; int zi;\n"
    "idata int ii; idata char ic;\n"
    "xdata int xi; xdata char xc; xdata unsigned char xuc; xdata unsigned xu;\n"
    "bit b1; bit b0;\n";

// Most values sit at an edge of their type, so one step wraps: du + 1 is 0, ii + -1 is 32767, xi +
// 1 is -32768. xu = 40000 does not fit a signed int, which tells the two divisions apart:
// unsigned, 40000 / 3 is 13333, while the same bits read as signed are -25536 and would give
// -8512.
const char* const kSetup =
    "    di = 1000; du = 65535; dc = -1; duc = 255; m6 = -6; zi = 0;\n"
    "    ii = -32768; ic = -128;\n"
    "    xi = 32767; xc = 127; xuc = 200; xu = 40000;\n"
    "    b1 = 1; b0 = 0;\n";

// Covers 16-bit wrap-around, the promotion of a char beside an int, and the dialect's rule that +
// and - on two chars stay a char. The operands come from different memory spaces, and several
// pairs appear in both orders because the order can decide how the result is extended.
TEST(ArithRun, AddAndSubtract)
{
    CheckProgram p;
    p.globals = kGlobals;
    p.setup = kSetup;
    // Each entry gives the type the result is taken in, the expression and the expected value. Int
    // results wrap at 65536: di + xi is 33767, which reads back as -31769. Char results wrap at
    // 256: duc + duc is 510, leaving 254, and ic - xc is -255, leaving 1. One cast to int lifts
    // the char rule, so (int)xc + xc is 254 where xc + xc is -2.
    p.checks = {
        {"int", "di + 1", 1001},
        {"int", "1 + di", 1001},
        {"int", "di + xi", 33767 - 65536},
        {"int", "xi + 1", -32768},
        {"int", "ii + -1", 32767},
        {"unsigned", "du + 1", 0},
        {"unsigned", "xu + du", 39999},
        {"int", "di - 1000", 0},
        {"int", "-32768 + xi", -1},
        {"int", "xi - -32768", -1},
        {"unsigned", "0 - du", 1},
        {"int", "di + 255", 1255},
        {"int", "di - 256", 744},
        {"int", "di - di", 0},
        // A char operand of an int operation is promoted with its sign.
        {"int", "di + dc", 999},
        {"int", "zi - dc", 1},
        {"int", "di - ic", 1128},
        {"int", "xi - xc", 32640},
        {"int", "di + duc", 1255},
        {"int", "di - xuc", 800},
        {"int", "xuc + di", 1200},
        {"int", "xc + 1", 128},
        {"int", "b1 + di", 1001},
        {"int", "di - b1", 999},
        // Two chars give a char.
        {"int", "dc + dc", -2},
        {"int", "duc + duc", 254},
        {"int", "xc + xc", -2},
        {"int", "ic - xc", 1},
        {"int", "xuc - duc", 201},
        {"int", "b1 + b1", 2},
        {"int", "(int)xc + xc", 254},
        {"int", "(int)ic - xc", -255},
        {"int", "di + xi - ii + dc", (1000 + 32767 + 32768 - 1) % 65536},
    };
    runChecks(p);
}

// The same rules on local variables, whose place depends on the memory model.
TEST(ArithRun, AddAndSubtractOnLocals)
{
    CheckProgram p;
    p.locals = "    int a; char c; unsigned char u; int z;\n";
    p.setup = "    a = -2; c = 3; u = 250; z = 0;\n";
    // The bare a after a + 1 must still read -2, so an addition that worked in place on its
    // operand would show up here. c - u is 3 - 250 = -247, which leaves 9 in a byte. u + c is 253,
    // not -3, because the unsigned left operand makes the char result unsigned.
    p.checks = {
        {"int", "a + c", 1},
        {"int", "a - u", -252},
        {"int", "c - u", 9},
        {"int", "u + c", 253},
        {"int", "a + 1", -1},
        {"int", "a", -2},
        {"int", "a - 1", -3},
        {"int", "1 - a", 3},
        {"int", "z - c", -3},
        {"int", "a + a + a", -6},
    };
    // Runs the program a second time with -a, which moves locals from overlay cells to the stack,
    // so both ways of addressing them must give the same values.
    runChecksAlsoWith(p, "-a");
}

// Checks signed and unsigned paths against each other. Quotients are cut toward zero and a
// remainder takes the sign of the dividend: m6 % 4 is -2, while xc % m6 is 127 % -6 = 1.
TEST(ArithRun, MultiplyDivideAndRemainder)
{
    CheckProgram p;
    p.globals = kGlobals;
    p.setup = kSetup;
    // Products keep their low 16 bits: di * xi is 32767000, which is 1000 short of 500 * 65536,
    // hence -1000. Products and signed quotients of chars are not cut to a byte: ic / dc is -128 /
    // -1 = 128, beyond a signed char. In the last entries ii * 1u must count as 32768; taken as
    // the signed -32768 it would fail the > 0 test.
    p.checks = {
        {"int", "di * 3", 3000},
        {"int", "3 * di", 3000},
        {"int", "di * xi", -1000},
        {"int", "di * 1", 1000},
        {"int", "di * 0", 0},
        {"int", "di * -1", -1000},
        {"int", "ii * -1", -32768},
        {"unsigned", "du * du", 1},
        {"int", "dc * 3", -3},
        // Signed chars take the signed path; unsigned ones mul AB.
        {"int", "dc * dc", 1},
        {"int", "ic * xc", -16256},
        {"int", "m6 * xc", -762},
        {"int", "m6 * m6", 36},
        {"unsigned", "duc * duc", 65025},
        {"unsigned", "duc * xuc", 51000},
        {"int", "b1 * di", 1000},
        {"int", "b1 * duc", 255},
        {"int", "b0 * duc", 0},
        {"int", "di / 3", 333},
        {"int", "di / -3", -333},
        {"int", "-di / 3", -333},
        {"int", "ii / 3", -10922},
        {"int", "ii / -1", -32768},
        {"int", "di / 1", 1000},
        {"int", "di / di", 1},
        // An unsigned operand divides unsigned.
        {"unsigned", "xu / 3", 13333},
        {"unsigned", "du / 2", 32767},
        {"unsigned", "du / di", 65},
        {"unsigned", "di / du", 0},
        {"int", "m6 / 2", -3},
        {"int", "m6 / xc", 0},
        {"int", "xc / m6", -21},
        {"int", "ic / dc", 128},
        {"int", "duc / xuc", 1},
        {"int", "xuc / 3", 66},
        {"int", "di % 7", 6},
        {"int", "ii % 7", -1},
        {"int", "m6 % 4", -2},
        {"int", "xc % m6", 1},
        {"int", "duc % xuc", 55},
        {"int", "xuc % 7", 4},
        {"unsigned", "xu % 1000", 0},
        {"unsigned", "du % 1000", 535},
        {"unsigned", "xu % di", 0},
        {"int", "xi % xi", 0},
        {"int", "7 % 3", 1},
        {"int", "7 / 3", 2},
        {"int", "-7 / 2", -3},
        {"int", "-7 % 2", -1},
        {"int", "di * 3 + xi / 7", 7681},
        {"int", "(di + 1) * (dc - 1) / (xc % 10)", -286},
        // A product or quotient with 1 needs no routine but is still the
        // int of the operation: an unsigned char in data is widened, and
        // an unsigned int constant makes the result unsigned.
        {"unsigned", "(duc * 1u) << 8", 65280},
        {"unsigned", "(duc / 1u) << 8", 65280},
        {"int", "(duc * 1) - 256 < 0", 1},
        {"int", "(xuc * 1) - 201 < 0", 1},
        {"int", "ii * 1u > 0", 1},
        {"int", "ii / 1u > 0", 1},
    };
    runChecks(p);
}

// Multiplication and division on locals, with chars of different signedness mixed in one
// operation.
TEST(ArithRun, MultiplyDivideAndRemainderOnLocals)
{
    CheckProgram p;
    p.locals = "    int a; int b; int c; int d; char s; unsigned char u;\n";
    p.setup = "    a = 7; b = -3; c = 100; d = 7; s = -6; u = 250;\n";
    // In a * b + c / d the product -21 has to survive the division that yields 14, giving -7. s *
    // u mixes a signed and an unsigned char: -6 * 250 = -1500, so each must be extended by its own
    // sign.
    p.checks = {
        {"int", "a * b + c / d", -7},
        {"int", "a * b", -21},
        {"int", "c % d", 2},
        {"int", "s * u", -1500},
        {"int", "s / 2", -3},
        {"int", "u / 3", 83},
        {"int", "u % s", 4},
        {"int", "b * b * b", -27},
    };
    runChecksAlsoWith(p, "-a");
}

// Compound assignments used as statements, whose value nobody reads: each
// one still stores its result, in every space and on the stack.
TEST(ArithRun, CompoundAssignmentsAsStatements)
{
    CheckProgram p;
    p.globals = kGlobals;
    p.locals = "    int a; unsigned char u;\n";
    // The statements run in order, each on the result of the one before. For a: 100, 110, 107,
    // 214, 30, 3, 12, 6. Char targets keep only the low byte at each store: ic * 3 is -384 and is
    // stored as -128, and u * 2 is 500, stored as 244, so the following % 7 gives 6.
    p.setup = std::string(kSetup) +
              "    a = 100; u = 250;\n"
              "    a += zi + 10; a -= 3; a *= 2; a /= 7; a %= 9; a <<= 2; a >>= 1;\n"
              "    di *= -3; du /= 5; du %= 1000; xi *= 2; xu %= 7; ii /= -2; ic *= 3;\n"
              "    dc *= m6; duc %= 7; xuc /= 3; xc *= 2; u *= 2; u %= 7;\n";
    // The work is already done by the setup, so these checks just read the variables back. A
    // dropped store would leave an earlier value behind.
    p.checks = {
        {"int", "a", ((100 + 10 - 3) * 2 / 7) % 9 * 4 / 2},
        {"int", "di", -3000},
        {"unsigned", "du", 65535 / 5 % 1000},
        {"int", "xi", -2},
        {"unsigned", "xu", 40000 % 7},
        {"int", "ii", 16384},
        {"int", "ic", -128},
        {"int", "dc", 6},
        {"int", "duc", 255 % 7},
        {"int", "xuc", 66},
        {"int", "xc", -2},
        {"int", "u", (250 * 2) % 256 % 7},
    };
    runChecksAlsoWith(p, "-a");
}

// Expressions that need most temporaries, calls that keep the live ones,
// overlaid and stacked parameters.
TEST(ArithRun, DeepExpressionsAndCalls)
{
    CheckProgram p;
    // f is not reentrant and gets overlaid parameters; g is declared reentrant and takes its
    // parameter on the stack. f also keeps a local across its multiplication: f(300, -3) is -900 +
    // 3 = -897.
    p.globals = std::string(kGlobals) +
                "int f(int p, char q) { int t; t = p * q; return t - q; }\n"
                "int g(int p) reentrant { return p / 3 + p % 3; }\n";
    p.setup = kSetup;
    // In f(di, dc) + f(xi, 2) * 3 the first result, -999, must outlive the second call. That call
    // computes 65534, which wraps to -2, and returns -4, so the sum is -999 - 12 = -1011.
    p.checks = {
        {"int", "((di + 1) * (xi - 2)) + ((ii + 3) * (dc - 4))", 29765 + 32753 - 65536},
        {"int", "(di + xi) * ((ii + dc) * ((xc + duc) * (xuc + di)))", 11680},
        {"int", "(di - 5) / (xc + 6)", 7},
        {"int", "(di + xi + ii) % (duc - xuc)", 9},
        {"int", "f(300, -3)", -897},
        {"int", "f(di, dc) + f(xi, 2) * 3", -1011},
        {"int", "f(-7, 100)", -800},
        {"int", "di - g(11)", 1000 - 5},
        {"int", "g(xi) - g(-di)", 10922 + 1 - (-333 - 1)},
    };
    runChecksAlsoWith(p, "-a");
}

// More live values than temporaries: the oldest are pushed, their
// registers handed out again, and popped back when their operator needs
// them.
TEST(ArithRun, ExpressionsThatPushTemporaries)
{
    CheckProgram p;
    p.globals = std::string(kGlobals) + "xdata int a, b, c, d, e, f, g, h;\n";
    p.setup = std::string(kSetup) + "    a = 1; b = 2; c = 3; d = 4; e = 5; f = 6; g = 7; h = 8;\n";
    // An int takes two of the six temporaries R2 to R7, so a fourth live int finds no room. The
    // subtraction chain and the mix of /, % and - also depend on operand order, so a value popped
    // back into the wrong place changes the result. The % entry is 1125 % 55 = 25.
    p.checks = {
        {"int", "a + b + c + d + e", 15},
        {"int", "((((((a + b) + c) + d) + e) + f) + g) + h", 36},
        {"int", "a + (b + (c + (d + (e + (f + (g + h))))))", 36},
        {"int", "(a + b) * (c + d) + (e + f) * (g + h) + (a + c) * (b + d)", 210},
        {"int", "a - b - c - d - e - f - g - h", -34},
        {"int", "(di + xi + ii + dc + xc) % (duc - xuc)", 25},
        {"int", "((di + 1) * (xi - 2)) + ((ii + 3) * (dc - 4)) + ((di - 5) / (xc + 6))", -3011},
        {"int", "a * b * c * d * e * f * g", 5040},
        {"int", "h / (a + a) - g % (b + c) + f * (d - e)", 4 - 2 - 6},
    };
    runChecksAlsoWith(p, "-a");
}

// Register variables and constants in code space as operands: neither is
// ever written by an operator.
TEST(ArithRun, RegisterVariablesAndCodeSpaceOperands)
{
    CheckProgram p;
    // These get their values from initialisers rather than from the setup, since a store to code
    // space is refused.
    p.globals = "code int ci = 1234; code char cc = -3; code unsigned char cu = 200;\n";
    p.locals = "    register int r; register char rc;\n";
    p.setup = "    r = -300; rc = -7;\n";
    // The order of the entries matters from r = rc onward, because assignments inside a check last
    // into the next ones. r becomes -7, then r += 10 makes it 3. rc is -7, or 0xF9, and 0xF9 &
    // 0x70 leaves 0x70. Before that, the bare r must still be -300 after r + 1. Reading ci as a
    // char keeps the low byte of 0x04D2, which is 0xD2 or -46.
    p.checks = {
        {"int", "ci + 1", 1235},
        {"int", "ci - cc", 1237},
        {"int", "cc * cu", -600},
        {"int", "ci / cc", -411},
        {"int", "cu % 7", 4},
        {"int", "-cc", 3},
        {"int", "cu", 200},
        {"char", "ci", 0xD2 - 256},
        {"int", "r + 1", -299},
        {"int", "r", -300},
        {"int", "r * rc", 2100},
        {"int", "r / rc", 42},
        {"int", "rc - r", 293},
        {"int", "-r", 300},
        {"int", "~rc", 6},
        {"int", "r + ci", 934},
        {"int", "r = rc", -7},
        {"int", "r", -7},
        {"int", "r += 10", 3},
        {"int", "rc &= 0x70", 0x70},
        {"int", "rc", 0x70},
    };
    runChecksAlsoWith(p, "-a");
}

// The examples of the README's notes on the dialect.
TEST(ArithRun, CharRuleOfTheDialect)
{
    CheckProgram p;
    p.globals = "char a; char b; unsigned char u; char c; signed char s0; unsigned char u255;\n"
                "signed char m1; unsigned char u3;\n";
    p.setup = "    a = 100; b = 100; u = 200; c = 3; s0 = 0; u255 = 255; m1 = -1; u3 = 3;\n";
    // For + and - the first operand decides the sign of the char result: s0 + u255 has the byte
    // 0xFF and reads as -1, while u255 + s0 reads as 255. (u * u3) < (char)-2 shows a signed int
    // product, as 600 < -2 is false, but an unsigned comparison would be against 65534. (u / u3) +
    // u shows a char quotient: 66 + 200 wraps to 10, where an int would give 266.
    p.checks = {
        {"int", "a + b", -56},
        {"int", "(int)a + b", 200},
        {"int", "u << 1", 144},
        {"int", "(int)u << 1", 400},
        {"int", "a * b", 10000},
        {"int", "(char)-2 * c", -6},
        {"int", "(char)-6 / c", -2},
        {"unsigned", "40000u / c", 13333},
        {"int", "s0 + u255", -1},
        {"int", "u255 + s0", 255},
        // A char constant before + is added second; in - it stays first.
        {"int", "(signed char)0 + u255", 255},
        {"int", "(unsigned char)255 + s0", -1},
        {"int", "(signed char)0 - u255", 1},
        {"int", "(unsigned char)0 - c", 253},
        // & | ^ of two chars are unsigned when either is, a char constant too.
        {"int", "m1 | s0", -1},
        {"int", "m1 & u255", 255},
        {"int", "m1 ^ (unsigned char)0", 255},
        {"int", "(unsigned char)0 | m1", 255},
        {"int", "m1 ^ (signed char)0", -1},
        // Two unsigned chars multiply to an int and divide to a char.
        {"int", "(u * u3) < (char)-2", 0},
        {"int", "(u / u3) + u", 10},
        // Two constants are folded in ints, without the char rule.
        {"int", "(signed char)100 + (signed char)100", 200},
    };
    runChecks(p);
}

// The arrays are placed at fixed addresses so that the checks can expect absolute pointer values.
// The element sizes are 1, 2 and 3 bytes; struct s3 has no padding, so its stride is 3, which no
// shift can scale by.
const char* const kPointers =
    "struct s3 { char a; int b; };\n"
    "xdata at 0x1200 int xarr[4]; idata at 0x90 char iarr[4]; idata at 0xA0 int iia[3];\n"
    "xdata at 0x1300 struct s3 sarr[3];\n"
    "int _xdata *xp; char _data *dp; int _data *ipd; int _generic *gp; struct s3 _xdata *sp;\n"
    "int _code *cp; int di; char dc; unsigned char duc;\n";

// cp gets a bare address by cast, as no object in code space is declared. gp = xp converts a
// two-byte xdata pointer to a generic one, which adds the memory-type byte: 0x1200 becomes
// 0x011200.
const char* const kPointerSetup =
    "    xp = xarr; dp = iarr; ipd = iia; gp = xp; sp = sarr; cp = (int _code *)0x0100;\n"
    "    di = 1000; dc = -1; duc = 255;\n";

// Checks that an index is scaled by the element size, that char indexes are extended by their own
// sign, and that the difference of two pointers is divided back into elements.
TEST(ArithRun, PointerArithmeticOnEveryKind)
{
    CheckProgram p;
    p.globals = kPointers;
    p.setup = kPointerSetup;
    // Pointers that are locals: overlay cells, or the stack with -a.
    p.locals = "    int _xdata *lp; char _data *ld;\n";
    // Appended to the global setup, which has to stay: the checks use both the global pointers and
    // these local ones.
    p.setup += "    lp = xarr; ld = iarr;\n";
    // xp + di adds 2000 bytes, 0x7D0, to 0x1200 and gives 0x19D0. xp + duc adds 510 for 0x13FE,
    // while xp + dc steps back 2 to 0x11FE. For gp + -1 the addition 0x1200 + 0xFFFE carries out
    // of 16 bits, and that carry is dropped. Differences are signed: sarr - (sp + 2) is -6 bytes
    // over 3, hence -2. Conversions to generic expect type byte 0 for data, 1 for xdata and 2 for
    // code.
    p.checks = {
        {"unsigned", "(unsigned)(xp + 1)", 0x1202},
        {"unsigned", "(unsigned)(xp + 3)", 0x1206},
        {"unsigned", "(unsigned)(1 + xp)", 0x1202},
        {"unsigned", "(unsigned)(xp - 1)", 0x11FE},
        {"unsigned", "(unsigned)(xp + -1)", 0x11FE},
        {"unsigned", "(unsigned)(xp + di)", 0x19D0},
        {"unsigned", "(unsigned)(xp + dc)", 0x11FE},
        {"unsigned", "(unsigned)(xp - dc)", 0x1202},
        {"unsigned", "(unsigned)(xp + duc)", 0x13FE},
        {"unsigned", "(unsigned)(xarr + 2)", 0x1204},
        {"unsigned", "(unsigned)(dp + 1)", 0x91},
        {"unsigned", "(unsigned)(dp + dc)", 0x8F},
        {"unsigned", "(unsigned)(dp - 1)", 0x8F},
        {"unsigned", "(unsigned)(iarr + 3)", 0x93},
        {"unsigned", "(unsigned)(ipd + 2)", 0xA4},
        {"unsigned", "(unsigned)(sp + 2)", 0x1306},
        {"unsigned", "(unsigned)(sp + dc)", 0x12FD},
        {"unsigned", "(unsigned)(sp - 1)", 0x12FD},
        {"unsigned", "(unsigned)(cp + 2)", 0x0104},
        {"int _generic *", "gp", 0x011200},
        {"int _generic *", "gp + 1", 0x011202},
        {"int _generic *", "gp - 1", 0x0111FE},
        // A carry out of the address leaves the memory-type byte alone.
        {"int _generic *", "gp + -1", 0x0111FE},
        {"int _generic *", "gp + di", 0x0119D0},
        {"int _generic *", "cp", 0x020100},
        {"char _generic *", "dp", 0x000090},
        {"char _generic *", "dp + 1", 0x000091},
        {"int _xdata *", "xp + 2", 0x1204},
        {"int", "xp + 2 - xp", 2},
        {"int", "(xp - 1) - xp", -1},
        {"int", "xarr - (xp + 1)", -1},
        {"int", "sp + 2 - sp", 2},
        {"int", "sarr - (sp + 2)", -2},
        {"int", "dp - (dp + 3)", -3},
        {"int", "(dp + 3) - dp", 3},
        {"int", "ipd - (ipd + 1)", -1},
        {"int", "(gp + 3) - gp", 3},
        {"unsigned", "(unsigned)(lp + 3)", 0x1206},
        {"unsigned", "(unsigned)(lp + dc)", 0x11FE},
        {"unsigned", "(unsigned)(ld - 1)", 0x8F},
        {"int", "lp + 2 - lp", 2},
        {"int", "ld - (ld + 3)", -3},
    };
    runChecksAlsoWith(p, "-a");
}

} // namespace
} // namespace vantor
