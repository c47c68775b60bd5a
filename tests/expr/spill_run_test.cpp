// Programs reduced from wrong results of the differential tester, where
// temporaries run out, calls meet live temporaries, or code is generated
// silently beside real code.  Each program checks itself (main returns 0,
// or the number of the first check that failed) and runs in the small and
// the large model, with and without the optimiser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run8051.h"

namespace vantortest {
namespace {

void expectZeroEverywhere(const std::string& source, const std::vector<std::string>& extra = {})
{
    expectReturnsEverywhere(source, 0, extra);
}

// A statement's result that reuses an operand's registers was entered in
// the saved-register list twice; the next statement pushed the stale entry
// alone and then the whole value, and popped one byte fewer than it pushed.
// A call ending a statement left its last instructions pending when the
// next condition was tried out silently, and the silent run threw them
// away with its own code.
const char* const kStatementsAfterPressure = R"C(
struct s0 { unsigned int m0; unsigned char m1; };
xdata unsigned int ck;
xdata unsigned int g3;
xdata unsigned char g5;
signed char g0;
int g7;
xdata struct s0 st0;
xdata unsigned int a[4];

int sums(void)
{
    ck = 1;
    g5 = 10;
    g3 = ((unsigned char)3) - ((g5 - ((unsigned char)6)) + 0u);
    ck = ck + ck + ck + g3;
    if (g3 != 65535u) return 1;
    if (ck != 2) return 2;
    g3 = g5 - (g5 - 1) + 0u;
    ck = (ck + g3) + (ck + g3) + (ck + g3) + g3;
    if (ck != 10) return 3;
    return 0;
}

int pendingCall(void)
{
    g7 = ((g7 + ((signed char)(-16))) | ((g0 && st0.m1) % 1));
    if (g0 == a[g0 % 4u]) goto same;
    return 4;
same:
    if (g7 != -16) return 5;
    g7 = g7 * g5;
    if (g5 == a[(g5 + 1) % 4u]) return 6;
    if (g7 != -160) return 7;
    return 0;
}

int main()
{
    int r;
    r = sums();
    if (r != 0) return r;
    return pendingCall();
}
)C";

TEST(SpillRun, StatementsAfterPressure)
{
    expectZeroEverywhere(kStatementsAfterPressure);
}

// A branch of ?: that indexes through a generic pointer by a scaled index
// needs five registers while a product waits beside the conditional; only
// four were made free before it, and nothing may be pushed on one path
// (message 10 for valid programs).
const char* const kOnePathBesideLiveValues = R"C(
struct s0 { unsigned char m0[4]; signed char m1[3]; int m2; };
int g2;
idata unsigned int g5;
idata int a0[2];
xdata struct s0 sa0[4];
xdata unsigned int ix[4];
unsigned int _generic *p0;
int k;

int pick(void)
{
    return (a0[0] ? sa0[(p0[(g5 & 3u)] % 4u)].m2 : g2) + (((signed char)(-18)) * sa0[3].m2);
}

int both(void)
{
    return (k * sa0[3].m2) - ((a0[0] && sa0[(p0[(g5 & 3u)] % 4u)].m2) + (a0[1] || p0[g5 & 1u]));
}

int main()
{
    g2 = 5; g5 = 6; k = 3;
    ix[2] = 7;
    p0 = ix;
    sa0[3].m2 = 100;
    a0[0] = 1;
    if (pick() != 100 - 1800) return 1;
    a0[0] = 0;
    if (pick() != 5 - 1800) return 2;
    ix[0] = 9;
    if (both() != 300 - (0 + 1)) return 3;
    a0[0] = 2;
    sa0[3].m2 = 0;
    if (both() != 0 - (0 + 1)) return 4;
    ix[0] = 0; ix[2] = 0;
    sa0[0].m2 = 4; sa0[3].m2 = 2;
    if (both() != 6 - (1 + 0)) return 5;
    return 0;
}
)C";

TEST(SpillRun, OnePathConstructsBesideLiveValues)
{
    expectZeroEverywhere(kOnePathBesideLiveValues);
}

// A recursive reentrant call whose argument is a conditional that indexes
// external data, beside a first statement with && over indexed members:
// rec(2, 0) is 0 + 6 + 6.
const char* const kRecursionWithConditionalArgument = R"C(
struct s0 { int m0[3]; };
struct s1 { int m0; unsigned char m3; };
xdata struct s0 st0;
xdata struct s1 sa1[2];
xdata struct s0 st1;
signed char g0;
unsigned char g6;
idata int g1;
int g2;

