// Valid programs of the differential tester that vantor refused: a value
// popped back from the spill stack came back with another value's lease,
// and the operator that reclaimed it took the wrong entry, a pointer or an
// element address instead of an integer.  The index then was "not an
// integer" (message 24) or the operand "invalid for bitwise operation"
// (message 46).  Whether two leases meet depends on every handout before
// them, also in the functions compiled earlier, so each program keeps the
// shape and the order in which they met.  Each program checks itself
// (main returns 0, or the number of the first check that failed) and runs
// in the small and the large model, with and without the optimiser.
#include <gtest/gtest.h>

#include "run8051.h"

namespace vantortest {
namespace {

// The & of two casts with a ?: whose condition is a comparison: the
// statements before it only move the leases into place.
const char* const kBitwiseOfPoppedValues = R"C(
struct s0 { int m0; signed char m1[4]; unsigned char m2; signed char m3; };
data unsigned char g1;
idata int g2;
data unsigned int g3;
idata unsigned char g5;
xdata unsigned int a1[5];
data signed char a2[3];
idata struct s0 st0;
idata struct s0 sa0[2];
unsigned int _generic *p1;
xdata unsigned int pv[2];

unsigned int f2(unsigned char p0_, int p1_)
{
    unsigned int l0;
    int la[2];
    unsigned char c1;
    l0 = 0u;
    c1 = 0;
    la[0] = 0;
    la[1] = 0;
    if (((g5 << (p0_ & (unsigned char)7)) ^ (st0.m2 / (g5 | (unsigned char)1)))) {
        switch (((int)(sa0[(sa0[(*p1 % 2u)].m0 & 1)].m2 <= 20094u))) {
            p1_ = (((g1 ? st0.m0 : la[1]) >> 0) ^ sa0[(g3 % 2u)].m2);
        }
        if ((l0 << 1)) return (c1 % ((*p1 | *p1) | 1u));
    }
    la[(((unsigned int)(g5 > p1_)) % 2u)] = (((signed char)4) + g2);
    l0 = ((((unsigned char)(sa0[(l0 & 1u)].m0 && *p1)) | ((unsigned char)(sa0[(a1[(l0 % 5u)] & 1u)].m1[(g3 % 4u)] <= a2[(*p1 % 3u)]))) & (((unsigned char)(l0 != sa0[(sa0[0].m3 & 1)].m3)) ? (g2 + g2) : (p1_ % (p0_ | (unsigned char)1))));
    return l0 + la[0] + la[1];
}

int main()
{
    p1 = pv;
    /* all zero: la[0] = 4; (0 | (0 <= 0)) & (0 % 1) */
    if (f2(0, 0) != 4) return 1;
    g2 = 3; sa0[0].m3 = 1; sa0[1].m3 = 5; sa0[0].m0 = 7; pv[0] = 2;
    a1[0] = 1; g3 = 6; sa0[1].m1[2] = -3; a2[2] = -4;
    /* la[0] = 7; (1 | (-3 <= -4)) & (g2 + g2) is 1 & 6 */
    if (f2(2, 7) != 7) return 2;
    sa0[1].m3 = 0;
    /* 0 != sa0[1].m3 is false: 1 & (7 % 3) */
    if (f2(2, 7) != 8) return 3;
    sa0[0].m0 = 0; sa0[1].m1[2] = -5; g5 = 9; g2 = 10;
    /* the if is taken and falls through; la[1] = 14; (0 | (-5 <= -4)) & 1 */
    if (f2(2, 7) != 15) return 4;
    return 0;
}
)C";

TEST(SpillRun, BitwiseOfPoppedValues)
{
    expectReturnsEverywhere(kBitwiseOfPoppedValues, 0);
}

// An index chain through a generic and an xdata pointer inside a product
// that is the argument of a reentrant recursive call.
const char* const kIndexByPoppedValues = R"C(
struct s1 { unsigned char m0[3]; unsigned int m1[3]; signed char m2[4]; };
idata int h5;
data unsigned char h6;
data signed char h7;
xdata unsigned int b0[3];
xdata unsigned int b2[5];
xdata struct s1 tt0;
idata struct s1 ta0[4];
unsigned int _generic *q0;
unsigned int _xdata *q1;
signed char _data *q2;

int f3() reentrant
{
    return (-(~(*q2 & h7)));
}

int rec(int n_, int x_) reentrant
{
    int l0;
    l0 = f3();
    if (n_ <= 0) return l0;
    return rec(n_ - 1, (((int)(tt0.m2[(h5 & 3)] >= 5)) * (h6 > ta0[(*(q0 + (b0[(b2[2] % 3u)] % 3u)) % 4u)].m2[(q1[1] % 4u)]))) + x_;
}

int main()
{
    unsigned char i;
    unsigned char j;
    q0 = b0;
    q1 = b2;
    q2 = &h7;
    /* rec(2, 0) is f3() plus the product; f3() is h7 + 1 */
    if (rec(2, 0) != 1) return 1;
    for (i = 0; i < 4; i++)
        for (j = 0; j < 4; j++)
            ta0[i].m2[j] = 100;
    h5 = 6; tt0.m2[2] = 9; b2[2] = 4; b0[1] = 5; b0[2] = 7; b2[1] = 6;
    ta0[3].m2[2] = -3; h7 = 10;
    /* b0[4 % 3] % 3 is 2, b0[2] % 4 is 3, b2[1] % 4 is 2: 0 > -3 */
    if (rec(2, 0) != 12) return 2;
    tt0.m2[2] = 4;
    if (rec(2, 0) != 11) return 3;
    tt0.m2[2] = 5; ta0[3].m2[2] = 100; h6 = 200; h7 = -1;
    /* an unsigned char 200 is above a signed char 100 */
    if (rec(2, 0) != 1) return 4;
    h6 = 100;
    if (rec(2, 0) != 0) return 5;
    return 0;
}
)C";

TEST(SpillRun, IndexByPoppedValues)
{
    expectReturnsEverywhere(kIndexByPoppedValues, 0);
}

} // namespace
} // namespace vantortest
