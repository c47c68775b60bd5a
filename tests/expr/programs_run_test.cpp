// Whole programs of the kind an 8051 developer writes, each checking its
// own results (main returns 0, or the number of the first check that
// failed), compiled, assembled and run in the small and the large model,
// with and without the optimiser, and on the stack (-a) where their
// functions are reentrant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run8051.h"

namespace vantor {
namespace {

// One row of the table: a complete C program as text, and what its runs need beyond the options
// that every program gets. It is a plain aggregate filled by position, so the order of the members
// is the order inside the braces of kPrograms; a new member with a default belongs at the end,
// where the existing rows can leave it out. The pointers refer to string literals, which live as
// long as the process, so nothing here owns or frees text.
struct Program {
    // Used only in the failure trace. The rows share one test, so a single program cannot be
    // picked by this name with a gtest filter.
    const char* name;
    // Must define a main that returns 0 only when its last check has passed. A failing check
    // returns at once, so the checks after it are not reached. Checks also build on what earlier
    // ones left behind: in the first program irec[0].mode is 7 only because drec[1].mode was set
    // to 7 before the copy. A new check must not disturb values read later, and needs a number of
    // its own, or the result no longer tells which check failed.
    const char* source;
    // Set by hand for each row, not worked out from the source: ChecksumsAndNumberConversions sets
    // it although none of its functions is marked reentrant. Setting it doubles the runs of a
    // program from four to eight.
    bool alsoStacked;        // run with -a as well
    // Its first character is read without a null test, so it must point to a string; one that
    // begins with the terminator adds nothing. The whole string becomes a single entry of the
    // option list, so two options written into it would not be split here. Rows may leave it out,
    // which for an aggregate with a default member initialiser needs C++14 or later.
    const char* always = ""; // an option of every run
};
// Expected values follow the arithmetic of the compiler under test, which is not always that of
// ISO C. Two chars are added within a byte: with a = 200 and b = 100, n = a + b gives 300 - 256 =
// 44, while (int)a + b gives 300. An int constant widens, so uc * 3 with uc = 156 is 468. Words
// lie low byte first: 0x1234 has b[0] = 0x34. Bit-fields drop high bits: for i = 3, i + 5 = 8
// leaves 0 in the three-bit mode. The CRC result 0x4B37 is the well-known CRC-16/MODBUS check
// value for "123456789".
const Program kPrograms[] = {
    {"RecordsWithBitFieldsInEverySpace",
     R"C(/* records with bit-fields and unions in every space, reached directly,
   through specific pointers and through generic pointers */
struct rec {
    unsigned char id;
    unsigned mode : 3;
    unsigned on : 1;
    unsigned level : 4;
    int value;
    union { int w; unsigned char b[2]; } u;
};

struct rec drec[3];
idata struct rec irec[2];
xdata struct rec xrec[4];
code struct rec crec[2] = { {1, 5, 1, 9, -300, {0x1234}}, {2, 2, 0, 15, 77, {-1}} };

int total(struct rec _generic *r, char n)
{
    int t = 0;
    char i;
    for (i = 0; i < n; i++) {
        t += r[i].value + r[i].mode + r[i].level * 16 + r[i].on * 1000;
    }
    return t;
}

void fill(struct rec _xdata *r, char n, int base)
{
    char i;
    for (i = 0; i < n; i++) {
        r->id = i;
        r->mode = i + 5;
        r->on = i & 1;
        r->level = 15 - i;
        r->value = base - i * 100;
        r->u.w = 0x0102 * (i + 1);
        r++;
    }
}

int main()
{
    char i;
    int t;
    struct rec _generic *g;
    for (i = 0; i < 3; i++) {
        drec[i].id = i + 10;
        drec[i].mode = i;
        drec[i].on = 1;
        drec[i].level = i * 3;
        drec[i].value = -i;
        drec[i].u.w = 0;
        drec[i].u.b[1] = i;
    }
    if (drec[2].u.w != 0x0200) return 1;
    if (drec[1].mode != 1 || drec[1].level != 3 || drec[1].on != 1) return 2;
    drec[1].mode = 7;
    if (drec[1].level != 3 || drec[1].on != 1 || drec[1].id != 11) return 3;
    fill(xrec, 4, 500);
    if (xrec[3].mode != 0 || xrec[2].mode != 7 || xrec[3].on != 1 || xrec[3].level != 12) return 4;
    if (xrec[3].value != 200 || xrec[1].u.b[0] != 4 || xrec[1].u.b[1] != 2) return 5;
    irec[0].id = drec[1].id; irec[0].mode = drec[1].mode; irec[0].on = drec[1].on; irec[0].level = drec[1].level; irec[0].value = drec[1].value;
    irec[1].value = 1234;
    irec[1].mode = 4; irec[1].on = 0; irec[1].level = 1;
    if (irec[0].mode != 7 || irec[0].level != 3 || irec[0].id != 11) return 6;
    t = total(drec, 3);
    /* values 0,-1,-2 ; modes 0,7,2 ; levels 0,3,6 ; on all 1 */
    if (t != (0 - 1 - 2) + (0 + 7 + 2) + (0 + 3 + 6) * 16 + 3000) return 7;
    t = total(xrec, 4);
    if (t != (500 + 400 + 300 + 200) + (5 + 6 + 7 + 0) + (15 + 14 + 13 + 12) * 16 + 2000) return 8;
    t = total(crec, 2);
    if (t != (-300 + 77) + (5 + 2) + (9 + 15) * 16 + 1000) return 9;
    t = total(irec, 2);
    if (t != (-1 + 1234) + (7 + 4) + (3 + 1) * 16 + 1000) return 10;
    g = &xrec[2];
    g->level = 3;
    if (xrec[2].level != 3 || xrec[2].mode != 7 || xrec[2].on != 0) return 11;
    g = crec + 1;
    if (g->u.b[0] != 0xFF || g->u.w != -1) return 12;
    g = &irec[1];
    g->on = 1;
    if (irec[1].on != 1 || irec[1].mode != 4 || irec[1].level != 1) return 13;
    return 0;
}
)C",
     false},
    {"CodeTableOfHandlersAndMixedArithmetic",
     R"C(/* a command table of function pointers in code space, and mixed
   signed/unsigned char and int arithmetic */
typedef int (*handler)(int, char);

int add(int a, char b) { return a + b; }
int sub(int a, char b) { return a - b; }
int mul(int a, char b) { return a * b; }
int dvd(int a, char b) { return a / b; }

code handler table[4] = { add, sub, mul, dvd };
code char names[4] = { '+', '-', '*', '/' };

int apply(char op, int a, char b)
{
    char i;
    int (*h)(int, char);
    for (i = 0; i < 4; i++) {
        if (names[i] == op) {
            h = table[i];
            return h(a, b);
        }
    }
    return -32768;
}

signed char sc = -7;
unsigned char uc = 200;
int si = -1000;
unsigned ui = 50000;
xdata signed char xsc = -128;
xdata unsigned char xuc = 255;

int main()
{
    int r;
    unsigned u;
    if (apply('+', 100, -3) != 97) return 1;
    if (apply('-', 100, -3) != 103) return 2;
    if (apply('*', -100, 7) != -700) return 3;
    if (apply('/', -100, 7) != -14) return 4;
    if (apply('%', 1, 1) != -32768) return 5;
    r = sc + si;           /* -1007 */
    if (r != -1007) return 6;
    r = uc + si;           /* -800 */
    if (r != -800) return 7;
    r = (int)sc * uc;      /* -1400 */
    if (r != -1400) return 8;
    r = sc * 3;            /* -21 */
    if (r != -21) return 9;
    u = ui + uc;           /* 50200 */
    if (u != 50200) return 10;
    u = ui / uc;           /* 250 */
    if (u != 250) return 11;
    r = si / sc;           /* 142 */
    if (r != 142) return 12;
    r = si % sc;           /* -6 */
    if (r != -6) return 13;
    r = xsc;
    if (r != -128) return 14;
    r = xuc;
    if (r != 255) return 15;
    r = (int)xsc - xuc;    /* -383 */
    if (r != -383) return 16;
    r = -xsc;              /* 128 as int */
    if (r != 128) return 17;
    u = ui - 60000;        /* 55536 */
    if (u != 55536u) return 18;
    if ((ui >> 4) != 3125) return 19;
    if ((si >> 3) != -125) return 20;
    r = ~uc;               /* a char stays a char: its low byte is 55 */
    if ((unsigned char)r != 55) return 21;
    r = (int)uc * (int)uc; /* 40000 wraps to -25536 */
    if (r != -25536) return 22;
    u = (unsigned)uc * uc;
    if (u != 40000u) return 23;
    return 0;
}
)C",
     false},
    {"NestedReentrantAndPlainCalls",
     R"C(/* nested calls of reentrant and non-reentrant functions; recursion;
   locals live across calls */
int depth;

int fact(int n) reentrant
{
    if (n <= 1) return 1;
    return n * fact(n - 1);
}

int fib(char n) reentrant
{
    int a, b;
    if (n < 2) return n;
    a = fib(n - 1);
    b = fib(n - 2);
    return a + b;
}

int square(int x) { return x * x; }

int sumsq(char n) reentrant
{
    int s;
    if (n == 0) return 0;
    s = square(n);
    return s + sumsq(n - 1);
}

char mix(char a, char b, int c)
{
    int t;
    t = square(a) - square(b);
    return (char)(t + c + fact(b));
}

unsigned gcd(unsigned a, unsigned b) reentrant
{
    if (b == 0) return a;
    return gcd(b, a % b);
}

int args6(char a, int b, char c, int d, char e, int f) reentrant
{
    return a - b + c - d + e - f;
}

int outer(int v)
{
    int keep1, keep2;
    keep1 = v + 1;
    keep2 = square(v) + args6(1, 2, 3, 4, 5, 6);
    return keep1 * 100 + keep2 + mix(3, 2, keep1);
}

int main()
{
    if (fact(7) != 5040) return 1;
    if (fib(7) != 13) return 2;
    if (sumsq(5) != 55) return 3;
    if (mix(5, 3, 1) != 16 + 1 + 6) return 4;
    if (gcd(4800u, 3600u) != 1200u) return 5;
    if (args6(10, 20, 30, 40, 50, 60) != -30) return 6;
    if (outer(4) != 500 + 16 - 3 + (9 - 4 + 5 + 2)) return 7;
    if (fact(3) + fib(6) * square(3) != 6 + 8 * 9) return 8;
    return 0;
}
)C",
     true},
    {"TimerInterruptSharesARingBuffer",
     R"C(/* a timer interrupt shares counters and a ring buffer with main */
sfr TCON = 0x88; sfr TMOD = 0x89; sfr TL0 = 0x8A; sfr TH0 = 0x8C; sfr IE = 0xA8;
sbit TR0 = 0x8C; sbit ET0 = 0xA9; sbit EA = 0xAF;

int ticks;
unsigned char head, tail;
xdata unsigned char ring[16];
idata int history[4];
bit flag;
char hits;

void timer0(void) interrupt 2 using 1
{
    int t;
    TH0 = 0xF0; TL0 = 0x00;
    ticks++;
    t = (ticks << 1) + ticks;
    history[ticks & 3] = t;
    ring[head & 15] = (unsigned char)ticks;
    head++;
    flag = 1;
    hits = hits + 1;
}

int main()
{
    int seen = 0;
    int sum = 0;
    unsigned char c;
    TMOD = 0x01;
    TH0 = 0xF0; TL0 = 0x00;
    ET0 = 1; EA = 1; TR0 = 1;
    while (seen < 10) {
        if (tail != head) {
            c = ring[tail & 15];
            tail++;
            sum += c;
            seen++;
        }
    }
    EA = 0;
    if (!flag) return 1;
    if (ticks < 10) return 2;
    if (hits != (char)ticks) return 3;
    if (sum != 55) return 4;
    if (history[ticks & 3] != (ticks << 1) + ticks) return 5;
    return 0;
}
)C",
     false},
    {"StringsAndInitializedDataInEverySpace",
     R"C(/* strings and initialised data in every space, read through generic
   pointers and specific ones */
code char greet[] = "Hello, 8051";
xdata char xbuf[24];
idata char ibuf[12];
char dbuf[8] = "abc";
idata char itext[6] = "idat";
xdata char xtext[] = "xdata!";
code int ctab[5] = { -1, 2, -300, 32767, -32768 };
xdata int xtab[3] = { 10, -20, 30 };
int dtab[3] = { 100, 200, -300 };
idata unsigned char itab[4] = { 255, 0, 128, 7 };

int len(char _generic *s) reentrant
{
    int n = 0;
    while (*s++) n++;
    return n;
}

void copy(char _generic *d, char _generic *s)
{
    while ((*d++ = *s++) != 0) ;
}

int cmp(char _generic *a, char _generic *b)
{
    while (*a && *a == *b) { a++; b++; }
    return *a - *b;
}

char _generic *find(char _generic *s, char c)
{
    for (; *s; s++)
        if (*s == c) return s;
    return 0;
}

int main()
{
    char _generic *p;
    int i, t;
    if (len(greet) != 11) return 1;
    if (len(dbuf) != 3) return 2;
    if (len(itext) != 4) return 3;
    if (len(xtext) != 6) return 4;
    if (len("literal") != 7) return 5;
    copy(xbuf, greet);
    if (cmp(xbuf, greet) != 0) return 6;
    copy(ibuf, xtext);
    if (cmp(ibuf, "xdata!") != 0) return 7;
    if (cmp(dbuf, "abd") >= 0) return 8;
    p = find(greet, ',');
    if (p == 0 || p[1] != ' ' || *(p - 1) != 'o') return 9;
    if (find(xtext, 'z') != 0) return 10;
    p = find(ibuf, 't');
    if (p == 0 || *p != 't') return 11;
    *p = 'T';
    if (ibuf[3] != 'T') return 12;
    t = 0;
    for (i = 0; i < 5; i++) t += ctab[i] / 2;
    if (t != 0 + 1 - 150 + 16383 - 16384) return 13;
    t = 0;
    for (i = 0; i < 3; i++) t += xtab[i] - dtab[i];
    if (t != (10 - 100) + (-20 - 200) + (30 + 300)) return 14;
    t = 0;
    for (i = 0; i < 4; i++) t += itab[i];
    if (t != 390) return 15;
    if (dbuf[3] != 0 || dbuf[7] != 0) return 16;
    if (greet[sizeof(greet) - 1] != 0 || sizeof(greet) != 12) return 17;
    return 0;
}
)C",
     true},
    {"SensorListsThroughGenericPointers",
     R"C(/* sensor averaging with structures of arrays, pointers to pointers,
   compound assignments and conversions */
struct sensor {
    char name[4];
    signed char offset;
    unsigned char count;
    int samples[5];
    struct sensor *next;
};

struct sensor s1 = { "T1", -3, 0 };
struct sensor s2 = { "T2", 5, 0 };
xdata struct sensor xs = { "X1", 0, 0 };
int scale = 10;

void add_sample(struct sensor *s, int v)
{
    if (s->count < 5) {
        s->samples[s->count] = v + s->offset;
        s->count++;
    }
}

int average(struct sensor *s)
{
    int sum = 0;
    unsigned char i;
    for (i = 0; i < s->count; i++)
        sum += s->samples[i];
    return s->count ? sum / s->count : 0;
}

int xaverage(struct sensor _xdata *s)
{
    int sum = 0;
    char i;
    for (i = 0; i < s->count; i++)
        sum += s->samples[i];
    return sum / (int)s->count;
}

int total(struct sensor **list, char n)
{
    int t = 0;
    char k;
    for (k = 0; k < n; k++)
        t += average(list[k]);
    return t;
}

int main()
{
    struct sensor *list[2];
    struct sensor *p;
    int v;
    unsigned char uc;
    signed char sc;
    add_sample(&s1, 20); add_sample(&s1, 22); add_sample(&s1, 27);
    add_sample(&s2, -10); add_sample(&s2, -20);
    if (s1.count != 3 || s1.samples[2] != 24) return 1;
    if (average(&s1) != 20) return 2;
    if (average(&s2) != -10) return 3;
    list[0] = &s1; list[1] = &s2;
    if (total(list, 2) != 10) return 4;
    s1.next = &s2; s2.next = 0;
    v = 0;
    for (p = &s1; p; p = p->next) v += p->count;
    if (v != 5) return 5;
    xs.count = 4;
    xs.samples[0] = 1000; xs.samples[1] = -2000; xs.samples[2] = 3000; xs.samples[3] = 6;
    if (xaverage(&xs) != 501) return 6;
    v = 100;
    v += scale; v -= 3; v *= 2; v /= 7; v %= 9;
    if (v != ((100 + 10 - 3) * 2 / 7) % 9) return 7;
    v <<= 3; v |= 1; v ^= 0x10; v &= 0xFF;
    if (v != (((((100 + 10 - 3) * 2 / 7) % 9) << 3 | 1) ^ 0x10) & 0xFF) return 8;
    uc = 250; uc += 10;
    if (uc != 4) return 9;
    sc = 120; sc += 10;
    if (sc != -126) return 10;
    sc = -100; uc = sc;
    if (uc != 156) return 11;
    v = sc * 3;
    if (v != -300) return 12;
    v = uc * 3;
    if (v != 468) return 13;
    v = (char)(sc - 100);
    if (v != 56) return 14;
    if (s1.name[1] != '1' || xs.name[0] != 'X' || s2.name[2] != 0) return 15;
    p = list[1];
    p->samples[0] += 7;
    if (s2.samples[0] != -5 + 7) return 16;
    list[0]->offset -= 1;
    if (s1.offset != -4) return 17;
    return 0;
}
)C",
     true, "-g"},
    {"StateMachineOnBitsAndByteCounters",
     R"C(/* a small state machine on bits, sbits and bit-fields, switch, loops
   with byte counters that wrap, and comparisons of mixed types */
sfr P1 = 0x90;
sbit LED = 0x90;
bit ready, error, busy;
struct flags { unsigned a : 1; unsigned b : 2; unsigned c : 5; } fl;
xdata struct flags xfl;
unsigned char state;
int events;

char step(char input)
{
    switch (state) {
    case 0:
        if (input == 'g') { state = 1; busy = 1; }
        break;
    case 1:
        if (input >= '0' && input <= '9') { events += input - '0'; }
        else if (input == 's') { state = 2; busy = 0; ready = 1; }
        else { error = 1; state = 3; }
        break;
    case 2:
        state = 0;
        ready = 0;
        break;
    default:
        return -1;
    }
    return state;
}

int main()
{
    unsigned char i;
    signed char sc;
    int n;
    static char script[] = "g123s";
    for (i = 0; script[i]; i++)
        step(script[i]);
    if (!ready || busy || error) return 1;
    if (events != 6) return 2;
    if (state != 2) return 3;
    step('x');
    if (state != 0 || ready) return 4;
    step('g'); step('?');
    if (!error || state != 3) return 5;
    if (step('a') != -1) return 6;
    LED = 0;
    if (P1 & 1) return 7;
    LED = 1;
    if (!(P1 & 1)) return 8;
    P1 = 0x5A;
    if (LED) return 9;
    fl.a = 1; fl.b = 3; fl.c = 21;
    if (fl.a != 1 || fl.b != 3 || fl.c != 21) return 10;
    fl.b = fl.b + 2;
    if (fl.b != 1 || fl.c != 21 || fl.a != 1) return 11;
    xfl.c = fl.c + 11;
    xfl.a = fl.a; xfl.b = 2;
    if (xfl.c != 0 || xfl.a != 1 || xfl.b != 2) return 12;
    ready = fl.c;
    if (!ready) return 13;
    ready = xfl.c;
    if (ready) return 14;
    n = 0;
    for (i = 250; i != 4; i++) n++;
    if (n != 10) return 15;
    sc = -1;
    if (sc > 0) return 16;
    if ((unsigned char)sc < 200) return 17;
    n = -1;
    if (n >= 0) return 18;
    if ((unsigned)n < 65000u) return 19;
    i = 0;
    do { i += 3; } while (i < 100);
    if (i != 102) return 20;
    n = 0;
    while (1) { if (++n >= 7) break; if (n & 1) continue; n++; }
    if (n != 8) return 21;
    return 0;
}
)C",
     false},
    {"ChecksumsAndNumberConversions",
     R"C(/* checksum and conversion routines over buffers in several spaces */
xdata unsigned char packet[16];
idata unsigned char ibytes[8] = { 1, 2, 3, 4, 250, 251, 252, 253 };
unsigned int crc;

unsigned int crc16(unsigned char _generic *p, unsigned char n)
{
    unsigned int c = 0xFFFF;
    unsigned char i;
    while (n--) {
        c ^= *p++;
        for (i = 0; i < 8; i++) {
            if (c & 1) c = (c >> 1) ^ 0xA001;
            else c >>= 1;
        }
    }
    return c;
}

unsigned char sum8(unsigned char _generic *p, unsigned char n)
{
    unsigned char s = 0;
    while (n--) s += *p++;
    return s;
}

int atoi10(char _generic *s)
{
    int v = 0;
    char neg = 0;
    if (*s == '-') { neg = 1; s++; }
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s - '0');
        s++;
    }
    return neg ? -v : v;
}

