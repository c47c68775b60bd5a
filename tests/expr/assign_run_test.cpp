// Assignment and conversion, run for real: every destination space, the
// conversions between chars, ints and bits in both directions, constants
// given their new type's range, and the value of an assignment.
#include <gtest/gtest.h>

#include "run_cases.h"

namespace vantor {
namespace {

const char* const kGlobals =
    "int di; char dc; unsigned char duc; unsigned du;\n"
    "idata int ii; idata char ic; idata unsigned char iuc;\n"
    "xdata int xi; xdata char xc; xdata unsigned char xuc; xdata unsigned xu;\n"
    "bit b1; bit b2;\n";

const char* const kSetup =
    "    di = -5; dc = -5; duc = 251; du = 65535;\n"
    "    ii = 300; ic = -128; iuc = 128;\n"
    "    xi = -32768; xc = 127; xuc = 255; xu = 32768;\n"
    "    b1 = 1; b2 = 0;\n";

TEST(AssignRun, ConversionsBetweenGlobalsOfEverySpace)
{
    CheckProgram p;
    p.globals = kGlobals;
    p.setup = kSetup;
    p.checks = {
        {"int", "di", -5},
        {"int", "ii", 300},
        {"int", "xi", -32768},
        {"unsigned", "du", 65535},
        {"unsigned", "xu", 32768},
        // Signed chars are sign-extended wherever they live.
        {"int", "dc", -5},
        {"int", "ic", -128},
        {"int", "xc", 127},
        {"unsigned", "dc", 65531},
        // Unsigned chars and bits are zero-extended.
        {"int", "duc", 251},
        {"int", "iuc", 128},
        {"int", "xuc", 255},
        {"int", "b1", 1},
        {"int", "b2", 0},
        {"char", "b1", 1},
        // Narrowing keeps the low byte.
        {"char", "ii", 44},
        {"char", "xi", 0},
        {"unsigned char", "di", 251},
        {"char", "du", -1},
    };
    runChecks(p);
}

TEST(AssignRun, ConstantsTakeTheirNewTypesRange)
{
    CheckProgram p;
    p.globals = kGlobals;
    p.checks = {
        {"int", "(char)300", 44},
        {"int", "(char)200", -56},
        {"int", "(char)-129", 127},
        {"int", "(unsigned char)300", 44},
        {"int", "(int)(unsigned char)-1", 255},
        {"unsigned", "(char)-1", 65535},
        {"int", "(int)65535", -1},
        {"int", "(unsigned)-1", 65535},
        {"int", "(char)0", 0},
        {"int", "(char)127", 127},
        {"int", "(char)-128", -128},
        {"int", "(unsigned char)255", 255},
        {"int", "(int)32767", 32767},
        {"int", "(int)-32768", -32768},
    };
    runChecks(p);
}

// What an assignment used as an operand gives: the value stored, in the
// destination's type.
TEST(AssignRun, ValueOfAnAssignmentIsTheValueStored)
{
    CheckProgram p;
    p.globals = kGlobals;
    p.setup = kSetup;
    p.checks = {
        {"int", "di = 7", 7},
        {"int", "di", 7},
        {"int", "dc = 300", 44},
        {"int", "b2 = 5", 1},
        {"int", "b2", 1},
        {"int", "b1 = 0", 0},
        {"int", "b1", 0},
        // A bit takes whether the value is nonzero, every byte of it.
        {"int", "b1 = xi", 1},
        {"int", "b2 = di", 1},
        {"int", "b2 = iuc", 1},
        {"char", "b1 = b2", 1},
        {"int", "di = dc = xc", 127},
        {"int", "dc", 127},
        {"int", "ii = ic = di", 127},
        {"int", "xi = xuc = ii", 127},
        {"int", "ic = xi = 256", 0},
        {"int", "xi", 256},
        {"int", "b2 = xi", 1},
        {"int", "b1 = (xi = 0)", 0},
        {"int", "b1", 0},
        {"int", "xc = -1", -1},
        {"int", "xuc = -1", 255},
        {"unsigned", "xu = -1", 65535},
    };
    runChecks(p);
}

// Bit-fields in every space, stored directly, through R0 or DPTR and
// through pointers: the field takes the low bits of the value, the
// neighbouring fields keep theirs, and the assignment's value is what the
// field now holds.
TEST(AssignRun, BitFieldsKeepTheirNeighbours)
{
    CheckProgram p;
    p.globals =
        "struct bf { unsigned lo : 2; unsigned mid : 3; unsigned hi : 3; unsigned wide : 12; char after; };\n"
        "struct bf ds; idata struct bf is; xdata struct bf xs; struct bf _xdata *xp; struct bf _generic *gp;\n";
    p.setup =
        "    ds.lo = 3; ds.mid = 0; ds.hi = 7; ds.wide = 0xFFF; ds.after = 0x55;\n"
        "    is.lo = 0; is.mid = 7; is.hi = 0; is.wide = 0; is.after = -1;\n"
        "    xs.lo = 3; xs.mid = 7; xs.hi = 7; xs.wide = 0xFFF; xs.after = 0;\n"
        "    xp = &xs; gp = &ds;\n";
    p.checks = {
        {"int", "ds.mid = 9", 1},
        {"int", "ds.lo", 3},
        {"int", "ds.mid", 1},
        {"int", "ds.hi", 7},
        {"int", "is.mid = 2", 2},
        {"int", "is.lo", 0},
        {"int", "is.hi", 0},
        {"int", "xs.mid = 0", 0},
        {"int", "xs.lo + xs.hi", 10},
        {"int", "ds.wide = 0x1234", 0x234},
        {"int", "ds.wide", 0x234},
        {"int", "ds.after", 0x55},
        {"int", "is.wide = -1", 0xFFF},
        {"int", "is.after", -1},
        {"int", "xp->hi = 4", 4},
        {"int", "xs.hi", 4},
        {"int", "xs.lo", 3},
        {"int", "gp->lo = 0", 0},
        {"int", "ds.lo", 0},
        {"int", "ds.mid", 1},
        {"int", "ds.mid = ds.hi", 7},
        {"int", "ds.hi", 7},
    };
    runChecks(p);
}

// A compound assignment applies the side effects of its destination once;
// a function used as a value is its code address.
TEST(AssignRun, DestinationsWithSideEffectsAndFunctionValues)
{
    CheckProgram p;
    p.globals =
        "int arr[4]; xdata int xarr[4]; int i; int (*fp)(int); int (*fq)(int);\n"
        "int twice(int v) { return v + v; }\n"
        "int apply(int (*f)(int), int v) { return f(v); }\n"
        "typedef int (*unary)(int);\n"
        "unary pick(void) { return twice; }\n";
    p.setup =
        "    arr[0] = 10; arr[1] = 20; arr[2] = 30; arr[3] = 40; i = 1;\n"
        "    xarr[0] = 1; xarr[1] = 2; xarr[2] = 3; xarr[3] = 4;\n"
        "    fp = twice; fq = pick();\n";
    p.checks = {
        {"int", "arr[i++] += 5", 25},
        {"int", "i", 2},
        {"int", "arr[1]", 25},
        {"int", "arr[2]", 30},
        {"int", "arr[i++] -= 1", 29},
        {"int", "i", 3},
        {"int", "arr[--i] *= 2", 58},
        {"int", "i", 2},
        {"int", "arr[i++] |= 1", 59},
        {"int", "i", 3},
        {"int", "arr[i--] &= 7", 0},
        {"int", "i", 2},
        {"int", "arr[i++] <<= 1", 118},
        {"int", "arr[2]", 118},
        {"int", "xarr[i--] ^= 6", 2},
        {"int", "xarr[3]", 2},
        {"int", "xarr[i++] /= 2", 1},
        {"int", "xarr[2]", 1},
        {"int", "i", 3},
        {"int", "fp(21)", 42},
        {"int", "apply(twice, 5)", 10},
        {"int", "fq(8)", 16},
    };
    runChecks(p);
}

// &=, ^= and |= through pointers of every kind, with the address, the
// object and a right operand that needs widening all in registers: a
// generic pointer holds three of the six, so the right operand must not
// be pushed and its registers handed to the object while it waits (the
// compilation never ended, or ran out of temporaries, or xored the object
// with itself).  The comma forms use the compound as a statement.
TEST(AssignRun, BitwiseCompoundsThroughPointers)
{
    CheckProgram p;
    p.globals =
        "struct bf { unsigned lo : 3; unsigned hi : 5; int w; };\n"
        "xdata unsigned cell; xdata int xcell; idata int icell; xdata struct bf bs;\n"
        "unsigned _generic *p1; int _generic *p0; int _xdata *xp; int _data *ip;\n"
        "struct bf _generic *bp; int _generic *gp; xdata int xarr[3];\n"
        "unsigned char a, b, k; signed char sc; xdata int xv; int i;\n";
    p.setup =
        "    cell = 0x1234; xcell = 0x1200; icell = 0x0101; a = 1; b = 2; k = 0xF0; sc = -2;\n"
        "    xv = 0x0FF0; i = 1; xarr[0] = 10; xarr[1] = 20; xarr[2] = 30;\n"
        "    bs.lo = 5; bs.hi = 3; bs.w = 0x4321;\n"
        "    p1 = &cell; p0 = &xcell; xp = &xcell; ip = &icell; bp = &bs; gp = xarr;\n";
    p.checks = {
        {"unsigned", "*p1 ^= (a < b)", 0x1235},
        {"unsigned", "(*p1 ^= (a && b), cell)", 0x1234},
        {"unsigned", "(*p1 ^= (a > b), cell)", 0x1234},
        {"unsigned", "*p1 |= (b || a)", 0x1235},
        {"unsigned", "(a = 0x81, *p1 ^= a, cell)", 0x12B4},
        {"unsigned", "*p1 &= a", 0x0080},
        {"int", "(*p0 |= k, xcell)", 0x12F0},
        {"int", "*p0 ^= sc", -4850},   // 0x12F0 ^ 0xFFFE = 0xED0E
        {"int", "*p0 &= k", 0x0000},
        {"int", "(xcell = 0x3C3C, *xp ^= xv, xcell)", 0x33CC},
        {"int", "*xp &= sc", 0x33CC},
        {"int", "*ip |= xv", 0x0FF1},
        {"int", "(*ip ^= a, icell)", 0x0F70},
        {"int", "(bp->hi |= 0x14, bs.hi)", 0x17},
        {"int", "bs.lo + bs.w", 5 + 0x4321},
        {"int", "bp->lo ^= a", 4},
        {"int", "gp[i++] |= a", 0x95},   // 20 | 0x81
        {"int", "i", 2},
        {"int", "gp[--i] += a", 0x95 + 0x81},
        {"int", "xarr[0] + xarr[2]", 40},
    };
    runChecks(p);
}

// An integer made a pointer to a function keeps both bytes of the code
// address, through a type name with a declarator and through a typedef.
// The filler puts twice above the first 256 bytes of code, so that a lost
// high byte sends the call elsewhere.  Functions whose address is only in
// an initializer (filler, thrice) are reached through pointers with their
// arguments too.
TEST(AssignRun, FunctionPointersFromIntegersAndInitializers)
{
    CheckProgram p;
    p.globals =
        "int filler(int v) { v = v * 3 + 1; v = v / 7 + v % 9; v = v * 5 - 2; v = v / 7 + v % 9;\n"
        "    v = v * 3 + 1; v = v / 7 + v % 9; v = v * 5 - 2; v = v / 7 + v % 9; return v; }\n"
        "int twice(int v) { return v + v; }\n"
        "typedef int (*unary)(int);\n"
        "int (*fp)(int); int (*fq)(int); void (*vf)(void); unsigned addr;\n"
        "int thrice(int v) { return 3 * v; }\n"
        "code int (*table[2])(int) = {filler, twice};\n"
        "int (*init)(int) = thrice;\n"
        "int callAt(char k, int v) { int (*h)(int); h = table[k]; return h(v); }\n";
    p.setup =
        "    addr = (unsigned)twice;\n"
        "    fp = (int (*)(int))addr; fq = (unary)addr;\n"
        "    vf = (void (*)(void))0x7000;\n";
    p.checks = {
        {"int", "addr > 255", 1},
        {"int", "fp(21)", 42},
        {"int", "fq(-4)", -8},
        {"int", "(unsigned)fp == addr", 1},
        {"unsigned", "(unsigned)vf", 0x7000},
        {"unsigned", "(unsigned)(int (*)(int))0x1234", 0x1234},
        {"int", "(unsigned)table[1] == addr", 1},
        {"int", "sizeof(void (*)(void))", 2},
        {"int", "sizeof(unary)", 2},
        {"int", "sizeof(int (*[3])(int))", 6},
        {"int", "init(-6)", -18},
        {"int", "callAt(1, 7)", 14},
        {"int", "callAt(0, 2)", 10},
    };
    runChecks(p);
}

// Bits as arguments and results: 0 or 1, never the byte at the bit's
// number.
TEST(AssignRun, BitsPassedAndReturned)
{
    CheckProgram p;
    p.globals = "bit b1; bit b0; bit bb; int big;\n"
                "int widen(char c) { return c + 1; }\n"
                "char keep(char x) { return x; }\n"
                "char flag(void) { return b1; }\n"
                "int twice(int v) reentrant { return v + v; }\n";
    p.setup = "    b1 = 1; b0 = 0; big = 256;\n";
    p.checks = {
        {"int", "widen(b1)", 2},
        {"int", "widen(b0)", 1},
        {"int", "keep(b1)", 1},
        {"int", "keep(b0)", 0},
        {"int", "keep(big)", 0},
        {"int", "flag()", 1},
        {"int", "twice(b1)", 2},
        {"int", "bb = big", 1},
        {"int", "keep(bb)", 1},
    };
    runChecks(p);
}

// Locals in overlay cells or registers, and on the internal (-a) and
// external (-mL -a) stack.
TEST(AssignRun, LocalsOfEveryStorageScheme)
{
    CheckProgram p;
    p.locals = "    int a; char c; unsigned char u; int b; char d;\n";
    p.setup = "    a = -300; c = -2; u = 200; b = a; d = 5;\n";
    p.checks = {
        {"int", "a", -300},
        {"int", "b", -300},
        {"int", "c", -2},
        {"int", "u", 200},
        {"char", "a", -44},
        {"int", "b = c", -2},
        {"int", "b", -2},
        {"int", "d = a", -44},
        {"int", "c = u", -56},
        {"unsigned", "u = c", 200},
        {"int", "a = u", 200},
    };
    runChecksAlsoWith(p, "-a");
}

} // namespace
} // namespace vantor
