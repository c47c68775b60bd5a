// Self-checking programs: each check returns its own failure code, main
// returns 0 when every check passes.  Each runs in every storage scheme.
#include <gtest/gtest.h>

#include "programs.h"

namespace vantortest {
namespace {

// Recursion on the stacks, chains of non-reentrant and reentrant functions, char, int and pointer parameters and results, live temporaries.
const char* const kCalls =
    "int fact(int n) reentrant { if (n <= 1) return 1; return n * fact(n - 1); }\n"
    "int fib(int n) reentrant { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
    "char twice(char c) { return c + c; }\n"
    "int add3(int a, int b, int c) { return a + b + c; }\n"
    "int sq(int x) { return x * x; }\n"
    "int *pick(int *p, char i) { return p + i; }\n"
    "data int arr[4];\n"
    "int deep3(int z) { int l; l = z * 2; return l + 1; }\n"
    "int deep2(int y) { int k; k = y + 100; return deep3(y) + k + y; }\n"
    "int deep1(int x) { int j; j = x + 7; return deep2(x) + j + x; }\n"
    "int rmix(int v) reentrant { int r; r = deep1(v); return r + 1; }\n"
    "int nonr(int w) { int m; m = rmix(w); return m * 2; }\n"
    "int main()\n"
    "{\n"
    "    int a; int b; char c;\n"
    "    if (fact(6) != 720) return 1;\n"
    "    if (fib(7) != 13) return 2;\n"
    "    if (twice(21) != 42) return 3;\n"
    "    if (twice(-3) != -6) return 4;\n"
    "    if (add3(1, 2, 3) != 6) return 5;\n"
    "    a = 3; b = 4;\n"
    "    if (a + sq(b) * sq(a) != 147) return 6;\n"
    "    arr[2] = 77;\n"
    "    if (*pick(arr, 2) != 77) return 7;\n"
    "    if (deep1(5) != 138) return 8;\n"
    "    if (add3(sq(2), sq(3), add3(1, 1, 1)) != 16) return 9;\n"
    "    if (nonr(5) != 278) return 10;\n"
    "    c = 7;\n"
    "    if (twice(c) + a != 17) return 11;\n"
    "    if (a != 3 || b != 4 || c != 7) return 12;\n"
    "    return 0;\n"
    "}\n";

// Calls through pointers in data, in xdata, in code, data and xdata tables and a structure member, with arguments.
const char* const kPointers =
    "int sq(int x) { return x * x; }\n"
    "int neg(int x) { return -x; }\n"
    "int plus(int x) reentrant { return x + 1; }\n"
    "int (*dfp)(int);\n"
    "xdata int (*xfp)(int);\n"
    "code int (*ctab[2])(int) = { sq, neg };\n"
    "data int (*dtab[2])(int);\n"
    "xdata int (*xtab[2])(int);\n"
    "struct ops { char k; int (*f)(int); };\n"
    "struct ops so;\n"
    "int apply(int (*f)(int), int v) { return f(v) + 1; }\n"
    "int main()\n"
    "{\n"
    "    char i;\n"
    "    dfp = sq;\n"
    "    if (dfp(5) != 25) return 1;\n"
    "    if ((*dfp)(6) != 36) return 2;\n"
    "    xfp = neg;\n"
    "    if (xfp(7) != -7) return 3;\n"
    "    if (ctab[0](3) != 9) return 4;\n"
    "    i = 1;\n"
    "    if (ctab[i](3) != -3) return 5;\n"
    "    dtab[0] = neg; dtab[1] = sq;\n"
    "    if (dtab[i](4) != 16) return 6;\n"
    "    xtab[1] = neg;\n"
    "    if (xtab[i](4) != -4) return 7;\n"
    "    so.f = sq;\n"
    "    if (so.f(9) != 81) return 8;\n"
    "    if (apply(neg, 2) != -1) return 9;\n"
    "    if (apply(sq, 3) != 10) return 10;\n"
    "    if (sq(2) + dfp(3) * ctab[1](2) != -14) return 11;\n"
    "    return 0;\n"
    "}\n";

// An interrupt routine calling a function while main calls another, the request flag set in software.
const char* const kInterrupts =
    "sfr IE = 0xA8;\n"
    "sbit TF0 = 0x8D;\n"
    "data int ticks;\n"
    "int work(int w) { int t; t = w + 1; return t; }\n"
    "void tick() interrupt 2 { ticks = work(ticks); }\n"
    "int other(int o) { int q; q = o * 3; TF0 = 1; return q; }\n"
    "int main()\n"
    "{\n"
    "    int i; int s;\n"
    "    s = 0;\n"
    "    IE = 0x82;\n"
    "    for (i = 0; i < 5; i++)\n"
    "        s = s + other(i);\n"
    "    IE = 0;\n"
    "    if (ticks != 5) return 1;\n"
    "    if (s != 30) return 2;\n"
    "    return 0;\n"
    "}\n";

// Arrays of char, int and structures in every space by constant and variable indexes of each type; pointers to every space dereferenced, compared, moved and subtracted; members through . and ->, nested structures, bit-fields; ++ and --.
const char* const kObjects =
    "struct in { char a; int b; };\n"
    "struct pt { char c; int y; struct in n; unsigned lo : 3; unsigned hi : 5; signed int w : 4; };\n"
    "data char dc[5]; data int di[5]; data struct pt ds[3];\n"
    "idata char ic[5]; idata int ii[5]; idata struct pt is[3];\n"
    "xdata char xc[5]; xdata int xi[5]; xdata struct pt xs[3];\n"
    "code char cc[5] = { 1, 2, 3, 4, 5 };\n"
    "code int ci[3] = { 100, -200, 300 };\n"
    "int main()\n"
    "{\n"
    "    char k; int j; unsigned char u;\n"
    "    data char *dp; idata int *ip; char _xdata *xp; int _xdata *xip; char _code *cp;\n"
    "    struct pt _xdata *sp; struct pt *np;\n"
    "    k = 2; j = 3; u = 4;\n"
    "    dc[k] = 10; dc[j] = 11; dc[u] = 12; dc[0] = dc[k] + dc[j];\n"
    "    if (dc[0] != 21 || dc[4] != 12) return 1;\n"
    "    di[k] = 1000; di[j] = -5; di[u] = di[k] + di[j];\n"
    "    if (di[4] != 995 || di[2] != 1000) return 2;\n"
    "    ic[k] = 20; ic[j] = 21; ii[j] = 300; ii[u] = ii[j] * 2;\n"
    "    if (ic[2] + ic[3] != 41 || ii[4] != 600) return 3;\n"
    "    xc[k] = 30; xc[j] = 31; xi[j] = 3000; xi[u] = xi[j] - 1;\n"
    "    if (xc[2] + xc[3] != 61 || xi[4] != 2999) return 4;\n"
    "    if (cc[k] != 3 || cc[u] != 5 || ci[1] != -200 || ci[k] != 300) return 5;\n"
    "    ds[k].y = 500; ds[k].n.b = 7; ds[1].c = 9; ds[k].lo = 5; ds[k].hi = 17; ds[k].w = -3;\n"
    "    if (ds[2].y != 500 || ds[2].n.b != 7 || ds[1].c != 9) return 6;\n"
    "    if (ds[2].lo != 5 || ds[2].hi != 17 || ds[2].w != -3) return 7;\n"
    "    is[j - 2].y = 600; is[1].n.a = 8; is[1].hi = 30;\n"
    "    if (is[1].y != 600 || is[1].n.a != 8 || is[1].hi != 30 || is[1].lo != 0) return 8;\n"
    "    xs[u - 2].y = 700; xs[2].n.b = -9; xs[2].lo = 7; xs[2].w = 5;\n"
    "    if (xs[2].y != 700 || xs[2].n.b != -9 || xs[2].lo != 7 || xs[2].w != 5 || xs[2].hi != 0) return 9;\n"
    "    dp = dc; dp++; *dp = 40; dp += 2;\n"
    "    if (dc[1] != 40 || *dp != 11 || dp - dc != 3) return 10;\n"
    "    ip = ii; ip = ip + 3;\n"
    "    if (*ip != 300 || ip[1] != 600) return 11;\n"
    "    xp = &xc[2]; ++xp;\n"
    "    if (*xp != 31 || xp[-1] != 30) return 12;\n"
    "    xip = xi + 4; xip--;\n"
    "    if (*xip != 3000 || xip - xi != 3) return 13;\n"
    "    cp = cc; cp += 4;\n"
    "    if (*cp != 5 || cp[-2] != 3) return 14;\n"
    "    if (dp < dc || !(xip > xi) || xip == xi) return 15;\n"
    "    sp = &xs[2];\n"
    "    sp->y++; sp->lo--; (*sp).w = sp->w + 1;\n"
    "    if (xs[2].y != 701 || xs[2].lo != 6 || xs[2].w != 6) return 16;\n"
    "    np = &ds[2];\n"
    "    np->n.b += 10; np->hi = np->hi + 1;\n"
    "    if (ds[2].n.b != 17 || ds[2].hi != 18 || ds[2].lo != 5) return 17;\n"
    "    j = ds[2].y++; \n"
    "    if (j != 500 || ds[2].y != 501) return 18;\n"
    "    j = --xi[4];\n"
    "    if (j != 2998 || xi[4] != 2998) return 19;\n"
    "    k = xc[k]++;\n"
    "    if (k != 30 || xc[2] != 31) return 20;\n"
    "    j = (*np).w--;\n"
    "    if (j != -3 || ds[2].w != -4) return 21;\n"
    "    return 0;\n"
    "}\n";

// Generic pointers into external, direct, indirect data and code:
// indexed, dereferenced, moved and changed with ++, members and bit-fields
// through them, and a generic parameter walked over three spaces.
const char* const kGeneric =
    "struct pt { char c; int y; unsigned lo : 3; unsigned hi : 5; };\n"
    "xdata char xc[4]; data int di[3]; idata char ic[3]; code char cc[3] = { 7, 8, 9 };\n"
    "xdata struct pt xs; data struct pt ds;\n"
    "char sum(char _generic *p, char n) { char s; s = 0; while (n) { s += *p; p++; n--; } return s; }\n"
    "int main()\n"
    "{\n"
    "    char _generic *gp; int _generic *ip; struct pt _generic *sp; char k;\n"
    "    gp = xc; gp[1] = 5; *gp = 3; (*gp)++; gp[2]++;\n"
    "    if (xc[0] != 4 || xc[1] != 5 || xc[2] != 1) return 1;\n"
    "    ip = di; ip[2] = 300; (*ip)--; ++ip; *ip = 7;\n"
    "    if (di[0] != -1 || di[1] != 7 || di[2] != 300) return 2;\n"
    "    gp = ic; k = 2; gp[k] = 9; gp++; *gp = 4;\n"
    "    if (ic[2] != 9 || ic[1] != 4) return 3;\n"
    "    gp = cc;\n"
    "    if (gp[1] != 8 || *gp != 7) return 4;\n"
    "    sp = &xs; sp->y = 700; sp->hi = 20; sp->lo = 3; sp->hi++; (*sp).c = 1;\n"
    "    if (xs.y != 700 || xs.hi != 21 || xs.lo != 3 || xs.c != 1) return 5;\n"
    "    sp = &ds; sp->y = -5; sp->lo = 6; sp->lo--;\n"
    "    if (ds.y != -5 || ds.lo != 5 || sp->lo != 5 || sp->y != -5) return 6;\n"
    "    if (sum(cc, 3) != 24) return 7;\n"
    "    if (sum(xc, 2) != 9) return 8;\n"
    "    if (sum(ic, 3) != 13) return 9;\n"
    "    return 0;\n"
    "}\n";

// Addresses of a reentrant function's own stacked objects (a local, array
// elements by constant and variable index, a member) passed as generic
// pointers.
const char* const kStackedAddresses =
    "struct pt { char c; int y; };\n"
    "void set(int _generic *p, int v) { *p = v; }\n"
    "int f(int n) reentrant\n"
    "{\n"
    "    int a; int b[3]; struct pt s; int _generic *p; char i;\n"
    "    p = &a; *p = n; \n"
    "    set(&b[1], 11); i = 2; set(&b[i], 12); b[0] = 10;\n"
    "    s.y = 0; set(&s.y, 13);\n"
    "    if (a != n) return 1;\n"
    "    if (b[0] + b[1] + b[2] != 33) return 2;\n"
    "    if (s.y != 13) return 3;\n"
    "    if (n > 0) return f(n - 1);\n"
    "    return 0;\n"
    "}\n"
    "int main() { return f(0); }\n";

// Stacked arguments of exactly their parameters' sizes: a literal 0 for a
// one-byte pointer, chars beside ints and a two-byte pointer, repeated
// calls (the stack pointer comes back each time).
const char* const kArgumentSizes =
    "char pick(char *p, char c) reentrant { if (p == 0) return c; return 0; }\n"
    "int mix(char a, int b, char _xdata *q, char d) reentrant { return a + b + d + (q == 0); }\n"
    "char chain(char c, char n) reentrant { if (n == 0) return c; return chain(c + 1, n - 1); }\n"
    "int main()\n"
    "{\n"
    "    char i;\n"
    "    for (i = 0; i < 3; i++)\n"
    "        if (pick(0, 'x') != 'x') return 1;\n"
    "    if (mix(1, 1000, 0, 2) != 1004) return 2;\n"
    "    if (chain('a', 5) != 'f') return 3;\n"
    "    return 0;\n"
    "}\n";

// Ten functions in three chains of non-reentrant calls, each function
// with parameters and a local that must survive its callee.
const char* const kThreeChains =
    "int a3(int p, int q) { int l; l = p * q; return l; }\n"
    "int a2(int p, int q) { int l; l = a3(p + 1, q); return l + q; }\n"
    "int a1(int p, int q) { int l; l = a2(p + 1, q); return l + q; }\n"
    "int b3(int p, int q) { int l; l = p * q; return l; }\n"
    "int b2(int p, int q) { int l; l = b3(p + 1, q); return l + q; }\n"
    "int b1(int p, int q) { int l; l = b2(p + 1, q); return l + q; }\n"
    "int c3(int p, int q) { int l; l = p * q; return l; }\n"
    "int c2(int p, int q) { int l; l = c3(p + 1, q); return l + q; }\n"
    "int c1(int p, int q) { int l; l = c2(p + 1, q); return l + q; }\n"
    "int main() { int r; r = a1(1, 2) + b1(3, 4) + c1(5, 6); return r != 92; }\n";

// Calls in index expressions, pointer results with '->', a register
// variable across calls, calls through pointers as arguments of calls
// through pointers, four arguments that all contain calls, live
// temporaries around calls.
const char* const kCallsInExpressions =
    "struct pt { char c; int y; };\n"
    "data struct pt sa[4];\n"
    "data int arr[5];\n"
    "int (*fp)(int);\n"
    "int (*gp)(int);\n"
    "int twice(int x) { return x + x; }\n"
    "int inc(int x) { int t; t = x + 1; return t; }\n"
    "struct pt *getp(char i) { return &sa[i]; }\n"
    "int sum4(int a, int b, int c, int d) { return a + b + c + d; }\n"
    "int hold() { register int r; r = 5; inc(7); twice(9); return r; }\n"
    "int main()\n"
    "{\n"
    "    int a; int b; int c; int d; char i; int *p; struct pt *q;\n"
    "    a = 1; b = 2; c = 3; d = 4;\n"
    "    if ((a + b) * (c + d) + inc(a) * (d + twice(c)) != 21 + 2 * 10) return 1;\n"
    "    arr[inc(1)] = twice(3);\n"
    "    if (arr[2] != 6) return 2;\n"
    "    getp(2)->y = 77;\n"
    "    if (sa[2].y != 77 || getp(2)->y != 77) return 3;\n"
    "    q = sa; i = 3; q[i].y = 9; q[i].c = 'q';\n"
    "    if (sa[3].y != 9 || sa[3].c != 'q') return 4;\n"
    "    p = arr; arr[0] = 10; arr[1] = 20;\n"
    "    if (*p++ != 10 || *p != 20) return 5;\n"
    "    fp = twice; gp = inc;\n"
    "    if (fp(gp(1)) != 4) return 6;\n"
    "    if (fp(fp(fp(1))) != 8) return 7;\n"
    "    if (hold() != 5) return 8;\n"
    "    if (sum4(inc(1), twice(2), fp(3), gp(4)) != 2 + 4 + 6 + 5) return 9;\n"
    "    if (sum4(a, b, c, d) + sum4(d, c, b, a) != 20) return 10;\n"
    "    i = 1;\n"
    "    sa[i].y = sum4(sa[2].y, inc(i), 0, 0);\n"
    "    if (sa[1].y != 79) return 11;\n"
    "    return 0;\n"
    "}\n";

// A value pushed when the registers ran out whose register is handed out
// again before the value comes back (locals in external data or on a
// stack need all six registers here).
const char* const kSpilledOperand =
    "int main()\n"
    "{\n"
    "    int a; int b; int c; int d;\n"
    "    a = 1; b = 2; c = 3; d = 4;\n"
    "    if ((a + b) * (c + d) + b != 23) return 3;\n"
    "    return 0;\n"
    "}\n";

// Nested structures with arrays through '.' and '->' in data and xdata,
// arrays of arrays, a pointer to a pointer, a call's result indexed,
// chars widened to int parameters, register variables with ++.
const char* const kNestedObjects =
    "struct in { char a[3]; int v; };\n"
    "struct out { int k; struct in n[2]; };\n"
    "data struct out so; xdata struct out xo;\n"
    "data int m[3][4]; xdata char xm[2][3];\n"
    "data char buf[6];\n"
    "data int *pi;\n"
    "int widen(int x) { return x; }\n"
    "unsigned int uwiden(unsigned int x) { return x; }\n"
    "char *getb() { return buf; }\n"
    "int main()\n"
    "{\n"
    "    char i; char j; char c; unsigned char u; int **ppi; struct out *po; struct out _xdata *px;\n"
    "    register char r; register char *rp;\n"
    "    i = 1; j = 2;\n"
    "    so.n[i].a[j] = 5; so.n[1].v = 300; so.k = -1;\n"
    "    if (so.n[1].a[2] != 5 || so.n[i].v != 300) return 1;\n"
    "    po = &so; po->n[i].a[0] = 6;\n"
    "    if (po->n[1].a[0] != 6 || po->k != -1) return 2;\n"
    "    px = &xo; px->n[i].v = 400; px->n[0].a[j] = 7;\n"
    "    if (xo.n[1].v != 400 || xo.n[0].a[2] != 7) return 3;\n"
    "    m[i][j] = 55; m[2][3] = 66;\n"
    "    if (m[1][2] != 55 || m[i + 1][j + 1] != 66) return 4;\n"
    "    xm[i][j] = 9; xm[0][1] = 8;\n"
    "    if (xm[1][2] != 9 || xm[0][i] != 8) return 5;\n"
    "    pi = &m[0][0]; ppi = &pi; **ppi = 12; (*ppi)++; **ppi = 13;\n"
    "    if (m[0][0] != 12 || m[0][1] != 13) return 6;\n"
    "    getb()[3] = 'z';\n"
    "    if (buf[3] != 'z') return 7;\n"
    "    c = -3; u = 200;\n"
    "    if (widen(c) != -3 || widen(u) != 200 || uwiden(u) != 200) return 8;\n"
    "    r = 4; r++; ++r;\n"
    "    if (r != 6) return 9;\n"
    "    rp = buf; rp++; *rp = 'y'; rp[2]++;\n"
    "    if (buf[1] != 'y' || buf[3] != 'z' + 1) return 10;\n"
    "    return 0;\n"
    "}\n";

// A pointer reached through a pointer to it, changed with ++ and
// dereferenced again: with -g every pointer is generic.
const char* const kPointerToPointer =
    "data int m[3];\n"
    "data int *pi;\n"
    "int main()\n"
    "{\n"
    "    int **ppi;\n"
    "    pi = &m[0]; ppi = &pi;\n"
    "    **ppi = 12;\n"
    "    if (m[0] != 12) return 1;\n"
    "    (*ppi)++;\n"
    "    if (pi != &m[1]) return 2;\n"
    "    **ppi = 13;\n"
    "    if (m[1] != 13) return 3;\n"
    "    return 0;\n"
    "}\n";

// Results of every kind: an xdata pointer and a generic pointer (in DPL,
// DPH and B) dereferenced for loads and stores, chars signed and unsigned,
// calls in conditions and loops.
const char* const kResults =
    "xdata int xv[3];\n"
    "data char dv[3];\n"
    "int _xdata *xptr(char i) { return &xv[i]; }\n"
    "char _generic *gptr(char which) { if (which) return (char _generic *)&dv[1]; return (char _generic *)&xv[0]; }\n"
    "char neg(char c) { return -c; }\n"
    "unsigned char big() { return 250; }\n"
    "int both(int a, int b) { return a && b; }\n"
    "int count;\n"
    "int bump() { count++; return count; }\n"
    "int main()\n"
    "{\n"
    "    int s; char i;\n"
    "    *xptr(2) = 44;\n"
    "    if (xv[2] != 44 || *xptr(2) != 44) return 1;\n"
    "    dv[1] = 'k';\n"
    "    if (*gptr(1) != 'k') return 2;\n"
    "    *gptr(0) = 7;\n"
    "    if (xv[0] != 7) return 3;\n"
    "    if (neg(5) != -5 || big() != 250 || big() + 10 != 260) return 4;\n"
    "    if (!both(3, 4) || both(0, 4)) return 5;\n"
    "    s = 0;\n"
    "    for (i = 0; i < 4; i++)\n"
    "        if (bump() > 2 && bump() > 0)\n"
    "            s++;\n"
    "    if (count != 6 || s != 2) return 6;\n"
    "    return 0;\n"
    "}\n";

// An interrupt routine with register bank 1 calling functions of bank 1
// while main's callee is interrupted.  Only with overlaid cells: with
// every frame on the internal stack, which starts above bank 1 (10H),
// the frames of main, its callee, the routine and its callees need more
// than the 32 bytes below the data at 30H.
const char* const kBankedInterrupt =
    "sfr IE = 0xA8;\n"
    "sbit TF0 = 0x8D;\n"
    "data int ticks;\n"
    "data int seen;\n"
    "int work(int w) using 1 { int t; t = w + 1; return t; }\n"
    "int peek(int v) using 1 { return v * 2; }\n"
    "void tick() interrupt 2 using 1 { ticks = work(ticks); seen = peek(ticks); }\n"
    "int other(int o) { register int q; q = o * 3; TF0 = 1; return q + 0; }\n"
    "int main()\n"
    "{\n"
    "    int i; int s;\n"
    "    s = 0;\n"
    "    IE = 0x82;\n"
    "    for (i = 0; i < 4; i++)\n"
    "        s = s + other(i);\n"
    "    IE = 0;\n"
    "    if (ticks != 4 || seen != 8) return 1;\n"
    "    if (s != 18) return 2;\n"
    "    return 0;\n"
    "}\n";

// Structures passed by value from every space (external, indirect,
// direct data, code, a local, an element indexed by a call, through xdata
// and generic pointers) to a function with cells and to a reentrant one.
const char* const kStructuresByValue =
    "struct pt { char c; int y; };\n"
    "xdata struct pt xs; idata struct pt is; data struct pt ds; code struct pt cs = { 3, 30 };\n"
    "xdata struct pt xa[3];\n"
    "int f(struct pt p) { return p.y + p.c; }\n"
    "int g(struct pt p, char k) reentrant { return p.y + p.c + k; }\n"
    "char idx() { return 2; }\n"
    "int h(struct pt _generic *q) { return f(*q); }\n"
    "int main()\n"
    "{\n"
    "    struct pt loc; struct pt _xdata *xp;\n"
    "    xs.y = 9; xs.c = 1; is.y = 20; is.c = 2; ds.y = 40; ds.c = 4; loc.y = 50; loc.c = 5;\n"
    "    xa[2].y = 60; xa[2].c = 6; xp = &xa[2];\n"
    "    if (f(xs) != 10 || g(xs, 1) != 11) return 1;\n"
    "    if (f(is) != 22 || g(is, 2) != 24) return 2;\n"
    "    if (f(ds) != 44 || g(ds, 3) != 47) return 3;\n"
    "    if (f(cs) != 33 || g(cs, 4) != 37) return 4;\n"
    "    if (f(loc) != 55 || g(loc, 5) != 60) return 5;\n"
    "    if (f(xa[idx()]) != 66 || g(*xp, 6) != 72) return 6;\n"
    "    if (h(&xs) != 10 || h(&is) != 22) return 7;\n"
    "    return 0;\n"
    "}\n";

void runEverywhere(const char* source)
{
    for (const Scheme& scheme : allSchemes()) {
        SCOPED_TRACE(scheme.what);
        const CRun r = runProgram(source, scheme);
        EXPECT_TRUE(returnsValue(r, 0));
    }
}

// One-byte pointers kept in a reentrant function's locals (on the paged
// external stack in the large model) point into internal data, wherever
// they themselves live: made generic they get memory type 0.
const char* const kOneBytePointersOnTheStack =
    "char getg(char _generic *p) { return *p; }\n"
    "data char dv;\n"
    "idata char iv;\n"
    "int f(char k) reentrant\n"
    "{\n"
    "    char _data *p; char _data *q; char _generic *g;\n"
    "    dv = k; iv = k + 1;\n"
    "    p = &dv; q = &iv;\n"
    "    if (*p != k || *q != k + 1) return 1;\n"
    "    if (getg(p) != k) return 2;\n"
    "    if (getg(q) != k + 1) return 3;\n"
    "    g = p;\n"
    "    if (*g != k) return 4;\n"
    "    g = k ? p : q;\n"
    "    if (*g != k) return 5;\n"
    "    g = k ? q : p;\n"
    "    if (getg(g) != k + 1) return 6;\n"
    "    return 0;\n"
    "}\n"
    "int main() { return f(5); }\n";

// Addresses of objects on the external stack, also when it is not in page
// 0 (-X768 puts it at 0300H): a generic pointer to one carries the page as
// its high address byte, so that it still names the object when it is cut
// to a two-byte pointer, and an array's address is a two-byte pointer.
const char* const kExternalStackAddresses =
    "char getx(char _xdata *p) { return *p; }\n"
    "char getg(char _generic *p) { return *p; }\n"
    "xdata char xv;\n"
    "int f(char k) reentrant\n"
    "{\n"
    "    char c; char a[2]; char i;\n"
    "    char _xdata *xp; char _generic *gp; char _generic *gx;\n"
    "    c = k; a[0] = k + 1; a[1] = k + 2; xv = 50; gx = &xv; i = 1;\n"
    "    xp = &c;\n"
    "    if (*xp != k) return 1;\n"
    "    if (getx(&c) != k) return 2;\n"
    "    gp = xp;\n"
    "    if (*gp != k) return 3;\n"
    "    gp = &c; xp = gp;\n"
    "    if (*xp != k) return 4;\n"
    "    gp = k ? a : gx;\n"
    "    if (*gp != k + 1) return 5;\n"
    "    gp = !k ? gx : a + 1;\n"
    "    if (getg(gp) != k + 2) return 6;\n"
    "    xp = a;\n"
    "    if (xp[1] != k + 2) return 7;\n"
    "    gp = a; xp = gp;\n"
    "    if (xp[0] != k + 1) return 8;\n"
    "    gp = &a[i]; xp = gp;\n"
    "    if (*gp != k + 2 || *xp != k + 2 || getx(&a[i]) != k + 2) return 9;\n"
    "    *xp = 9; *(gp - 1) = 8;\n"
    "    if (a[1] != 9 || a[0] != 8) return 10;\n"
    "    return 0;\n"
    "}\n"
    "int main() { return f(5); }\n";

// Arrays as branches of ?: stand for the addresses of their first
// elements: with a generic pointer, with an array of the same space, on
// the function's own stack and in external data.
const char* const kConditionalOfArrays =
    "xdata char xv;\n"
    "data char da[3];\n"
    "data char db[3];\n"
    "xdata int xa[2];\n"
    "int f(char k) reentrant\n"
    "{\n"
    "    char a[2];\n"
    "    char _generic *gx;\n"
    "    char _generic *gp;\n"
    "    char _data *p;\n"
    "    int _xdata *xp;\n"
    "    xv = 50; a[0] = 7; a[1] = 8; gx = &xv;\n"
    "    da[1] = 11; db[1] = 22; xa[1] = 300;\n"
    "    gp = k ? gx : a;\n"
    "    if (*gp != 50) return 1;\n"
    "    gp = !k ? gx : a;\n"
    "    if (*gp != 7) return 2;\n"
    "    gp = k ? a + 1 : gx;\n"
    "    if (*gp != 8) return 3;\n"
    "    p = k ? da : db;\n"
    "    if (p[1] != 11) return 4;\n"
    "    p = !k ? da : db;\n"
    "    if (p[1] != 22) return 5;\n"
    "    xp = k ? xa : 0;\n"
    "    if (xp[1] != 300) return 6;\n"
    "    gp = k ? da : gx;\n"
    "    if (gp[1] != 11) return 7;\n"
    "    if ((k ? db : da)[1] != 22) return 8;\n"
    "    return 0;\n"
    "}\n"
    "int main() { return f(1); }\n";

// Functions returning bit: the result is the 0 or 1 the function left in
// DPL, whether it is tested, negated, stored into a bit, counted, compared
// or passed on; never the function's address.
const char* const kBitResults =
    "bit flag;\n"
    "xdata char seen;\n"
    "bit isBig(int x) { return x > 10; }\n"
    "bit odd(char c) reentrant { return c & 1; }\n"
    "bit notOf(char c) { seen = c; return !c; }\n"
    "char asChar(char c) { return c + 1; }\n"
    "bit both(int x, char c) { return isBig(x) && odd(c); }\n"
    "int main()\n"
    "{\n"
    "    int r;\n"
    "    r = 0;\n"
    "    if (!isBig(20)) return 1;\n"
    "    if (isBig(5)) return 2;\n"
    "    flag = isBig(30);\n"
    "    if (!flag) return 3;\n"
    "    flag = isBig(-30);\n"
    "    if (flag) return 4;\n"
    "    r = isBig(11) + isBig(1) + odd(3) + odd(4) + odd(5);\n"
    "    if (r != 3) return 5;\n"
    "    if (odd(7) != 1 || odd(8) != 0) return 6;\n"
    "    if (notOf(0) != 1 || seen != 0 || notOf(9) != 0 || seen != 9) return 7;\n"
    "    if (asChar(odd(9)) != 2) return 8;\n"
    "    if (!both(12, 3) || both(12, 2) || both(2, 3)) return 9;\n"
    "    r = 100 + (odd(1) ? 20 : 30) + (isBig(0) ? 1 : 2);\n"
    "    if (r != 122) return 10;\n"
    "    return 0;\n"
    "}\n";

TEST(SelfChecking, Calls) { runEverywhere(kCalls); }
TEST(SelfChecking, BitResults) { runEverywhere(kBitResults); }
TEST(SelfChecking, CallsThroughPointers) { runEverywhere(kPointers); }
TEST(SelfChecking, InterruptRoutineCallsBesideMain) { runEverywhere(kInterrupts); }
TEST(SelfChecking, ArraysPointersAndMembers) { runEverywhere(kObjects); }
TEST(SelfChecking, GenericPointers) { runEverywhere(kGeneric); }
TEST(SelfChecking, NestedObjects) { runEverywhere(kNestedObjects); }
TEST(SelfChecking, ResultsOfEveryKind) { runEverywhere(kResults); }
TEST(SelfChecking, StructuresPassedByValue) { runEverywhere(kStructuresByValue); }
TEST(SelfChecking, InterruptRoutineWithABankCallsFunctionsOfItsBank)
{
    for (const Scheme& scheme : overlaySchemes()) {
        SCOPED_TRACE(scheme.what);
        EXPECT_TRUE(returnsValue(runProgram(kBankedInterrupt, scheme), 0));
    }
}
TEST(SelfChecking, PointerToPointerWithGenericDefaults)
{
    runEverywhere(kPointerToPointer);
    for (const Scheme& scheme : {Scheme{"generic pointers", {"-g"}}, Scheme{"generic pointers, large model", {"-g", "-mL"}}}) {
        SCOPED_TRACE(scheme.what);
        EXPECT_TRUE(returnsValue(runProgram(kPointerToPointer, scheme), 0));
    }
}
TEST(SelfChecking, CallsInExpressions) { runEverywhere(kCallsInExpressions); }
TEST(SelfChecking, SpilledOperandComesBackAfterItsRegisterWasReused) { runEverywhere(kSpilledOperand); }
TEST(SelfChecking, TenFunctionsInThreeChains) { runEverywhere(kThreeChains); }
TEST(SelfChecking, StackedArgumentsHaveTheirParametersSizes) { runEverywhere(kArgumentSizes); }
TEST(SelfChecking, AddressesOfStackedObjects) { runEverywhere(kStackedAddresses); }

TEST(SelfChecking, OneBytePointersOnTheStack) { runEverywhere(kOneBytePointersOnTheStack); }
TEST(SelfChecking, ConditionalOfArrays) { runEverywhere(kConditionalOfArrays); }
TEST(SelfChecking, ExternalStackAddresses)
{
    for (const Scheme& scheme : allSchemes()) {
        if (!cellsAreExternal(scheme))
            continue;
        for (const char* page : {"", "-X768"}) {
            Scheme s = scheme;
            if (page[0] != '\0')
                s.options.push_back(page);
            SCOPED_TRACE(std::string(scheme.what) + " " + page);
            EXPECT_TRUE(returnsValue(runProgram(kExternalStackAddresses, s), 0));
        }
    }
}

} // namespace
} // namespace vantortest
