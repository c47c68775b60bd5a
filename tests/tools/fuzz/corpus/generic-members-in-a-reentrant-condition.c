/* Reads structure members through the generic pointer p0 in an if condition and in the return
   expression of a reentrant function, mixed with array elements, remainders and shifts. main only
   sets p0 and p1 and returns ck, so f3 is compiled but never called. */
struct s0 { unsigned int m0[3]; unsigned char m1; signed char m2; int m3; };
struct s1 { int m0; signed char m1; unsigned char m2; unsigned char m3; };
unsigned int ck;
xdata signed char g0;
data unsigned char g1;
int g2;
data unsigned int g3;
unsigned int g4;
data signed char g5;
xdata unsigned int g6;
idata signed char g7;
idata unsigned int a0[4];
xdata int a1[4];
xdata int a2[4];
xdata struct s0 st0;
xdata struct s1 st1;
xdata struct s1 sa1[4];
struct s1 _generic *p0;
unsigned int _generic *p1;
unsigned int f3() reentrant
{
    unsigned int l0;
    int c0;
    unsigned char c1;
    l0 = 65535u;
    c0 = 0;
    c1 = 0;
    L1: ;
    L0: ;
    for (c0 = 0; c0 < 1; c0++) {
        if (((p1[c0] % (a0[3] | 1u)) | ((int)(a2[(st0.m0[2] % 4u)] > p0->m1)))) {
        } else {
        }
    }
    return (((p0->m2 ? ((unsigned char)13) : p0->m3) ? (st0.m0[(p1[2] % 3u)] / 1) : g3) ^ (g4 & (c1 >> (p0->m2 & (unsigned char)7))));
}
int main()
{
    int l0;
    int l1;
    int c0;
    unsigned char c1;
    l0 = 0;
    l1 = 0;
    c0 = 0;
    c1 = 0;
    p0 = &st1;
    p1 = a0;
    L0: ;
    return ck;
}
