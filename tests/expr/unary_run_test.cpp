// Unary minus, plus, complement and logical not, and the bitwise compound
// assignments, run for real on operands of every type and space.
#include <gtest/gtest.h>

#include "run_cases.h"

namespace vantor {
namespace {

// Runs C expressions in generated programs and compares their results with values worked out by
// hand. The two strings hold the shared declarations and starting values; a test puts them in a
// CheckProgram, may add locals of its own, and lists rows of result type, expression and expected
// value. Rows share the program's variables, so an assignment in one row is seen by the rows after
// it, and their order matters.
const char* const kGlobals =
    "int di; char dc; unsigned char duc; unsigned du;\n"
    "idata int ii; idata char ic;\n"
    "xdata int xi; xdata char xc; xdata unsigned char xuc;\n"
    "bit b1; bit b0;\n";

// The values sit at the edges of their types, where a wrong width or sign shows: -ii stays -32768
// in 16 bits, -du wraps from 65535 to 1, and -dc is 128, which a signed char cannot hold.
const char* const kSetup =
    "    di = 1; dc = -128; duc = 255; du = 65535;\n"
    "    ii = -32768; ic = 127;\n"
    "    xi = 32767; xc = -1; xuc = 0;\n"
    "    b1 = 1; b0 = 0;\n";

TEST(UnaryRun, MinusPlusComplementAndNot)
{
    CheckProgram p;
    p.globals = kGlobals;
    p.setup = kSetup;
    p.locals = "    int a; char c;\n";
    // Appended after kSetup, since the locals need their values before the first check. 300 is
    // 0x012C, so an operation that handled one byte alone would miss -300 and -301.
    p.setup += "    a = 300; c = 5;\n";
    p.checks = {
        {"int", "-di", -1},
        {"int", "-dc", 128},
        {"int", "-duc", -255},
        {"unsigned", "-du", 1},
        {"int", "-ii", -32768},
        {"int", "-ic", -127},
        {"int", "-xi", -32767},
        {"int", "-xc", 1},
        {"int", "-xuc", 0},
        {"int", "-b1", -1},
        {"int", "-b0", 0},
        {"int", "-a", -300},
        {"int", "-c", -5},
        {"int", "- -a", 300},
        // The operand's storage is never written.
        {"int", "di", 1},
        {"int", "dc", -128},
        {"int", "a", 300},
        {"int", "+dc", -128},
        {"int", "+duc", 255},
        {"int", "+xc", -1},
        {"int", "+b1", 1},
        {"int", "~di", -2},
        {"int", "~dc", 127},
        {"int", "~duc", -256},
        {"unsigned", "~du", 0},
        {"int", "~ii", 32767},
        {"int", "~xc", 0},
        {"int", "~xuc", -1},
        {"int", "~a", -301},
        {"int", "dc", -128},
        {"int", "!di", 0},
        {"int", "!xuc", 1},
        {"int", "!dc", 0},
        {"int", "!ii", 0},
        {"int", "!!a", 1},
        {"int", "!c", 0},
        {"int", "-(5)", -5},
        {"int", "~0", -1},
        {"int", "!0", 1},
        {"int", "!7", 0},
    };
    runChecksAlsoWith(p, "-a");
}

// - and ~ of a char or bit give a signed int, as C promotes them: the
// result of an unsigned char is compared, divided and shifted as a
// negative int.
TEST(UnaryRun, CharOperandGivesASignedInt)
{
    CheckProgram p;
    p.globals = kGlobals;
    p.setup = kSetup;
    // Division truncates toward zero, so -255 / 2 is -127 and -255 % 7 is -3. Against 0u the
    // comparison turns unsigned: -255 becomes 0xFF01, which is not below 0.
    p.checks = {
        {"int", "-duc < 0", 1},
        {"int", "~duc < 0", 1},
        {"int", "dc > -duc", 1},
        {"int", "ic > -xuc", 1},
        {"int", "1 > -b1", 1},
        {"int", "-duc < 0u", 0},
        {"int", "(-duc) / 2", -127},
        {"int", "(~duc) / 2", -128},
        {"int", "(-duc) % 7", -3},
        {"int", "(-duc) >> 15", -1},
        {"int", "(~xuc) >> 15", -1},
        {"int", "-duc > di", 0},
        // A char constant too: ~(unsigned char)6 is the int -7.
        {"int", "(~(unsigned char)6) >> 15", -1},
        {"int", "xuc ? di : ~(unsigned char)6", -7},
        {"int", "(-(unsigned char)6) + xuc", -6},
        {"int", "(~'a') + duc", -98 + 255},
        {"int", "(+(unsigned char)200) + duc", 455},
        {"int", "(-(signed char)(-128)) >> 7", 1},
        {"int", "(+duc) << 8", 0xFF00 - 0x10000},
        {"int", "(+duc) + duc", 510},
        {"int", "(+b1) << 8", 256},
        {"int", "(+dc) >> 15", -1},
    };
    runChecks(p);
}

TEST(UnaryRun, BitwiseCompoundAssignments)
{
    CheckProgram p;
    p.globals = kGlobals;
    p.setup = kSetup;
    p.locals = "    int a; char c; unsigned char u;\n";
    p.setup += "    a = 0x0F0F; c = -1; u = 0x81;\n";
    // The rows build on each other: di goes 1, 5, 4, then 4 ^ 0xFF00 = 0xFF04, which is -252, and
    // |= dc makes it -124, the value ic ^= di uses later. For a bit the right side counts as zero
    // or nonzero: b1 &= 2 keeps 1, and b0 |= 256 gives 1 although the low byte of 256 is 0.
    p.checks = {
        {"int", "di |= 4", 5},
        {"int", "di", 5},
        {"int", "di &= 0x0104", 4},
        {"int", "di ^= 0xFF00", -252},
        {"int", "di", -252},
        // The narrower operand is converted as = converts it.
        {"int", "di |= dc", -252 | -128},
        {"int", "du &= duc", 255},
        {"int", "du", 255},
        {"int", "ii |= ic", -32768 | 127},
        {"int", "xi &= xc", 32767},
        {"int", "xi ^= xuc", 32767},
        {"int", "xc &= 0x0F", 15},
        {"int", "xc", 15},
        {"int", "xuc |= 0x80", 128},
        {"int", "ic ^= di", 127 ^ -124},
        {"int", "a &= 0x00FF", 15},
        {"int", "a |= c", -1},
        {"int", "a", -1},
        {"int", "c &= u", -127},
        {"int", "u ^= c", 0},
        {"int", "b1 &= 2", 1},
        {"int", "b1 &= 0", 0},
        {"int", "b1", 0},
        {"int", "b0 |= 256", 1},
        {"int", "b0 ^= 1", 0},
        {"int", "b0 ^= di", 1},
        {"int", "b0", 1},
    };
    runChecksAlsoWith(p, "-a");
}

} // namespace
} // namespace vantor