void itoa10(int v, char _generic *out)
{
    char tmp[6];
    char n = 0;
    unsigned u;
    if (v < 0) { *out++ = '-'; u = -v; } else u = v;
    do { tmp[n++] = '0' + u % 10; u /= 10; } while (u);
    while (n) *out++ = tmp[--n];
    *out = 0;
}

int main()
{
    unsigned char k;
    xdata char text[8];
    for (k = 0; k < 9; k++) packet[k] = '1' + k;
    if (crc16(packet, 9) != 0x4B37) return 1;
    if (sum8(ibytes, 8) != (unsigned char)(1 + 2 + 3 + 4 + 250 + 251 + 252 + 253)) return 2;
    if (sum8("ABC", 3) != 198) return 3;
    if (atoi10("-12345") != -12345) return 4;
    if (atoi10("32767") != 32767) return 5;
    itoa10(-32768, text);
    if (atoi10(text) != -32768) return 6;
    if (text[0] != '-' || text[1] != '3' || text[6] != 0) return 7;
    itoa10(907, text);
    if (text[0] != '9' || text[1] != '0' || text[2] != '7' || text[3] != 0) return 8;
    return 0;
}
)C",
     true},
    {"UnionsPointerWalksAndByteArithmetic",
     R"C(/* unions for byte access, pointer walks with differences, and char
   arithmetic kept to a byte */
union word { unsigned int w; unsigned char b[2]; struct { unsigned char lo, hi; } h; };
xdata union word xw;
union word dw;
int arr[6] = { 5, -4, 3, -2, 1, 0 };
xdata int xarr[6] = { 50, -40, 30, -20, 10, 0 };

int span(int *from, int *to) { return to - from; }
int xspan(int _xdata *from, int _xdata *to) { return to - from; }

int main()
{
    int *p;
    int _xdata *xp;
    int _generic *gp;
    unsigned char a, b;
    char c;
    int n;
    dw.w = 0x1234;
    if (dw.b[0] != 0x34 || dw.h.hi != 0x12) return 1;
    xw.h.lo = 0xCD; xw.h.hi = 0xAB;
    if (xw.w != 0xABCD) return 2;
    xw.b[1]++;
    if (xw.w != 0xACCD) return 3;
    for (p = arr, n = 0; *p; p++) n += *p;
    if (n != 3 || span(arr, p) != 5) return 4;
    for (xp = xarr + 5; xp > xarr; ) n += *--xp;
    if (n != 33 || xspan(xarr, xp) != 0) return 5;
    gp = &xarr[2];
    if (gp[1] != -20 || *(gp - 2) != 50) return 6;
    gp = arr + 4;
    if (*gp != 1 || gp[-4] != 5) return 7;
    a = 200; b = 100;
    c = a + b;
    if ((unsigned char)c != 44) return 8;
    n = a + b;
    if (n != 44) return 9;
    n = (int)a + b;
    if (n != 300) return 10;
    c = -a;
    if (c != 56) return 11;
    if (&arr[4] - &arr[1] != 3) return 12;
    if (&xarr[0] - &xarr[5] != -5) return 13;
    return 0;
}
)C",
     true, "-g"},
};