int rec(int n_, int x_) reentrant
{
    int l0;
    l0 = ((int)(x_ && ((unsigned int)(g0 && st0.m0[(st0.m0[(g6 % 3u)] % 3u)]))));
    if (n_ <= 0) return l0;
    l0 = 6;
    return rec(n_ - 1, ((sa1[1].m3 - sa1[(g1 & 1)].m0) ? (g1 ? 18 : n_) : (-14574))) + l0;
}

int main()
{
    g2 = g2 + rec(2, st1.m0[0]);
    if (g2 != 12) return 1;
    g1 = 1; sa1[1].m0 = 1; g0 = 1; st0.m0[0] = 2; st0.m0[2] = 5;
    /* rec(1, 7) passes g1 ? 18 : 1, and rec(0, 18) is 18 && (1 && st0.m0[2]) */
    if (rec(1, 7) != 1 + 6) return 2;
    return 0;
}
)C";

TEST(SpillRun, RecursionWithConditionalArgument)
{
    expectZeroEverywhere(kRecursionWithConditionalArgument);
    expectZeroEverywhere(kRecursionWithConditionalArgument, {"-a"});
}

// The shift count waits pushed while the comparison is made.  A register
// popped back took the use count of the register it was pushed from, so
// the comparison's result was handed out with the very lease the count
// had been noted with: the cast reclaimed the count as its operand, and
// the shift shifted the count by the comparison.  Whether two leases meet
// depends on every handout before them, so this program keeps the shape
// (and the position in its file) in which they met.
const char* const kLeaseAfterPop = R"C(
struct s0 { signed char m0; int m1; unsigned int m2; };
data int g4;
xdata unsigned int a0[5];
idata int a1[3];
xdata int a2[5];
xdata struct s0 st0;
int _generic *p0;

void store(signed char k)
{
    st0.m2 = (((unsigned int)(((-13) << (*(p0 + (a0[1] % 5u)) & 15)) >= (st0.m2 - g4)))
              << (((a0[2] * a1[(a0[0] % 3u)]) | (st0.m0 - k)) & 15u));
}

int main()
{
    p0 = a2;
    store(0);
    if (st0.m2 != 1u) return 1;
    st0.m0 = 5;
    store(1);
    if (st0.m2 != 16u) return 2;
    /* -13 << 4 is 0FF30H, below 16 - 20 (0FFFCH) */
    a2[0] = 4;
    g4 = 20;
    store(2);
    if (st0.m2 != 0u) return 3;
    g4 = 0;
    a0[2] = 1;
    a1[0] = 8;
    store(5);
    if (st0.m2 != 256u) return 4;
    return 0;
}
)C";

TEST(SpillRun, LeaseAfterPop)
{
    expectZeroEverywhere(kLeaseAfterPop);
}

// Seed 312 in the large model: with a register's lease repeated after a
// pop, the deep index chain took a live value for an older pushed entry of
// that register and popped down to it, into registers that were not free
// (message 10).  The || before it only shifts the leases so that they
// meet; as above, the shape is kept as it was found.
const char* const kIndexChainAfterPoppedValues = R"C(
struct s0 { unsigned int m0; int m1; unsigned int m2[3]; };
struct s1 { int m0; int m1[3]; unsigned int m2[4]; unsigned int m3[4]; };
xdata unsigned char g1;
unsigned int g3;
idata unsigned int g4;
signed char g5;
idata signed char a0[5];
idata struct s0 st0;
idata struct s0 sa0[2];
idata struct s1 st1;
xdata struct s1 sa1[3];
int _generic *p1;
xdata int pv[8];
xdata int la[2];
xdata unsigned char g7;

unsigned int f0(unsigned int p1_)
{
    unsigned char l2;
    unsigned char c1;
    c1 = 0; do {
        c1++;
        if ((((signed char)9) | g5)) break;
    } while (c1 < 4);
    l2 = g7;
    la[0] = ((int)(((unsigned char)(!g1)) || (p1[0] % (p1_ | 1u))));
    switch (((l2 ? la[(c1 & 1)] : 3) & 3)) {
    case 0:
        p1_ = (a0[4] + ((signed char)127));
    case 3:
    case 1:
        p1_ = (((sa1[(sa1[(sa0[(*(p1 + (g3 % 8u)) & 1)].m2[(st1.m3[(st0.m2[(st0.m0 % 3u)] % 4u)] % 3u)] % 3u)].m2[(g4 % 4u)] % 3u)].m1[(st0.m0 % 3u)] % ((signed char)13)) * (g4 & ((unsigned char)9))) >> 1);
    default: ;
    }
    return p1_ + la[0];
}

