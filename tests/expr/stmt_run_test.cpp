// Statements run for real: each program is compiled in the small and the
// large model, with and without the optimiser, assembled with the
// run-time library and run in the simulator.  The programs check
// themselves: main returns 0 when every check passed, else the number of
// the first check that failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "run8051.h"

namespace vantortest {
namespace {

// Runs `source` in every configuration and expects main to return `expected`.
void expectEverywhere(const std::string& source, int expected)
{
    expectReturnsEverywhere(source, expected);
}

struct Case {
    const char* what;
    const char* source;
    int expected;
};

// ---- return, goto and labels ----

const Case kReturnCases[] = {
    {"a constant int, past a forward goto",
     "int main(void) { goto done; return 7; done: return 300; }\n", 300},
    {"a negative constant", "int main(void) { return -2; }\n", -2},
    {"the largest unsigned value", "unsigned main(void) { return 65535; }\n", -1},
    {"labels of the same name in two functions",
     "void f(void) { goto out; out: ; }\n"
     "int main(void) { goto out; return 1; out: return 2; }\n", 2},
    {"falling off the end of main returns 0",
     "int main(void) { goto end; end: ; }\n", 0},
};

TEST(StmtRun, ReturnGotoAndLabels)
{
    for (const Case& c : kReturnCases) {
        SCOPED_TRACE(c.what);
        expectEverywhere(c.source, c.expected);
    }
}

// ---- comparisons ----

// The operand types compared, with values at their edges written as C
// constants, and the numbers they stand for.
struct OperandType {
    const char* name;   // the C type
    const char* tag;    // in function names
    bool isUnsignedInt;
    struct Sample {
        const char* text;
        long number;
    } samples[3];
};

const OperandType kOperandTypes[] = {
    {"int", "i", false, {{"(-32767-1)", -32768}, {"-1", -1}, {"32767", 32767}}},
    {"unsigned", "u", true, {{"0", 0}, {"0x8000", 32768}, {"0xFFFF", 65535}}},
    {"signed char", "c", false, {{"-128", -128}, {"-1", -1}, {"127", 127}}},
    {"unsigned char", "uc", false, {{"0", 0}, {"128", 128}, {"255", 255}}},
};

const struct Relation {
    const char* text;
    const char* tag;
} kRelations[] = {{"<", "lt"}, {">", "gt"}, {"<=", "le"}, {">=", "ge"}, {"==", "eq"}, {"!=", "ne"}};

// C's answer for 16-bit ints: chars become ints, and an unsigned int on
// either side makes the comparison unsigned.
bool holds(const char* relation, long a, long b, bool isUnsigned)
{
    if (isUnsigned) {
        a &= 0xFFFF;
        b &= 0xFFFF;
    }
    const std::string r = relation;
    if (r == "<") return a < b;
    if (r == ">") return a > b;
    if (r == "<=") return a <= b;
    if (r == ">=") return a >= b;
    if (r == "==") return a == b;
    return a != b;
}

// One program for the left operand's type: a function per right type and
// relation returning the comparison's value, and main calling each with
// every pair of edge values.
std::string comparisonProgram(const OperandType& left)
{
    std::string functions;
    std::string checks;
    int check = 0;
    for (const OperandType& right : kOperandTypes) {
        for (const Relation& r : kRelations) {
            const std::string name = std::string(r.tag) + "_" + left.tag + "_" + right.tag;
            functions += "char " + name + "(" + left.name + " a, " + right.name + " b) { return a " + r.text +
                         " b; }\n";
            for (const auto& a : left.samples) {
                for (const auto& b : right.samples) {
                    const bool expected =
                        holds(r.text, a.number, b.number, left.isUnsignedInt || right.isUnsignedInt);
                    checks += "  if (" + name + "(" + a.text + ", " + b.text + ") != " + (expected ? "1" : "0") +
                              ") return " + std::to_string(++check) + ";\n";
                }
            }
        }
    }
    return functions + "int main(void) {\n" + checks + "  return 0;\n}\n";
}

TEST(StmtRun, EveryRelationOnEveryPairOfIntegerTypes)
{
    for (const OperandType& left : kOperandTypes) {
        SCOPED_TRACE(left.name);
        expectEverywhere(comparisonProgram(left), 0);
    }
}

// Constants on either side, among them constants that a char cannot hold
// (the relation is then the same for every value of the char) and
// hexadecimal constants above 0x7FFF, which are unsigned ints.
struct Constant {
    const char* text;
    const char* tag;
    long number;
    bool isUnsignedInt;
};

const Constant kCharConstants[] = {
    {"300", "300", 300, false}, {"200", "200", 200, false}, {"-1", "m1", -1, false},
    {"-129", "m129", -129, false}, {"0", "0", 0, false}, {"255", "255", 255, false},
    {"0xFFFF", "xffff", 65535, true},
};
const Constant kIntConstants[] = {
    {"-1", "m1", -1, false}, {"0", "0", 0, false}, {"32767", "32767", 32767, false},
    {"0xFFFF", "xffff", 65535, true}, {"0x8000", "x8000", 32768, true}, {"1000", "1000", 1000, false},
};

// The constant on the right is compared in the value of a return, the one
// on the left in the test of an if.
std::string constantProgram(const OperandType& type, const Constant* constants, std::size_t count)
{
    std::string functions;
    std::string checks;
    int check = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Constant& c = constants[k];
        const bool isUnsigned = type.isUnsignedInt || c.isUnsignedInt;
        for (const Relation& r : kRelations) {
            const std::string right = std::string(r.tag) + "_" + type.tag + "_" + c.tag;
            const std::string left = std::string(r.tag) + "_" + c.tag + "_" + type.tag;
            functions += "char " + right + "(" + type.name + " a) { return a " + r.text + " " + c.text + "; }\n";
            functions += "char " + left + "(" + type.name + " a) { if (" + c.text + " " + r.text +
                         " a) return 1; return 0; }\n";
            for (const auto& a : type.samples) {
                checks += "  if (" + right + "(" + a.text + ") != " +
                          (holds(r.text, a.number, c.number, isUnsigned) ? "1" : "0") + ") return " +
                          std::to_string(++check) + ";\n";
                checks += "  if (" + left + "(" + a.text + ") != " +
                          (holds(r.text, c.number, a.number, isUnsigned) ? "1" : "0") + ") return " +
                          std::to_string(++check) + ";\n";
            }
        }
    }
    return functions + "int main(void) {\n" + checks + "  return 0;\n}\n";
}

TEST(StmtRun, ConstantsOnEitherSide)
{
    for (const OperandType& type : kOperandTypes) {
        SCOPED_TRACE(type.name);
        const bool isChar = std::string(type.name).find("char") != std::string::npos;
        const std::string source = isChar ? constantProgram(type, kCharConstants, std::size(kCharConstants))
                                          : constantProgram(type, kIntConstants, std::size(kIntConstants));
        expectEverywhere(source, 0);
    }
}

// ---- && and ||, ?:, switch, bits ----

// trap() never returns: a program that calls it runs into the
// simulator's instruction limit, so a right operand evaluated against C's
// rules fails the run.
const char* const kHelpers =
    "int trap(void) { while (1) ; return 0; }\n"
    "int one(void) { return 1; }\n"
    "int zero(void) { return 0; }\n";

TEST(StmtRun, AndAndOrEvaluateTheirRightOperandOnlyWhenNeeded)
{
    const std::string source = std::string(kHelpers) +
        "char andv(int a, int b) { return a && b; }\n"
        "char orv(int a, int b) { return a || b; }\n"
        "char andc(signed char a, unsigned b) { return a && b; }\n"
        "int main(void) {\n"
        "  if (zero() && trap()) return 1;\n"
        "  if (!(one() || trap())) return 2;\n"
        "  if (andv(1, 0) != 0) return 3;\n"
        "  if (andv(2, 3) != 1) return 4;\n"
        "  if (andv(0, 3) != 0) return 5;\n"
        "  if (orv(0, 0) != 0) return 6;\n"
        "  if (orv(0, -1) != 1) return 7;\n"
        "  if (orv(256, 0) != 1) return 8;\n"
        "  if (!(one() && (zero() || one()))) return 9;\n"
        "  if ((zero() || zero()) && trap()) return 10;\n"
        "  if (andc(-1, 0x100) != 1) return 11;\n"
        "  if ((zero() && trap()) != 0) return 12;\n"
        "  if ((one() || trap()) != 1) return 13;\n"
        "  if ((zero() || one() && one()) != 1) return 14;\n"
        "  if (!zero() && !one()) return 15;\n"
        "  if (one() ? zero() && trap() : trap()) return 16;\n"
        "  while (zero() && trap()) return 17;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

TEST(StmtRun, ConditionalOperator)
{
    const std::string source = std::string(kHelpers) +
        "int pick(int f, int a, int b) { return f ? a : b; }\n"
        // The branches differ in width: the result is an int either way.
        "int wide(int f, signed char c) { return f ? c : 1000; }\n"
        "int wide2(int f, unsigned char c) { return f ? 1000 : c; }\n"
        "int mixed(int f, signed char c, int i) { return f ? c : i; }\n"
        "char narrow(int f, signed char c, signed char d) { return f ? c : d; }\n"
        "xdata int big[4];\n"
        "int live(int f, int i) { big[1] = 10; return (f ? big[1] : i - 10) + (i * 7 - 1); }\n"
        // An index in the true branch needs most of the temporaries.
        "int live2(int f, int i) { big[i] = 10; return (f ? big[i] : i - 10) + (i * 7 - 1); }\n"
        "data char d1; xdata char x1;\n"
        // The condition's comparison is tried for a bit test before it is
        // generated; that dry run of the ?: must not lose the statement
        // in front of it.
        "unsigned char g5; unsigned g3;\n"
        "int first(unsigned char c) { c = c + 1u; if (g3 != (c ? g5 : c)) g5 = 1; return c; }\n"
        "char ptr(int f) { char _generic *g; d1 = 1; x1 = 2; g = f ? &d1 : &x1; return *g; }\n"
        "int main(void) {\n"
        "  if (pick(1, 5, 6) != 5) return 1;\n"
        "  if (pick(0, 5, 6) != 6) return 2;\n"
        "  if (wide(1, -2) != -2) return 3;\n"
        "  if (wide(0, -2) != 1000) return 4;\n"
        "  if (wide2(1, 200) != 1000) return 5;\n"
        "  if (wide2(0, 200) != 200) return 6;\n"
        "  if (mixed(1, -1, 300) != -1) return 7;\n"
        "  if (mixed(0, -1, 300) != 300) return 8;\n"
        "  if (narrow(1, -3, 4) != -3) return 9;\n"
        "  if (narrow(0, -3, 4) != 4) return 10;\n"
        "  if ((zero() ? trap() : 7) != 7) return 11;\n"
        "  if ((one() ? 8 : trap()) != 8) return 12;\n"
        "  if ((zero() ? 1 : zero() ? 2 : 3) != 3) return 13;\n"
        "  if ((one() && zero() ? 1 : 2) != 2) return 14;\n"
        // Live temporaries beside the conditional: the right operand of +
        // is held in registers while the branches are generated.
        "  if (live(1, 3) != 10 + 20) return 15;\n"
        "  if (live(0, 3) != -7 + 20) return 16;\n"
        "  if (live2(1, 3) != 10 + 20) return 19;\n"
        "  if (live2(0, 3) != -7 + 20) return 20;\n"
        "  if (ptr(1) != 1 || ptr(0) != 2) return 17;\n"
        "  if (first(5) != 6) return 18;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

// The right operand of && and || and the branches of ?: may not push a
// live temporary on their path only: when the registers are nearly all
// busy (a quotient and a two-byte index waiting), the live values are
// pushed before the construct, and the generic pointer read inside still
// finds its registers.
TEST(StmtRun, OnePathOperandsUnderRegisterPressure)
{
    const std::string source =
        "struct s0 { unsigned m0; signed char m1[3]; int m2; };\n"
        "idata unsigned g5; xdata struct s0 sa0[4];\n"
        "xdata unsigned cell; unsigned _generic *p0;\n"
        "signed char l0; unsigned char k;\n"
        "int main(void) {\n"
        "  p0 = &cell; cell = 5; k = 1; g5 = 2; l0 = -100;\n"
        "  sa0[(*p0 && k)].m1[g5] = l0 / 14;\n"
        "  if (sa0[1].m1[2] != -7) return 1;\n"
        "  k = 0;\n"
        "  sa0[2 + (*p0 || k)].m1[g5 - 1] = l0 / 3;\n"
        "  if (sa0[3].m1[1] != -33) return 2;\n"
        "  sa0[k ? 0 : *p0 - 3].m1[g5] = l0 % 14;\n"
        "  if (sa0[2].m1[2] != -2) return 3;\n"
        "  cell = 0;\n"
        "  sa0[(*p0 && k)].m1[g5] = l0 / 14;\n"
        "  if (sa0[0].m1[2] != -7 || sa0[1].m1[2] != -7) return 4;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

TEST(StmtRun, SwitchOnIntsAndChars)
{
    const std::string source =
        // Negative, sparse and adjacent cases, no default: a value without
        // a case leaves the switch.
        "int sw(int v) {\n"
        "  switch (v) {\n"
        "  case -1: return 10;\n"
        "  case 0: return 11;\n"
        "  case 300: return 12;\n"
        "  case -300: return 13;\n"
        "  case 5:\n"
        "  case 6: return 14;\n"
        "  case (-32767-1): return 15;\n"
        "  }\n"
        "  return 99;\n"
        "}\n"
        // default first; a case a signed char cannot hold is never taken.
        "int swc(signed char c) {\n"
        "  switch (c) {\n"
        "  default: return 7;\n"
        "  case 44: return 1;\n"
        "  case 300: return 2;\n"
        "  case -1: return 3;\n"
        "  }\n"
        "}\n"
        "int swu(unsigned char c) {\n"
        "  switch (c) {\n"
        "  case -1: return 1;\n"
        "  case 255: return 2;\n"
        "  case 0: return 3;\n"
        "  }\n"
        "  return 4;\n"
        "}\n"
        // break leaves the switch; a loop's break inside it leaves the loop.
        "int swb(int v) {\n"
        "  switch (v) {\n"
        "  case 1: while (1) { break; } return 20;\n"
        "  case 2: break;\n"
        "  }\n"
        "  return 21;\n"
        "}\n"
        "int main(void) {\n"
        "  if (sw(-1) != 10) return 1;\n"
        "  if (sw(0) != 11) return 2;\n"
        "  if (sw(300) != 12) return 3;\n"
        "  if (sw(-300) != 13) return 4;\n"
        "  if (sw(5) != 14) return 5;\n"
        "  if (sw(6) != 14) return 6;\n"
        "  if (sw(-32767-1) != 15) return 7;\n"
        "  if (sw(7) != 99) return 8;\n"
        "  if (sw(44) != 99) return 9;\n"
        "  if (sw(-2) != 99) return 10;\n"
        "  if (swc(44) != 1) return 11;\n"
        "  if (swc(-1) != 3) return 12;\n"
        "  if (swc(0) != 7) return 13;\n"
        "  if (swu(255) != 2) return 14;\n"
        "  if (swu(0) != 3) return 15;\n"
        "  if (swu(44) != 4) return 16;\n"
        "  if (swb(1) != 20) return 17;\n"
        "  if (swb(2) != 21) return 18;\n"
        "  if (swb(3) != 21) return 19;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

// P1 reads 0FFH after reset, so its bit 0 is 1.
TEST(StmtRun, BitsAreTestedAsBits)
{
    const std::string source =
        "sbit P10 = 0x90;\n"
        "char t1(void) { if (P10 == 1) return 1; return 0; }\n"
        "char t2(void) { if (P10 != 1) return 1; return 0; }\n"
        "char t3(void) { return P10 && 1; }\n"
        "char t4(void) { return P10 ? 5 : 6; }\n"
        "char t5(void) { if (!P10) return 1; return 0; }\n"
        "char t6(void) { return P10 == P10; }\n"
        "char t7(void) { while (!P10) ; return 1; }\n"
        "char t8(void) { return P10; }\n"
        "char t9(void) { for (; !P10; ) ; return P10 > 0; }\n"
        "char t10(void) { return P10 < 1 || P10 == 0; }\n"
        "char t11(void) { return !P10; }\n"
        "int t12(void) { return P10; }\n"
        "int main(void) {\n"
        "  if (t1() != 1) return 1;\n"
        "  if (t2() != 0) return 2;\n"
        "  if (t3() != 1) return 3;\n"
        "  if (t4() != 5) return 4;\n"
        "  if (t5() != 0) return 5;\n"
        "  if (t6() != 1) return 6;\n"
        "  if (t7() != 1) return 7;\n"
        "  if (t8() != 1) return 8;\n"
        "  if (t9() != 1) return 9;\n"
        "  if (t10() != 0) return 10;\n"
        "  if (t11() != 0) return 11;\n"
        "  if (t12() != 1) return 12;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

// ---- loops, break, continue, goto ----

// `k++;` repeated: a body far longer than a short jump reaches.
std::string longBody(int statements)
{
    std::string body;
    for (int i = 0; i < statements; ++i)
        body += " k++;";
    return body;
}

TEST(StmtRun, LoopsBreakContinueAndGoto)
{
    const std::string big = longBody(40);
    const std::string source = std::string(kHelpers) +
        "int countdown(int n, int k) { while (n) { n--; k++; } return k; }\n"
        "int dowhile(int n, int k) { do { k++; } while (--n > 0); return k; }\n"
        "int forloop(int n, int k) { for (; n > 0; n--) { if (n == 3) continue; k++; } return k; }\n"
        "int breaks(int n, int k) { for (;;) { if (--n < 0) break; k++; } return k; }\n"
        "int docont(int n, int k) { do { if (n == 2) continue; k++; } while (--n); return k; }\n"
        "int whilecont(signed char n, int k) { while (n-- > 0) { if (n & 1) continue; k++; } return k; }\n"
        "int back(int n, int k) { again: k++; if (--n) goto again; return k; }\n"
        "int fwd(int n, int k) { if (n) goto out; trap(); out: k++; return k; }\n"
        // Each loop (and the if) around a body of more than 127 bytes.
        "int bigwhile(int n, int k) { while (n) { n--;" + big + " } return k; }\n"
        "int bigfor(int n, int k) { for (; n; n--) {" + big + " if (k > 1000) break; } return k; }\n"
        "int bigdo(int n, int k) { do {" + big + " } while (--n); return k; }\n"
        "int bigif(int n, int k) { if (n) {" + big + " } else {" + big + big + " } return k; }\n"
        "int bigswitch(int n, int k) { switch (n) { case 1:" + big + " break; case 2: k--; } return k; }\n"
        "int inner(int n, int k) { while (n--) { while (1) { k++; break; } } return k; }\n"
        "int main(void) {\n"
        "  if (countdown(5, 0) != 5) return 1;\n"
        "  if (countdown(0, 7) != 7) return 2;\n"
        "  if (dowhile(3, 10) != 13) return 3;\n"
        "  if (dowhile(0, 10) != 11) return 4;\n"
        "  if (forloop(5, 0) != 4) return 5;\n"
        "  if (breaks(3, 0) != 3) return 6;\n"
        "  if (docont(4, 0) != 3) return 7;\n"
        "  if (whilecont(6, 0) != 3) return 8;\n"
        "  if (back(4, 0) != 4) return 9;\n"
        "  if (fwd(1, 5) != 6) return 10;\n"
        "  if (bigwhile(2, 0) != 80) return 11;\n"
        "  if (bigfor(3, 0) != 120) return 12;\n"
        "  if (bigdo(2, 1) != 81) return 13;\n"
        "  if (bigif(1, 0) != 40) return 14;\n"
        "  if (bigif(0, 0) != 80) return 15;\n"
        "  if (bigswitch(1, 0) != 40) return 16;\n"
        "  if (bigswitch(2, 0) != -1) return 17;\n"
        "  if (bigswitch(3, 0) != 0) return 18;\n"
        "  if (inner(3, 0) != 3) return 19;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

// ---- pointers ----

TEST(StmtRun, PointersOfOneKind)
{
    const std::string source =
        // x1 may lie at address 0 of external data, which reads as null.
        "data char d1; data char d2;\n"
        "xdata char x1; xdata char x2;\n"
        "char eqd(char _data *a, char _data *b) { return a == b; }\n"
        "char ltd(char _data *a, char _data *b) { return a < b; }\n"
        "char eqx(char _xdata *a, char _xdata *b) { return a == b; }\n"
        "char ltx(char _xdata *a, char _xdata *b) { return a < b; }\n"
        "char gex(char _xdata *a, char _xdata *b) { if (a >= b) return 1; return 0; }\n"
        "char nulx(char _xdata *a) { if (a) return 0; return 1; }\n"
        "char nulx0(char _xdata *a) { return a == 0; }\n"
        "char andx(char _xdata *a) { return a && *a; }\n"
        "int main(void) {\n"
        "  if (eqd(&d1, &d1) != 1) return 1;\n"
        "  if (eqd(&d1, &d2) != 0) return 2;\n"
        "  if (ltd(&d1, &d2) != 1) return 3;\n"
        "  if (eqx(&x2, &x2) != 1) return 4;\n"
        "  if (eqx(&x1, &x2) != 0) return 5;\n"
        "  if (ltx(&x1, &x2) != 1) return 6;\n"
        "  if (ltx(&x2, &x1) != 0) return 7;\n"
        "  if (gex(&x2, &x2) != 1) return 8;\n"
        "  if (nulx(&x2) != 0) return 9;\n"
        "  if (nulx(0) != 1) return 10;\n"
        "  if (nulx0(0) != 1) return 11;\n"
        "  if (nulx0(&x2) != 0) return 12;\n"
        // a && *a must not read through a null pointer: *0 is no fault on
        // an 8051, so the test is that the result is 0.
        "  if (andx(0) != 0) return 13;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

// Pointers of two kinds meet as generic pointers; a generic pointer made
// from a null pointer of another space is null, whatever its memory-type
// byte says.
TEST(StmtRun, PointersOfDifferentKindsAndNullGenericPointers)
{
    const std::string source =
        "data char d1; data char d2;\n"
        "xdata char x1; xdata char x2;\n"
        "char eqg(char _generic *a, char _generic *b) { return a == b; }\n"
        "char nulg(char _generic *a) { if (a) return 0; return 1; }\n"
        "char nulg0(char _generic *a) { return a == 0; }\n"
        "char notg(char _generic *a) { return !a; }\n"
        "char andg(char _generic *a) { return a && 1; }\n"
        "char mixdg(char _data *a, char _generic *b) { return a == b; }\n"
        "char mixxg(char _generic *b, char _xdata *a) { return b != a; }\n"
        "char mixdx(char _data *a, char _xdata *b) { return a == b; }\n"
        "char viax(char _xdata *a) { return nulg(a); }\n"
        "char viax2(char _xdata *a) { char _generic *g; g = a; return !g; }\n"
        "char viax3(char _xdata *a) { char _generic *g; g = a; return g == 0; }\n"
        "int main(void) {\n"
        "  if (eqg(&d1, &d1) != 1) return 1;\n"
        "  if (eqg(&d1, &x1) != 0) return 2;\n"
        "  if (nulg(0) != 1) return 3;\n"
        "  if (nulg(&x2) != 0) return 4;\n"
        "  if (nulg0(&d2) != 0) return 5;\n"
        "  if (mixdg(&d1, &d1) != 1) return 6;\n"
        "  if (mixdg(&d1, &d2) != 0) return 7;\n"
        "  if (mixxg(&x2, &x2) != 0) return 8;\n"
        "  if (mixxg(&d2, &x2) != 1) return 9;\n"
        "  if (mixdx(0, 0) != 1) return 10;\n"
        "  if (viax(0) != 1) return 11;\n"
        "  if (viax2(0) != 1) return 12;\n"
        "  if (andg(0) != 0) return 13;\n"
        "  if (notg(&x2) != 0) return 14;\n"
        "  if (viax3(0) != 1) return 15;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

// Nested loops whose counters are set by assignment; a comparison's value
// returned from an int function.
TEST(StmtRun, NestedLoops)
{
    const std::string source =
        "int lt(int a, int b) { return a < b; }\n"
        "int grid(int n) {\n"
        "  int i; int j; int k;\n"
        "  k = 0;\n"
        "  for (i = 0; i < n; i++) {\n"
        "    if (i == 1) continue;\n"
        "    for (j = 0; j < 10; j++) {\n"
        "      if (j == 3) break;\n"
        "      k++;\n"
        "    }\n"
        "    j = 0;\n"
        "    while (1) { if (++j > 4) break; if (j & 1) continue; k += 10; }\n"
        "    do { k += 100; if (i == 2) break; } while (0);\n"
        "  }\n"
        "  return k;\n"
        "}\n"
        "int main(void) {\n"
        "  if (lt(-1, 1) != 1) return 1;\n"
        "  if (lt(1, -1) != 0) return 2;\n"
        // i = 0, 2, 3: 3 + 20 + 100 each.
        "  if (grid(4) != 369) return 3;\n"
        "  if (grid(0) != 0) return 4;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

// Every relation between pointers of each kind to two objects of its
// space (the later one at the higher address), and against the null
// constant.  Each space gets a first object so that none of the two can
// lie at address 0.
TEST(StmtRun, EveryRelationOnPointersOfEachKind)
{
    const struct {
        const char* kind;
        const char* space;
        const char* tag;
    } kinds[] = {
        {"_data", "data", "d"}, {"_near", "idata", "n"}, {"_xdata", "xdata", "x"},
        {"_code", "code", "k"}, {"_generic", "xdata", "g"},
    };
    std::string source;
    std::string checks;
    int check = 0;
    for (const auto& k : kinds) {
        const std::string t = k.tag;
        const std::string init = std::string(k.space) == "code" ? " = 1" : "";
        source += std::string(k.space) + " char " + t + "0" + init + "; " + k.space + " char " + t + "1" + init +
                  "; " + k.space + " char " + t + "2" + init + ";\n";
        for (const Relation& r : kRelations) {
            const std::string name = std::string(r.tag) + "_" + t;
            source += "char " + name + "(char " + k.kind + " *a, char " + k.kind + " *b) { return a " + r.text +
                      " b; }\n";
            const int pairs[][2] = {{1, 1}, {1, 2}, {2, 1}};
            for (const auto& pair : pairs) {
                checks += "  if (" + name + "(&" + t + std::to_string(pair[0]) + ", &" + t +
                          std::to_string(pair[1]) + ") != " + (holds(r.text, pair[0], pair[1], true) ? "1" : "0") +
                          ") return " + std::to_string(++check) + ";\n";
            }
        }
        source += "char null_" + t + "(char " + k.kind + " *a) { return (a == 0) + 2 * (0 != a) + 4 * !a; }\n";
        checks += "  if (null_" + t + "(&" + t + "1) != 2) return " + std::to_string(++check) + ";\n";
        checks += "  if (null_" + t + "(0) != 5) return " + std::to_string(++check) + ";\n";
    }
    source += "int main(void) {\n" + checks + "  return 0;\n}\n";
    expectEverywhere(source, 0);
}

// Bits compared with bits and ints, and bits stored and tested; P1 is
// written so that P1.0 is 1 and P1.7 is 0.
TEST(StmtRun, BitsComparedWithBitsAndInts)
{
    const std::string source =
        "sfr P1 = 0x90;\n"
        "sbit P10 = 0x90;\n"
        "sbit P17 = 0x97;\n"
        "bit b;\n"
        "int i;\n"
        "char lt(void) { return P17 < P10; }\n"
        "char gt(void) { return P17 > P10; }\n"
        "char eq(void) { return P10 == P17; }\n"
        "char ne(void) { if (P10 != P17) return 1; return 0; }\n"
        "char bi(void) { return P10 == i; }\n"
        "char ib(void) { return i > P17; }\n"
        "int main(void) {\n"
        "  P1 = 0x0F;\n"
        "  i = 1;\n"
        "  b = P10;\n"
        "  if (lt() != 1) return 1;\n"
        "  if (gt() != 0) return 2;\n"
        "  if (eq() != 0) return 3;\n"
        "  if (ne() != 1) return 4;\n"
        "  if (bi() != 1) return 5;\n"
        "  if (ib() != 1) return 6;\n"
        "  if (b != 1) return 7;\n"
        "  if (!b) return 8;\n"
        "  b = P17;\n"
        "  if (b) return 9;\n"
        "  if (b == P10) return 10;\n"
        "  if ((b ? 3 : 4) != 4) return 11;\n"
        "  while (b) return 12;\n"
        "  for (; b; ) return 13;\n"
        "  if (b || P17) return 14;\n"
        "  if (!(P10 && !b)) return 15;\n"
        "  do { } while (b);\n"
        "  do { if (++i > 3) break; } while (P10);\n"
        "  if (i != 4) return 16;\n"
        "  do { i++; } while (!P10);\n"
        "  if (i != 5) return 17;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

// Results of every type come back in DPL, DPH and B.
TEST(StmtRun, ReturnOfEveryType)
{
    const std::string source =
        "data char d1; data char d2; xdata char x1; xdata char x2; code char k1 = 1; code char k2 = 2;\n"
        "idata char n1; idata char n2;\n"
        "signed char rc(void) { return -5; }\n"
        "unsigned char ruc(void) { return 250; }\n"
        "int ri(void) { return -1234; }\n"
        "unsigned ru(void) { return 0xEA60; }\n"
        "char _data *rdp(void) { return &d2; }\n"
        "char _xdata *rxp(void) { return &x2; }\n"
        "char _code *rcp(void) { return &k2; }\n"
        "char _generic *rgp(void) { return &x2; }\n"
        "char _near *rnp(void) { return &n2; }\n"
        "int widen(signed char c) { return c; }\n"
        "int widenu(unsigned char c) { return c; }\n"
        "char narrow(int i) { return i; }\n"
        "int main(void) {\n"
        "  if (rc() != -5) return 1;\n"
        "  if (ruc() != 250) return 2;\n"
        "  if (ri() != -1234) return 3;\n"
        "  if (ru() != 0xEA60) return 4;\n"
        "  if (rdp() != &d2) return 5;\n"
        "  if (rxp() != &x2) return 6;\n"
        "  if (rcp() != &k2) return 7;\n"
        "  if (rgp() != &x2) return 8;\n"
        "  if (rgp() == &d2) return 9;\n"
        "  if (rnp() != &n2) return 10;\n"
        "  if (widen(-3) != -3) return 11;\n"
        "  if (widenu(200) != 200) return 12;\n"
        "  if (narrow(0x1234) != 0x34) return 13;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

// Fall-through, default first and in the middle, nested switches, and a
// switch on an unsigned int and on a char with dense cases.
TEST(StmtRun, SwitchFallThroughAndNesting)
{
    const std::string source =
        "int fall(int v) {\n"
        "  int k;\n"
        "  k = 0;\n"
        "  switch (v) {\n"
        "  default: k += 1;\n"
        "  case 1: k += 10;\n"
        "  case 2: k += 100; break;\n"
        "  case 3: k += 1000;\n"
        "  }\n"
        "  return k;\n"
        "}\n"
        "int dense(char c) {\n"
        "  switch (c) {\n"
        "  case 'a': return 1; case 'b': return 2; case 'c': return 3; case 'd': return 4;\n"
        "  case 'e': return 5; case 'f': return 6; case 'g': return 7; case 'h': return 8;\n"
        "  }\n"
        "  return 0;\n"
        "}\n"
        "int nested(int a, int b) {\n"
        "  switch (a) {\n"
        "  case 1:\n"
        "    switch (b) { case 1: return 11; default: break; }\n"
        "    return 10;\n"
        "  case 2:\n"
        "    switch (b) { case 1: break; case 2: return 22; }\n"
        "    break;\n"
        "  }\n"
        "  return 0;\n"
        "}\n"
        "int big(unsigned u) {\n"
        "  switch (u) { case 0xFFFF: return 1; case 0x8000: return 2; case 0x7FFF: return 3; }\n"
        "  return 0;\n"
        "}\n"
        "int inloop(int n) {\n"
        "  int k;\n"
        "  k = 0;\n"
        "  while (n--) {\n"
        "    switch (n) { case 2: continue; case 4: break; default: k++; }\n"
        "    k += 10;\n"
        "  }\n"
        "  return k;\n"
        "}\n"
        "int main(void) {\n"
        "  if (fall(1) != 110) return 1;\n"
        "  if (fall(2) != 100) return 2;\n"
        "  if (fall(3) != 1000) return 3;\n"
        "  if (fall(9) != 111) return 4;\n"
        "  if (dense('a') != 1) return 5;\n"
        "  if (dense('e') != 5) return 6;\n"
        "  if (dense('h') != 8) return 7;\n"
        "  if (dense('i') != 0) return 8;\n"
        "  if (nested(1, 1) != 11) return 9;\n"
        "  if (nested(1, 2) != 10) return 10;\n"
        "  if (nested(2, 1) != 0) return 11;\n"
        "  if (nested(2, 2) != 22) return 12;\n"
        "  if (nested(3, 2) != 0) return 13;\n"
        "  if (big(0xFFFF) != 1) return 14;\n"
        "  if (big(0x8000) != 2) return 15;\n"
        "  if (big(0x7FFF) != 3) return 16;\n"
        "  if (big(0) != 0) return 17;\n"
        // n = 4, 3, 2, 1, 0: 10, 11, continue, 11, 11.
        "  if (inloop(5) != 43) return 18;\n"
        "  return 0;\n"
        "}\n";
    expectEverywhere(source, 0);
}

} // namespace
} // namespace vantortest
