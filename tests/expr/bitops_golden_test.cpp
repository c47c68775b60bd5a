// The instruction sequences of the shifts and bitwise operators, with the
// optimiser off so that every emitted instruction is printed: one bit
// through the carry, whole bytes as moves, the counted loop on B, the
// variable count tested before every step, the operands of & swapped
// when the constant comes first, and the operand messages.
#include <string>

#include "access_fixture.h"
#include "code/code.h"
#include "expr/access.h"
#include "expr/expr.h"
#include "front/tokens.h"
#include "val/val.h"

namespace vantor {
namespace {

using BitOpsGolden = AccessTest;

// intConstant takes the number as source text, so n is spelled in decimal first. The tests pass
// nonnegative numbers and get a negative one by applying negConst to the result.
value* constant(int n)
{
    return intConstant(std::to_string(n));
}

TEST_F(BitOpsGolden, ShiftsByConstantCounts)
{
    // direction is 1 for a left shift and 0 for a right one; sflags decides what a right shift
    // brings in at the top. The signed fill needs no branch: rlc A moves the sign into the carry,
    // and subb A,_ACC then leaves 0 minus the carry. For i = 0xCFC7 shifted right by 8, the high
    // byte 0xCF sets the carry, A becomes 0xFF, xch puts that in R3 and takes out 0xCF for R2,
    // giving 0xFFCF, which is -49.
    const struct {
        const char* what;
        int bytes;
        int sflags;
        int direction;
        int count;
        Lines lines;
    } cases[] = {
        {"i << 1: one bit through the carry, low byte first", 2, 0, 1, 1,
         {"clr C", "mov A,AR2", "rlc A", "mov AR2,_ACC", "mov A,AR3", "rlc A", "mov AR3,_ACC"}},
        {"unsigned i >> 1: high byte first, a zero shifted in", 2, isunsigned, 0, 1,
         {"clr C", "mov A,AR3", "rrc A", "mov AR3,_ACC", "mov A,AR2", "rrc A", "mov AR2,_ACC"}},
        {"signed i >> 1: the sign bit shifted in", 2, 0, 0, 1,
         {"mov A,AR3", "mov C,0E7H", "rrc A", "mov AR3,_ACC", "mov A,AR2", "rrc A", "mov AR2,_ACC"}},
        {"i << 8: a byte move, 0 below", 2, 0, 1, 8, {"mov AR3,AR2", "mov AR2,#0"}},
        {"unsigned i >> 8: a byte move, 0 above", 2, isunsigned, 0, 8, {"mov AR2,AR3", "mov AR3,#0"}},
        {"signed i >> 8: the sign fills the high byte", 2, 0, 0, 8,
         {"mov A,AR3", "rlc A", "subb A,_ACC", "xch A,AR3", "mov AR2,_ACC"}},
        {"i << 16 clears both bytes", 2, 0, 1, 16, {"mov AR2,#0", "mov AR3,#0"}},
        {"c << 8 clears a char", 1, 0, 1, 8, {"mov AR2,#0"}},
        {"signed c >> 9 leaves only the sign", 1, 0, 0, 9, {"mov A,AR2", "rlc A", "subb A,_ACC", "mov AR2,_ACC"}},
        {"i << 0 is no code", 2, 0, 1, 0, {}},
        {"i << 5: the loop on B", 2, 0, 1, 5,
         {"mov _B,#005H", "mov A,AR2", "_labl_0:", "clr C", "rlc A", "xch A,AR3", "rlc A", "xch A,AR3",
          "djnz _B,_labl_0", "mov AR2,_ACC"}},
        {"unsigned c >> 3: the loop without a second byte", 1, isunsigned, 0, 3,
         {"mov _B,#003H", "mov A,AR2", "_labl_0:", "clr C", "rrc A", "djnz _B,_labl_0", "mov AR2,_ACC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restartCase();
        // The expected loops name their label _labl_0, so the counter has to start again for each
        // case.
        exprLabelCount = 0;
        valueWanted = 1;
        // The operand already sits in R2, with the high byte of an int in R3, so the expected
        // lines start with the shift itself and contain no load.
        value* v = loaded(spec(c.bytes == 2 ? NOUN_INT : NOUN_CHAR, c.sflags), c.bytes);
        value* r = genShift(v, constant(c.count), c.direction != 0 ? Shift::Left : Shift::Right);
        EXPECT_EQ(code(), c.lines);
        EXPECT_EQ(r, regR2);
        EXPECT_EQ(valueSize(r), c.bytes);
        EXPECT_NE(r->flags & isliteral, 0);
        // Nothing but the result is freed here, so the count of 0 below also requires genShift to
        // leave no temporary of its operands busy.
        freeValueList(r);
        EXPECT_EQ(busyTempCount(), 0);
    }
}

TEST_F(BitOpsGolden, VariableCountIsTestedBeforeEveryStep)
{
    exprLabelCount = 0;
    // The shifted int holds R2 and R3, which is why the count is expected in R4 and R5.
    value* v = loaded(spec(NOUN_INT), 2);
    value* n = variable("n", spec(NOUN_INT), dataMap);
    value* r = genShift(v, n, Shift::Left);
    // Two cjne instructions look at both bytes of the count, and either one being nonzero leads to
    // a step at _labl_1. With a count of 0 both fall through to the sjmp and the value stays as it
    // was. The second clr C is needed because rlc leaves a bit in the carry, which subb would take
    // off the count as well.
    const Lines want = {"mov AR4,_n", "mov AR5,_n+1", "_labl_0:", "cjne R4,#0,_labl_1", "cjne R5,#0,_labl_1",
                        "sjmp _labl_2", "_labl_1:", "clr C", "mov A,AR2", "rlc A", "mov AR2,_ACC", "mov A,AR3",
                        "rlc A", "mov AR3,_ACC", "clr C", "mov A,AR4", "subb A,#1", "mov AR4,_ACC", "mov A,AR5",
                        "subb A,#0", "mov AR5,_ACC", "sjmp _labl_0", "_labl_2:"};
    EXPECT_EQ(code(), want);
    EXPECT_EQ(r, regR2);
    freeValueList(r);
    EXPECT_EQ(busyTempCount(), 0);
}

TEST_F(BitOpsGolden, BitwiseByteByByte)
{
    // A constant is applied to both bytes, so 15 also gives anl A,#000H, which clears the high
    // byte. In the last case the char is signed: its sign goes through the carry into R5, so a c
    // of 0xFE is combined as 0xFFFE.
    const struct {
        const char* what;
        int op;
        bool constantFirst;
        int rightNoun;
        Lines lines;
    } cases[] = {
        {"0x0F & i is generated as i & 0x0F", '&', true, NOUN_INT,
         {"mov AR2,_i", "mov AR3,_i+1", "mov A,AR2", "anl A,#00FH", "mov AR2,_ACC", "mov A,AR3", "anl A,#000H",
          "mov AR3,_ACC"}},
        {"i ^ j names the direct int in place", '^', false, NOUN_INT,
         {"mov AR2,_i", "mov AR3,_i+1", "mov A,AR2", "xrl A,_j", "mov AR2,_ACC", "mov A,AR3", "xrl A,_j+1",
          "mov AR3,_ACC"}},
        {"i | c loads and widens the direct char c", '|', false, NOUN_CHAR,
         {"mov AR2,_i", "mov AR3,_i+1", "mov AR4,_c", "mov A,AR4", "rlc A", "subb A,_ACC", "mov AR5,_ACC",
          "mov A,AR2", "orl A,AR4", "mov AR2,_ACC", "mov A,AR3", "orl A,AR5", "mov AR3,_ACC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restartCase();
        valueWanted = 1;
        value* i = prepareOperand(variable("i", spec(NOUN_INT), dataMap));
        value* other = c.constantFirst ? constant(15)
                                       : variable(c.rightNoun == NOUN_INT ? "j" : "c", spec(c.rightNoun), dataMap);
        // The operand order is what the first case is about: the constant goes in on the left, yet
        // the code must match that of i & 15, with the result in R2.
        value* r = c.constantFirst ? genBitwise(other, i, c.op) : genBitwise(i, other, c.op);
        EXPECT_EQ(code(), c.lines);
        EXPECT_EQ(r, regR2);
        EXPECT_EQ(valueSize(r), 2);
        freeValueList(r);
        EXPECT_EQ(busyTempCount(), 0);
    }
}

TEST_F(BitOpsGolden, CharAndIntGiveAnInt)
{
    // c & i: the char is the first operand, the result is as wide as i.
    value* c = variable("c", spec(NOUN_CHAR, isunsigned), dataMap);
    value* i = variable("i", spec(NOUN_INT), dataMap);
    value* r = genBitwise(c, i, '&');
    EXPECT_EQ(valueSize(r), 2);
    // The char has to be widened in registers before the operation because the result takes its
    // place. Being unsigned, it gets a cleared high byte in R3, while i is read directly from
    // memory.
    const Lines want = {"mov AR2,_c", "clr A", "mov AR3,_ACC", "mov A,AR2", "anl A,_i", "mov AR2,_ACC",
                        "mov A,AR3", "anl A,_i+1", "mov AR3,_ACC"};
    EXPECT_EQ(code(), want);
    freeValueList(r);
}

TEST_F(BitOpsGolden, BitVariablesAreLoadedAsBytes)
{
    value* a = variable("a", bitField(0, 1), bitMap);
    value* b = variable("b", bitField(0, 1), bitMap);
    value* r = genBitwise(a, b, '|');
    // Clearing A before rlc makes the loaded byte exactly 0 or 1, whatever A held before. Each bit
    // takes one register, R2 and R3, and the result stays one byte wide.
    const Lines want = {"clr A", "mov C,_a", "rlc A", "mov AR2,_ACC", "clr A", "mov C,_b", "rlc A", "mov AR3,_ACC",
                        "mov A,AR2", "orl A,AR3", "mov AR2,_ACC"};
    EXPECT_EQ(code(), want);
    EXPECT_EQ(valueSize(r), 1);
    freeValueList(r);
    EXPECT_EQ(busyTempCount(), 0);
}

TEST_F(BitOpsGolden, OperandsThatAreNotArithmetic)
{
    const struct {
        int op;
        const char* message;
    } cases[] = {{LEFT_OP, "invalid operand for shift operator"}, {'&', "operand invalid for bitwise operation"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        restartCase();
        // A pointer is the left operand in both cases, with an ordinary constant on the right, so
        // the message can come from the pointer alone.
        value* p = variable("p", declarator(DCL_POINTER, spec(NOUN_CHAR)), dataMap);
        value* r = c.op == LEFT_OP ? genShift(p, constant(1), Shift::Left) : genBitwise(p, constant(1), c.op);
        EXPECT_NE(listing().find(c.message), std::string::npos);
        EXPECT_TRUE(code().empty());
        // A value comes back after the error too, and it is released like any other result.
        freeValueList(r);
    }
}

TEST_F(BitOpsGolden, TwoConstantsFold)
{
    // The sign has to survive the folding: -16 >> 2 is -4, where a zero fill of the 16-bit pattern
    // 0xFFF0 would give 0x3FFC.
    value* s = genShift(negConst(constant(16)), constant(2), Shift::Right);
    value* b = genBitwise(constant(0x1234), constant(0x0FF0), '|');
    EXPECT_TRUE(code().empty());
    EXPECT_EQ(constValue(s), -4);
    value* u = genShift(complConst(intConstant("0u")), constant(4), Shift::Right);   // ~0u >> 4
    // The low 16 bits tell the two kinds of shift apart: 0xFFFF >> 4 is 0x0FFF when unsigned and
    // stays 0xFFFF when the sign is shifted in.
    EXPECT_EQ(constValue(u) & 0xFFFF, 0x0FFF);
    freeValueList(u);
    EXPECT_EQ(constValue(b), 0x1FF4);
    freeValueList(s);
    freeValueList(b);
}

} // namespace
} // namespace vantor