int main()
{
    p1 = pv; g7 = 1; la[1] = 5;
    g3 = 11; pv[3] = 7; st0.m0 = 4; st0.m2[1] = 6; st1.m3[2] = 5;
    sa0[1].m2[2] = 8; g4 = 11; sa1[2].m2[3] = 10; sa1[1].m1[1] = 100;
    /* la[0] is 1 (!g1); case 1: sa1[1].m1[1] % 13 is 9, (9 * (11 & 9)) >> 1 is 40 */
    if (f0(3) != 41) return 1;
    g1 = 1; pv[0] = 6;
    /* 6 % 3 is 0: la[0] is 0, la[1] & 3 still picks case 1 */
    if (f0(2) != 40) return 2;
    return 0;
}
)C";

TEST(SpillRun, IndexChainAfterPoppedValues)
{
    expectZeroEverywhere(kIndexChainAfterPoppedValues);
}

// A value waiting beside a call whose arguments run out of temporaries:
// a push of it then lay above the registers saved for the call (and among
// the arguments stacked for a reentrant callee or held for one with
// cells), and the pops after the call took it for theirs.  In e() the
// indexed read through a generic pointer, as the second argument, runs
// out of temporaries in the large model.
const char* const kCallsBesideWaitingValues = R"C(
unsigned int ck;
xdata unsigned int g3;
xdata unsigned int g4;
xdata unsigned char g5;
xdata int x1, x2, x3;
unsigned int _generic *p0;
int a, b, c, d;
int r3(int p, int q, int s) reentrant { return p - 2 * q + 3 * s; }
int h3(int p, int q, int s) { return p - 2 * q + 3 * s; }
int id(int v) { return v; }
xdata unsigned int a2[2];
unsigned int _generic *p2;
signed char s5, s7;
int s2;
signed char m13(unsigned int u, unsigned int v) { return (signed char)(u + v) - 13; }
int e(int c0)
{
    p2 = a2;
    s7 = 1;
    s7 = (m13(0, p2[c0]) == s2) ^ (s7 ^ s5);
    return s7;
}
int f(int q)
{
    a = ((q * g5) + g3) ^ ((int)(*p0 ? *p0 : 31332u));
    b = ((r3(x1, x2, x3) + g3) + g4) ^ ((int)(*p0 ? *p0 : 31332u));
    c = ((r3(x1 + q, x2 * q, x3 - q) + g4) - g3) ^ ((int)(*p0 ? *p0 : 31332u));
    d = ((h3(id(x1), x2 * q, id(x3)) + g4) - g3) ^ ((int)(*p0 ? *p0 : 31332u));
    return 0;
}
int main()
{
    p0 = &ck;
    g3 = 7; g4 = 100; x1 = 1; x2 = 2; x3 = 3;
    f(1);
    if (a != (7 ^ 31332)) return 1;
    if (b != ((1 - 4 + 9 + 7 + 100) ^ 31332)) return 2;
    if (c != ((2 - 4 + 6 + 100 - 7) ^ 31332)) return 3;
    if (d != ((1 - 4 + 9 + 100 - 7) ^ 31332)) return 4;
    ck = 5; g5 = 3;
    f(2);
    if (a != (13 ^ 5)) return 5;
    if (b != (113 ^ 5)) return 6;
    if (c != ((3 - 8 + 3 + 100 - 7) ^ 5)) return 7;
    if (d != ((1 - 8 + 9 + 100 - 7) ^ 5)) return 8;
    /* (-13 == 0) ^ (1 ^ 0), then (-13 == -13) ^ (1 ^ 0) */
    if (e(0) != 1) return 9;
    s2 = -13;
    if (e(1) != 0) return 10;
    return 0;
}
)C";

TEST(SpillRun, CallsBesideWaitingValues)
{
    expectZeroEverywhere(kCallsBesideWaitingValues);
}

