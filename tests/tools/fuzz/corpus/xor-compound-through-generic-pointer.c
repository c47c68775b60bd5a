/* Applies ^= to an unsigned member through the generic pointer p1 in a reentrant function, with a
   product of a cast comparison and a remainder on the right. Both switch labels lead to that
   statement, so it runs for any value. main never calls f0. */
struct s0 { unsigned char m0[2]; int m1; unsigned int m2; int m3; };
struct s1 { signed char m0[2]; int m1; unsigned char m2; };
unsigned int ck;
xdata signed char g0;
xdata unsigned char g1;
data int g2;
idata unsigned int g3;
signed char g4;
data int g5;
data unsigned char g6;
data signed char g7;
data unsigned char a0[2];
idata int a1[4];
idata unsigned int a2[3];
idata struct s0 st0;
idata struct s1 st1;
unsigned char _data *p0;
struct s0 _generic *p1;
int f0(signed char p0_, unsigned int p1_) reentrant
{
    signed char l0;
    int c0;
    unsigned char c1;
    l0 = ((signed char)(-8));
    c0 = 0;
    c1 = 0;
    switch ((st1.m2 & 3)) {
    case 2:
    default:
        p1->m2 ^= (((unsigned char)(p1->m2 <= g6)) * (c0 % ((signed char)14)));
    }
    return p1->m3;
}
int main()
{
    signed char l0;
    unsigned int l1;
    int c0;
    unsigned char c1;
    l0 = 0;
    l1 = 0;
    c0 = 0;
    c1 = 0;
    p0 = a0;
    p1 = &st0;
    L2: ;
    L5: ;
    L3: ;
    return ck;
}