// Each program runs in four configurations, two models times two optimiser settings, and again in
// the same four with -a if its row asks for that. Five of the nine rows do, which makes 5 * 8 + 4
// * 4 = 56 runs. The one assertion is non-fatal, so a failure does not stop the remaining runs,
// and the set of failing configurations shows whether the trouble follows the model, the optimiser
// or the stack.
TEST(Programs, RunToTheirOwnChecks)
{
    // A row added to the table is picked up here without any registration. No program depends on
    // another: each run below gets its own program object and its own result, so rows can be
    // reordered freely.
    for (const Program& p : kPrograms) {
        // The trace lasts to the end of this loop body and so is attached to every failure in the
        // loops below. Without it, all programs would fail at the same file and line, with only
        // the options to tell them apart.
        SCOPED_TRACE(p.name);
        // The outer list starts with one element, an empty option list, which stands for the run
        // without -a. That differs from an empty outer list: with no element, the loop over the
        // schemes would make no pass, and a program that does not ask for the stack would count as
        // passed without ever being run.
        std::vector<std::vector<std::string>> schemes = {{}};
        // Adds a second scheme and keeps the first, so such a program has to give the same answers
        // both without and with its automatics on the stack.
        if (p.alsoStacked)
            schemes.push_back({"-a"});
        // The reference points into schemes, so the list must be complete before this loop: a
        // push_back inside it could move the elements and leave the reference dangling.
        for (const auto& scheme : schemes) {
            // The small model is the compiler's default and has no option here; only the large one
            // is named.
            for (const char* model : {"", "-mL"}) {
                // Innermost, so two successive runs differ in the optimiser setting alone and
                // their failures stand next to each other in the log.
                for (const char* optimiser : {"", "-b"}) {
                    // A new object for each run, with the fields that are not set here left at
                    // their defaults. Unlike runChecks in run_cases.cpp, this test asks for no
                    // memory dump and sets no seed, because the program compares its own results
                    // and only the value returned by main is looked at.
                    vantortest::CProgram program;
                    // The text is the same in all configurations. Several programs count on C's
                    // rule that static variables without an initialiser start at zero: the timer
                    // program needs ticks, head and tail to be 0 for its first ten ring entries to
                    // be 1 to 10, whose sum is 55.
                    program.source = p.source;
                    // This assignment replaces the whole list, so it has to come before the
                    // options pushed below; placed after them, it would throw them away.
                    program.options = scheme;
                    // The list grows in a fixed order: scheme, the row's own option, model,
                    // optimiser. The fullest run of SensorListsThroughGenericPointers therefore
                    // has -a, -g, -mL, -b.
                    if (p.always[0] != '\0')
                        program.options.push_back(p.always);
                    // The test looks at the first character, so a setting without an option leaves
                    // no entry at all, instead of an empty string among the options.
                    if (model[0] != '\0')
                        program.options.push_back(model);
                    if (optimiser[0] != '\0')
                        program.options.push_back(optimiser);
                    // Text for the trace only; the run itself takes the list in program.options.
                    // Each option is followed by a space, so the text ends in one too.
                    std::string options;
                    for (const std::string& o : program.options)
                        options += o + " ";
                    // Has to follow the last push_back, or the trace would name fewer options than
                    // the run has. It stays in force through the run and its assertion, and is
                    // dropped before the next configuration puts up its own.
                    SCOPED_TRACE("options: " + options);
                    // Compiles, assembles and runs the program. TimerInterruptSharesARingBuffer
                    // needs more than plain execution: its main waits in a loop until ten values
                    // have come through the ring, and only the interrupt function puts them there,
                    // so that program ends only if the simulated timer raises interrupts.
                    const vantortest::CRun run = vantortest::runC(vantortest::defaultToolchain(), program);
                    // Any other value is the number of the first check that failed. In the first
                    // program, 7 would mean that total(drec, 3) was not -3 + 9 + 9 * 16 + 3000 =
                    // 3150. Being an EXPECT, it lets the other configurations run on.
                    EXPECT_TRUE(vantortest::returnsValue(run, 0));
                }
            }
        }
    }
}

} // namespace
} // namespace vantor