// Seed 1787 in the small model: the ?: value waits in R2 while the
// index's g3 * c1 calls imul.  R2 was pushed with the registers saved for
// the call, then pushed again when the promotion of c1 needed a register,
// and the pops after the call put the pushes into the wrong registers.
const char* const kConditionalBesideAnIndexProduct = R"C(
struct s0 { signed char m0; unsigned int m1[3]; signed char m2; unsigned int m3; };
struct s1 { unsigned char m0[3]; signed char m1[4]; unsigned char m2; };
xdata unsigned int g3;
xdata struct s0 st0;
idata struct s1 st1;
xdata struct s1 sa1[3];

int f1(int l0, unsigned char c1)
{
    sa1[((g3 * c1) % 3u)].m0[(st0.m1[0] % 3u)] = (((3857 >> (l0 & 15)) << 8) ? (st1.m0[(st0.m3 % 3u)] - c1) : ((c1 / ((unsigned char)17)) << 1));
    return sa1[2].m0[1];
}

int main()
{
    g3 = 5; st0.m1[0] = 4; st0.m3 = 5; st1.m0[2] = 100;
    /* -17686 & 15 is 10: 3857 >> 10 is 3, so st1.m0[2] - 4 goes to sa1[20 % 3].m0[1] */
    if (f1(-17686, 4) != 96) return 1;
    /* 3857 >> 12 is 0: 40 / 17 * 2 goes to sa1[200 % 3].m0[1] */
    if (f1(12, 40) != 4) return 2;
    return 0;
}
)C";

TEST(SpillRun, ConditionalBesideAnIndexProduct)
{
    expectZeroEverywhere(kConditionalBesideAnIndexProduct);
}

// Calls through pointers whose arguments read through a generic pointer:
// the pointer called was loaded before the arguments and kept two
// registers from them all the while (message 10), with cells and with
// stacked arguments, and through an element of a table of pointers; a
// waiting conditional beside the calls.
const char* const kCallsThroughPointers = R"C(
unsigned int ck;
xdata unsigned int g3, g4;
xdata int x1, x2, x3;
unsigned int _generic *p0;
int _generic *p1;
xdata int arr[4];
int h3(int p, int q, int s) { return p - 2 * q + 3 * s; }
int h4(int p, int q, int s) { return 3 * p + q - s; }
int id(int v) { return v; }
int twice(int v) reentrant { return v + v; }
int (*fp)(int, int, int);
int r3(int p, int q, int s) reentrant { return p - 2 * q + 3 * s; }
int (*rp)(int, int, int) reentrant;
int (*tbl[2])(int, int, int);
int a, b, c, d, e;
void f(int q)
{
    a = fp(x1, p1[q & 3], x3);
    b = ((fp(x1, p1[q & 3], x3) + g3) + g4) ^ ((int)(*p0 ? *p0 : 31332u));
    c = (p1[q & 3] + g3) - (fp(id(p1[1]), twice(x2), *p0 ? p1[2] : x3) * (g4 - x1));
    d = ((rp(x1, p1[q & 3], x3) + g3) + g4) ^ ((int)(*p0 ? *p0 : 31332u));
    e = ((tbl[q & 1](x1, p1[q & 3], x3) + g3) + g4) ^ ((int)(*p0 ? *p0 : 31332u));
}
int main()
{
    p0 = &ck;
    p1 = arr;
    arr[0] = 5; arr[1] = -7; arr[2] = 11; arr[3] = 13;
    g3 = 7; g4 = 100; x1 = 1; x2 = 2; x3 = 3;
    fp = h3;
    rp = r3;
    tbl[0] = h3;
    tbl[1] = h4;
    f(1);
    if (a != 1 + 14 + 9) return 1;
    if (b != (131 ^ 31332)) return 2;
    if (c != 0 - (-6 * 99)) return 3;
    if (d != (131 ^ 31332)) return 7;
    if (e != (100 ^ 31332)) return 9;
    ck = 9;
    fp = h4;
    f(2);
    if (a != 3 + 11 - 3) return 4;
    if (b != (118 ^ 9)) return 5;
    if (c != 18 - (-28 * 99)) return 6;
    if (d != ((1 - 22 + 9 + 107) ^ 9)) return 8;
    if (e != (95 ^ 9)) return 10;
    return 0;
}
)C";

TEST(SpillRun, CallsThroughPointersBesideWaitingValues)
{
    expectZeroEverywhere(kCallsThroughPointers);
}

} // namespace
} // namespace vantortest
