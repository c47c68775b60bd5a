// Indexing run for real: one-byte indexes, signed and unsigned, scaled by
// element sizes from 1 to 200 over arrays and pointers of every kind, and
// indexes met under register pressure (a generic pointer's member array
// on one path of ||, an index in a comparison, an index beside a call of
// the run-time routines).  Each table runs in the small and the large
// model, with and without the optimiser.
#include <gtest/gtest.h>

#include "run_cases.h"

namespace vantor {
namespace {

// A signed index below zero reaches elements before the one a pointer
// points to; an unsigned one above 127 is not taken for negative, and the
// product of index and size carries into the address's high byte.
TEST(IndexRun, OneByteIndexesOfEverySignAndSize)
{
    CheckProgram p;
    p.globals =
        "struct r5 { char c[5]; }; struct big { char b[200]; };\n"
        "xdata int xa[5]; idata int ia[5]; xdata char ca[5]; xdata struct r5 rs[5];\n"
        "xdata struct big bg[2]; xdata char wide[300];\n"
        "int _generic *gp; int _xdata *xp; int *dp; char _xdata *cp; char _generic *gcp;\n"
        "struct r5 _generic *sp; struct big _xdata *bp;\n"
        "signed char m1, m2; unsigned char u2, u200; xdata signed char xm1; xdata unsigned char xu2;\n";
    p.setup =
        "    m1 = -1; m2 = -2; u2 = 2; u200 = 200; xm1 = -1; xu2 = 2;\n"
        "    xa[0] = 100; xa[1] = 101; xa[2] = 102; xa[3] = 103; xa[4] = 104;\n"
        "    ia[0] = 200; ia[1] = 201; ia[2] = 202; ia[3] = 203; ia[4] = 204;\n"
        "    ca[0] = 10; ca[1] = 11; ca[2] = 12; ca[3] = 13; ca[4] = 14;\n"
        "    rs[0].c[0] = 50; rs[1].c[0] = 51; rs[1].c[4] = 55; rs[4].c[1] = 61;\n"
        "    bg[0].b[3] = 33; bg[1].b[199] = 99; wide[200] = 77;\n"
        "    gp = &xa[2]; xp = &xa[2]; dp = &ia[2]; cp = &ca[3]; gcp = &ca[2];\n"
        "    sp = &rs[2]; bp = &bg[1];\n";
    p.checks = {
        {"int", "gp[m1]", 101},
        {"int", "gp[m2]", 100},
        {"int", "gp[u2]", 104},
        {"int", "gp[xm1] + gp[xu2]", 101 + 104},
        {"int", "xp[m2]", 100},
        {"int", "xp[u2]", 104},
        {"int", "dp[m1]", 201},
        {"int", "dp[u2]", 204},
        {"int", "xa[u2] + ia[u2]", 102 + 202},
        {"int", "xa[xu2]", 102},
        {"char", "cp[m2]", 11},
        {"char", "cp[m1] + ca[u2]", 12 + 12},
        {"char", "gcp[m2]", 10},
        {"char", "sp[m1].c[0]", 51},
        {"char", "sp[m2].c[0]", 50},
        {"char", "rs[u2 + u2].c[1]", 61},
        {"char", "sp[m1].c[u2 + u2]", 55},
        {"char", "bg[u2 - 1].b[199]", 99},
        {"char", "bp[m1].b[3]", 33},
        {"char", "wide[u200]", 77},
    };
    runChecks(p);
}

// Programs that once never finished compiling, ran out of temporaries or
// loaded an element where its address was needed.
TEST(IndexRun, IndexesUnderRegisterPressure)
{
    CheckProgram p;
    p.globals =
        "struct s0 { unsigned m0[4]; unsigned char m1[2]; unsigned char m2; };\n"
        "struct s1 { unsigned char m0; signed char m1; unsigned char m2; int m3[4]; };\n"
        "struct s2 { int m0[3]; unsigned char m3[2]; };\n"
        "struct s3 { unsigned char m0; int m1[3]; int m2; };\n"
        "struct s4 { int m0; unsigned m1; };\n"
        "data signed char g0, g6; unsigned char g1; idata struct s1 st1;\n"
        "struct s0 _generic *p0; xdata struct s0 st0;\n"
        "xdata struct s2 st2; int t, s;\n"
        "unsigned g3; idata struct s3 st3; xdata struct s4 st4; xdata unsigned a2[4];\n"
        "unsigned _generic *q0;\n"
        // The || operand indexes a member array through a generic pointer
        // while two operands of the enclosing expression wait.
        "int onePath(int z) { return ((int)(((z || p0->m0[(g1 & 3)]) + (g0 | g6)) > st1.m1)); }\n"
        // The same with a two-byte index into a generic pointer's object:
        // five registers inside the || operand.
        "int _generic *q1; unsigned w; xdata int qa[2];\n"
        "int onePathWide(int z) { return ((int)(((z || q1[(w & 1u)]) + (g0 | g6)) > st1.m1)); }\n"
        // The index's chain once ran into the base's: a cycle.
        "int compared(void) { return (st2.m0[t & 1] - st2.m3[0]) > ((signed char)(1 > s)); }\n"
        // The remainders call the run-time routines with the member array's
        // base waiting.
        "unsigned pressed(signed char p1_) {\n"
        "  signed char l0; unsigned la[2];\n"
        "  l0 = 9; la[0] = 4; la[1] = 77;\n"
        "  la[(q0[(l0 & 3)] % 2u)] = ((unsigned)(((unsigned char)(((int)(st3.m1[(la[0] % 3u)] || g3))"
        " != (p1_ ? (-1) : st3.m1[(q0[0] % 3u)]))) >= (((unsigned char)(!st4.m0)) * g3)));\n"
        "  return la[1];\n"
        "}\n"
        // A product whose left operand is indexed through a chain of xdata
        // members, after a compound |= with a product in the same loop:
        // once "'*' bad operand".
        "struct s5 { unsigned char m0; unsigned m1[3]; int m2; signed char m3[2]; };\n"
        "xdata unsigned a5[4]; xdata struct s5 st5; xdata struct s5 sa5[3];\n"
        "idata signed char g50; unsigned char g51; unsigned g53; int g56;\n"
        "unsigned chained(unsigned p0_) {\n"
        "  signed char l0; unsigned char la[2]; int c0; unsigned char c1;\n"
        "  l0 = 13; la[1] = 15; c0 = 0;\n"
        "  do {\n"
        "    c0++;\n"
        "    sa5[(st5.m1[1] % 3u)].m3[(st5.m1[2] % 2u)] |= ((((signed char)127) - g56)"
        " * (sa5[1].m3[(a5[c0] & 1u)] + (-16)));\n"
        "    c1 = 0;\n"
        "    do {\n"
        "      c1++;\n"
        "      if ((st5.m3[(sa5[(c1 + 1u)].m1[c1] % 2u)] ? l0 : g50))\n"
        "        return ((sa5[(st5.m1[(a5[(sa5[(sa5[(st5.m1[2] % 3u)].m1[(g53 % 3u)] % 3u)].m3[(p0_ % 2u)] & 3)]"
        " % 3u)] % 3u)].m1[2] * sa5[0].m3[c1]) & (la[1] + g51));\n"
        "    } while (c1 < 1);\n"
        "  } while (c0 < 3);\n"
        "  return 7;\n"
        "}\n";
    p.setup =
        "    p0 = &st0; st0.m0[2] = 5; g1 = 2; g0 = 1; g6 = 2; st1.m1 = 3;\n"
        "    q1 = qa; qa[0] = 0; qa[1] = 9; w = 3;\n"
        "    st2.m0[0] = -4; st2.m0[1] = 5; st2.m3[0] = 2; t = 3; s = 0;\n"
        "    q0 = a2; a2[0] = 5; a2[1] = 3; st3.m1[0] = 100; st3.m1[1] = 7; st3.m1[2] = 1; g3 = 0; st4.m0 = 0;\n"
        "    g56 = 120; sa5[1].m3[0] = 20; st5.m3[0] = 1; sa5[0].m3[1] = 3; a5[3] = 5; sa5[0].m1[2] = 1000;\n";
    p.checks = {
        {"int", "onePath(0)", 1},   // 1 + 3 > 3
        {"int", "onePathWide(0)", 1},   // qa[1] is not 0: 1 + 3 > 3
        {"int", "(w = 2, onePathWide(0))", 0},   // qa[0] is 0: 0 + 3 > 3
        {"int", "(st1.m1 = 4, onePath(0))", 0},
        {"int", "(st1.m1 = -1, onePath(0))", 1},   // 1 + 3 > -1
        {"int", "compared()", 1},   // 5 - 2 > 1
        {"int", "(t = 2, compared())", 0},   // -4 - 2 > 1
        {"int", "(s = 5, compared())", 0},   // -6 > 0
        {"unsigned", "pressed(0)", 1},   // (1 != 1) >= 0
        {"unsigned", "(st3.m1[2] = 9, g3 = 2, pressed(0))", 0},   // (1 != 9) >= 2
        {"unsigned", "(st3.m1[1] = 0, g3 = 0, pressed(0))", 1},   // (0 != 9) >= 0
        {"unsigned", "(st4.m0 = 1, pressed(1))", 1},   // (0 != -1) >= 0
        // The chain ends at sa5[0].m1[2]: 1000 * sa5[0].m3[1] = 3000, & 15.
        {"unsigned", "chained(1)", 8},
        // sa5[0].m3[0] |= (127 - 120) * (20 - 16).
        {"int", "(chained(1), sa5[0].m3[0])", 28},
    };
    runChecks(p);
}

} // namespace
} // namespace vantor
