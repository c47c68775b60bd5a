// Valid programs whose forms once stopped the compiler: members as operands
// of the operators done by run-time routine calls, indirection through
// an element of an array of pointers, calls through pointers whose type
// comes from a typedef, a cast or a function's result, typedefs declared
// in blocks.  Each program
// checks itself (a distinct failure code per check, 0 when all pass) and
// runs in every storage scheme.
#include <gtest/gtest.h>

#include "programs.h"

namespace vantortest {
namespace {

void runEverywhere(const char* source)
{
    for (const Scheme& scheme : allSchemes()) {
        SCOPED_TRACE(scheme.what);
        EXPECT_TRUE(returnsValue(runProgram(source, scheme), 0));
    }
}

// *, / and % of ints are calls of imul, idiv, imod (udiv, umod): a member
// operand is passed as the value it already is, whatever the member's
// name (m1 is also a variable of its own here).
const char* const kMembersThroughRoutines =
    "struct s0 { unsigned char m0[4]; unsigned int m1; signed char m2; int m3; };\n"
    "data struct s0 st0;\n"
    "xdata struct s0 xs;\n"
    "unsigned int l1;\n"
    "int m1;\n"
    "int main()\n"
    "{\n"
    "    struct s0 loc; struct s0 *p;\n"
    "    m1 = 3;\n"
    "    st0.m1 = 1000; st0.m2 = -7; st0.m3 = -300; st0.m0[2] = 9;\n"
    "    xs.m1 = 0xC350; xs.m2 = 5; xs.m3 = 77;\n"
    "    loc.m1 = 12; loc.m3 = -5;\n"
    "    p = &st0;\n"
    "    l1 = 7;\n"
    "    if (st0.m1 % l1 != 6) return 1;\n"
    "    if (st0.m1 / l1 != 142) return 2;\n"
    "    if (st0.m1 * l1 != 7000) return 3;\n"
    "    if (l1 % st0.m1 != 7) return 4;\n"
    "    if (st0.m3 / st0.m2 != 42) return 5;\n"
    "    if (st0.m3 % 7 != -6) return 6;\n"
    "    if (xs.m1 / st0.m1 != 50) return 7;\n"
    "    if (xs.m1 % xs.m3 != 27) return 8;\n"
    "    if (loc.m3 * st0.m3 != 1500) return 9;\n"
    "    if (loc.m1 % m1 != 0) return 10;\n"
    "    if (p->m1 / p->m2 != 1000u / (unsigned)-7) return 11;\n"
    "    if (p->m3 * xs.m2 != -1500) return 12;\n"
    "    if (st0.m0[2] * st0.m2 != -63) return 13;\n"
    "    return 0;\n"
    "}\n";

TEST(ValidForms, MembersAsOperandsOfRoutineOperators) { runEverywhere(kMembersThroughRoutines); }

// An array stands for the address of its first element: *a is a[0] and
// a->m is a[0].m, in every space, for locals, and for arrays of arrays.
const char* const kArraysAsPointers =
    "struct sensor { char id; int offset; };\n"
    "data struct sensor a, b;\n"
    "xdata struct sensor xsa[2];\n"
    "struct sensor *glist[2];\n"
    "xdata int xarr[3];\n"
    "idata char iarr[2];\n"
    "code int carr[2] = { 11, 12 };\n"
    "int m2d[2][3];\n"
    "int main()\n"
    "{\n"
    "    struct sensor *list[2]; int la[2]; struct sensor ls[2];\n"
    "    list[0] = &a; list[1] = &b; glist[0] = &b;\n"
    "    a.offset = 1; b.offset = 2; la[0] = 3; xarr[0] = 4; iarr[0] = -5;\n"
    "    xsa[0].offset = 300; ls[0].offset = 400; ls[0].id = 7;\n"
    "    m2d[0][1] = 21; m2d[1][0] = 30;\n"
    "    if ((*glist)->offset != 2) return 1;\n"
    "    if (*xarr != 4) return 2;\n"
    "    if (*la != 3) return 3;\n"
    "    if ((*list)->offset != 1) return 4;\n"
    "    if (*iarr != -5) return 6;\n"
    "    if (*carr != 11) return 7;\n"
    "    if (xsa->offset != 300) return 8;\n"
    "    if (ls->offset != 400 || ls->id != 7) return 9;\n"
    "    if ((*m2d)[1] != 21) return 10;\n"
    "    if (**m2d != 0 || **(m2d + 1) != 30) return 11;\n"
    "    *la = 8; *xarr = *la + 1; (*list)->offset = 9; ls->id = 5;\n"
    "    if (la[0] != 8 || xarr[0] != 9 || a.offset != 9 || ls[0].id != 5) return 12;\n"
    "    return 0;\n"
    "}\n";

TEST(ValidForms, ArraysIndirectedAsPointers) { runEverywhere(kArraysAsPointers); }

// A function reached through a pointer takes the parameters of the
// pointer's function type, wherever the type comes from: a typedef (of a
// variable, an array element, a member, a parameter), a cast, or the
// result of a function that returns a pointer to a function.
const char* const kCallsThroughTypes =
    "typedef int (*unary)(int);\n"
    "typedef char (*binary)(char, int);\n"
    "typedef void (*nothing)(void);\n"
    "unary fp;\n"
    "xdata unary xfp;\n"
    "unary tab[2];\n"
    "struct holder { char k; unary u; binary b; };\n"
    "struct holder h;\n"
    "data char hits;\n"
    "int t(int v) { return v + 1; }\n"
    "int neg(int v) { return -v; }\n"
    "char add(char c, int i) { return c + i; }\n"
    "void bump(void) { hits++; }\n"
    "int (*fq)(int);\n"
    "int (*pick(char which))(int) { if (which) return neg; return t; }\n"
    "unary pick2(void) { return t; }\n"
    "binary pickb(void) { return add; }\n"
    "int apply(unary f, int v) { return f(v) * 2; }\n"
    "int main()\n"
    "{\n"
    "    unsigned addr; nothing n; unary lp;\n"
    "    fp = t;\n"
    "    if (fp(3) != 4) return 1;\n"
    "    xfp = neg;\n"
    "    if (xfp(3) != -3) return 2;\n"
    "    tab[0] = t; tab[1] = neg;\n"
    "    if (tab[1](5) + tab[0](5) != 1) return 3;\n"
    "    h.u = neg; h.b = add;\n"
    "    if (h.u(7) != -7 || h.b(2, 300) != 46) return 4;\n"
    "    addr = (unsigned)t;\n"
    "    if (((int (*)(int))addr)(5) != 6) return 5;\n"
    "    if (((unary)addr)(8) != 9) return 6;\n"
    "    if ((*(unary)addr)(9) != 10) return 7;\n"
    "    n = bump; n(); ((void (*)(void))n)();\n"
    "    if (hits != 2) return 8;\n"
    "    if (pick(0)(10) != 11 || pick(1)(10) != -10) return 9;\n"
    "    if ((fq = pick(1))(7) != -7 || fq(1) != -1) return 10;\n"
    "    if (pick2()(20) != 21) return 11;\n"
    "    if (pickb()(1, 2) != 3) return 12;\n"
    "    lp = pick(0);\n"
    "    if (apply(lp, 4) != 10 || apply(pick(1), 4) != -8) return 13;\n"
    "    if ((*pick(0))(30) != 31) return 14;\n"
    "    return 0;\n"
    "}\n";

TEST(ValidForms, CallsThroughTypedefsCastsAndResults) { runEverywhere(kCallsThroughTypes); }

// Function types inside function types: a pointer to a function that
// returns a pointer to a function, written out, through typedefs, as a
// member and in a cast; each call takes its own level's parameters.
const char* const kNestedFunctionTypes =
    "typedef int (*unary)(int);\n"
    "typedef unary (*maker)(char);\n"
    "int t(int v) { return v + 1; }\n"
    "int u(int v) { return v * 3; }\n"
    "unary mk(char c) { if (c) return u; return t; }\n"
    "int (*(*mkp)(char))(int);\n"
    "maker mm;\n"
    "int twice(int (*f)(int), int v) { return f(f(v)); }\n"
    "int (*fa[2])(int);\n"
    "struct ops { int (*f)(int); unary g; int (*(*h)(char))(int); };\n"
    "struct ops so;\n"
    "int main()\n"
    "{\n"
    "    int (*lf)(int);\n"
    "    mkp = mk; mm = mk;\n"
    "    if (mkp(1)(2) != 6) return 1;\n"
    "    if (mm(0)(2) != 3) return 2;\n"
    "    if ((*mm)(1)(3) != 9) return 3;\n"
    "    if (twice(mk(1), 2) != 18) return 4;\n"
    "    fa[0] = t; fa[1] = mm(1);\n"
    "    if (fa[1](fa[0](1)) != 6) return 5;\n"
    "    so.h = mk; so.g = so.h(0); so.f = so.h(1);\n"
    "    if (so.g(1) + so.f(1) != 5) return 6;\n"
    "    lf = so.h(1);\n"
    "    if (lf(5) != 15) return 7;\n"
    "    if (sizeof(unary) != sizeof(lf)) return 8;\n"
    "    if (((unary (*)(char))mkp)(0)(9) != 10) return 9;\n"
    "    return 0;\n"
    "}\n";

TEST(ValidForms, PointersToFunctionsReturningPointersToFunctions) { runEverywhere(kNestedFunctionTypes); }

// A function designator stands for its address and * takes it back:
// &f and *f call f, **fp calls what fp points to, and &f passed or
// assigned is a pointer to the function with its parameters.
const char* const kFunctionDesignators =
    "int t(int v) { return v + 1; }\n"
    "char c2(char a, char b) { return a - b; }\n"
    "int (*fp)(int);\n"
    "char (*cp)(char, char);\n"
    "int apply(int (*f)(int), int v) { return f(v) * 2; }\n"
    "int main()\n"
    "{\n"
    "    if ((&t)(3) != 4) return 1;\n"
    "    if ((*t)(4) != 5 || (**t)(5) != 6) return 2;\n"
    "    fp = &t;\n"
    "    if (fp(1) != 2 || (*fp)(2) != 3 || (**fp)(3) != 4) return 3;\n"
    "    if (apply(&t, 1) != 4 || apply(*t, 2) != 6) return 4;\n"
    "    if ((&c2)(9, 4) != 5) return 5;\n"
    "    cp = &c2;\n"
    "    if ((*cp)(3, 1) != 2) return 6;\n"
    "    if (fp != t || fp != &t) return 7;\n"
    "    return 0;\n"
    "}\n";

TEST(ValidForms, FunctionDesignatorsAddressedAndIndirected) { runEverywhere(kFunctionDesignators); }

// Typedef names declared in a block name types from the next declaration
// on, in inner blocks too; a block with a register variable, compiled
// twice, keeps them, and another function may declare the same name.
const char* const kBlockTypedefs =
    "struct s { int a; char b; };\n"
    "data struct s s1;\n"
    "int f(void)\n"
    "{\n"
    "    typedef struct s S;\n"
    "    typedef int (*fn)(int);\n"
    "    S *q; register int r;\n"
    "    q = &s1;\n"
    "    r = q->a;\n"
    "    {\n"
    "        typedef unsigned char U;\n"
    "        U big;\n"
    "        big = 255;\n"
    "        r += big;\n"
    "    }\n"
    "    {\n"
    "        S *p;\n"
    "        p = q;\n"
    "        r += p->a - 11;\n"
    "    }\n"
    "    return r;\n"
    "}\n"
    "int twice(int v) { return v + v; }\n"
    "int g(void) { typedef int (*fn)(int); fn h; h = twice; return h(4); }\n"
    "int main()\n"
    "{\n"
    "    typedef int I;\n"
    "    I x;\n"
    "    s1.a = 10;\n"
    "    x = f();\n"
    "    if (x != 264) return 1;\n"
    "    if (g() != 8) return 2;\n"
    "    if (sizeof(I) != 2) return 3;\n"
    "    return 0;\n"
    "}\n";

TEST(ValidForms, TypedefsDeclaredInBlocks) { runEverywhere(kBlockTypedefs); }

// A typedef of a pointer to a reentrant function keeps the attribute:
// calls through it, its array elements and its locals pass the arguments
// on the stack.
const char* const kReentrantThroughTypedefs =
    "typedef int (*rfn)(int) reentrant;\n"
    "int neg(int v) reentrant { return -v; }\n"
    "int fact(int n) reentrant { if (n <= 1) return 1; return n * fact(n - 1); }\n"
    "int (*rp)(int) reentrant;\n"
    "rfn tab[2];\n"
    "int main()\n"
    "{\n"
    "    rfn lp;\n"
    "    rp = neg; tab[0] = fact; tab[1] = neg; lp = fact;\n"
    "    if (rp(4) != -4) return 1;\n"
    "    if (tab[0](5) != 120 || tab[1](6) != -6) return 2;\n"
    "    if (lp(4) != 24) return 3;\n"
    "    return 0;\n"
    "}\n";

TEST(ValidForms, ReentrantTargetsThroughTypedefs) { runEverywhere(kReentrantThroughTypedefs); }

} // namespace
} // namespace vantortest
