// The instruction sequences the operators fix: negation, complement,
// logical not, the conversions, the store methods and the bit forms, the
// arithmetic of chars, pointers and the routines, and the messages of the
// operators.  Printed with the optimiser off.
#include <string>

#include "access_fixture.h"
#include "code/code.h"
#include "driver/driver.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "mem/mem.h"
#include "val/val.h"

namespace vantor {
namespace {

class Ops : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        currentFunction = newSymbol("f", 0);
        valueWanted = 1;
    }
    int count(const char* message) { return countOf(listing(), message); }
    static int countOf(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(Ops, NegationComplementAndNot)
{
    const int label = exprLabelCount;
    value* n = genUnaryMinus('-', variable("c", spec(NOUN_CHAR), dataMap));
    const std::string l = "f_labl_" + std::to_string(label);
    EXPECT_EQ(code(), (Lines{"mov AR2,_c", "mov A,AR2", "rlc A", "subb A,_ACC", "mov AR3,_ACC",
                             "mov A,AR3", "cpl A", "mov AR3,_ACC", "mov A,AR2", "cpl A", "inc _ACC", "mov AR2,_ACC",
                             "jnz " + l, "inc AR3", l + ":"}));
    EXPECT_EQ(n->type->noun, NOUN_INT);
    freeValueList(n);

    value* c = genComplement(loaded(spec(NOUN_INT), 2));
    EXPECT_EQ(code(), (Lines{"mov A,AR2", "cpl A", "mov AR2,_ACC", "mov A,AR3", "cpl A", "mov AR3,_ACC"}));
    freeValueList(c);

    value* g = loaded(declarator(DCL_GPOINTER, spec(NOUN_CHAR)), 3);
    const std::string m = "f_labl_" + std::to_string(exprLabelCount);
    value* r = genLogicalNot(g);
    // A generic pointer is null when its address is.
    EXPECT_EQ(code(), (Lines{"mov A,AR2", "orl A,AR3", "mov AR2,#1", "jz " + m, "mov AR2,#0", m + ":"}));
    EXPECT_EQ(r->type->noun, NOUN_CHAR);
    freeValueList(r);
}

TEST_F(Ops, ConversionRows)
{
    // A char in a register to int: one register more, with the sign.
    value* s = genCast(spec(NOUN_INT), loaded(spec(NOUN_CHAR), 1));
    EXPECT_EQ(code(), (Lines{"mov A,AR2", "rlc A", "subb A,_ACC", "mov AR3,_ACC"}));
    EXPECT_EQ(s->next, regR3);
    freeValueList(s);
    value* u = genCast(spec(NOUN_INT), loaded(spec(NOUN_CHAR, isunsigned), 1));
    EXPECT_EQ(code(), (Lines{"mov AR3,#0"}));
    freeValueList(u);
    // An int to char: nothing, and the high register is given back.
    value* i = genCast(spec(NOUN_CHAR), loaded(spec(NOUN_INT), 2));
    EXPECT_EQ(code(), Lines{});
    EXPECT_EQ(i->next, nullptr);
    EXPECT_EQ(typeSize(i->type), 1);
    freeValueList(i);
    // Code and data pointers to generic: the memory-type byte.
    value* cp = genCast(declarator(DCL_GPOINTER, spec(NOUN_CHAR)), loaded(declarator(DCL_CPOINTER, spec(NOUN_CHAR)), 2));
    EXPECT_EQ(code(), (Lines{"mov AR4,#002H"}));
    freeValueList(cp);
    value* dp = genCast(declarator(DCL_GPOINTER, spec(NOUN_CHAR)), loaded(declarator(DCL_POINTER, spec(NOUN_CHAR)), 1));
    EXPECT_EQ(code(), (Lines{"mov AR3,#0", "mov AR4,#000H"}));
    freeValueList(dp);
    // A constant takes the range of its type; to generic: message 89.
    value* k = genCast(spec(NOUN_CHAR), intConstant("300"));
    EXPECT_EQ(constValue(k), 44);
    freeValueList(k);
    value* g = genCast(declarator(DCL_GPOINTER, spec(NOUN_CHAR)), intConstant("5"));
    EXPECT_EQ(count("WARNING( 89)"), 1);
    EXPECT_EQ(code(), Lines{});
    freeValueList(g);
    // Refused: an int to generic, a cast to a struct.
    freeValueList(genCast(declarator(DCL_GPOINTER, spec(NOUN_CHAR)), variable("n", spec(NOUN_INT), dataMap)));
    freeValueList(genCast(spec(NOUN_STRUCT), intConstant("1")));
    EXPECT_EQ(count("ERROR( 37)"), 2);
}

TEST_F(Ops, StoreMethods)
{
    auto bit = [] {
        link* b = spec(NOUN_BIT);
        b->bitwidth = 1;
        return b;
    };
    // Bits: literal, zero, an int variable.
    freeValueList(genAssign(variable("b", bit(), bitMap), intConstant("5")));
    freeValueList(genAssign(variable("b", bit(), bitMap), intConstant("0")));
    valueWanted = 0;
    freeValueList(genAssign(variable("b", bit(), bitMap), variable("x", spec(NOUN_INT), dataMap)));
    EXPECT_EQ(code(), (Lines{"setb _b", "clr _b", "mov A,_x", "orl A,_x+1", "add A,#0FFH", "mov _b,C"}));
    // An idata int through R0, an external-stack int through R1 and R0.
    freeValueList(genAssign(variable("i", spec(NOUN_INT), idataMap), loaded(spec(NOUN_INT), 2)));
    EXPECT_EQ(code(), (Lines{"mov AR0,#_i", "mov A,AR2", "mov @R0,_ACC", "inc AR0", "mov A,AR3", "mov @R0,_ACC"}));
    optExternalStack = 1;
    freeValueList(genAssign(stacked("s", spec(NOUN_INT), xstackMap, 4), loaded(spec(NOUN_INT), 2)));
    EXPECT_EQ(code(), (Lines{"mov A,#002H", "add A,AR1", "mov AR0,_ACC", "mov A,AR2", "movx @R0,A", "inc AR0",
                             "mov A,AR3", "movx @R0,A"}));
    // An int through an xdata pointer in R2 and R3.
    value* d = loaded(spec(NOUN_INT), 2);
    d->etype->map = xdataMap;
    d->flags = (d->flags & ~isliteral) | islval | isderef;
    freeValueList(genAssign(d, intConstant("258")));
    EXPECT_EQ(code(), (Lines{"mov _DPL,AR2", "mov _DPH,AR3", "mov A,#002H", "movx @DPTR,A", "inc DPTR", "mov A,#001H",
                             "movx @DPTR,A"}));
    // Two bytes through a generic pointer.
    value* g = loaded(spec(NOUN_INT), 3);
    g->flags = (g->flags & ~isliteral) | islval | isderef | isgenderef;
    freeValueList(genAssign(g, variable("x", spec(NOUN_INT), dataMap)));
    EXPECT_EQ(code(), (Lines{"mov _DPL,AR2", "mov _DPH,AR3", "mov _B,AR4", "mov A,_x", "lcall _GenericPtrStore",
                             "inc DPTR", "mov A,_x+1", "lcall _GenericPtrStore"}));
}

TEST_F(Ops, AssignmentRefusals)
{
    freeValueList(genAssign(intConstant("1"), intConstant("2")));
    link* record = spec(NOUN_STRUCT);
    freeValueList(genAssign(variable("s", record, dataMap), intConstant("2")));
    freeValueList(genAssign(variable("k", spec(NOUN_INT), constMap), intConstant("2")));
    link* constant = spec(NOUN_INT);
    constant->sclass = SC_CONST;
    freeValueList(genAssign(variable("q", constant, dataMap), intConstant("2")));
    EXPECT_EQ(count("ERROR( 11)"), 1);
    EXPECT_EQ(count("ERROR( 49)"), 1);
    EXPECT_EQ(count("ERROR( 34)"), 1);
    EXPECT_EQ(count("ERROR( 35)"), 1);
    EXPECT_EQ(code(), Lines{});
    // An int into a pointer: message 48, stored all the same.
    freeValueList(genAssign(variable("p", declarator(DCL_FPOINTER, spec(NOUN_CHAR)), dataMap),
                            variable("x", spec(NOUN_INT), dataMap)));
    EXPECT_EQ(count("WARNING( 48)"), 1);
    EXPECT_EQ(code(), (Lines{"mov _p,_x", "mov _p+1,_x+1"}));
}

TEST_F(Ops, ArithmeticSequences)
{
    // char + char: one add, a char.
    value* s = genAdd(variable("a", spec(NOUN_CHAR), dataMap), variable("b", spec(NOUN_CHAR), dataMap));
    EXPECT_EQ(code(), (Lines{"mov A,_a", "add A,_b", "mov AR2,_ACC"}));
    EXPECT_EQ(s->type->noun, NOUN_CHAR);
    freeValueList(s);
    // unsigned char * unsigned char: mul AB, an int from A and B.
    value* m = genMultiply(variable("a", spec(NOUN_CHAR, isunsigned), dataMap),
                           variable("b", spec(NOUN_CHAR, isunsigned), dataMap));
    EXPECT_EQ(code(), (Lines{"mov A,_a", "mov _B,_b", "mul AB", "mov AR2,_ACC", "mov AR3,_B"}));
    EXPECT_EQ(m->type->noun, NOUN_INT);
    freeValueList(m);
    // An xdata int pointer plus 3 adds 6; an int times 1 is no code.
    value* p = genAdd(variable("p", declarator(DCL_FPOINTER, spec(NOUN_INT)), dataMap), intConstant("3"));
    EXPECT_EQ(code(), (Lines{"clr C", "mov A,_p", "addc A,#LOW(00006H)", "mov AR2,_ACC", "mov A,_p+1",
                             "addc A,#HIGH(00006H)", "mov AR3,_ACC"}));
    freeValueList(p);
    value* x = variable("x", spec(NOUN_INT), dataMap);
    EXPECT_EQ(genMultiply(x, intConstant("1")), x);
    EXPECT_EQ(code(), Lines{});
    freeValueList(x);
}

TEST_F(Ops, ArithmeticMessages)
{
    value* strukt = variable("s", spec(NOUN_STRUCT), dataMap);
    freeValueList(genMultiply(strukt, intConstant("2")));
    EXPECT_EQ(count("ERROR( 38)"), 1);
    freeValueList(genAdd(variable("t", spec(NOUN_STRUCT), dataMap), intConstant("2")));
    EXPECT_EQ(count("ERROR( 42)"), 1);
    freeValueList(genAdd(variable("p", declarator(DCL_FPOINTER, spec(NOUN_INT)), dataMap),
                         variable("q", declarator(DCL_FPOINTER, spec(NOUN_INT)), dataMap)));
    EXPECT_EQ(count("ERROR( 43)"), 1);
    freeValueList(genAdd(variable("v", declarator(DCL_FPOINTER, spec(NOUN_VOID)), dataMap), intConstant("1")));
    EXPECT_EQ(count("ERROR( 87)"), 1);
    valueWanted = 0;
    freeValueList(genModulo(variable("x", spec(NOUN_INT), dataMap), intConstant("3")));
    EXPECT_EQ(count("WARNING( 81) *** % expression"), 1);
    valueWanted = 1;
    // The routines are not declared in this fixture: message 74.
    freeValueList(genDivide(variable("x", spec(NOUN_INT), dataMap), variable("y", spec(NOUN_INT), dataMap)));
    EXPECT_EQ(count("ERROR( 74)"), 1);
    EXPECT_EQ(code(), Lines{});
}

} // namespace
} // namespace vantor
